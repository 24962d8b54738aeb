// vask-cli against hostile file names and file-system conditions: run as a
// child process with the exact argument bytes, a time limit and, where
// asked, a limit on the size of the files it may write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "scenario/TempDir.h"

namespace vask {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

struct CliRun {
    int exit = -1;  // -1: killed after the time limit
    std::string out, err;
    long maxRssKb = 0;
};

// Runs vask-cli in `dir` with `args`; kills it after `seconds`. A positive
// `fileLimit` caps the size of any file it writes (writes beyond fail).
CliRun RunCli(const TempDir& dir, const std::vector<std::string>& args, int seconds = 120,
              long fileLimit = 0) {
    const std::string outPath = dir.File(".stdout"), errPath = dir.File(".stderr");
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.Path().c_str()) != 0) _exit(127);
        if (!freopen(outPath.c_str(), "w", stdout) || !freopen(errPath.c_str(), "w", stderr)) _exit(127);
        // Freed memory goes back at once, so the peak memory use means something.
        std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
        asan += ":quarantine_size_mb=4";
        setenv("ASAN_OPTIONS", asan.c_str(), 1);
        if (fileLimit > 0) {
            signal(SIGXFSZ, SIG_IGN);  // stays ignored across exec: writes fail with EFBIG
            rlimit limit{rlim_t(fileLimit), rlim_t(fileLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> argv;
        static std::string cli = VASK_CLI_PATH;
        argv.push_back(cli.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(cli.c_str(), argv.data());
        _exit(127);
    }
    CliRun run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (status != -1 && WIFEXITED(status)) run.exit = WEXITSTATUS(status);
    if (status != -1 && WIFSIGNALED(status)) run.exit = 128 + WTERMSIG(status);
    run.maxRssKb = usage.ru_maxrss;
    auto text = [](const std::string& p) {
        const auto b = ReadBytes(p);
        return std::string(b.begin(), b.end());
    };
    run.out = text(outPath);
    run.err = text(errPath);
    fs::remove(outPath);
    fs::remove(errPath);
    return run;
}

std::string Describe(const CliRun& r) {
    return "exit " + std::to_string(r.exit) + "\nstdout: " + r.out.substr(0, 2000) + "\nstderr: " + r.err;
}

// A small scenario of our own (one level of five rooms) with its side file.
std::vector<uint8_t> MakeSample(const TempDir& dir, const std::string& name) {
    const CliRun r = RunCli(dir, {"sample", name});
    EXPECT_EQ(r.exit, 0) << Describe(r);
    return ReadBytes(dir.File(name));
}

uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// The file with its directory replaced by `copies` entries naming its first level.
std::vector<uint8_t> RepeatFirstEntry(std::vector<uint8_t> bytes, int copies) {
    const size_t directory = Be32(bytes, 72);
    const std::vector<uint8_t> entry(bytes.begin() + long(directory), bytes.begin() + long(directory) + 84);
    bytes.resize(directory);
    for (int i = 0; i < copies; ++i) bytes.insert(bytes.end(), entry.begin(), entry.end());
    bytes[76] = uint8_t(copies >> 8);
    bytes[77] = uint8_t(copies);
    return bytes;
}

TEST(CliSettings, OnOffSettingsTakeOnlyZeroAndOne) {
    TempDir dir;
    MakeSample(dir, "s.sce2");
    struct Case {
        const char* setting;
        int exit;
        const char* message;
    };
    const Case cases[] = {
        {"fixload=-1", 2, "fixload=0 or fixload=1"},
        {"epnt=2", 2, "epnt=0 or epnt=1"},
        {"fixsave=yes", 2, "fixsave=0 or fixsave=1"},
        {"dragsens=fast", 2, "needs an integer"},
        {"epnt=1", 0, ""},
        {"fixload=0", 0, ""},
        {"bmscale=16", 0, ""},
    };
    for (const Case& c : cases) {
        const CliRun r = RunCli(dir, {"dump", "s.sce2", "--level", "0", "--set", c.setting});
        EXPECT_EQ(r.exit, c.exit) << c.setting << "\n" << Describe(r);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.setting << "\n" << Describe(r);
    }
}

// No command may write its output over its input or either side file.
TEST(CliPaths, OutputNeverLandsOnTheInputOrASideFile) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"resave", "in.sce2", "out.m2i"}, "its own side file"},
        {{"resave", "x.m2i", "x.sce2"}, "is the input"},
        {{"check", "x.m2i", "--fix", "--out", "x.sce2"}, "is the input"},
        {{"resave", "in.sce2", "in.m2i"}, "its own side file"},
        {{"resave", "in.sce2", "alias.sce2"}, "the input's side file"},
        {{"resave", "x.m2i", "--in-place"}, "its own side file"},
        {{"resave", "in.sce2", "sub/../in.sce2"}, "add --in-place"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        MakeSample(dir, "in.sce2");
        fs::create_directory(dir.Path() / "sub");
        fs::copy_file(dir.File("in.sce2"), dir.File("x.m2i"));
        fs::create_symlink("in.m2i", dir.Path() / "alias.sce2");
        const auto before = dir.Listing();
        std::vector<std::vector<uint8_t>> bytes;
        for (const auto& name : before)
            bytes.push_back(fs::is_regular_file(dir.Path() / name) ? ReadBytes(dir.File(name))
                                                                   : std::vector<uint8_t>{});
        const CliRun r = RunCli(dir, c.args);
        EXPECT_EQ(r.exit, 2) << c.args[1] << " " << c.args[2] << "\n" << Describe(r);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << Describe(r);
        EXPECT_EQ(dir.Listing(), before);
        for (size_t i = 0; i < before.size(); ++i) {
            if (fs::is_directory(dir.Path() / before[i]) || fs::is_symlink(dir.Path() / before[i])) continue;
            EXPECT_EQ(ReadBytes(dir.File(before[i])), bytes[i]) << before[i];
        }
    }
}

