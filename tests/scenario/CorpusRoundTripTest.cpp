// Real levels made by other editors (../shared/corpus) loaded, saved and
// loaded again: what the user authored must come back, what the save
// derives may change, and a second round changes nothing.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <set>

#include "TempDir.h"
#include "common/Corpus.h"
#include "common/Settings.h"
#include "document/ScenarioFiles.h"
#include "scenario/LevelJson.h"
#include "scenario/Scenario.h"

using namespace vask;

namespace {

bool IsOldestFormat(const std::string& path) {
    return test::FileName(path) == "c01.sceA";
}

struct Sinks : ReportSink, MessageSink {
    std::vector<std::string> shown, messages;
    void ReportLine(const std::string& text, bool show) override {
        if (show) shown.push_back(text);
    }
    void Message(const std::string& text) override { messages.push_back(text); }
    ScenarioSinks Get() { return {nullptr, this, this, nullptr}; }
};

bool LoadBytes(const std::vector<uint8_t>& bytes, Scenario& s, Sinks& sinks, std::string& error,
               const EditorSettings& settings = test::RepairsOff()) {
    return OpenScenarioBytes(s, bytes.data(), bytes.size(), "", settings, sinks.Get(), error);
}

std::vector<uint8_t> Encode(Scenario& s, const EditorSettings& settings = test::RepairsOff()) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(EncodeScenario(s, settings, {}, bytes, error)) << error;
    return bytes;
}

// Fields the save derives from links and geometry, by record kind. Anything
// else that changes between the original and the saved file is a loss.
const std::map<std::string, std::set<std::string>>& DerivedFields() {
    static const std::map<std::string, std::set<std::string>> derived = {
        // Plain point records carry no flags or heights; the save derives them.
        {"points", {"flags", "highestAdjacentFloor", "lowestAdjacentCeiling", "supportingPolygon"}},
        // A line with only a counterclockwise polygon is written reversed.
        {"lines",
         {"points", "endpointIndexes", "cwPolygon", "ccwPolygon", "cwSide", "ccwSide", "cwSideIndex",
          "ccwSideIndex", "cwPolygonOwner", "ccwPolygonOwner", "length"}},
        {"sides", {"points", "exclusion", "polygonIndex", "lineIndex"}},
        {"polygons",
         {"vertexCount", "endpointIndexes", "lineIndexes", "adjacentPolygons", "sideIndexes", "area",
          "centerX", "centerY", "permutation"}},
        {"objects", {"polygonIndex", "polygon"}},
        {"annotations", {"polygonIndex", "polygon"}},
        {"platforms", {"polygonIndex"}},
        {"terminals", {"totalLength"}},
    };
    return derived;
}

// Differences by "kind.field", with the first few examples of each.
struct Tally {
    std::map<std::string, int> counts;
    std::map<std::string, std::string> example;

    void Note(const std::string& key, const std::string& where, const JsonValue& a, const JsonValue& b) {
        if (counts[key]++ == 0) example[key] = where + ": " + a.DumpCompact() + " -> " + b.DumpCompact();
    }
};

