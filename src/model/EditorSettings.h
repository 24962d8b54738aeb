#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vask {

// The editor's ten preferences. Booleans read as on when non-zero. The Qt
// shell keeps them in QSettings; the core only reads this record.
struct EditorSettings {
    int32_t bmscale = 32;
    int32_t dragsens = 40;
    int32_t doublesense = 1;
    int32_t fixload = 1;
    int32_t fixsave = 1;
    int32_t fixsecondary = 1;
    int32_t fixsideflags = 1;
    int32_t fixsounds = 1;
    int32_t preserve = 1;
    int32_t epnt = 0;

    static EditorSettings Defaults() { return EditorSettings{}; }

    // Access by stored value name ("fixload", ...); nullptr for other names.
    int32_t* Value(std::string_view name);
    const int32_t* Value(std::string_view name) const;
    // The names in the order in which they are saved.
    static const char* const kNames[10];
};

// The process-wide record.
EditorSettings& CurrentSettings();

}  // namespace vask