// A side file that cannot be written fails the save, and neither the old
// scenario nor its old side file changes.
TEST(CliPaths, SideFileThatCannotBeWrittenFailsTheSave) {
    TempDir dir;
    MakeSample(dir, "in.sce2");
    MakeSample(dir, "old.sce2");
    fs::create_directory(dir.Path() / "new.m2i");
    CliRun r = RunCli(dir, {"resave", "in.sce2", "new.sce2"});
    EXPECT_EQ(r.exit, 1) << Describe(r);
    EXPECT_NE(r.err.find("new.m2i"), std::string::npos) << Describe(r);
    EXPECT_FALSE(fs::exists(dir.File("new.sce2")));

    const auto oldScenario = ReadBytes(dir.File("old.sce2"));
    fs::remove(dir.File("old.m2i"));
    fs::create_directory(dir.Path() / "old.m2i");
    r = RunCli(dir, {"resave", "in.sce2", "old.sce2"});
    EXPECT_EQ(r.exit, 1) << Describe(r);
    EXPECT_EQ(ReadBytes(dir.File("old.sce2")), oldScenario);
    EXPECT_TRUE(fs::is_directory(dir.File("old.m2i")));
    EXPECT_EQ(dir.Listing(),
              (std::vector<std::string>{"in.m2i", "in.sce2", "new.m2i", "old.m2i", "old.sce2"}));
}

