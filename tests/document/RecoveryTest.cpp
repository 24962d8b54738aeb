// Recovery files: what they keep comes back exactly, damaged ones are
// refused, and a process killed anywhere in an autosave leaves the scenario
// untouched and a recovery file that is the previous complete one or the new
// one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/FaultyFileOps.h"
#include "document/Document.h"
#include "document/DocumentSupport.h"
#include "document/Recovery.h"
#include "document/Transaction.h"
#include "editing/Editing.h"
#include "model/DefaultRecords.h"
#include "scenario/Scenario.h"
#include "scenario/SideFile.h"
#include "scenario/TempDir.h"

namespace vask::test {
namespace {

// Each call commits one transaction, so it makes one undo step; the kill test relies on this to
// step between its first and second edits with a single Undo or Redo. The assertion is fatal only
// inside this helper: on failure the calling test goes on.
void AddRoom(Document& doc, int32_t left, int level = 0) {
    Transaction t(doc, level, "Room");
    LevelBuilder b(t.edit());
    b.Room(left, 0, left + 512, 512);
    // Layers live only in the side records.
    t.edit().level().points.front()->layer = 3;
    ASSERT_TRUE(t.Commit());
}

// Starts each test from a two-level scenario saved to disk together with its side file. The bytes
// of both are kept as the baseline for ExpectScenarioUntouched, and the document under test is
// opened on that same path.
class RecoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDefaults();
        scenarioPath = dir.File("level.sce2");
        auto s = std::make_unique<Scenario>(false);
        s->AddLevel();
        s->AddLevel();
        std::string error;
        ASSERT_TRUE(s->Save(scenarioPath, EditorSettings{}, {}, error)) << error;
        scenarioBytes = ReadBytes(scenarioPath);
        sideBytes = ReadBytes(SideFilePath(scenarioPath));
        std::unique_ptr<Scenario> loaded = std::make_unique<Scenario>(false);
        ASSERT_TRUE(loaded->Load(scenarioPath, EditorSettings{}, {}, error)) << error;
        // The document takes the reloaded copy rather than s, so its levels have already been
        // through one save and one load before a test edits them.
        doc = std::make_unique<Document>(std::move(loaded));
        // This only names the file. The recovery folder does not exist yet, and the first
        // successful write has to create it.
        recoveryPath = RecoveryPath(dir.File("recovery"), "s1234", 1);
        info.originalPath = scenarioPath;
        info.title = "level.sce2";
        info.writtenAt = 1'800'000'000;
    }

    // The result is returned, not asserted, because one test expects a failure and the forked
    // children call this without checking anything.
    bool Write(std::string& error) {
        return WriteRecovery(recoveryPath, doc->ScenarioForPipeline(), info, EditorSettings{}, error);
    }

    // The encoded bytes of every level of the document.
    static std::vector<std::vector<uint8_t>> LevelsOf(const Scenario& s) {
        // The result compares by value, so one comparison of two such lists covers the number of
        // levels, their order and each encoded byte.
        std::vector<std::vector<uint8_t>> out;
        for (const auto& level : s.levels) out.push_back(EncodedBytes(*level));
        return out;
    }

    // The scenario is two files, and an autosave must leave both alone; a check of the main file
    // only would miss a rewritten side file.
    void ExpectScenarioUntouched(const std::string& what) {
        EXPECT_EQ(ReadBytes(scenarioPath), scenarioBytes) << what;
        EXPECT_EQ(ReadBytes(SideFilePath(scenarioPath)), sideBytes) << what;
    }

    // Declared first, so it is destroyed last, after the document that was loaded from inside it.
    TempDir dir;
    std::string scenarioPath, recoveryPath;
    std::vector<uint8_t> scenarioBytes, sideBytes;
    std::unique_ptr<Document> doc;
    RecoveryInfo info;
};

