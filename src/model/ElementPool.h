#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define VASK_POOL_ELEMENTS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VASK_POOL_ELEMENTS 0
#endif
#endif
#ifndef VASK_POOL_ELEMENTS
#define VASK_POOL_ELEMENTS 1
#endif

namespace vask {

// Storage for level elements. A level makes and drops them by the tens of
// thousands when it loads, is copied or closes; free lists per size keep that
// off the general heap. Freed storage is kept for the next element of its
// size, never returned. Under AddressSanitizer every element comes from the
// general heap, so that a use after free is still reported.
//
// Pooled storage starts 8 bytes before the element with the run it came from
// (none for the free lists), so freeing needs no lookup. Elements are 8-byte
// aligned.
void* AllocateElement(size_t size);
void FreeElement(void* p, size_t size) noexcept;

// Storage for elements made one after another in large numbers (a level
// being read): carved back to back from one block in the order asked, so a
// walk over them in that order walks memory in order, and freeing them
// touches no free list. Each is freed like any other element, from any owner;
// the block goes back to the heap with the last of its elements. Without room
// (or under AddressSanitizer) storage comes from AllocateElement.
class ElementRun {
public:
    // Room for elements whose Footprint()s add up to `bytes`.
    explicit ElementRun(size_t bytes);
    ~ElementRun();
    ElementRun(const ElementRun&) = delete;
    ElementRun& operator=(const ElementRun&) = delete;

    // What one element of `size` bytes takes of a run (and of a free list).
    static constexpr size_t Footprint(size_t size) {
#if VASK_POOL_ELEMENTS
        return (size + 8 + 15) / 16 * 16;
#else
        return size;
#endif
    }
    // Storage for `count` elements of `size` bytes each, Footprint(size)
    // apart, or null (nothing taken) when the run has no room for them all.
    // Each is Claim()ed just before it is constructed, in any order.
    void* TakeArray(size_t size, size_t count);
    void* Claim(void* element) {
#if VASK_POOL_ELEMENTS
        BlockOf(element) = block_;
#endif
        return element;
    }
    // Storage for one element of `size` bytes, from the run while it has room.
    void* Take(size_t size);

    struct Block;  // the storage and its count of living elements
    // The run an element's storage came from, or null.
    static Block*& BlockOf(void* element) { return static_cast<Block**>(element)[-1]; }
    static void Release(Block* block, size_t elements) noexcept;

private:
    Block* block_ = nullptr;
    char* next_ = nullptr;
    size_t left_ = 0;
    size_t taken_ = 0;
};

// Deletes many elements (a level closing) as delete would, counting those of
// one run together instead of one at a time. An element of a run is taken to
// be of exactly the type it is deleted as (what a run holds is made by the
// level's reader, each of the type of its list), so its destructor is called
// directly.
class ElementSweep {
public:
    ElementSweep() = default;
    ~ElementSweep() { Flush(); }
    ElementSweep(const ElementSweep&) = delete;
    ElementSweep& operator=(const ElementSweep&) = delete;

    template <class T>
    void Delete(T* e) {
#if VASK_POOL_ELEMENTS
        if (e) {
            if (ElementRun::Block* block = ElementRun::BlockOf(e)) {
                e->T::~T();
                if (block != block_) {
                    Flush();
                    block_ = block;
                }
                ++count_;
                return;
            }
        }
#endif
        delete e;
    }

private:
    void Flush() noexcept {
        if (count_) ElementRun::Release(block_, count_);
        count_ = 0;
    }
    ElementRun::Block* block_ = nullptr;
    size_t count_ = 0;
};

// For a class whose instances come from the pool (and so do those of its
// derived classes; a deleting destructor passes the most derived size).
#define VASK_POOLED_ELEMENT                                      \
    static void* operator new(size_t size) {                     \
        return ::vask::AllocateElement(size);                    \
    }                                                            \
    static void operator delete(void* p, size_t size) noexcept { \
        ::vask::FreeElement(p, size);                            \
    }

}  // namespace vask
