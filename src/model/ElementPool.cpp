#include "model/ElementPool.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>

namespace vask {

// A run's block: how many of its elements are still alive, then the elements.
struct ElementRun::Block {
    // Starts high while the run is carving, so that elements freed meanwhile
    // cannot bring it to zero; the run's end takes back what it did not carve.
    static constexpr size_t kHold = SIZE_MAX / 2;
    std::atomic<size_t> live{kHold};
    size_t padding = 0;  // elements start 16-byte aligned

};

void ElementRun::Release(Block* block, size_t elements) noexcept {
    if (block->live.fetch_sub(elements, std::memory_order_acq_rel) == elements) {
        block->~Block();
        ::operator delete(static_cast<void*>(block), std::align_val_t(16));
    }
}

#if VASK_POOL_ELEMENTS

namespace {

constexpr size_t kGranule = 16;
constexpr size_t kHeader = 8;      // the run of the block, or null
constexpr size_t kLargest = 1024;  // bigger requests go to the general heap
constexpr size_t kClasses = kLargest / kGranule;
constexpr size_t kSlabBytes = 64 * 1024;

struct FreeNode {
    FreeNode* next;
};

// One per thread, so no lock is taken. A block freed on another thread than
// the one that made it simply joins that thread's list.
struct Pool {
    FreeNode* free[kClasses] = {};
    char* slab = nullptr;  // unused rest of the newest slab
    size_t slabLeft = 0;

    void* Carve(size_t bytes) {
        if (slabLeft < bytes) {
            // The rest of the old slab is too small for this size; hand it to
            // the lists of the sizes it still fits.
            while (slabLeft >= kGranule) {
                const size_t c = std::min(slabLeft, kLargest) / kGranule - 1;
                auto* node = reinterpret_cast<FreeNode*>(slab);
                node->next = free[c];
                free[c] = node;
                slab += (c + 1) * kGranule;
                slabLeft -= (c + 1) * kGranule;
            }
            slab = static_cast<char*>(::operator new(kSlabBytes, std::align_val_t(kGranule)));
            slabLeft = kSlabBytes;
        }
        void* p = slab;
        slab += bytes;
        slabLeft -= bytes;
        return p;
    }
};

thread_local Pool pool;

// Size class of a block holding the header and `size` bytes.
constexpr size_t ClassOf(size_t size) {
    return (size + kHeader + kGranule - 1) / kGranule - 1;
}
static_assert(ElementRun::Footprint(100) == (ClassOf(100) + 1) * kGranule);

void* Tagged(void* block, ElementRun::Block* run) {
    void* element = static_cast<char*>(block) + kHeader;
    ElementRun::BlockOf(element) = run;
    return element;
}

}  // namespace

void* AllocateElement(size_t size) {
    if (size == 0 || size > kLargest) return Tagged(::operator new(size + kHeader), nullptr);
    const size_t c = ClassOf(size);
    if (FreeNode* node = pool.free[c]) {
        pool.free[c] = node->next;
        return Tagged(node, nullptr);
    }
    return Tagged(pool.Carve((c + 1) * kGranule), nullptr);
}

void FreeElement(void* p, size_t size) noexcept {
    if (!p) return;
    if (ElementRun::Block* run = ElementRun::BlockOf(p)) {
        ElementRun::Release(run, 1);
        return;
    }
    void* block = static_cast<char*>(p) - kHeader;
    if (size == 0 || size > kLargest) {
        ::operator delete(block);
        return;
    }
    auto* node = static_cast<FreeNode*>(block);
    const size_t c = ClassOf(size);
    node->next = pool.free[c];
    pool.free[c] = node;
}

ElementRun::ElementRun(size_t bytes) {
    if (bytes == 0) return;
    void* memory = ::operator new(sizeof(Block) + bytes, std::align_val_t(16), std::nothrow);
    if (!memory) return;
    block_ = ::new (memory) Block;
    next_ = reinterpret_cast<char*>(block_ + 1);
    left_ = bytes;
}

ElementRun::~ElementRun() {
    if (block_) Release(block_, Block::kHold - taken_);
}

void* ElementRun::TakeArray(size_t size, size_t count) {
    const size_t step = Footprint(size);
    if (!block_ || count == 0 || count > left_ / step) return nullptr;
    char* first = next_;
    next_ += count * step;
    left_ -= count * step;
    taken_ += count;
    return first + kHeader;
}

void* ElementRun::Take(size_t size) {
    if (void* p = TakeArray(size, 1)) return Claim(p);
    return AllocateElement(size);
}

#else

void* AllocateElement(size_t size) {
    return ::operator new(size);
}

void FreeElement(void* p, size_t) noexcept {
    ::operator delete(p);
}

ElementRun::ElementRun(size_t) {}

ElementRun::~ElementRun() = default;

void* ElementRun::TakeArray(size_t, size_t) {
    return nullptr;
}

void* ElementRun::Take(size_t size) {
    return AllocateElement(size);
}

#endif

}  // namespace vask
