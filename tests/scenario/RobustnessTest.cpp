// Broken copies of the real files (cut short, bytes flipped) go through the
// loader and, when it accepts them, the saver. Under the sanitizers this
// catches reads out of bounds, leaks, overflows and runaway allocations; the
// fixed seeds make every failure repeatable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "TempDir.h"
#include "common/Corpus.h"
#include "document/ScenarioFiles.h"
#include "scenario/ByteReader.h"
#include "scenario/Scenario.h"

using namespace vask;

namespace {

// Loads with the default settings (so the level check runs on whatever came
// out) and saves what was loaded; neither may crash, and a refusal says why.
void Exercise(const std::vector<uint8_t>& bytes, const std::string& what) {
    SCOPED_TRACE(what);
    Scenario s;
    NullSink sink;
    std::string error;
    const EditorSettings settings = EditorSettings::Defaults();
    if (!OpenScenarioBytes(s, bytes.data(), bytes.size(), "", settings, {&sink, &sink, &sink, nullptr},
                           error)) {
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(s.levels.empty());
        return;
    }
    EXPECT_EQ(s.levels.size(), s.entries.size());
    std::vector<uint8_t> saved;
    error.clear();
    if (!EncodeScenario(s, settings, {&sink, &sink, &sink, nullptr}, saved, error)) {
        EXPECT_FALSE(error.empty());
    }
}

// Small files get many broken copies, large ones a few, so every file is
// covered and the whole run stays short under the sanitizers.
int CopiesFor(size_t size, size_t budget) {
    const size_t n = size ? budget / size : 12;
    return int(std::clamp<size_t>(n, 2, 12));
}

uint32_t DirectoryOffset(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 128) return 0;
    ByteReader r(bytes.data() + 72, 4);
    return r.U32();
}

}  // namespace

TEST(Robustness, TruncatedFilesLoadOrAreRefused) {
    const auto files = test::CorpusFiles();
    if (files.empty()) GTEST_SKIP() << "corpus not found (set VASK_CORPUS_DIR to ../shared/corpus)";
    for (const std::string& path : files) {
        const std::vector<uint8_t> bytes = test::ReadBytes(path);
        const size_t size = bytes.size();
        const int levelCuts = CopiesFor(size, 2'000'000);
        const size_t directory = std::min<size_t>(DirectoryOffset(bytes), size);

        // Plain truncation: the header and the directory lose their tail.
        for (size_t cut : {size_t(0), size_t(1), size_t(67), size_t(127), size_t(128), directory,
                           directory + 5, size - 1}) {
            if (cut >= size) continue;
            Exercise(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)),
                     test::FileName(path) + " cut at " + std::to_string(cut));
        }

        // The level data cut short while the directory still claims it all:
        // chunk headers and bodies run into the directory and past the end.
        if (directory <= 128) continue;
        for (int k = 0; k < levelCuts; ++k) {
            const size_t keep = 128 + (directory - 128) * size_t(k) / size_t(levelCuts) + size_t(k * 7) % 16;
            if (keep >= directory) continue;
            std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(keep));
            cut.insert(cut.end(), bytes.begin() + long(directory), bytes.end());
            for (int b = 0; b < 4; ++b) cut[72 + b] = uint8_t(keep >> (24 - 8 * b));
            Exercise(cut, test::FileName(path) + " level data cut at " + std::to_string(keep));
        }
    }
}

TEST(Robustness, FlippedBytesLoadOrAreRefused) {
    const auto files = test::CorpusFiles();
    if (files.empty()) GTEST_SKIP() << "corpus not found (set VASK_CORPUS_DIR to ../shared/corpus)";
    for (const std::string& path : files) {
        const std::vector<uint8_t> bytes = test::ReadBytes(path);
        if (bytes.empty()) continue;
        const int mutants = CopiesFor(bytes.size(), 1'000'000);
        std::mt19937 random(uint32_t(std::hash<std::string>()(test::FileName(path)) & 0xFFFF) + 20240601u);
        for (int m = 0; m < mutants; ++m) {
            std::vector<uint8_t> mutant = bytes;
            // Mostly a few bytes anywhere; every fourth mutant hits the header,
            // whose counts and offsets steer everything else.
            const int flips = 1 + int(random() % 8);
            for (int f = 0; f < flips; ++f) {
                const size_t limit = (m % 4 == 0) ? std::min<size_t>(128, mutant.size()) : mutant.size();
                mutant[random() % limit] ^= uint8_t(1 + random() % 255);
            }
            Exercise(mutant, test::FileName(path) + " mutant " + std::to_string(m));
        }
    }
}
