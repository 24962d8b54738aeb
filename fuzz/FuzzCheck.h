// What the fuzz targets share: a check that stops the run with a message
// (libFuzzer keeps the input that made it fail), quiet sinks and the
// settings that leave every repair off, so what is tested is the codec.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "model/EditorSettings.h"
#include "model/Reporting.h"

#define FUZZ_CHECK(condition, what)                                                          \
    do {                                                                                     \
        if (!(condition)) {                                                                  \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", what, __FILE__, __LINE__); \
            std::abort();                                                                    \
        }                                                                                    \
    } while (0)

namespace vask::fuzz {

inline EditorSettings CodecOnly() {
    EditorSettings s;
    s.fixload = s.fixsave = s.fixsounds = s.fixsideflags = s.fixsecondary = 0;
    return s;
}

inline NullSink& Quiet() {
    static NullSink sink;
    return sink;
}

}  // namespace vask::fuzz
