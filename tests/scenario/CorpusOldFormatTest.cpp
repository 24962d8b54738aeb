// The corpus's first-game scenario (c01: 37 levels in the oldest format)
// opens converted, passes the level check's structural passes, and saves in
// the newer format with the same geometry.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "checker/LevelChecker.h"
#include "common/Corpus.h"
#include "common/Settings.h"
#include "scenario/ByteReader.h"
#include "scenario/LevelCodec.h"
#include "scenario/OldFormat.h"
#include "scenario/SafeFile.h"
#include "scenario/Scenario.h"

using namespace vask;

namespace {

// The chunks of one level as the file stores them: tag to body, read by
// walking the 12-byte headers independently of the codec.
using RawLevel = std::map<std::string, std::vector<uint8_t>>;

// Two kinds of offset meet here: directory entries count from the start of the file, while a
// chunk's next field counts from the start of its own level, because the reader r spans just that
// level's bytes.
std::vector<RawLevel> ReadRawLevels(const std::vector<uint8_t>& file) {
    ByteReader h(file.data(), file.size());
    h.Seek(kDirectoryOffsetField);
    const uint32_t directory = h.U32();
    const int16_t count = h.I16();
    std::vector<RawLevel> levels;
    for (int i = 0; i < count; ++i) {
        // Directory entries are 8 bytes, an offset and a length, so entry 2 starts 16 bytes past
        // the directory.
        ByteReader e(file.data() + directory + 8 * size_t(i), 8);
        const uint32_t offset = e.U32(), length = e.U32();
        ByteReader r(file.data() + offset, length);
        RawLevel level;
        for (;;) {
            const size_t at = r.Position();
            const std::string tag = TagToString(r.U32());
            const uint32_t next = r.U32(), size = r.U32();
            // A tag that occurs twice in a level keeps just the later body, since the map holds
            // one body per tag.
            level[tag] = r.Bytes(size);
            if (r.Failed() || next == 0) break;
            r.Seek(next);
            // A next offset that does not move forward would send the walk round the same chunks
            // without end, so it closes the level like a zero does.
            if (next <= at) break;
        }
        levels.push_back(std::move(level));
    }
    return levels;
}

// Counts whole records: a cut record at the end is dropped by the integer division, so 40 bytes of
// 16-byte records give 2. A level without the chunk counts as zero.
size_t Records(const RawLevel& raw, const char* tag, size_t size) {
    auto it = raw.find(tag);
    return it == raw.end() ? 0 : it->second.size() / size;
}

// Gathers report lines whether or not they ask to be shown, so findings that would stay hidden
// from a user still reach the test.
struct Collect : ReportSink, MessageSink {
    std::vector<std::string> lines, messages;
    void ReportLine(const std::string& text, bool) override { lines.push_back(text); }
    void Message(const std::string& text) override { messages.push_back(text); }
    ScenarioSinks Get() { return {nullptr, this, this, nullptr}; }
};

// Findings of the side and polygon structure passes.
bool IsStructural(const std::string& line) {
    // Findings are recognised by fragments of the checker's own wording. If the checker rewords
    // one of them, the line is no longer seen as structural and the test stops noticing it, so
    // both must change together.
    for (const char* what :
         {"no polygon reference", "side has no line reference", "side claims poly", "doesn't claim side",
          ": Line ", ": Side (", "but its side", "identical point", "equal points"})
        if (line.find(what) != std::string::npos) return true;
    return false;
}

// Links are held as indexes, not pointers, so the shapes of two separately loaded levels can be
// compared with the defaulted operator.
struct Geometry {
    std::vector<std::pair<int, int>> points;
    std::vector<std::pair<int, int>> lines;
    std::vector<std::vector<int>> polygons;
    bool operator==(const Geometry&) const = default;
};

Geometry GeometryOf(const Level& level) {
    Geometry g;
    for (const auto& p : level.points) g.points.emplace_back(p->x, p->y);
    for (const auto& l : level.lines)
        g.lines.emplace_back(level.IndexOfPoint(l->Start()), level.IndexOfPoint(l->End()));
    for (const auto& p : level.polygons) {
        std::vector<int> v;
        for (const MapPoint* q : p->points) v.push_back(level.IndexOfPoint(q));
        g.polygons.push_back(v);
    }
    return g;
}

}  // namespace

