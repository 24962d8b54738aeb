#include <gtest/gtest.h>

#include "model/DefaultRecords.h"
#include "scenario/LevelCodec.h"
#include "scenario/LevelFixture.h"

using namespace vask;
using namespace vask::testing;

namespace {

std::vector<std::string> Tags(const std::vector<uint8_t>& region) {
    std::vector<std::string> tags;
    for (const auto& c : ListChunks(region.data(), region.size())) tags.push_back(TagToString(c.tag));
    return tags;
}

}  // namespace

TEST(LevelCodec, FreshLevelWritesMissionInfoPlacementAndMapsOnly) {
    Level level;
    auto bytes = Encode(level);
    EXPECT_EQ(Tags(bytes), (std::vector<std::string>{"Minf", "plac", "MAPS"}));
    auto chunks = ListChunks(bytes.data(), bytes.size());
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].length, 88u);
    EXPECT_EQ(chunks[1].length, 128u * 12u);
    EXPECT_EQ(chunks[2].length, 14u);
}

TEST(LevelCodecCorpus, EveryLevelDecodesAndReencodesToAFixedPoint) {
    auto levels = CorpusLevels();
    if (levels.empty()) GTEST_SKIP() << "corpus not found (VASK_CORPUS_DIR)";
    for (const auto& c : levels) {
        SCOPED_TRACE(c.file + " level " + std::to_string(c.position));
        CollectingSink report;
        Level level;
        ASSERT_TRUE(
            DecodeLevel(c.region.data(), c.region.size(), DirectoryEntry(), level, EditorSettings(), report));
        for (const auto& l : report.lines) ADD_FAILURE() << l.text;
        auto first = Encode(level, EditorSettings());
        auto second = Encode(level, EditorSettings());
        EXPECT_EQ(first, second);
        Level again;
        Decode(first, again, EditorSettings());
        EXPECT_EQ(Encode(again, EditorSettings()), first);
    }
}