void CompareLevel(const std::string& where, const JsonValue& before, const JsonValue& after, Tally& tally) {
    for (const auto& [kind, value] : before.Members()) {
        const JsonValue* other = after.Find(kind);
        if (!other) {
            tally.Note(kind, where, value, JsonValue());
            continue;
        }
        if (kind == "keptChunks") continue;  // compared byte for byte elsewhere
        const auto derived = DerivedFields().find(kind);
        const bool isList = value.type() == JsonValue::Type::Array && derived != DerivedFields().end();
        if (!isList) {
            if (value.type() == JsonValue::Type::Object && other->type() == JsonValue::Type::Object) {
                for (const auto& [field, v] : value.Members()) {
                    const JsonValue* w = other->Find(field);
                    if (!w || *w != v) tally.Note(kind + "." + field, where, v, w ? *w : JsonValue());
                }
            } else if (value != *other) {
                tally.Note(kind, where, JsonValue(int64_t(value.Items().size())),
                           JsonValue(int64_t(other->Items().size())));
            }
            continue;
        }
        if (value.Items().size() != other->Items().size()) {
            tally.Note(kind + " count", where, JsonValue(int64_t(value.Items().size())),
                       JsonValue(int64_t(other->Items().size())));
            continue;
        }
        for (size_t i = 0; i < value.Items().size(); ++i) {
            // Both records come from the same builder: their fields line up.
            const auto& a = value.Items()[i].Members();
            const auto& b = other->Items()[i].Members();
            for (size_t f = 0; f < a.size(); ++f) {
                const JsonValue* w = f < b.size() && b[f].first == a[f].first
                                         ? &b[f].second
                                         : other->Items()[i].Find(a[f].first);
                if (!w || *w != a[f].second) {
                    tally.Note(kind + "." + a[f].first, where + " " + kind + "[" + std::to_string(i) + "]",
                               a[f].second, w ? *w : JsonValue());
                }
            }
        }
    }
}

bool IsDerived(const std::string& key) {
    const size_t dot = key.find('.');
    if (dot == std::string::npos) return false;
    const auto it = DerivedFields().find(key.substr(0, dot));
    return it != DerivedFields().end() && it->second.count(key.substr(dot + 1));
}

// Loads every `of`-th corpus file from `shard` on, saves it with the repairs
// off, loads the result and compares every record field by field.
void RoundTripShard(int shard, int of) {
    const auto files = test::CorpusFiles();
    if (files.empty()) GTEST_SKIP() << "corpus not found (set VASK_CORPUS_DIR to ../shared/corpus)";
    Tally tally;
    for (size_t f = size_t(shard); f < files.size(); f += size_t(of)) {
        const std::string& path = files[f];
        SCOPED_TRACE(test::FileName(path));
        Scenario original;
        Sinks sinks;
        std::string error;
        ASSERT_TRUE(OpenScenario(original, path, test::RepairsOff(), sinks.Get(), error)) << error;
        std::vector<JsonValue> before;
        std::vector<std::vector<RawChunk>> keptBefore;
        for (size_t i = 0; i < original.levels.size(); ++i) {
            before.push_back(LevelToJson(*original.levels[i], &original.entries[i]));
            keptBefore.push_back(original.levels[i]->keptChunks);
        }

        const std::vector<uint8_t> saved = Encode(original);
        std::vector<uint8_t> zeroed = saved;
        std::memset(zeroed.data() + 68, 0, 4);
        const uint32_t crc = uint32_t(crc32(0, zeroed.data(), uInt(zeroed.size())));
        EXPECT_EQ(uint32_t(saved[68] << 24 | saved[69] << 16 | saved[70] << 8 | saved[71]), crc);

        Scenario back;
        ASSERT_TRUE(LoadBytes(saved, back, sinks, error)) << error;
        ASSERT_EQ(back.levels.size(), original.levels.size());
        for (size_t i = 0; i < back.levels.size(); ++i) {
            const std::string where = test::FileName(path) + " level " + std::to_string(i);
            CompareLevel(where, before[i], LevelToJson(*back.levels[i], &back.entries[i]), tally);
            // Unknown chunks come back byte for byte; a kept 'iidx' belongs to
            // 'EPNT' points and is dropped when plain points are written.
            std::vector<std::pair<uint32_t, std::vector<uint8_t>>> expected, actual;
            for (const RawChunk& c : keptBefore[i]) {
                if (c.tag != MakeTag("iidx")) expected.emplace_back(c.tag, c.bytes);
            }
            for (const RawChunk& c : back.levels[i]->keptChunks) actual.emplace_back(c.tag, c.bytes);
            std::sort(expected.begin(), expected.end());
            std::sort(actual.begin(), actual.end());
            EXPECT_TRUE(expected == actual) << where << ": kept chunks differ";
        }
    }
    std::cout << "Fields that differ after a round trip (derived fields marked *):\n";
    for (const auto& [key, count] : tally.counts) {
        std::cout << "  " << (IsDerived(key) ? "* " : "  ") << key << ": " << count << "  e.g. "
                  << tally.example[key] << "\n";
        if (!IsDerived(key))
            ADD_FAILURE() << key << " changed " << count << " times, e.g. " << tally.example[key];
    }
}

}  // namespace

