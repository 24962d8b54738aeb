/*
 * Exercises whole-file writing and reading against a real temporary folder. The write tests
 * compare the target's content and the folder listing, so both a damaged file and a forgotten
 * temporary are noticed. Failures must return false with a message that names the path, and must
 * leave the folder unchanged.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TempDir.h"
#include "scenario/SafeFile.h"

using namespace vask;
using vask::test::ReadBytes;
using vask::test::TempDir;
using vask::test::WriteBytes;

TEST(SafeFile, ReplacesAnOlderLongerFileCompletely) {
    TempDir dir;
    const std::string target = dir.File("level.sce2");
    // Overwriting in place without truncating would leave 4995 of these bytes behind the five new
    // ones.
    WriteBytes(target, std::vector<uint8_t>(5000, 0xAA));

    std::string error;
    const std::vector<uint8_t> fresh = {1, 2, 3, 4, 5};
    ASSERT_TRUE(WriteFileSafely(target, fresh, error)) << error;
    EXPECT_EQ(ReadBytes(target), fresh);                               // no stale tail of the old file
    EXPECT_EQ(dir.Listing(), std::vector<std::string>{"level.sce2"});  // no temporary left behind

    // Empty content is a valid save, and the target need not exist beforehand.
    ASSERT_TRUE(WriteFileSafely(dir.File("new.sce2"), {}, error)) << error;
    EXPECT_TRUE(ReadBytes(dir.File("new.sce2")).empty());
}

TEST(SafeFile, FailedWriteLeavesEverythingAsItWas) {
    struct Case {
        const char* name;
        std::string (*prepare)(TempDir&);  // returns the target path
    };
    const Case cases[] = {
        {"folder of the target does not exist", [](TempDir& d) { return d.File("missing/level.sce2"); }},
        {"a folder stands where the file should go",
         [](TempDir& d) {
             std::filesystem::create_directory(d.Path() / "level.sce2");
             WriteBytes(d.File("level.sce2/inside"), {7});
             return d.File("level.sce2");
         }},
        {"the target's folder is a file",
         [](TempDir& d) {
             WriteBytes(d.File("plain"), {9});
             return d.File("plain/level.sce2");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteBytes(dir.File("keep.sce2"), {1, 2, 3});
        const std::string target = c.prepare(dir);
        // Taken after prepare, so what the case itself sets up counts as the state to preserve.
        const auto before = dir.Listing();

        std::string error;
        EXPECT_FALSE(WriteFileSafely(target, {4, 5, 6}, error));
        EXPECT_NE(error.find(target), std::string::npos) << error;
        EXPECT_EQ(dir.Listing(), before);
        // The listing shows names only, so the neighbour's content is compared separately.
        EXPECT_EQ(ReadBytes(dir.File("keep.sce2")), (std::vector<uint8_t>{1, 2, 3}));
    }
}

TEST(SafeFile, KeepsPermissionsAndFollowsLinks) {
    TempDir dir;
    const std::string real = dir.File("real.sce2");
    WriteBytes(real, {1});
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    // The relative link target is resolved from the link's own folder.
    std::filesystem::create_symlink("real.sce2", dir.Path() / "link.sce2");

    std::string error;
    ASSERT_TRUE(WriteFileSafely(dir.File("link.sce2"), {2, 3}, error)) << error;
    // Renaming a new file onto the link's path would replace the link and leave the real file with
    // its old byte.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "link.sce2"));
    EXPECT_EQ(ReadBytes(real), (std::vector<uint8_t>{2, 3}));
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(SafeFile, ReadRefusesWhatIsNotAFileOrTooLarge) {
    TempDir dir;
    WriteBytes(dir.File("ten"), std::vector<uint8_t>(10, 1));
    std::vector<uint8_t> bytes;
    std::string error;
    // The limit is inclusive: ten bytes pass with a limit of 10 and are refused with 9.
    ASSERT_TRUE(ReadWholeFile(dir.File("ten"), 10, bytes, error)) << error;
    EXPECT_EQ(bytes.size(), 10u);

    for (const std::string& path : {dir.File("absent"), dir.Path().string()}) {
        SCOPED_TRACE(path);
        error.clear();
        EXPECT_FALSE(ReadWholeFile(path, 1000, bytes, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        // The buffer still held ten bytes from the successful read, so a failed read has to clear
        // it.
        EXPECT_TRUE(bytes.empty());
    }
    EXPECT_FALSE(ReadWholeFile(dir.File("ten"), 9, bytes, error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
}
