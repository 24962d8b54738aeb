#include "model/ElementPool.h"

#include <algorithm>
#include <cstdint>
#include <new>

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

#if VASK_POOL_ELEMENTS

namespace {

constexpr size_t kGranule = 16;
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

size_t ClassOf(size_t size) {
    return (size + kGranule - 1) / kGranule - 1;
}

}  // namespace

void* AllocateElement(size_t size) {
    if (size == 0 || size > kLargest) return ::operator new(size);
    const size_t c = ClassOf(size);
    if (FreeNode* node = pool.free[c]) {
        pool.free[c] = node->next;
        return node;
    }
    return pool.Carve((c + 1) * kGranule);
}

void FreeElement(void* p, size_t size) noexcept {
    if (!p) return;
    if (size == 0 || size > kLargest) {
        ::operator delete(p);
        return;
    }
    auto* node = static_cast<FreeNode*>(p);
    const size_t c = ClassOf(size);
    node->next = pool.free[c];
    pool.free[c] = node;
}

#else

void* AllocateElement(size_t size) {
    return ::operator new(size);
}

void FreeElement(void* p, size_t) noexcept {
    ::operator delete(p);
}

#endif

}  // namespace vask
