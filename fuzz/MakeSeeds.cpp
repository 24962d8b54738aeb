// Writes the starting inputs of every fuzz target into OUT/<target>/: our
// own small scenario, levels, terminals, side file, shapes file and bitmap
// made in code, and the same pieces cut from each scenario file named.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editing/FragmentBytes.h"
#include "editing/LevelFragment.h"
#include "fuzz/FuzzCheck.h"
#include "model/DefaultRecords.h"
#include "scenario/LevelCodec.h"
#include "scenario/SafeFile.h"
#include "scenario/Scenario.h"
#include "scenario/SideFile.h"
#include "scenario/TerminalCodec.h"
#include "textures/DemoShapes.h"

namespace fs = std::filesystem;
using namespace vask;

namespace {

// The output folder, set once in main before any seed is written.
fs::path out;
int written = 0;

// Creates the target's folder when needed. A file of the same name is replaced, so a second run
// with the same inputs rewrites its seeds instead of adding to them.
void Seed(const char* target, const std::string& name, const uint8_t* data, size_t size) {
    const fs::path dir = out / target;
    fs::create_directories(dir);
    std::ofstream file(dir / name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    ++written;
}

void Seed(const char* target, const std::string& name, const std::vector<uint8_t>& bytes) {
    Seed(target, name, bytes.data(), bytes.size());
}

// Packs four characters, first one highest: "term" gives 0x7465726D. The array of five is the four
// letters and the closing zero; going through uint8_t keeps a negative char from spreading its
// sign over the higher bytes.
constexpr uint32_t Tag(const char (&t)[5]) {
    return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 |
           uint8_t(t[3]);
}

// A copy of everything on the level, as the clipboard would carry it.
void SeedFragment(const std::string& name, Level& level) {
    // CopySelection takes what is selected, so everything is selected first. The level keeps that
    // selection afterwards.
    for (auto& p : level.polygons) p->Select();
    for (auto& o : level.objects) o->Select();
    for (auto& a : level.annotations) a->Select();
    for (auto& p : level.points) p->Select();
    auto fragment = CopySelection(level);
    FragmentForms forms;
    std::string error;
    if (fragment && FragmentProblem(*fragment).empty() && EncodeFragment(*fragment, forms, error))
        Seed("fragment", name, forms.bytes);
}

// The scenario, each level region, each level's terminal chunk and the side
// file the levels would get.
void SeedsFromScenario(const std::string& name, const std::vector<uint8_t>& bytes) {
    // Written before loading is tried, so a file the loader refuses still serves as a scenario
    // seed.
    Seed("scenario", name, bytes);
    Scenario scenario;
    std::string error;
    ScenarioSinks sinks;
    if (!scenario.LoadBytes(bytes.data(), bytes.size(), "", fuzz::CodecOnly(), sinks, error)) return;
    std::vector<const Level*> all;
    for (size_t i = 0; i < scenario.levels.size(); ++i) {
        all.push_back(scenario.levels[i].get());
        SeedFragment(name + "." + std::to_string(i), *scenario.levels[i]);
        // Levels and directory entries are matched by index.
        const DirectoryEntry& e = scenario.entries[i];
        // Summed in 64 bits so that a large offset cannot wrap around and pass: in 32 bits
        // 0xFFFFFFF0 + 0x20 would be 0x10. A region that runs past the file is skipped.
        if (uint64_t(e.dataOffset) + e.dataLength > bytes.size()) continue;
        const uint8_t* region = bytes.data() + e.dataOffset;
        const std::string stem = name + "." + std::to_string(i);
        Seed("level", stem, region, e.dataLength);
        for (const ChunkInfo& c : ListChunks(region, e.dataLength)) {
            // The chunk's offset counts from the start of the region and points at its header; the
            // seed is the body alone, which is what the terminal target decodes.
            const size_t body = c.offset + kChunkHeaderSize;
            if (c.tag == Tag("term") && body + c.length <= e.dataLength)
                Seed("terminal", stem, region + body, c.length);
        }
    }
    Seed("sidefile", name, EncodeSideFile(all));
}

// A 4 x 2 picture of 8 bits with a 256-colour table.
std::vector<uint8_t> SmallBitmap() {
    std::vector<uint8_t> b;
    // Both helpers write the low byte first, so 0x4D42 comes out as the letters BM.
    auto u16 = [&](uint32_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    // The pixels start after the file header, the info header and 256 colours of 4 bytes: 14 + 40
    // + 1024 = 1078, and the whole file is 1086 bytes. Rows of 4 bytes need no padding.
    const uint32_t offset = 14 + 40 + 1024, pixels = 4 * 2;
    u16(0x4D42), u32(offset + pixels), u32(0), u32(offset);
    u32(40), u32(4), u32(2), u16(1), u16(8), u32(0), u32(pixels), u32(2835), u32(2835), u32(256), u32(0);
    // Colour 10, for example, is stored as 10, 245, 5, 0: blue, green, red and an unused byte.
    for (int i = 0; i < 256; ++i) b.insert(b.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0});
    for (uint32_t i = 0; i < pixels; ++i) b.push_back(uint8_t(i * 31));
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT [SCENARIO...]\n", argv[0]);
        return 2;
    }
    ResetDefaults();
    out = argv[1];

    // Ours: a scenario of one small level with a terminal.
    Scenario own;
    Level& level = own.AddLevel();
    level.missionInfo.SetLevelName("Seed");
    // The points are the corners of a square: (0, 0), (1024, 0), (0, 1024) and (1024, 1024).
    for (int i = 0; i < 4; ++i)
        level.Add(std::make_unique<MapPoint>((i % 2) * 1024, (i / 2) * 1024))->layer = 2;
    level.terminals.push_back(NewTerminal());
    std::vector<uint8_t> bytes;
    std::string error;
    // A failure here ends the run before any seed has been written.
    if (!own.Encode(fuzz::CodecOnly(), {}, bytes, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // Goes through the same path as the named files, so the level, terminal and side file seeds
    // are cut from the encoded bytes.
    SeedsFromScenario("own.sce2", bytes);
    std::vector<uint8_t> terminal;
    Terminal t = NewTerminal();
    if (EncodeTerminal(t, terminal, error)) Seed("terminal", "new", terminal);
    Seed("shapes", "demo.shp2", test::BuildDemoShapes());
    Seed("bitmap", "small.bmp", SmallBitmap());

    for (int i = 2; i < argc; ++i) {
        std::vector<uint8_t> file;
        // A file that cannot be read or exceeds the size limit is passed over; the others are
        // still used and the exit code stays 0.
        if (!ReadWholeFile(argv[i], kMaxScenarioFileSize, file, error)) continue;
        SeedsFromScenario(fs::path(argv[i]).filename().string(), file);
    }
    std::printf("%d seeds in %s\n", written, out.c_str());
    return 0;
}
