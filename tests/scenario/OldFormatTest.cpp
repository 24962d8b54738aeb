// The first game's scenario files: the old container (12-byte chunk headers,
// 8-byte directory entries) and its records, converted on load to the newer
// ones by the engine's rules.
#include <gtest/gtest.h>

#include <cstring>

#include "common/LinkedPolygon.h"
#include "common/Settings.h"
#include "model/DefaultRecords.h"
#include "scenario/ByteReader.h"
#include "scenario/LevelCodec.h"
#include "scenario/OldFormat.h"
#include "scenario/Scenario.h"

using namespace vask;

namespace {

// Serves as both sinks at once, dropping report lines and keeping messages for the test to count.
// Get hands out pointers to this object, so it must outlive the load that uses them.
struct Sinks : ReportSink, MessageSink {
    std::vector<std::string> messages;
    void ReportLine(const std::string&, bool) override {}
    void Message(const std::string& text) override { messages.push_back(text); }
    ScenarioSinks Get() { return {nullptr, this, this, nullptr}; }
};

// The reader is told it has four bytes, whatever the vector's size, so `at` + 4 must lie within
// `b`.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
    ByteReader r(b.data() + at, 4);
    return r.U32();
}

// Overwrites two existing bytes, high byte first, and never grows the vector. The cast to unsigned
// comes before the shift, so -1 is stored as FF FF.
void PutI16(std::vector<uint8_t>& b, size_t at, int16_t v) {
    b[at] = uint8_t(uint16_t(v) >> 8);
    b[at + 1] = uint8_t(v);
}

// Writes one 32-byte record: four 16-bit fields, two intensities of 4 bytes, the period, the
// current intensity and 10 zero bytes.
std::vector<uint8_t> OldLightBytes(const OldLight& l) {
    ByteWriter w;
    w.U16(l.flags);
    w.I16(l.type);
    w.I16(l.mode);
    w.I16(l.phase);
    w.I32(l.minimumIntensity);
    w.I32(l.maximumIntensity);
    w.I16(l.period);
    w.I32(l.intensity);
    w.Zeros(10);
    return w.Take();
}

