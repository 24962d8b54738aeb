/*
 * Links each stored preference name to its field and holds the one settings record the process
 * shares. Names are matched exactly, in the const overload alone; the other overload forwards to
 * it.
 */
#include "model/EditorSettings.h"

namespace vask {

// Value has its own branch per name, so a name added here needs one there too.
const char* const EditorSettings::kNames[10] = {
    "fixload",  "fixsave", "fixsecondary", "fixsideflags", "fixsounds",
    "preserve", "epnt",    "doublesense",  "dragsens",     "bmscale",
};

int32_t* EditorSettings::Value(std::string_view name) {
    // The cast to const selects the other overload; without it this would call itself forever.
    return const_cast<int32_t*>(static_cast<const EditorSettings*>(this)->Value(name));
}

const int32_t* EditorSettings::Value(std::string_view name) const {
    if (name == "bmscale") return &bmscale;
    if (name == "dragsens") return &dragsens;
    if (name == "doublesense") return &doublesense;
    if (name == "fixload") return &fixload;
    if (name == "fixsave") return &fixsave;
    if (name == "fixsecondary") return &fixsecondary;
    if (name == "fixsideflags") return &fixsideflags;
    if (name == "fixsounds") return &fixsounds;
    if (name == "preserve") return &preserve;
    if (name == "epnt") return &epnt;
    return nullptr;
}

EditorSettings& CurrentSettings() {
    static EditorSettings settings;
    return settings;
}

}  // namespace vask
