/*
 * Checks that EditorSettings::Value finds a setting by name and returns a pointer to the field
 * itself, so a write through it changes the settings.
 */
#include <gtest/gtest.h>

#include "model/EditorSettings.h"

using vask::EditorSettings;

TEST(EditorSettings, DefaultsAndNamedAccess) {
    EditorSettings s;
    struct Case {
        const char* name;
        int32_t value;
    } cases[] = {{"bmscale", 32}, {"dragsens", 40},    {"doublesense", 1},  {"fixload", 1},
                 {"fixsave", 1},  {"fixsecondary", 1}, {"fixsideflags", 1}, {"fixsounds", 1},
                 {"preserve", 1}, {"epnt", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(s.Value(c.name), nullptr);
        EXPECT_EQ(*s.Value(c.name), c.value);
    }
    // An unknown name gives null, so the result needs testing before use.
    EXPECT_EQ(s.Value("shapes"), nullptr);
    *s.Value("fixload") = 0;
    EXPECT_EQ(s.fixload, 0);
    // Fails when a name is listed in kNames but Value does not know it.
    for (const char* name : EditorSettings::kNames) EXPECT_NE(s.Value(name), nullptr) << name;
}