// The raw chunks, read without the codec, supply the expected counts; the converted scenario is
// then checked, saved, loaded again and compared with the geometry noted before the save.
TEST(CorpusOldFormat, FirstGameLevelsOpenConvertedAndSaveBack) {
    const std::string dir = test::CorpusDir();
    if (dir.empty()) GTEST_SKIP() << "no corpus (VASK_CORPUS_DIR unset or missing)";
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(ReadWholeFile(dir + "/c01.sceA", kMaxScenarioFileSize, file, error)) << error;
    const std::vector<RawLevel> raw = ReadRawLevels(file);
    // Both this count and the one on s.levels must hold before the loop, which uses one index for
    // the two lists.
    ASSERT_EQ(raw.size(), 37u);

    Scenario s;
    Collect sinks;
    ASSERT_TRUE(s.LoadBytes(file.data(), file.size(), "", test::RepairsOff(), sinks.Get(), error)) << error;
    ASSERT_EQ(s.levels.size(), 37u);
    // The load of the old file gives one message; loading the saved copy further down must give
    // none.
    ASSERT_EQ(sinks.messages.size(), 1u);
    EXPECT_TRUE(s.convertedFromOldFormat);

    std::vector<Geometry> before;
    for (size_t i = 0; i < s.levels.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        Level& level = *s.levels[i];
        const RawLevel& r = raw[i];
        // What the engine builds: one element per whole stored record.
        const size_t points = Records(r, "EPNT", 16) + Records(r, "PNTS", 4);
        EXPECT_EQ(level.points.size(), points);
        EXPECT_EQ(level.lines.size(), Records(r, "LINS", 32));
        EXPECT_EQ(level.sides.size(), Records(r, "SIDS", 64));
        EXPECT_EQ(level.polygons.size(), Records(r, "POLY", 128));
        EXPECT_EQ(level.objects.size(), Records(r, "OBJS", 16));
        EXPECT_EQ(level.lightsources.size(), Records(r, "LITE", kOldLightSize));
        // Without this, a level that came out empty on both sides of the comparisons would pass
        // them all.
        EXPECT_GT(level.polygons.size(), 0u);

        Collect check;
        CheckLevel(level, test::RepairsOff(), check, false, false);
        for (const std::string& line : check.lines) {
            if (!IsStructural(line)) continue;
            // Two stored points at one place are the file's own, not ours.
            int poly = 0, a = 0, pa = 0, b = 0, pb = 0;
            // The result is 5 only when the whole pattern matched. "Polygon 3: equal points (0)12
            // and (2)15" gives pa = 12 and pb = 15, which are indexes into the point records.
            if (std::sscanf(line.c_str(), "Polygon %d: equal points (%d)%d and (%d)%d", &poly, &a, &pa, &b,
                            &pb) == 5) {
                const auto& e = r.at("EPNT");
                // Bytes 6 to 9 of a 16-byte 'EPNT' record are x and y, after the flags and two
                // heights. For point 12 that is bytes 198 to 201 of the chunk. The finding is
                // accepted only if the file itself stored equal coordinates.
                EXPECT_EQ(std::vector<uint8_t>(e.begin() + 16 * pa + 6, e.begin() + 16 * pa + 10),
                          std::vector<uint8_t>(e.begin() + 16 * pb + 6, e.begin() + 16 * pb + 10))
                    << line;
                continue;
            }
            ADD_FAILURE() << line;
        }
        // Noted before the save, because encoding may rewrite derived fields of the level in
        // place.
        before.push_back(GeometryOf(level));
    }

    std::vector<uint8_t> saved;
    ASSERT_TRUE(s.Encode(test::RepairsOff(), {}, saved, error)) << error;
    ScenarioHeader header;
    ASSERT_TRUE(ReadScenarioHeader(saved.data(), saved.size(), header, error)) << error;
    EXPECT_EQ(header.version, 2);
    EXPECT_EQ(header.dataVersion, 1);
    EXPECT_EQ(header.entryHeaderSize, 16);

    Scenario back;
    Collect quiet;
    ASSERT_TRUE(back.LoadBytes(saved.data(), saved.size(), "", test::RepairsOff(), quiet.Get(), error))
        << error;
    EXPECT_TRUE(quiet.messages.empty());
    ASSERT_EQ(back.levels.size(), 37u);
    for (size_t i = 0; i < back.levels.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        EXPECT_TRUE(GeometryOf(*back.levels[i]) == before[i]);
        // These three lists are compared by count alone; their contents are not looked at here.
        EXPECT_EQ(back.levels[i]->sides.size(), s.levels[i]->sides.size());
        EXPECT_EQ(back.levels[i]->objects.size(), s.levels[i]->objects.size());
        EXPECT_EQ(back.levels[i]->lightsources.size(), s.levels[i]->lightsources.size());
        EXPECT_EQ(back.entries[i].LevelName(), s.entries[i].LevelName());
    }
}
