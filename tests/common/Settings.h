// Editor settings the tests share.
#pragma once

#include "model/EditorSettings.h"

namespace vask::test {

// Every load and save repair off, so loading and saving show what the codec
// alone does to the records.
inline EditorSettings RepairsOff() {
    EditorSettings s;
    s.fixload = s.fixsave = s.fixsecondary = s.fixsideflags = s.fixsounds = 0;
    return s;
}

}  // namespace vask::test