// Rewrites a file we saved into the old container of `version`: 12-byte chunk
// headers, 8-byte directory entries, data version 0, and every level's 'LITE'
// replaced by `lights` in the first game's records.
std::vector<uint8_t> ToOldContainer(const std::vector<uint8_t>& newer, int16_t version,
                                    const std::vector<OldLight>& lights) {
    // The input must have 84-byte directory entries, the stride used below to find each level's
    // offset and length.
    const uint32_t directory = U32At(newer, kDirectoryOffsetField);
    const int count = int16_t((newer[76] << 8) | newer[77]);
    std::vector<uint8_t> out(newer.begin(), newer.begin() + kScenarioHeaderSize);
    PutI16(out, 0, version);
    PutI16(out, 2, kFirstGameDataVersion);
    for (size_t at : {78u, 80u, 82u}) PutI16(out, at, 0);  // sizes the old container does not store
    ByteWriter entries;
    for (int i = 0; i < count; ++i) {
        const uint32_t offset = U32At(newer, directory + 84 * size_t(i));
        const uint32_t length = U32At(newer, directory + 84 * size_t(i) + 4);
        ByteWriter region;
        const auto chunks = ListChunks(newer.data() + offset, length);
        for (size_t c = 0; c < chunks.size(); ++c) {
            // Chunk offsets count from the start of the level's region, so the region's own offset
            // is added. The length covers only the body, which begins after the newer, longer
            // header.
            std::vector<uint8_t> body(
                newer.begin() + offset + chunks[c].offset + kChunkHeaderSize,
                newer.begin() + offset + chunks[c].offset + kChunkHeaderSize + chunks[c].length);
            // Only the body changes here; the chunk keeps its tag and its place in the order. The
            // new size is picked up below, where the header is written.
            if (chunks[c].tag == MakeTag("LITE")) {
                body.clear();
                for (const OldLight& l : lights) {
                    auto b = OldLightBytes(l);
                    body.insert(body.end(), b.begin(), b.end());
                }
            }
            // The link to the next chunk counts from the start of the region and has to be
            // recomputed, as headers shrink and light bodies change size. A first chunk with an
            // 8-byte body gives 0 + 12 + 8 = 20. The last chunk stores 0.
            const size_t next = region.Size() + kOldChunkHeaderSize + body.size();
            region.U32(chunks[c].tag);
            region.U32(c + 1 < chunks.size() ? uint32_t(next) : 0);
            region.U32(uint32_t(body.size()));
            region.Bytes(body);
        }
        // Taken before the region is appended, so the current size of `out` is the offset where
        // this region will start.
        entries.U32(uint32_t(out.size()));
        entries.U32(uint32_t(region.Size()));
        const auto bytes = region.Take();
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    // The directory goes after the last region, so its offset is known only now and is patched
    // into the header already copied.
    const uint32_t newDirectory = uint32_t(out.size());
    for (int k = 0; k < 4; ++k)
        out[kDirectoryOffsetField + size_t(k)] = uint8_t(newDirectory >> (24 - 8 * k));
    const auto e = entries.Take();
    out.insert(out.end(), e.begin(), e.end());
    return out;
}

// A MacBinary III wrapping of `fork` as its data fork.
std::vector<uint8_t> MacBinary(const std::vector<uint8_t>& fork) {
    std::vector<uint8_t> out(128, 0);
    out[1] = 3;
    std::memcpy(&out[2], "Map", 3);
    // The length of the data fork, high byte first. It lets a loader tell the fork from the
    // padding that follows it.
    for (int k = 0; k < 4; ++k) out[83 + size_t(k)] = uint8_t(fork.size() >> (24 - 8 * k));
    std::memcpy(&out[102], "mBIN", 4);
    out.insert(out.end(), fork.begin(), fork.end());
    // The fork is padded with zeros to a multiple of 128: 300 bytes take 384, which makes 512 with
    // the header.
    out.resize(128 + (fork.size() + 127) / 128 * 128, 0);
    return out;
}

// Two rooms side by side sharing the line from point 1 to point 2.
void BuildRooms(Level& level, const std::string& name) {
    for (auto [x, y] : {std::pair{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}, {2048, 0}, {2048, 1024}})
        level.Add(std::make_unique<MapPoint>(int16_t(x), int16_t(y)));
    // The first room walks the shared line from point 1 to point 2 as its second edge; the other
    // walks it back from 2 to 1 as its last.
    MapPolygon* a = test::AddLinkedPolygon(level, {0, 1, 2, 3});
    MapPolygon* b = test::AddLinkedPolygon(level, {1, 4, 5, 2});
    a->ceilingHeight = 3000;
    b->floorHeight = 256;
    b->ceilingHeight = 2048;
    // The two rooms use lights 0 and 1 the opposite way round, so a test can tell a floor light
    // from a ceiling light and one room's floor from the other's. A level that is to be complete
    // needs at least two lights.
    a->floorLightsource = 1;
    a->ceilingLightsource = 0;
    b->floorLightsource = 0;
    b->ceilingLightsource = 1;
    level.missionInfo.SetLevelName(name);
}

}  // namespace

