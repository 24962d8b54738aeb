// Every stored text of every corpus level, in the game's character set:
// shown as UTF-8 and read back it gives the same bytes, and a load, a save
// and a load keep it byte for byte.
#include <gtest/gtest.h>

#include "common/Corpus.h"
#include "common/Settings.h"
#include "model/GameText.h"
#include "scenario/LevelJson.h"
#include "scenario/SafeFile.h"
#include "scenario/Scenario.h"

using namespace vask;

namespace {

// Level names (directory and 'Minf'), annotation texts, terminal lines.
std::vector<std::string> Texts(const Scenario& s) {
    // The order is fixed by level, then by kind, so two lists from two loads can be compared
    // position by position. Each level gives its name twice, once from the directory and once from
    // its mission info.
    std::vector<std::string> texts;
    for (size_t i = 0; i < s.levels.size(); ++i) {
        const Level& level = *s.levels[i];
        texts.push_back(s.entries[i].LevelName());
        texts.push_back(level.missionInfo.LevelName());
        for (const auto& a : level.annotations) texts.push_back(a->Text());
        for (const Terminal& t : level.terminals) {
            for (const TerminalPage& p : t.pages) texts.insert(texts.end(), p.lines.begin(), p.lines.end());
        }
    }
    return texts;
}

// Repairs are off and no sinks are given, so the texts are compared as they were read, without a
// level check in between.
bool Load(const uint8_t* data, size_t size, Scenario& s, std::string& error) {
    return s.LoadBytes(data, size, "", test::RepairsOff(), {}, error);
}

}  // namespace

TEST(CorpusText, EveryTextSurvivesConversionAndASave) {
    const auto files = test::CorpusFiles();
    if (files.empty()) GTEST_SKIP() << "no corpus (VASK_CORPUS_DIR unset or missing)";
    size_t withHighBytes = 0;
    for (const std::string& path : files) {
        SCOPED_TRACE(test::FileName(path));
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(ReadWholeFile(path, kMaxScenarioFileSize, bytes, error)) << error;
        Scenario first;
        // A file that does not load is noted as a failure and the loop goes on to the next one,
        // while the assertions around it end the whole test.
        if (!Load(bytes.data(), bytes.size(), first, error)) {
            ADD_FAILURE() << error;
            continue;
        }
        const std::vector<std::string> before = Texts(first);
        for (const std::string& text : before) {
            std::string back;
            ASSERT_TRUE(Utf8ToGameText(GameTextToUtf8(text), back)) << text;
            EXPECT_EQ(back, text);
            // The cast matters where char is signed: there the byte 0x92 is negative and would
            // never compare as 0x80 or more.
            for (char c : text) withHighBytes += uint8_t(c) >= 0x80;
        }
        std::vector<uint8_t> saved;
        ASSERT_TRUE(first.Encode(test::RepairsOff(), {}, saved, error)) << error;
        Scenario second;
        ASSERT_TRUE(Load(saved.data(), saved.size(), second, error)) << error;
        EXPECT_EQ(Texts(second), before);
    }
    // The corpus has names with accents; without them this would prove little.
    EXPECT_GT(withHighBytes, 0u);
}

// Follows one accented letter from the stored byte to the JSON dump: byte 0x92 of the game's
// character set must appear as the two UTF-8 bytes C3 AD.
TEST(CorpusText, AccentedLevelNameDumpsAsUnicode) {
    const std::string dir = test::CorpusDir();
    if (dir.empty()) GTEST_SKIP() << "no corpus (VASK_CORPUS_DIR unset or missing)";
    Scenario s;
    std::string error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(dir + "/c25.sceA", kMaxScenarioFileSize, bytes, error)) << error;
    ASSERT_TRUE(Load(bytes.data(), bytes.size(), s, error)) << error;
    ASSERT_EQ(s.levels.size(), 1u);
    const std::string name = s.entries[0].LevelName();
    // Makes sure the file still holds the accented byte; without it the checks on the dump would
    // say nothing about conversion.
    ASSERT_NE(name.find('\x92'), std::string::npos);
    const std::string dump = LevelToJson(*s.levels[0], &s.entries[0]).Dump();
    const std::string shown = GameTextToUtf8(name);
    EXPECT_NE(dump.find("\"levelName\": \"" + shown + "\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("\xC3\xAD"), std::string::npos);  // í
    // This escape would appear if the stored byte were taken as a Unicode code point instead of
    // being converted first.
    EXPECT_EQ(dump.find("\\u0092"), std::string::npos);
}