TEST_F(RecoveryTest, WhatIsWrittenReadsBackAndTheScenarioStaysAsItWas) {
    AddRoom(*doc, 0, 0);
    AddRoom(*doc, 2048, 1);
    // These two values are set directly on the scenario, without a transaction, so they add no
    // undo step. They are checked one by one after the restore.
    doc->ScenarioForPipeline().levels[1]->gridSpacing = 512;
    doc->ScenarioForPipeline().convertedFromOldFormat = true;
    // The save's repairs would change the levels; the autosave leaves them be.
    const auto before = LevelsOf(doc->GetScenario());
    std::string error;
    ASSERT_TRUE(Write(error)) << error;
    EXPECT_EQ(LevelsOf(doc->GetScenario()), before);
    // An autosave is not a save: the document must still count as changed, so the saved position
    // may not move up to the current one.
    EXPECT_FALSE(doc->GetHistory().SavedPosition() == doc->GetHistory().Position());
    ExpectScenarioUntouched("after the autosave");

    // The header is read on its own first, which gives the path, title and time without building a
    // scenario.
    RecoveryInfo header;
    ASSERT_TRUE(ReadRecoveryInfo(recoveryPath, header, error)) << error;
    EXPECT_EQ(header.originalPath, scenarioPath);
    EXPECT_EQ(header.title, "level.sce2");
    EXPECT_EQ(header.writtenAt, 1'800'000'000);

    RecoveryInfo back;
    std::unique_ptr<Scenario> restored;
    ASSERT_TRUE(ReadRecovery(recoveryPath, EditorSettings{}, back, restored, error)) << error;
    ASSERT_TRUE(restored);
    EXPECT_EQ(back.originalPath, scenarioPath);
    EXPECT_EQ(LevelsOf(*restored), LevelsOf(doc->GetScenario()));
    // The layer is not part of the encoded level, so the byte comparison above cannot show that it
    // was kept.
    EXPECT_EQ(restored->levels[0]->points.front()->layer, 3);
    EXPECT_EQ(restored->levels[1]->points.front()->layer, 3);
    EXPECT_EQ(restored->levels[1]->gridSpacing, 512u);
    EXPECT_TRUE(restored->convertedFromOldFormat);
}

TEST_F(RecoveryTest, ADocumentNeverSavedHasNoPath) {
    Document fresh;
    // A fresh document needs a level before AddRoom can open a transaction on level 0.
    fresh.AddNewLevel();
    AddRoom(fresh, 0);
    // The empty path is the case under test: it must come back empty, with the title left to tell
    // the user which map this is.
    RecoveryInfo untitled{"", "Untitled Map", 7};
    std::string error;
    ASSERT_TRUE(WriteRecovery(recoveryPath, fresh.ScenarioForPipeline(), untitled, EditorSettings{}, error))
        << error;
    RecoveryInfo back;
    std::unique_ptr<Scenario> restored;
    ASSERT_TRUE(ReadRecovery(recoveryPath, EditorSettings{}, back, restored, error)) << error;
    EXPECT_EQ(back.originalPath, "");
    EXPECT_EQ(back.title, "Untitled Map");
    EXPECT_EQ(back.writtenAt, 7);
    EXPECT_EQ(LevelsOf(*restored), LevelsOf(fresh.GetScenario()));
}

TEST_F(RecoveryTest, DamagedFilesAreRefused) {
    AddRoom(*doc, 0);
    std::string error;
    ASSERT_TRUE(Write(error)) << error;
    const std::vector<uint8_t> good = ReadBytes(recoveryPath);
    // Makes the cuts below valid and different from each other: with more than 64 bytes the middle
    // is at 32 or later, past the cuts at 8 and 20.
    ASSERT_GT(good.size(), 64u);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The last three entries start as intact copies and are damaged by index just below, so a new
    // case put before them shifts those indexes.
    std::vector<Case> cases = {
        {"empty", {}},
        {"magic only", {good.begin(), good.begin() + 8}},
        {"cut in the header", {good.begin(), good.begin() + 20}},
        {"cut in the scenario", {good.begin(), good.begin() + long(good.size() / 2)}},
        {"last byte missing", {good.begin(), good.end() - 1}},
        {"a byte too many", good},
        {"one byte changed", good},
        {"another editor's file", good},
    };
    cases[5].bytes.push_back(0);
    // Exclusive-or flips one bit, so the byte is sure to differ whatever it held; assigning a
    // fixed value could happen to leave it as it was.
    cases[6].bytes[good.size() / 2] ^= 0x10;
    cases[7].bytes[0] = 'X';
    for (const Case& c : cases) {
        WriteBytes(recoveryPath, c.bytes);
        // Fresh outputs for each case, so a scenario or message from an earlier one cannot decide
        // the checks.
        RecoveryInfo back;
        std::unique_ptr<Scenario> restored;
        std::string problem;
        EXPECT_FALSE(ReadRecoveryInfo(recoveryPath, back, problem)) << c.name;
        EXPECT_FALSE(ReadRecovery(recoveryPath, EditorSettings{}, back, restored, problem)) << c.name;
        EXPECT_FALSE(restored) << c.name;
        EXPECT_NE(problem.find("recovery file"), std::string::npos) << c.name << ": " << problem;
    }
}

// A length that claims more than the file holds, under a checksum that
// agrees, is refused by the bounds and not read past the end.
TEST_F(RecoveryTest, LengthsBeyondTheFileAreRefusedEvenUnderAGoodChecksum) {
    std::string error;
    ASSERT_TRUE(Write(error)) << error;
    std::vector<uint8_t> bytes = ReadBytes(recoveryPath);
    // The offset comes to 20, the first byte of the path's length.
    const size_t pathLength = 8 + 8 + 4;  // magic, time, flags
    // Index 23 is the highest of the four length bytes, so the claimed length becomes at least
    // 0x7f000000, over two thousand million bytes. It stays positive even when read as a signed
    // number.
    bytes[pathLength + 3] = 0x7f;         // the path's length, little-endian
    // Drops the old four-byte checksum, so that the new one is computed over the changed contents
    // alone and then takes its place at the end, lowest byte first.
    bytes.resize(bytes.size() - 4);
    uLong crc = crc32(crc32(0L, Z_NULL, 0), bytes.data(), uInt(bytes.size()));
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(crc >> (8 * i)));
    WriteBytes(recoveryPath, bytes);
    RecoveryInfo back;
    EXPECT_FALSE(ReadRecoveryInfo(recoveryPath, back, error));
    // The wording matters: it shows that the bounds refused the file. A checksum complaint would
    // mean the forged checksum was wrong and the length was never tried.
    EXPECT_NE(error.find("do not fit"), std::string::npos) << error;
}

