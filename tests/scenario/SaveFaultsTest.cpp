// A save walked through every fault the disk can give it: at every call of
// every file operation the save fails, says why, and leaves the old
// scenario and its old side file exactly as they were; a process killed at
// any write leaves them as they were too.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "common/FaultyFileOps.h"
#include "model/DefaultRecords.h"
#include "scenario/Scenario.h"
#include "scenario/SideFile.h"
#include "scenario/TempDir.h"

namespace vask {
namespace {

using test::FaultKind;
using test::FaultyFileOps;
using test::FileOp;
using test::ReadBytes;
using test::TempDir;

// Two small levels; points on layer 2 give the side file records of its own.
std::unique_ptr<Scenario> MakeScenario(int points) {
    auto s = std::make_unique<Scenario>();
    for (int k = 0; k < 2; ++k) {
        Level& level = s->AddLevel();
        for (int i = 0; i < points; ++i) {
            MapPoint* p = level.Add(std::make_unique<MapPoint>(i * 64, k * 64));
            p->layer = 2;
        }
    }
    return s;
}

class SaveFaults : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDefaults();
        path_ = dir_.File("a.sce2");
        std::string error;
        ASSERT_TRUE(MakeScenario(3)->Save(path_, EditorSettings{}, {}, error)) << error;
        oldScenario_ = ReadBytes(path_);
        oldSide_ = ReadBytes(SideFilePath(path_));
        ASSERT_FALSE(oldSide_.empty());
        listing_ = dir_.Listing();
    }

    bool SaveNew(std::string& error) { return MakeScenario(5)->Save(path_, EditorSettings{}, {}, error); }

    void ExpectOldFiles(const std::string& what) {
        EXPECT_EQ(ReadBytes(path_), oldScenario_) << what;
        EXPECT_EQ(ReadBytes(SideFilePath(path_)), oldSide_) << what;
    }

    TempDir dir_;
    std::string path_;
    std::vector<uint8_t> oldScenario_, oldSide_;
    std::vector<std::string> listing_;
};

TEST_F(SaveFaults, EveryFaultAtEveryCallLeavesTheOldPair) {
    FaultyFileOps counting;
    {
        FileOps::Scope scope(counting);
        std::string error;
        ASSERT_TRUE(SaveNew(error)) << error;
    }
    const std::vector<uint8_t> newScenario = ReadBytes(path_), newSide = ReadBytes(SideFilePath(path_));
    ASSERT_NE(newScenario, oldScenario_);
    ASSERT_NE(newSide, oldSide_);
    // Both files are written, flushed, read back and renamed; the old side
    // file is kept aside while the pair is replaced.
    EXPECT_EQ(counting.Calls(FileOp::Write), 2);
    EXPECT_EQ(counting.Calls(FileOp::Rename), 2);
    EXPECT_EQ(counting.Calls(FileOp::Link), 1);

    for (const FaultKind& kind : test::kFaultKinds) {
        for (int at = 1; at <= counting.Calls(kind.op); ++at) {
            const std::string what = std::string(kind.name) + " at call " + std::to_string(at);
            test::WriteBytes(path_, oldScenario_);
            test::WriteBytes(SideFilePath(path_), oldSide_);
            FaultyFileOps faulty(kind.op, at, kind.fault, kind.error);
            std::string error;
            bool saved;
            {
                FileOps::Scope scope(faulty);
                saved = SaveNew(error);
            }
            ASSERT_TRUE(faulty.Struck()) << what;
            EXPECT_FALSE(saved) << what;
            EXPECT_NE(error.find("Unable to save"), std::string::npos) << what << ": " << error;
            ExpectOldFiles(what);
            EXPECT_EQ(dir_.Listing(), listing_) << what << ": nothing may be left behind";
        }
    }
}

TEST_F(SaveFaults, ProcessKilledAtEveryWriteLeavesTheOldPair) {
    for (int at = 1; at <= 2; ++at) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            FaultyFileOps killing(FileOp::Write, at, test::Fault::Kill);
            FileOps::Scope scope(killing);
            std::string error;
            SaveNew(error);
            _exit(0);  // not reached when the kill struck
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "write " << at;
        ExpectOldFiles("killed at write " + std::to_string(at));
        // A later save replaces the pair and the old one reads back as it was.
        Scenario back;
        std::string error;
        EXPECT_TRUE(back.Load(path_, EditorSettings{}, {}, error)) << error;
        ASSERT_EQ(back.levels.size(), 2u);
        ASSERT_EQ(back.levels[0]->points.size(), 3u);
        EXPECT_EQ(back.levels[0]->points[0]->layer, 2);
    }
}

// The save refuses to write a scenario under its own side file's name.
TEST_F(SaveFaults, ScenarioNamedLikeItsSideFileIsRefused) {
    std::string error;
    EXPECT_FALSE(MakeScenario(1)->Save(dir_.File("a.m2i"), EditorSettings{}, {}, error));
    EXPECT_NE(error.find("its own side file"), std::string::npos) << error;
    ExpectOldFiles("saved as a.m2i");
    EXPECT_EQ(dir_.Listing(), listing_);
}

}  // namespace
}  // namespace vask