// Each row gives an old light and the six functions expected from it. Modes 0 and 1 expect flags
// 3, the other modes flags 2. The first and last rows expect the same periods from old periods of
// 30 and 0, so a normal light does not take its period from the record, while the strobe does: 40
// / 4 + 1 = 11.
TEST(OldFormat, LightsConvertAsTheEngineDoes) {
    constexpr int32_t kDim = 0x4000, kBright = 0xC000;
    struct Case {
        const char* name;
        OldLight old;
        uint16_t flags;
        int16_t functions[6];
        int16_t periods[6];
        bool bright[6];  // maximum (true) or minimum intensity
    } cases[] = {
        {"normal, on",
         {0, 0, 1, 7, kDim, kBright, 30, 0},
         3,
         {0, 0, 0, 0, 0, 0},
         {30, 30, 1, 30, 30, 1},
         {true, true, true, false, false, true}},
        {"strobe, off: period / 4 + 1",
         {0, 3, 3, 0, kDim, kBright, 40, 0},
         2,
         {0, 0, 0, 0, 0, 0},
         {11, 11, 1, 11, 11, 1},
         {true, false, true, false, true, false}},
        {"pulsates, turning on",
         {0, 5, 0, 0, kDim, kBright, 0, 0},
         3,
         {2, 2, 2, 2, 2, 2},
         {60, 59, 59, 60, 59, 60},
         {true, false, true, false, true, false}},
        {"annoying, toggle",
         {0, 6, 4, 0, kDim, kBright, 0, 0},
         2,
         {4, 0, 4, 0, 0, 0},
         {2, 2, 1, 30, 30, 30},
         {true, false, true, false, false, false}},
        {"energy efficient, turning off",
         {0, 7, 2, 0, kDim, kBright, 0, 0},
         2,
         {0, 0, 1, 0, 0, 1},
         {30, 30, 60, 30, 30, 60},
         {true, true, true, false, false, false}},
        {"unknown type is normal",
         {0, 9, 1, 0, kDim, kBright, 0, 0},
         3,
         {0, 0, 0, 0, 0, 0},
         {30, 30, 1, 30, 30, 1},
         {true, true, true, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LightSource l = ConvertOldLight(c.old);
        EXPECT_EQ(l.type, 0);
        EXPECT_EQ(l.flags, c.flags);
        // The first row starts with phase 7, so this shows that the old phase is dropped.
        EXPECT_EQ(l.phase, 0);
        EXPECT_EQ(l.tag, 0);
        for (int k = 0; k < 6; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(l.functions[k].function, c.functions[k]);
            EXPECT_EQ(l.functions[k].period, c.periods[k]);
            // Dim and bright differ, so a function that took the wrong end of the old range would
            // show up.
            EXPECT_EQ(l.functions[k].intensity, c.bright[k] ? kBright : kDim);
            EXPECT_EQ(l.functions[k].deltaIntensity, 0);
        }
    }
    // The one delta period of the table: the annoying light's first function.
    EXPECT_EQ(ConvertOldLight({0, 6, 1, 0, 0, 0, 0, 0}).functions[0].deltaPeriod, 1);
}

// Sets old values that should change beside some that should stay, converts the level in place and
// checks both. A second conversion at the end repeats the side lights with other heights and
// another polygon type.
TEST(OldFormat, LevelRecordsTakeTheNewerMeanings) {
    Level level;
    BuildRooms(level, "Rooms");
    MapPolygon& a = *level.polygons[0];
    MapPolygon& b = *level.polygons[1];
    MapLine* shared = a.lines[1];
    // The light checks below rely on b being the neighbour across this line, so the test stops
    // here if it is not.
    ASSERT_EQ(shared->ccwPolygon, &b);
    a.type = PolygonHill;
    a.flags = 0x4001;
    a.media = 2;
    a.floorOriginX = a.ceilingOriginY = 12;
    b.type = PolygonPlatform;

    // b is a platform that floods (locked in the first game) and starts down.
    auto flood = NewFromDefault<Platform>();
    flood->type = 1;
    flood->staticFlags = 1u << 24;
    flood->polygon = &b;
    // The raw pointer is taken before the move; moving the unique_ptr leaves the platform at the
    // same address, so the link stays valid.
    b.platform = flood.get();
    level.platforms.push_back(std::move(flood));
    auto door = NewFromDefault<Platform>();
    door->type = 3;
    door->staticFlags = 0;
    level.platforms.push_back(std::move(door));

    auto addSide = [&](MapLine* line, MapPolygon* owner, uint16_t type) {
        auto s = NewFromDefault<MapSide>();
        s->type = type;
        s->line = line;
        s->polygon = owner;
        // Light 7 is used by neither room, so a side that still shows 7 was left alone and one
        // that shows 0 or 1 was given a light.
        s->primaryLightsource = s->secondaryLightsource = s->transparentLightsource = 7;
        return level.Add(std::move(s));
    };
    MapSide* split = addSide(shared, &a, SideSplit);
    MapSide* low = addSide(shared, &b, SideLow);
    MapSide* wall = addSide(a.lines[0], &a, SideFull);
    wall->flags = 0x0012;  // control panel and a newer bit
    wall->transparent.texture = 0x0105;
    wall->ambientDelta = 77;
    // A side without line or polygon has no room to take a light from; the conversion must get
    // past it and leave its 7 in place.
    MapSide* orphan = addSide(nullptr, nullptr, SideFull);

    auto object = NewFromDefault<MapObject>();
    object->z = 5;
    object->flags = ObjectFlags::Invisible;
    level.Add(std::move(object));
    level.missionInfo.missionFlags = 0x0002 | 0x0001;
    level.missionInfo.environmentFlags = 0x0004 | 0x0001;

    CollectingSink report;
    ConvertFirstGameLevel(level, report);

    EXPECT_EQ(a.type, 19);  // minor ouch
    // Bit 0x4000 goes and bit 0x0001 stays.
    EXPECT_EQ(a.flags, 0x0001);
    EXPECT_EQ(a.media, NONE);
    EXPECT_EQ(a.floorOriginX, 0);
    EXPECT_EQ(a.ceilingOriginY, 0);
    EXPECT_EQ(b.type, PolygonPlatform);
    // The flag moves from bit 24 to bit 27.
    EXPECT_EQ(level.platforms[0]->staticFlags, 1u << 27);
    // This platform had no flags at all before the conversion, so the door flag is added by it.
    EXPECT_EQ(level.platforms[1]->staticFlags, PlatformFlags::IsDoor);

    // Split: 2048 - 256 is taller than one world unit, so its lower part takes the floor light.
    EXPECT_EQ(split->primaryLightsource, a.ceilingLightsource);
    EXPECT_EQ(split->secondaryLightsource, a.floorLightsource);
    EXPECT_EQ(split->transparentLightsource, a.ceilingLightsource);
    // The flooded platform shows the floor light of the ouch polygon next to it.
    EXPECT_EQ(low->primaryLightsource, a.floorLightsource);
    EXPECT_EQ(low->transparentLightsource, b.ceilingLightsource);
    EXPECT_EQ(wall->primaryLightsource, a.ceilingLightsource);
    EXPECT_EQ(orphan->primaryLightsource, 7);

    EXPECT_EQ(wall->flags, SideFlags::ControlPanel | SideFlags::ItemOptional | 0x0100);  // vacuum switch
    EXPECT_EQ(split->flags, SideFlags::ItemOptional);
    EXPECT_EQ(wall->transparent.texture, NO_TEXTURE);
    EXPECT_EQ(wall->ambientDelta, 0);
    EXPECT_EQ(level.objects[0]->z, 0);
    EXPECT_EQ(level.objects[0]->flags, 0);
    // Bit 0x0002 moves to 0x0020 and bit 0x0001 stays where it was.
    EXPECT_EQ(level.missionInfo.missionFlags, 0x0020 | 0x0001);
    // Bit 0x0004 moves to 0x0040, 0x0001 stays and 0x07B0 is added, which gives 0x07F1 in all.
    EXPECT_EQ(level.missionInfo.environmentFlags, 0x0040 | 0x0001 | 0x07B0);

    // Split side no taller than one world unit: both parts from the ceiling.
    b.floorHeight = 1024;
    // As an ordinary polygon, b no longer shows its neighbour's floor: the low side is expected to
    // go from a's floor light, 1, to b's own, 0.
    b.type = PolygonNormal;
    ConvertFirstGameLevel(level, report);
    // The opening is now 2048 - 1024 = 1024, exactly one world unit. That does not count as
    // taller, so the lower part goes from light 1 to light 0.
    EXPECT_EQ(split->secondaryLightsource, a.ceilingLightsource);
    EXPECT_EQ(low->primaryLightsource, b.floorLightsource);
}

// Saves two levels in the newer format, rewrites the bytes as an old file and loads that, for both
// old versions, bare and wrapped. The result is then saved and loaded again to show that the
// conversion happens once.
TEST(OldFormat, OldContainerOpensConvertedAndSavesInTheNewerFormat) {
    Scenario newer;
    for (const char* name : {"First", "Second"}) {
        Level& level = newer.AddLevel();
        BuildRooms(level, name);
        newer.entries.back().SetLevelName(name);
        // The rooms refer to lights 0 and 1, so both must exist; the rewritten file replaces them
        // with two old lights.
        level.lightsources.assign(2, Defaults().lightsource);
    }
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(newer.Encode(test::RepairsOff(), {}, bytes, error)) << error;
    // A strobe that is on, with period 40 and intensities 100 to 60000, then a normal light that
    // is off.
    const std::vector<OldLight> lights = {{0, 3, 1, 0, 100, 60000, 40, 0}, {0, 0, 3, 0, 0, 65536, 30, 0}};

    for (int16_t version : {0, 1}) {
        for (bool wrapped : {false, true}) {
            SCOPED_TRACE("version " + std::to_string(version) + (wrapped ? ", MacBinary" : ""));
            std::vector<uint8_t> old = ToOldContainer(bytes, version, lights);
            if (wrapped) old = MacBinary(old);
            Scenario s;
            Sinks sinks;
            ASSERT_TRUE(s.LoadBytes(old.data(), old.size(), "", test::RepairsOff(), sinks.Get(), error))
                << error;
            ASSERT_EQ(s.levels.size(), 2u);
            // The sinks are new for each load, so this means one message for the whole file, not
            // one for each of its two levels.
            ASSERT_EQ(sinks.messages.size(), 1u);
            EXPECT_NE(sinks.messages[0].find("oldest format (version " + std::to_string(version) +
                                             ", data version 0)"),
                      std::string::npos)
                << sinks.messages[0];
            EXPECT_TRUE(s.convertedFromOldFormat);
            EXPECT_EQ(s.entries[1].LevelName(), "Second");  // from 'Minf': old entries hold no names
            EXPECT_EQ(s.entries[1].index, 1);
            for (const auto& level : s.levels) {
                ASSERT_EQ(level->points.size(), 6u);
                EXPECT_EQ(level->points[4]->x, 2048);
                ASSERT_EQ(level->polygons.size(), 2u);
                EXPECT_EQ(level->polygons[1]->points[1], level->points[4].get());
                // Four edges for each room, less the one they share: 4 + 4 - 1 = 7.
                EXPECT_EQ(level->lines.size(), 7u);
                ASSERT_EQ(level->lightsources.size(), 2u);
                EXPECT_EQ(level->lightsources[0].functions[0].period, 11);  // strobe 40 / 4 + 1
                // The fourth function of a strobe is a dim one, so it takes the old minimum.
                EXPECT_EQ(level->lightsources[0].functions[3].intensity, 100);
                EXPECT_EQ(level->lightsources[1].flags, 2);  // off: not initially active
            }

            std::vector<uint8_t> saved;
            ASSERT_TRUE(s.Encode(test::RepairsOff(), {}, saved, error)) << error;
            // The first two header fields, high byte first: the file version is now 2 and the data
            // version 1.
            EXPECT_EQ(int16_t((saved[0] << 8) | saved[1]), 2);
            EXPECT_EQ(int16_t((saved[2] << 8) | saved[3]), 1);
            Scenario back;
            Sinks quiet;
            ASSERT_TRUE(
                back.LoadBytes(saved.data(), saved.size(), "", test::RepairsOff(), quiet.Get(), error));
            EXPECT_TRUE(quiet.messages.empty());
            EXPECT_FALSE(back.convertedFromOldFormat);
            ASSERT_EQ(back.levels.size(), 2u);
            // A second conversion would have made this 11 / 4 + 1 = 3, so 11 shows that the saved
            // light was read as it stands.
            EXPECT_EQ(back.levels[1]->lightsources[0].functions[0].period, 11);
            EXPECT_EQ(back.levels[1]->polygons[1]->points[1]->x, 2048);
        }
    }
}

TEST(OldFormat, DamagedOldContainerIsReadWithinItsBytes) {
    Scenario newer;
    BuildRooms(newer.AddLevel(), "Only");
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(newer.Encode(test::RepairsOff(), {}, bytes, error)) << error;
    // With one level the directory is a single 8-byte entry at the very end. Cutting 9 bytes
    // therefore removes it and the last byte of the region, while cutting 1 byte leaves the
    // entry's length incomplete.
    const std::vector<uint8_t> old = ToOldContainer(bytes, 0, {{0, 1, 1, 0, 0, 0, 0, 0}});
    // Every cut of the file either loads or is refused; nothing reads past it.
    for (size_t size :
         {size_t(127), size_t(128), size_t(140), old.size() / 2, old.size() - 9, old.size() - 1}) {
        SCOPED_TRACE(size);
        // Each cut gets a vector of its own, so its end is a real end of the buffer and the full
        // file does not lie behind it.
        std::vector<uint8_t> cut(old.begin(), old.begin() + std::ptrdiff_t(size));
        Scenario s;
        Sinks sinks;
        // The result is ignored because both outcomes are allowed. The default settings are used
        // here, not the ones with repairs off.
        s.LoadBytes(cut.data(), cut.size(), "", EditorSettings::Defaults(), sinks.Get(), error);
        // The file held one level, so damage may lose it but must not produce more.
        EXPECT_LE(s.levels.size(), 1u);
    }
}