// A FIFO as the scenario, its side file or the shapes file is refused (or
// ignored) at once instead of waiting for a writer.
TEST(CliPaths, FifosNeverBlock) {
    TempDir dir;
    MakeSample(dir, "s.sce2");
    fs::remove(dir.File("s.m2i"));
    ASSERT_EQ(mkfifo(dir.File("s.m2i").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(dir.File("f.sce2").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(dir.File("f.shp2").c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> args;
        int exit;
    };
    const Case cases[] = {
        {{"info", "f.sce2"}, 2},
        {{"dump", "f.sce2"}, 2},
        {{"check", "f.sce2"}, 2},
        {{"resave", "f.sce2", "o.sce2"}, 2},
        {{"dump", "s.sce2", "--level", "0"}, 0},
        {{"resave", "s.sce2", "t.sce2"}, 0},
#if VASK_CLI_IMAGES
        {{"sheet", "f.shp2", "--out", "sheet.png"}, 0},
#endif
    };
    for (const Case& c : cases) {
        const CliRun r = RunCli(dir, c.args, 60);
        EXPECT_EQ(r.exit, c.exit) << c.args[0] << " " << c.args[1] << "\n" << Describe(r);
    }
}

// File names are bytes: ones that are not UTF-8 are read and written as given.
TEST(CliPaths, NamesThatAreNotUtf8KeepTheirBytes) {
    TempDir dir;
    const std::string in = "caf\xe9.sce2", out = "o\xff\xfe\xc3(.sce2", png = "p\x80.png";
    MakeSample(dir, "s.sce2");
    fs::copy_file(dir.File("s.sce2"), dir.File(in));
    CliRun r = RunCli(dir, {"info", in});
    EXPECT_EQ(r.exit, 0) << Describe(r);
    r = RunCli(dir, {"resave", in, out});
    EXPECT_EQ(r.exit, 0) << Describe(r);
    EXPECT_TRUE(fs::is_regular_file(dir.File(out)));
    EXPECT_TRUE(fs::is_regular_file(dir.File("o\xff\xfe\xc3(.m2i")));
    std::vector<std::string> listing = {"caf\xe9.sce2", "o\xff\xfe\xc3(.m2i", "o\xff\xfe\xc3(.sce2", "s.m2i",
                                        "s.sce2"};
#if VASK_CLI_IMAGES
    r = RunCli(dir, {"render", out, "--level", "0", "--out", png, "--width", "64", "--height", "64"});
    EXPECT_EQ(r.exit, 0) << Describe(r);
    EXPECT_TRUE(fs::is_regular_file(dir.File(png)));
    listing.insert(listing.begin() + 3, png);
#endif
    EXPECT_EQ(dir.Listing(), listing);
}

// Any name the system allows can be saved: the temporary file beside it
// must not be longer than the longest name.
TEST(CliPaths, LongestNamesSave) {
    TempDir dir;
    MakeSample(dir, "s.sce2");
    for (size_t length : {size_t(241), size_t(242), size_t(250), size_t(255)}) {
        const std::string stem(length - 5, 'a');
        const std::string name = stem + ".sce2";
        const CliRun r = RunCli(dir, {"resave", "s.sce2", name});
        EXPECT_EQ(r.exit, 0) << length << "\n" << Describe(r);
        EXPECT_EQ(ReadBytes(dir.File(name)).size(), ReadBytes(dir.File("s.sce2")).size()) << length;
        EXPECT_TRUE(fs::exists(dir.File(stem + ".m2i"))) << length;
        fs::remove(dir.File(name));
        fs::remove(dir.File(stem + ".m2i"));
    }
    // A long multibyte name: the temporary name must not cut a character.
    std::string name;
    while (name.size() < 240) name += "\xc3\xa9";
    name += ".sce2";
    const CliRun r = RunCli(dir, {"resave", "s.sce2", name});
    EXPECT_EQ(r.exit, 0) << Describe(r);
    EXPECT_TRUE(fs::exists(dir.File(name)));
}

#if VASK_CLI_IMAGES
// A picture that cannot be written completely leaves the old one whole.
TEST(CliPaths, PicturesAreReplacedWholeOrNotAtAll) {
    TempDir dir;
    MakeSample(dir, "s.sce2");
    const std::vector<uint8_t> old(100, 'x');
    struct Case {
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {{"render", "s.sce2", "--level", "0", "--out", "p.png", "--width", "256", "--height", "256"}},
        {{"sheet", "s.sce2", "--out", "p.png"}},
    };
    for (const Case& c : cases) {
        WriteBytes(dir.File("p.png"), old);
        CliRun r = RunCli(dir, c.args, 120, 1000);
        EXPECT_EQ(r.exit, 2) << c.args[0] << "\n" << Describe(r);
        EXPECT_NE(r.err.find("p.png"), std::string::npos) << Describe(r);
        EXPECT_EQ(ReadBytes(dir.File("p.png")), old) << c.args[0];
        EXPECT_EQ(dir.Listing(), (std::vector<std::string>{"p.png", "s.m2i", "s.sce2"})) << c.args[0];
        r = RunCli(dir, c.args);
        EXPECT_EQ(r.exit, 0) << c.args[0] << "\n" << Describe(r);
        EXPECT_GT(ReadBytes(dir.File("p.png")).size(), old.size()) << c.args[0];
    }
}
#endif

// A dump writes level after level: many entries naming one level cost no
// more memory than one, and the output is the same as one level's repeated.
TEST(CliDump, ManyEntriesCostTheMemoryOfOne) {
    TempDir dir;
    const auto sample = MakeSample(dir, "s.sce2");
    fs::remove(dir.File("s.m2i"));
    WriteBytes(dir.File("one.sce2"), RepeatFirstEntry(sample, 1));
    WriteBytes(dir.File("many.sce2"), RepeatFirstEntry(sample, 400));
    const CliRun one = RunCli(dir, {"dump", "one.sce2"});
    const CliRun many = RunCli(dir, {"dump", "many.sce2"});
    ASSERT_EQ(one.exit, 0) << Describe(one);
    ASSERT_EQ(many.exit, 0) << Describe(many);
    const std::string level = one.out.substr(2, one.out.size() - 5);  // "[\n" ... "\n]\n"
    std::string expected = "[\n";
    for (int i = 0; i < 400; ++i) expected += (i ? ",\n" : "") + level;
    expected += "\n]\n";
    EXPECT_TRUE(many.out == expected) << "the dump of 400 copies differs from 400 copies of the dump";
    EXPECT_LT(many.maxRssKb, one.maxRssKb + 64 * 1024) << one.maxRssKb << " KB for one level";
}

}  // namespace
}  // namespace vask
