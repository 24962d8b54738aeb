#pragma once

#include <cstddef>

namespace vask {

// Storage for level elements. A level makes and drops them by the tens of
// thousands when it loads, is copied or closes; free lists per size keep that
// off the general heap. Freed storage is kept for the next element of its
// size, never returned. Under AddressSanitizer every element comes from the
// general heap, so that a use after free is still reported.
void* AllocateElement(size_t size);
void FreeElement(void* p, size_t size) noexcept;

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