TEST(CorpusRoundTrip, EveryFileLoadsWithItsNames) {
    const auto files = test::CorpusFiles();
    if (files.empty()) GTEST_SKIP() << "corpus not found (set VASK_CORPUS_DIR to ../shared/corpus)";
    for (const std::string& path : files) {
        SCOPED_TRACE(test::FileName(path));
        for (const EditorSettings& settings : {test::RepairsOff(), EditorSettings::Defaults()}) {
            Scenario s;
            Sinks sinks;
            std::string error;
            const bool loaded = OpenScenario(s, path, settings, sinks.Get(), error);
            ASSERT_TRUE(loaded) << error;
            // The oldest file says once that it was converted; others say nothing.
            if (IsOldestFormat(path)) {
                ASSERT_EQ(sinks.messages.size(), 1u);
                EXPECT_NE(sinks.messages[0].find("oldest format (version 0"), std::string::npos);
                EXPECT_TRUE(s.convertedFromOldFormat);
                sinks.messages.clear();
            } else {
                EXPECT_FALSE(s.convertedFromOldFormat);
            }
            EXPECT_GE(s.levels.size(), 1u);
            EXPECT_EQ(int(s.levels.size()), s.header.entryCount);
            for (const auto& m : sinks.messages) ADD_FAILURE() << m;
            for (const auto& m : sinks.shown) ADD_FAILURE() << m;
            for (size_t i = 0; i < s.levels.size(); ++i) {
                EXPECT_EQ(s.entries[i].LevelName(), s.levels[i]->missionInfo.LevelName()) << i;
                EXPECT_EQ(s.entries[i].environmentFlags, s.levels[i]->missionInfo.environmentFlags) << i;
                EXPECT_EQ(s.entries[i].entryPointFlags, s.levels[i]->missionInfo.entryPointFlags) << i;
            }
        }
    }
}

// Two halves, so ctest can run them side by side.
TEST(CorpusRoundTrip, SavedFilesKeepEveryAuthoredFieldFirstHalf) {
    RoundTripShard(0, 2);
}
TEST(CorpusRoundTrip, SavedFilesKeepEveryAuthoredFieldSecondHalf) {
    RoundTripShard(1, 2);
}

TEST(CorpusRoundTrip, SavingAgainChangesNothing) {
    const auto files = test::CorpusFiles();
    if (files.empty()) GTEST_SKIP() << "corpus not found (set VASK_CORPUS_DIR to ../shared/corpus)";
    for (const std::string& path : files) {
        // The large oldest file has its own save and reload test.
        if (IsOldestFormat(path)) continue;
        SCOPED_TRACE(test::FileName(path));
        Scenario s;
        Sinks sinks;
        std::string error;
        ASSERT_TRUE(OpenScenario(s, path, test::RepairsOff(), sinks.Get(), error)) << error;
        const std::vector<uint8_t> first = Encode(s);
        EXPECT_TRUE(first == Encode(s)) << "two saves in a row differ";

        Scenario again;
        ASSERT_TRUE(LoadBytes(first, again, sinks, error)) << error;
        EXPECT_TRUE(first == Encode(again)) << "load, save, load, save is not a fixed point";
    }
}