TEST_F(RecoveryTest, ListingKeepsOnlyRecoveryFiles) {
    const std::string folder = dir.File("recovery");
    // Also creates the recovery folder itself, which the files written below need.
    std::filesystem::create_directories(folder + "/s9.3.vaskrec");  // a folder of that name
    std::string error;
    const std::vector<std::string> names = {"s1234.1.vaskrec",
                                            "s1234.2.vaskrec",
                                            "t77.1.vaskrec",
                                            ".s1234.1.vaskrec.abcdefgh.tmp",  // a killed write
                                            "s1234.vaskrec",
                                            "s-1.1.vaskrec",
                                            "s1.x.vaskrec",
                                            "notes.txt",
                                            "s5.1.vaskrec~"};
    // Three bytes are no valid recovery file, yet the well-named ones must be listed: the listing
    // goes by name and file type and leaves the contents to the reader.
    for (const auto& name : names) WriteBytes(folder + "/" + name, {1, 2, 3});
    std::vector<std::string> listed;
    for (const auto& f : ListRecoveryFiles(folder))
        listed.push_back(std::filesystem::path(f.path).filename().string() + " " + f.session);
    // The vectors are compared in order, so the listing has to come back sorted and not in
    // whatever order the folder yields its entries.
    EXPECT_EQ(listed, (std::vector<std::string>{"s1234.1.vaskrec s1234", "s1234.2.vaskrec s1234",
                                                "t77.1.vaskrec t77"}));
    // A folder that does not exist gives an empty list, the normal state before the first
    // autosave.
    EXPECT_TRUE(ListRecoveryFiles(dir.File("absent")).empty());
    EXPECT_EQ(RecoveryPath(folder, "s1234", 2), folder + "/s1234.2.vaskrec");
}

TEST_F(RecoveryTest, AFailedWriteKeepsThePreviousFile) {
    AddRoom(*doc, 0);
    std::string error;
    ASSERT_TRUE(Write(error)) << error;
    const std::vector<uint8_t> previous = ReadBytes(recoveryPath);
    AddRoom(*doc, 2048);
    // The first write call reports a full disk. The scope below limits the fault to this one
    // autosave, so the reads that follow use the ordinary file calls.
    FaultyFileOps full(FileOp::Write, 1, Fault::Error, ENOSPC);
    {
        FileOps::Scope scope(full);
        EXPECT_FALSE(Write(error));
    }
    // Without this the test could pass because the write failed for some other reason.
    EXPECT_TRUE(full.Struck());
    EXPECT_EQ(ReadBytes(recoveryPath), previous);
    ExpectScenarioUntouched("after a failed autosave");
}

