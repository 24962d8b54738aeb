/*
 * Checks that a whole scenario survives the way from memory to file bytes and back: header,
 * levels, directory, checksum, and the side file stored next to it. Many tests encode a small
 * scenario, patch single bytes at fixed header or directory offsets, load the result and compare.
 * Files laid out in ways the encoder does not write are assembled by hand, and tests of saving
 * work in a temporary folder. Repairs are off throughout, so a difference comes from reading or
 * writing and not from mending.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "TempDir.h"
#include "common/Settings.h"
#include "model/DefaultRecords.h"
#include "scenario/ByteReader.h"
#include "scenario/LevelCodec.h"
#include "scenario/Scenario.h"
#include "scenario/SideFile.h"
#include "textures/ShapesFileBuilder.h"

using namespace vask;
using vask::test::ReadBytes;
using vask::test::TempDir;
using vask::test::WriteBytes;

namespace {

// A level told apart by its name and its number of points.
void FillLevel(Level& level, const std::string& name, int points) {
    level.missionInfo.SetLevelName(name);
    for (int i = 0; i < points; ++i) level.points.push_back(std::make_unique<MapPoint>(i * 64, -i * 32));
}

// A new level whose directory entry (where names live) carries `name`.
Level& AddNamed(Scenario& s, const std::string& name, int points) {
    Level& level = s.AddLevel();
    FillLevel(level, name, points);
    // Adding a level also appends its directory entry, so the last entry belongs to the level just
    // made.
    s.entries.back().SetLevelName(name);
    return level;
}

// Reads four bytes, high byte first, at an offset. The range is not checked, so the caller must
// know that the vector reaches to at + 4.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
    ByteReader r(b.data() + at, 4);
    return r.U32();
}

int16_t I16At(const std::vector<uint8_t>& b, size_t at) {
    ByteReader r(b.data() + at, 2);
    return r.I16();
}

void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    // The high byte goes first: for k = 0 the shift is 24, so 0xDEADBEEF is stored as DE AD BE EF.
    for (int k = 0; k < 4; ++k) b[at + k] = uint8_t(v >> (24 - 8 * k));
}

void PutI16(std::vector<uint8_t>& b, size_t at, int16_t v) {
    // Converted to unsigned before the shift, so a negative value gives its plain bit pattern: -2
    // becomes FF FE.
    b[at] = uint8_t(uint16_t(v) >> 8);
    b[at + 1] = uint8_t(v);
}

// A failure is recorded with EXPECT, which does not stop the test; the caller then goes on with
// whatever bytes came out.
std::vector<uint8_t> EncodeOrFail(Scenario& s, const EditorSettings& settings = test::RepairsOff()) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(s.Encode(settings, {}, bytes, error)) << error;
    return bytes;
}

// Builds a file the way other editors do: the levels' chunks after the
// header and a directory with `applicationData` bytes after each 10-byte base.
struct HandBuilt {
    // Name and flags appear twice because a file can hold them in two places that disagree. The
    // tests use this to see which place wins.
    struct Entry {
        std::string minfName;  // the name inside the level's 'Minf'
        uint16_t minfEnvironmentFlags = 0;
        std::string entryName;  // the name in the directory, when it has room
        uint16_t entryEnvironmentFlags = 0;
        int16_t index = 0;
        int points = 1;
    };
    std::vector<Entry> entries;
    // With 0 the entries are the bare 10 bytes and the names inside the levels are the only ones.
    // With 74 there is room for a second set in the directory.
    int16_t applicationData = 0;
    int16_t version = 2;

    // Lays the file out front to back: an empty header, each level's chunks, the directory, and
    // finally the checksum. Header fields that depend on later parts are patched in once these are
    // known.
    std::vector<uint8_t> Build() const {
        std::vector<uint8_t> file(kScenarioHeaderSize, 0);
        PutI16(file, 0, version);
        PutI16(file, 2, 1);
        std::memcpy(file.data() + 4, "hand built", 10);
        // Offset and length of each level's chunks, noted while they are appended, because the
        // directory that needs them comes after the last level.
        std::vector<std::pair<uint32_t, uint32_t>> regions;
        for (const Entry& e : entries) {
            Level level;
            FillLevel(level, e.minfName, e.points);
            level.missionInfo.environmentFlags = e.minfEnvironmentFlags;
            std::vector<uint8_t> chunks;
            std::string error;
            EXPECT_TRUE(
                EncodeLevel(level, DirectoryEntry(), test::RepairsOff(), NullSinkRef(), chunks, error))
                << error;
            regions.emplace_back(uint32_t(file.size()), uint32_t(chunks.size()));
            file.insert(file.end(), chunks.begin(), chunks.end());
        }
        // Must be read before the first entry is appended: the current end of the file is where
        // the directory starts.
        PutU32(file, 72, uint32_t(file.size()));
        PutI16(file, 76, int16_t(entries.size()));
        PutI16(file, 78, applicationData);
        PutI16(file, 80, 16);
        PutI16(file, 82, 10);
        for (size_t i = 0; i < entries.size(); ++i) {
            // A fresh writer for each entry, so that its size counts this entry alone when the
            // rest is padded below.
            ByteWriter w;
            w.U32(regions[i].first);
            w.U32(regions[i].second);
            w.I16(entries[i].index);
            // The fields written here take 2 + 2 + 4 + 64 + 2 = 74 bytes, so they go in only when
            // the entry has room for all of them.
            if (applicationData >= 74) {
                w.U16(0);
                w.U16(entries[i].entryEnvironmentFlags);
                w.U32(1);
                char name[64] = {};
                SetFixedText(name, entries[i].entryName);
                w.Bytes(name, 64);
                w.U16(DirectoryEntry::kLevelMarker);
            }
            // Fills the entry up to its full stride. With 74 bytes of application data nothing is
            // left to fill; with more, or with too few for the names, the remainder is zero.
            w.Zeros(size_t(10 + applicationData) - w.Size());
            file.insert(file.end(), w.Data().begin(), w.Data().end());
        }
        // Comes last because it covers the whole file, directory included. Its own four bytes are
        // still zero at this point.
        PutU32(file, 68, ScenarioChecksum(file.data(), file.size()));
        return file;
    }

    // The encoder takes its sink by reference, so a static one is lent out that outlives the call.
    static ReportSink& NullSinkRef() {
        static NullSink sink;
        return sink;
    }
};

// Loads from memory with an empty path, as these bytes belong to no file on disk, and returns the
// loader's own result.
bool LoadFrom(const std::vector<uint8_t>& bytes, Scenario& s, std::string& error,
              const ScenarioSinks& sinks = {}) {
    return s.LoadBytes(bytes.data(), bytes.size(), "", test::RepairsOff(), sinks, error);
}

// Notes each phase as "first|second" so that one string comparison finds it. Of the progress calls
// only the last pair of numbers is kept, which is enough to see whether the end was reached.
struct Phases : ProgressSink {
    std::vector<std::string> lines;
    int done = 0, total = 0;
    void Phase(const std::string& a, const std::string& b) override { lines.push_back(a + "|" + b); }
    void Progress(int d, int t) override {
        done = d;
        total = t;
    }
    bool Saw(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

struct Messages : MessageSink {
    std::vector<std::string> texts;
    void Message(const std::string& t) override { texts.push_back(t); }
};

}  // namespace

TEST(Scenario, EmptyScenarioIsTheHeaderAndAnEmptyDirectory) {
    Scenario s;
    EXPECT_EQ(s.header.version, 2);
    EXPECT_EQ(s.header.FileNameText(), "Map created with the Vask Map Editor");
    const std::vector<uint8_t> bytes = EncodeOrFail(s);
    ASSERT_EQ(bytes.size(), 128u);
    // The directory starts right after the 128-byte header, which is also the end of the file,
    // since there are no entries.
    EXPECT_EQ(U32At(bytes, 72), 128u);
    EXPECT_EQ(I16At(bytes, 76), 0);
    EXPECT_EQ(I16At(bytes, 78), 74);
    EXPECT_EQ(I16At(bytes, 80), 16);
    EXPECT_EQ(I16At(bytes, 82), 10);

    std::vector<uint8_t> zeroed = bytes;
    std::memset(zeroed.data() + 68, 0, 4);
    // The checksum is recomputed with zlib on a copy whose checksum field is zeroed, so the check
    // does not lean on the code that wrote it.
    EXPECT_EQ(U32At(bytes, 68), uint32_t(crc32(0, zeroed.data(), uInt(zeroed.size()))));

    Scenario back;
    std::string error;
    ASSERT_TRUE(LoadFrom(bytes, back, error)) << error;
    EXPECT_TRUE(back.levels.empty());
    EXPECT_EQ(back.header.entryCount, 0);
    // Loading replaces the stored text: "created" becomes "edited". A loaded scenario therefore
    // does not write the same header as the one it came from.
    EXPECT_EQ(back.header.FileNameText(), "Map edited with the Vask Map Editor");
}

TEST(Scenario, HeaderFieldsAreCarriedThroughAndTheRestReset) {
    Scenario s;
    AddNamed(s, "one", 2);
    std::vector<uint8_t> bytes = EncodeOrFail(s);
    // The patches leave the stored checksum out of date, and the load must still succeed.
    PutI16(bytes, 0, 4);
    PutI16(bytes, 2, 2);
    PutU32(bytes, 84, 0xDEADBEEF);                            // parent checksum
    for (size_t i = 88; i < 128; ++i) bytes[i] = uint8_t(i);  // both reserved areas
    PutI16(bytes, 78, 80);                                    // longer application data...
    bytes.insert(bytes.end(), 6, 0);                          // ...so the entry grows by 6 bytes

    Scenario back;
    std::string error;
    ASSERT_TRUE(LoadFrom(bytes, back, error)) << error;
    ASSERT_EQ(back.levels.size(), 1u);
    EXPECT_EQ(back.entries[0].LevelName(), "one");
    const std::vector<uint8_t> again = EncodeOrFail(back);
    EXPECT_EQ(I16At(again, 0), 4);
    EXPECT_EQ(I16At(again, 2), 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(again.data() + 4)),
              "Map edited with the Vask Map Editor");
    // The new text has 35 characters, one fewer than the old. This byte held the old text's last
    // letter, so a zero shows that nothing of it was left behind.
    EXPECT_EQ(again[4 + 35], 0);
    EXPECT_EQ(U32At(again, 84), 0u);
    // The two reserved areas are treated differently: the first 20 bytes come back as read, the
    // last 20 are written as zero.
    for (size_t i = 88; i < 108; ++i) EXPECT_EQ(again[i], uint8_t(i)) << i;
    for (size_t i = 108; i < 128; ++i) EXPECT_EQ(again[i], 0) << i;
    EXPECT_EQ(I16At(again, 78), 74);
    // The entry was 90 bytes long in the patched file. It is written with the standard 84 again,
    // and the file ends right after it.
    EXPECT_EQ(again.size(), U32At(again, 72) + 84u);
}

TEST(Scenario, DirectoryStrideAndNamesFollowTheApplicationDataSize) {
    // The same three levels are laid out twice: once with bare entries, once with names and flags
    // in the directory that differ from those inside the levels.
    HandBuilt plain;  // 10-byte entries: names and flags only in 'Minf'
    plain.entries = {
        {"Alpha", 0x0007, "", 0, 0, 1}, {"Beta", 0x0120, "", 0, 1, 3}, {"Gamma", 0, "", 0, 2, 2}};
    HandBuilt named = plain;  // 84-byte entries: the directory's own names win
    named.applicationData = 74;
    for (auto& e : named.entries) {
        e.entryName = "Entry " + e.minfName;
        e.entryEnvironmentFlags = 0x0042;
    }
    struct Case {
        const char* name;
        const HandBuilt* file;
        std::vector<std::string> names;
        uint16_t environmentFlags[3];
    };
    const Case cases[] = {
        {"10-byte entries", &plain, {"Alpha", "Beta", "Gamma"}, {0x0007, 0x0120, 0}},
        {"84-byte entries", &named, {"Entry Alpha", "Entry Beta", "Entry Gamma"}, {0x42, 0x42, 0x42}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario s;
        std::string error;
        ASSERT_TRUE(LoadFrom(c.file->Build(), s, error)) << error;
        ASSERT_EQ(s.levels.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(s.entries[i].LevelName(), c.names[i]);
            EXPECT_EQ(s.entries[i].environmentFlags, c.environmentFlags[i]);
            // The point counts 1, 3 and 2 show that each name went with its own level's data and
            // not just with the right position.
            EXPECT_EQ(s.levels[i]->points.size(), size_t(c.file->entries[i].points));
        }
        // Written back, the name and flags reach both the directory and 'Minf'.
        Scenario again;
        // The second load goes through the encoder's own layout, which has directory names even
        // when the file first read had none.
        ASSERT_TRUE(LoadFrom(EncodeOrFail(s), again, error)) << error;
        ASSERT_EQ(again.levels.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(again.entries[i].LevelName(), c.names[i]);
            EXPECT_EQ(again.levels[i]->missionInfo.LevelName(), c.names[i]);
            EXPECT_EQ(again.levels[i]->missionInfo.environmentFlags, c.environmentFlags[i]);
        }
    }
}

TEST(Scenario, LevelsAreNumberedInDirectoryOrderWhenWritten) {
    HandBuilt file;
    file.applicationData = 74;
    // The stored numbers 5, 5 and 9 contain a duplicate and a gap. Writing has to ignore them and
    // count 0, 1, 2.
    file.entries = {{"a", 0, "a", 0, 5, 1}, {"b", 0, "b", 0, 5, 1}, {"c", 0, "c", 0, 9, 1}};
    Scenario s;
    std::string error;
    ASSERT_TRUE(LoadFrom(file.Build(), s, error)) << error;
    const std::vector<uint8_t> bytes = EncodeOrFail(s);
    const size_t dir = U32At(bytes, 72);
    // The number follows the 4-byte offset and the 4-byte length, so it lies 8 bytes into each
    // 84-byte entry.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(I16At(bytes, dir + 84 * i + 8), i);
    EXPECT_EQ(s.entries[0].index, 5);  // the numbers in memory stay as read
    EXPECT_EQ(s.entries[2].index, 9);

    Scenario added;
    EXPECT_EQ(added.AddLevel().points.size(), 0u);
    EXPECT_EQ(added.entries[0].index, 0);
    // The next level takes one more than the number already there, 7 + 1 = 8, and not its position
    // in the list.
    added.entries[0].index = 7;
    added.AddLevel();
    EXPECT_EQ(added.entries[1].index, 8);
    EXPECT_EQ(added.entries[1].LevelName(), "Untitled Level");
    EXPECT_EQ(added.header.entryCount, 2);
}

// Damages one field of a valid file at a time and checks which message the loader gives, and that
// no level is kept.
TEST(Scenario, UnreadableHeadersAreRefusedWithAClearMessage) {
    Scenario good;
    good.AddLevel();
    const std::vector<uint8_t> base = EncodeOrFail(good);
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything and have
        // to work from the bytes alone.
        void (*damage)(std::vector<uint8_t>&);
        const char* message;
    };
    // Offset 72 holds the position of the directory, 76 the level count, 78 the application data
    // size and 82 the entry base. Byte 128 is the first byte of the first level's first chunk tag,
    // as the levels follow the header directly.
    const Case cases[] = {
        {"version 5", [](std::vector<uint8_t>& b) { PutI16(b, 0, 5); },
         "not a scenario file vask can read: its header gives version 5, and scenario files have versions 0 "
         "to 4"},
        {"negative version", [](std::vector<uint8_t>& b) { PutI16(b, 0, -2); }, "gives version -2,"},
        {"data version 3", [](std::vector<uint8_t>& b) { PutI16(b, 2, 3); },
         "gives data version 3, and scenario files have data versions 0 to 2"},
        // Small numbers in the first bytes pass for an old version; the rest
        // of the header then has to lead to levels.
        {"directory inside the header", [](std::vector<uint8_t>& b) { PutU32(b, 72, 60); },
         "not a scenario file: its header does not lead to a directory of levels"},
        {"directory past the end", [](std::vector<uint8_t>& b) { PutU32(b, 72, uint32_t(b.size() + 1)); },
         "directory of levels past the end of the file"},
        {"first level outside the file",
         [](std::vector<uint8_t>& b) { PutU32(b, U32At(b, 72), uint32_t(b.size() + 100)); },
         "not a scenario file: its directory does not lead to levels"},
        {"first level without a chunk tag", [](std::vector<uint8_t>& b) { b[128] = 0x01; },
         "not a scenario file: its directory does not lead to levels"},
        {"negative level count", [](std::vector<uint8_t>& b) { PutI16(b, 76, -1); }, "level count is -1"},
        {"entry base too small", [](std::vector<uint8_t>& b) { PutI16(b, 82, 8); },
         "entries are 8 + 74 bytes"},
        {"negative application data", [](std::vector<uint8_t>& b) { PutI16(b, 78, -4); },
         "entries are 10 + -4"},
        {"shorter than a header", [](std::vector<uint8_t>& b) { b.resize(100); }, "too short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages a fresh copy, so faults do not add up and each message belongs to a
        // single change.
        std::vector<uint8_t> bytes = base;
        c.damage(bytes);
        Scenario s;
        std::string error;
        EXPECT_FALSE(LoadFrom(bytes, s, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_TRUE(s.levels.empty());
    }
}

TEST(Scenario, AShapesFileIsNotTakenForAnOldScenario) {
    // A shapes file's first bytes read as version 0, data version 0.
    test::TestCollection walls;
    walls.colours = {{0, 0, 0}, {200, 180, 120}};
    walls.bitmaps.push_back(test::MakeTexture([](int c, int) { return c % 2; }));
    // Two different sets of collections, so that the refusal does not hang on the bytes of one
    // particular layout.
    const std::map<int, test::TestCollection> layouts[] = {{{17, walls}},
                                                           {{0, walls}, {2, walls}, {17, walls}}};
    for (const auto& collections : layouts) {
        SCOPED_TRACE(collections.size());
        const std::vector<uint8_t> bytes = test::BuildShapes(collections).bytes;
        ASSERT_EQ(I16At(bytes, 0), 0);
        Scenario s;
        std::string error;
        EXPECT_FALSE(LoadFrom(bytes, s, error));
        // A search from the back that may only match at position 0 asks whether the text starts
        // with this phrase.
        EXPECT_EQ(error.rfind("This is not a scenario file", 0), 0u) << error;
    }
}

TEST(Scenario, MacBinaryWrappedFilesAreUnwrapped) {
    Scenario s;
    AddNamed(s, "wrapped", 4);
    const std::vector<uint8_t> plain = EncodeOrFail(s);

    // Builds a MacBinary header around the file: the length of the name, the name itself, type and
    // creator, and the size of the data fork. The checksum at byte 124 is what marks it as
    // genuine.
    std::vector<uint8_t> wrapped(128, 0);
    wrapped[1] = 9;
    std::memcpy(wrapped.data() + 2, "level.sce", 9);
    std::memcpy(wrapped.data() + 65, "sce2????", 8);
    PutU32(wrapped, 83, uint32_t(plain.size()));
    uint16_t crc = 0;  // CRC-16/XMODEM of the first 124 bytes
    for (int i = 0; i < 124; ++i) {
        // Each byte enters at the high end and is shifted out bit by bit. The header must be
        // complete by now, because a later change to the first 124 bytes would invalidate the
        // result.
        crc ^= uint16_t(wrapped[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
    }
    wrapped[124] = uint8_t(crc >> 8);
    wrapped[125] = uint8_t(crc);
    wrapped.insert(wrapped.end(), plain.begin(), plain.end());
    // Bytes after the data fork must not reach the loader; the length found below has to be that
    // of the plain file alone.
    wrapped.resize(wrapped.size() + 200, 0x55);  // padding and a resource fork

    size_t offset = 0, length = 0;
    ASSERT_TRUE(FindMacBinaryDataFork(wrapped.data(), wrapped.size(), offset, length));
    EXPECT_EQ(offset, 128u);
    EXPECT_EQ(length, plain.size());
    // A plain small scenario passes MacBinary's zero-byte tests but not its CRC.
    EXPECT_FALSE(FindMacBinaryDataFork(plain.data(), plain.size(), offset, length));

    Scenario back;
    std::string error;
    ASSERT_TRUE(LoadFrom(wrapped, back, error)) << error;
    ASSERT_EQ(back.levels.size(), 1u);
    EXPECT_EQ(back.entries[0].LevelName(), "wrapped");
    EXPECT_EQ(back.levels[0]->points.size(), 4u);
}

TEST(Scenario, DirectoryCutShortKeepsTheLevelsItDescribes) {
    Scenario s;
    AddNamed(s, "first", 1);
    AddNamed(s, "second", 2);
    std::vector<uint8_t> bytes = EncodeOrFail(s);
    // Each entry takes 84 bytes, so 44 of the second are left. The header still announces two
    // levels.
    bytes.resize(bytes.size() - 40);  // the second entry is half gone

    Scenario back;
    Messages messages;
    std::string error;
    // The third sink receives messages to the user; here the shortened directory must be announced
    // in exactly one.
    ASSERT_TRUE(LoadFrom(bytes, back, error, {nullptr, nullptr, &messages, nullptr})) << error;
    ASSERT_EQ(back.levels.size(), 1u);
    EXPECT_EQ(back.entries[0].LevelName(), "first");
    EXPECT_EQ(back.header.entryCount, 1);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_NE(messages.texts[0].find("only 1 of its 2 levels"), std::string::npos) << messages.texts[0];

    // A level whose data lies beyond the end of the file comes back empty.
    std::vector<uint8_t> far = EncodeOrFail(s);
    // The offset field of the second entry, 84 bytes into the directory. The same fault in the
    // first entry makes the loader refuse the file, but a later level only comes back empty.
    PutU32(far, U32At(far, 72) + 84, 0x7FFFFFF0);
    Scenario empty;
    ASSERT_TRUE(LoadFrom(far, empty, error)) << error;
    ASSERT_EQ(empty.levels.size(), 2u);
    EXPECT_TRUE(empty.levels[1]->points.empty());
}

TEST(Scenario, LevelSelectionKeepsChosenLevelsAndSkipsTheirSideFileRuns) {
    TempDir dir;
    const std::string path = dir.File("three.sce2");
    Scenario s;
    for (int i = 0; i < 3; ++i) {
        Level& level = AddNamed(s, "level " + std::to_string(i), i + 1);
        // Gives the points on layers 2, 3 and 4 and the grids of 128, 256 and 512 units a
        // different value per level. If the middle level's part of the side file were not skipped,
        // the last level would receive layer 3 and grid 256.
        level.points[0]->layer = 2 + i;
        level.gridSpacing = 128u << i;
    }
    s.entries[2].index = 12;
    std::string error;
    ASSERT_TRUE(s.Save(path, test::RepairsOff(), {}, error)) << error;

    // Stands in for the user's choice: it marks the first and the last level, then confirms or
    // cancels depending on the flag. It marks the same levels either way, so only the return value
    // differs.
    struct Pick : LevelSelector {
        bool done;
        explicit Pick(bool d) : done(d) {}
        bool SelectLevels(std::vector<DirectoryEntry>& entries) override {
            EXPECT_EQ(entries.size(), 3u);
            entries[0].selected = entries[2].selected = true;
            return done;
        }
    };
    Pick done(true), cancel(false);
    Scenario chosen(true);
    ASSERT_TRUE(chosen.Load(path, test::RepairsOff(), {nullptr, nullptr, nullptr, &done}, error)) << error;
    ASSERT_EQ(chosen.levels.size(), 2u);
    EXPECT_EQ(chosen.entries[1].LevelName(), "level 2");
    EXPECT_EQ(chosen.entries[1].index, 2);  // as stored: saving numbered them 0..2
    EXPECT_EQ(chosen.levels[1]->points.size(), 3u);
    EXPECT_EQ(chosen.levels[0]->points[0]->layer, 2);
    EXPECT_EQ(chosen.levels[1]->points[0]->layer, 4);
    EXPECT_EQ(chosen.levels[1]->gridSpacing, 512u);
    EXPECT_EQ(chosen.header.entryCount, 2);

    // Cancelling is not an error: the load succeeds with no levels, although the selector had
    // marked two.
    Scenario none(true);
    ASSERT_TRUE(none.Load(path, test::RepairsOff(), {nullptr, nullptr, nullptr, &cancel}, error)) << error;
    EXPECT_TRUE(none.levels.empty());
}

TEST(Scenario, ProgressShowsEveryPhase) {
    TempDir dir;
    const std::string path = dir.File("two.sce2");
    Scenario s;
    AddNamed(s, "a", 1);
    AddNamed(s, "b", 1);
    Phases saving;
    std::string error;
    ASSERT_TRUE(s.Save(path, test::RepairsOff(), {&saving, nullptr, nullptr, nullptr}, error)) << error;
    for (const char* line :
         {"Storing headers...|main header", "Storing Maps...|Map #1", "Storing headers...|Map #1",
          "Storing info...|Map #0", "Storing info...|Map #1"}) {
        EXPECT_TRUE(saving.Saw(line)) << line;
    }
    EXPECT_EQ(saving.total, 6);
    EXPECT_EQ(saving.done, 6);

    // The side file is deleted in the second round, so the round that needs it has to come first.
    for (bool withSideFile : {true, false}) {
        SCOPED_TRACE(withSideFile ? "with side file" : "without side file");
        if (!withSideFile) std::filesystem::remove(SideFilePath(path));
        Phases loading;
        Scenario back;
        ASSERT_TRUE(back.Load(path, test::RepairsOff(), {&loading, nullptr, nullptr, nullptr}, error))
            << error;
        EXPECT_TRUE(loading.Saw("Loading headers...|Map #1"));
        EXPECT_TRUE(loading.Saw("Loading maps...|Map #1"));
        EXPECT_EQ(loading.Saw("Loading info...|Map #1"), withSideFile);
        // The total is the same with and without the side file, and the count must still reach it
        // when the info phase is missing.
        EXPECT_EQ(loading.total, 6);
        EXPECT_EQ(loading.done, 6);
    }
}

TEST(Scenario, SavingTwiceGivesTheSameBytesAndAFixedPoint) {
    TempDir dir;
    Scenario s;
    AddNamed(s, "first", 3);
    AddNamed(s, "second", 5);
    s.levels[1]->points[4]->layer = 6;
    std::string error;
    ASSERT_TRUE(s.Save(dir.File("a.sce2"), test::RepairsOff(), {}, error)) << error;
    // The second save starts from the same scenario in memory, so equal files show that the first
    // one changed nothing that is written.
    ASSERT_TRUE(s.Save(dir.File("b.sce2"), test::RepairsOff(), {}, error)) << error;
    const std::vector<uint8_t> a = ReadBytes(dir.File("a.sce2"));
    EXPECT_EQ(a, ReadBytes(dir.File("b.sce2")));
    EXPECT_EQ(ReadBytes(dir.File("a.m2i")), ReadBytes(dir.File("b.m2i")));

    EXPECT_EQ(U32At(a, 68), ScenarioChecksum(a.data(), a.size()));

    // Load, save, load, save: the second generation equals the first.
    Scenario back;
    ASSERT_TRUE(back.Load(dir.File("a.sce2"), test::RepairsOff(), {}, error)) << error;
    EXPECT_EQ(back.levels[1]->points[4]->layer, 6);
    // This file is compared with the next generation and not with the first: loading changes the
    // name text in the header, so files settle only from here on.
    ASSERT_TRUE(back.Save(dir.File("c.sce2"), test::RepairsOff(), {}, error)) << error;
    Scenario again;
    ASSERT_TRUE(again.Load(dir.File("c.sce2"), test::RepairsOff(), {}, error)) << error;
    ASSERT_TRUE(again.Save(dir.File("d.sce2"), test::RepairsOff(), {}, error)) << error;
    EXPECT_EQ(ReadBytes(dir.File("c.sce2")), ReadBytes(dir.File("d.sce2")));
    EXPECT_EQ(ReadBytes(dir.File("c.m2i")), ReadBytes(dir.File("d.m2i")));
}

TEST(Scenario, FailedSaveLeavesTheOldFilesUntouched) {
    TempDir dir;
    const std::string path = dir.File("keep.sce2");
    Scenario s;
    AddNamed(s, "kept", 2);
    std::string error;
    ASSERT_TRUE(s.Save(path, test::RepairsOff(), {}, error)) << error;
    const std::vector<uint8_t> before = ReadBytes(path), sideBefore = ReadBytes(SideFilePath(path));

    // A level the engine could not index: the encoder refuses it.
    Level& big = *s.levels[0];
    // Together with the two existing points this makes 32770, more than the 32768 that a
    // non-negative 16-bit index can tell apart.
    for (int i = 0; i < 32768; ++i) big.points.push_back(std::make_unique<MapPoint>(i % 1000, i / 1000));
    // Changes something only the side file records, so a side file written before the failure
    // would differ from the old one.
    big.points[0]->layer = 3;
    error.clear();
    EXPECT_FALSE(s.Save(path, test::RepairsOff(), {}, error));
    EXPECT_NE(error.find("Unable to save map #0 (\"kept\")"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(ReadBytes(SideFilePath(path)), sideBefore);
    // Exactly the two old files may be there; a leftover from the failed attempt would show up in
    // the listing.
    EXPECT_EQ(dir.Listing(), (std::vector<std::string>{"keep.m2i", "keep.sce2"}));

    // A folder that does not exist.
    big.points.resize(2);
    error.clear();
    // With the level back at two points it can be encoded again, so the missing folder is the only
    // reason left to fail. The message has to name the path, and the folder must not be created.
    EXPECT_FALSE(s.Save(dir.File("nowhere/keep.sce2"), test::RepairsOff(), {}, error));
    EXPECT_NE(error.find("nowhere/keep.sce2"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "nowhere"));
}

TEST(Scenario, LoadingPutsNewElementsOnLayerOneAndRestoresTheCurrentLayer) {
    Scenario s;
    AddNamed(s, "layers", 3);
    const std::vector<uint8_t> bytes = EncodeOrFail(s);
    // The current layer is shared by the whole program. Loading must neither put the new points on
    // layer 5 nor leave its own layer set afterwards.
    SetCurrentLayer(5);
    Scenario back;
    std::string error;
    ASSERT_TRUE(LoadFrom(bytes, back, error)) << error;
    ASSERT_EQ(back.levels[0]->points.size(), 3u);
    for (const auto& p : back.levels[0]->points) EXPECT_EQ(p->layer, 1);
    EXPECT_EQ(CurrentLayer(), 5);
    // Puts the shared layer back to 1, so that tests run later in the same process do not create
    // their elements on layer 5.
    SetCurrentLayer(1);
}
