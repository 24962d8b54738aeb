// A side file applied to two small levels: its values stay within what the
// editor can show, and the side file written from the result, applied to
// fresh levels, gives a side file of the same bytes.
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "model/DefaultRecords.h"
#include "model/Level.h"
#include "scenario/SideFile.h"

namespace {

std::unique_ptr<vask::Level> SmallLevel() {
    auto level = std::make_unique<vask::Level>();
    for (int i = 0; i < 4; ++i) level->Add(std::make_unique<vask::MapPoint>(i * 64, 0));
    return level;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vask::ResetDefaults();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vask;
    auto a = SmallLevel(), b = SmallLevel();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    ApplySideFile(in, {a.get(), nullptr, b.get()}, fuzz::Quiet());
    for (const Level* level : {a.get(), b.get()}) {
        FUZZ_CHECK(level->gridSpacing > 0, "the grid spacing stays positive");
        FUZZ_CHECK(level->viewScale > 0, "the view scale stays positive");
        for (const auto& p : level->points) FUZZ_CHECK(p->layer >= 0 && p->layer <= 8, "layers stay 0 to 8");
    }
    const std::vector<uint8_t> saved = EncodeSideFile({a.get(), b.get()});
    auto c = SmallLevel(), d = SmallLevel();
    std::istringstream back(std::string(saved.begin(), saved.end()));
    ApplySideFile(back, {c.get(), d.get()}, fuzz::Quiet());
    FUZZ_CHECK(EncodeSideFile({c.get(), d.get()}) == saved, "a written side file reads back the same");
    return 0;
}