// The autosave killed before or after each file call it makes, over an
// older recovery file and as the first one: the scenario never changes, and
// the recovery file is the previous complete one (or none) until the rename
// puts the new one in place.
TEST_F(RecoveryTest, KilledAnywhereDuringAnAutosave) {
    AddRoom(*doc, 0);
    const auto firstEdits = LevelsOf(doc->GetScenario());
    AddRoom(*doc, 2048);
    const auto secondEdits = LevelsOf(doc->GetScenario());
    // If both states encoded alike, the final comparison could not tell the previous recovery file
    // from the new one.
    ASSERT_NE(firstEdits, secondEdits);
    const std::string folder = dir.File("recovery");

    for (bool overOlder : {true, false}) {
        // An older file stands for the autosave of the first edits.
        auto prepare = [&] {
            // Each run starts from an empty slate, so temporary files of an earlier kill cannot
            // affect it.
            std::filesystem::remove_all(folder);
            if (!overOlder) return;
            std::string error;
            // Steps back to the first edits, writes them, and returns to the second, so that the
            // file on disk is older than the document about to be autosaved.
            ASSERT_TRUE(doc->GetHistory().Undo());
            ASSERT_TRUE(Write(error)) << error;
            ASSERT_TRUE(doc->GetHistory().Redo());
        };
        prepare();
        // A run without a fault counts the calls of each kind; these counts bound the loops below.
        // Three writes, for example, give six children: killed before and after each of them.
        FaultyFileOps counting;
        {
            FileOps::Scope scope(counting);
            std::string error;
            ASSERT_TRUE(Write(error)) << error;
        }
        // The loop takes the single rename as the point where the new file appears, so a second
        // one would break its expectations.
        ASSERT_EQ(counting.Calls(FileOp::Rename), 1);
        ASSERT_EQ(counting.Calls(FileOp::Fchmod), overOlder ? 1 : 0);

        for (int op = 0; op < int(FileOp::Count); ++op) {
            for (int at = 1; at <= counting.Calls(FileOp(op)); ++at) {
                for (Fault fault : {Fault::Kill, Fault::KillAfter}) {
                    const std::string what = std::string(overOlder ? "over an older file" : "first file") +
                                             ", killed " + (fault == Fault::Kill ? "before" : "after") +
                                             " call " + std::to_string(at) + " of op " + std::to_string(op);
                    // Runs in the parent before the fork, so the child inherits the document at
                    // its second edits and its file calls are only those of the autosave.
                    prepare();
                    const pid_t pid = fork();
                    ASSERT_GE(pid, 0);
                    // The child leaves through _exit, which skips destructors and exit handlers. A
                    // normal return would run the rest of the test twice and tear down the folder
                    // the parent is still checking.
                    if (pid == 0) {
                        FaultyFileOps killing(FileOp(op), at, fault);
                        FileOps::Scope scope(killing);
                        std::string error;
                        Write(error);
                        _exit(0);  // not reached when the kill struck
                    }
                    int status = 0;
                    ASSERT_EQ(waitpid(pid, &status, 0), pid);
                    // A child that ended normally would mean the fault never struck, and the
                    // checks below would then prove nothing about a kill.
                    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << what;
                    ExpectScenarioUntouched(what);

                    // Nothing goes through the file calls after the rename.
                    const bool renamed = FileOp(op) == FileOp::Rename && fault == Fault::KillAfter;
                    const auto files = ListRecoveryFiles(folder);
                    // With no older file and no rename yet there must be nothing to recover; a
                    // temporary file may remain, but the listing does not show it.
                    if (!renamed && !overOlder) {
                        EXPECT_TRUE(files.empty()) << what;
                        continue;
                    }
                    ASSERT_EQ(files.size(), 1u) << what;
                    RecoveryInfo back;
                    std::unique_ptr<Scenario> restored;
                    std::string error;
                    ASSERT_TRUE(ReadRecovery(files[0].path, EditorSettings{}, back, restored, error))
                        << what << ": " << error;
                    // A kill just after the rename must leave the second edits, and a kill at any
                    // other point the first ones.
                    EXPECT_EQ(LevelsOf(*restored), renamed ? secondEdits : firstEdits) << what;
                    EXPECT_EQ(back.originalPath, scenarioPath) << what;
                }
            }
        }
    }
    // What a killed write left behind does not stop the next autosave.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Killing just before the rename leaves a finished temporary file that never got its final
        // name.
        FaultyFileOps killing(FileOp::Rename, 1, Fault::Kill);
        FileOps::Scope scope(killing);
        std::string error;
        Write(error);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The folder is counted directly because ListRecoveryFiles skips temporary names.
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2)
        << "the temporary file stays";
    std::string error;
    ASSERT_TRUE(Write(error)) << error;
    // Whatever temporary files lie about, the user is offered one recovery file for this document.
    ASSERT_EQ(ListRecoveryFiles(folder).size(), 1u);
    std::unique_ptr<Scenario> restored;
    RecoveryInfo back;
    ASSERT_TRUE(ReadRecovery(recoveryPath, EditorSettings{}, back, restored, error)) << error;
    EXPECT_EQ(LevelsOf(*restored), secondEdits);
}

}  // namespace
}  // namespace vask::test
