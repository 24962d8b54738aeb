// Writes a one-level scenario with known faults, for the end-to-end tests of
// `vask-cli check`: two sides that no line names (side 7 names polygon 0,
// side 8 nothing), faults that survive storing and that the repair mends by
// deleting them. With "--property" polygon 0 also names a lightsource that
// does not exist, which the repair only reports. With "--platforms" both rooms
// are platforms and the stored pairing is stale instead: room A's permutation
// names platform 1 and room B's platform 0, while platform 0 names A and
// platform 1 names no polygon.
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "checker/TestLevel.h"
#include "document/ScenarioFiles.h"
#include "scenario/ChunkLayouts.h"
#include "scenario/LevelCodec.h"
#include "scenario/Scenario.h"

namespace {

// Overwrites a 16-bit field of a record in the level that starts at byte 128
// and puts the file's CRC right again.
bool Patch(std::vector<uint8_t>& file, const char (&tag)[5], size_t recordSize, size_t index, size_t offset,
           int16_t value) {
    constexpr size_t kLevelStart = 128;
    for (const auto& c : vask::ListChunks(file.data() + kLevelStart, file.size() - kLevelStart)) {
        if (c.tag != vask::MakeTag(tag)) continue;
        const size_t at = kLevelStart + c.offset + vask::kChunkHeaderSize + index * recordSize + offset;
        if (at + 1 >= file.size()) return false;
        file[at] = uint8_t(uint16_t(value) >> 8);
        file[at + 1] = uint8_t(value);
        std::memset(file.data() + 68, 0, 4);
        const uint32_t crc = uint32_t(crc32(0, file.data(), uInt(file.size())));
        for (int i = 0; i < 4; ++i) file[size_t(68 + i)] = uint8_t(crc >> (24 - 8 * i));
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const bool property = argc == 3 && std::string(argv[2]) == "--property";
    const bool platforms = argc == 3 && std::string(argv[2]) == "--platforms";
    if (argc != 2 && !property && !platforms) {
        std::fprintf(stderr, "usage: make_broken_scenario OUT.sce2 [--property | --platforms]\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(argv[1]).parent_path(), ec);
    vask::ResetDefaults();
    vask::Scenario scenario;
    scenario.AddLevel();
    vask::test::TwoRooms rooms;
    if (platforms) {
        rooms.A->type = rooms.B->type = vask::PolygonPlatform;
        rooms.MakePlatform(rooms.A, 0, 1024);
        rooms.MakePlatform(rooms.B, -128, 1024);
    } else {
        rooms.InsertStraySide(7)->polygon = rooms.A;
        rooms.InsertStraySide(8);
    }
    if (property) rooms.A->floorLightsource = 3;
    scenario.levels[0] = std::move(rooms.owned);
    scenario.entries[0].SetLevelName("Broken");

    vask::EditorSettings settings;
    settings.fixsave = 0;  // keep the faults
    vask::NullSink quiet;
    vask::ScenarioSinks sinks{nullptr, &quiet, &quiet, nullptr};
    std::string error;
    if (!vask::SaveScenario(scenario, argv[1], settings, sinks, error)) {
        std::fprintf(stderr, "make_broken_scenario: %s\n", error.c_str());
        return 1;
    }
    if (!platforms) return 0;
    std::vector<uint8_t> file;
    {
        std::ifstream in(argv[1], std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), {});
    }
    namespace layout = vask::layout;
    if (!Patch(file, "POLY", layout::kPolygonSize, 0, 4, 1) ||
        !Patch(file, "POLY", layout::kPolygonSize, 1, 4, 0) ||
        !Patch(file, "plat", layout::kPlatformSize, 1, 14, vask::NONE)) {
        std::fprintf(stderr, "make_broken_scenario: the saved level has no platforms to make stale\n");
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    return out ? 0 : 1;
}