// With the editor's usual settings the level check rebuilds every line's
// sides and flags on load and save. Compared as stored in the files, an
// opening between two polygons that the player could cross must stay
// crossable, and a wall must stay a wall.
TEST(CorpusRoundTrip, LinesBetweenPolygonsKeepTheirPassabilityWithTheRepairsOn) {
    const auto files = test::CorpusFiles();
    if (files.empty()) GTEST_SKIP() << "corpus not found (set VASK_CORPUS_DIR to ../shared/corpus)";
    int changed = 0;
    for (const std::string& path : files) {
        if (IsOldestFormat(path)) continue;
        Sinks sinks;
        std::string error;
        Scenario stored, edited;
        ASSERT_TRUE(OpenScenario(stored, path, test::RepairsOff(), sinks.Get(), error)) << error;
        ASSERT_TRUE(OpenScenario(edited, path, EditorSettings::Defaults(), sinks.Get(), error)) << error;
        Scenario back;
        ASSERT_TRUE(LoadBytes(Encode(edited, EditorSettings::Defaults()), back, sinks, error)) << error;
        ASSERT_EQ(back.levels.size(), stored.levels.size());
        for (size_t i = 0; i < back.levels.size(); ++i) {
            const auto& before = stored.levels[i]->lines;
            const auto& after = back.levels[i]->lines;
            ASSERT_EQ(before.size(), after.size());
            for (size_t k = 0; k < before.size(); ++k) {
                const MapPolygon* a = before[k]->cwPolygon;
                const MapPolygon* b = before[k]->ccwPolygon;
                if (!a || !b) continue;
                // An opening of no height is shut whatever the flag says; the
                // rebuild may mark it solid (115 such lines in the corpus).
                if (std::min(a->ceilingHeight, b->ceilingHeight) <= std::max(a->floorHeight, b->floorHeight))
                    continue;
                if ((before[k]->flags & LineFlags::Solid) != (after[k]->flags & LineFlags::Solid)) {
                    if (changed++ < 5)
                        ADD_FAILURE() << test::FileName(path) << " level " << i << " line " << k << ": flags "
                                      << before[k]->flags << " -> " << after[k]->flags;
                }
            }
        }
    }
    EXPECT_EQ(changed, 0);
}

// Textures without a collection (the default records' 6, 11 and 12) that the
// game draws wrongly. No corpus level holds one.
int TexturesWithoutCollection(const Level& level) {
    auto lacks = [](uint16_t t) { return t != NO_TEXTURE && (t & 0xFF00) == 0; };
    int n = 0;
    for (const auto& s : level.sides)
        n += lacks(s->primary.texture) + lacks(s->secondary.texture) + lacks(s->transparent.texture);
    for (const auto& p : level.polygons) n += lacks(p->floorTexture) + lacks(p->ceilingTexture);
    return n;
}

// With the usual settings the side rebuild adds sides where lines need them;
// each must come out in a wall collection, as the stored ones are.
TEST(CorpusRoundTrip, SidesTheRepairsAddDrawFromAWallCollection) {
    const auto files = test::CorpusFiles();
    if (files.empty()) GTEST_SKIP() << "corpus not found (set VASK_CORPUS_DIR to ../shared/corpus)";
    size_t added = 0;
    for (const std::string& path : files) {
        if (IsOldestFormat(path)) continue;
        SCOPED_TRACE(test::FileName(path));
        Sinks sinks;
        std::string error;
        Scenario stored, edited;
        ASSERT_TRUE(OpenScenario(stored, path, test::RepairsOff(), sinks.Get(), error)) << error;
        ASSERT_TRUE(OpenScenario(edited, path, EditorSettings::Defaults(), sinks.Get(), error)) << error;
        Scenario back;
        ASSERT_TRUE(LoadBytes(Encode(edited, EditorSettings::Defaults()), back, sinks, error)) << error;
        ASSERT_EQ(back.levels.size(), stored.levels.size());
        for (size_t i = 0; i < back.levels.size(); ++i) {
            EXPECT_LE(TexturesWithoutCollection(*back.levels[i]),
                      TexturesWithoutCollection(*stored.levels[i]))
                << "level " << i;
            if (back.levels[i]->sides.size() > stored.levels[i]->sides.size())
                added += back.levels[i]->sides.size() - stored.levels[i]->sides.size();
        }
    }
    std::cout << "Sides added by the repairs (net, over levels that gained sides): " << added << "\n";
    EXPECT_GT(added, 0u) << "the corpus no longer exercises the side rebuild";
}
