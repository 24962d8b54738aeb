// The scenario file (".sce2"): a 128-byte big-endian header, the chunks of
// every level one after the other, and a directory at the end saying where
// each level lies. Loading reads the header and directory, decodes every
// level through the level codec and then applies the side file; saving
// writes the whole file in memory, stamps its CRC-32 and replaces the old
// file only when everything is complete (SafeFile.h).
//
// The loader trusts nothing it reads: any file, however broken, ends in a
// clear refusal or in the levels that could be decoded, never in a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/EditorSettings.h"
#include "model/Level.h"
#include "model/Reporting.h"
#include "scenario/DirectoryEntry.h"

namespace vask {

inline constexpr size_t kScenarioHeaderSize = 128;
inline constexpr size_t kChecksumOffset = 68;
inline constexpr size_t kDirectoryOffsetField = 72;
// What we write: 10 bytes of entry base plus 74 of level name and flags.
inline constexpr int16_t kDirectoryBaseSize = 10;
inline constexpr int16_t kApplicationDataSize = 74;
inline constexpr int16_t kEntryHeaderSize = 16;
// The newest header the engine reads.
inline constexpr int16_t kMaxScenarioVersion = 4;
inline constexpr int16_t kMaxDataVersion = 2;
// Larger files are refused before anything is read into memory.
inline constexpr size_t kMaxScenarioFileSize = size_t(1) << 30;

inline constexpr const char* kCreatedText = "Map created with the Vask Map Editor";
inline constexpr const char* kConvertedNotice =
    "This scenario file has the oldest format (version %d, data version %d); its levels were converted to "
    "the newer records on opening. Saving writes the newer format, which the oldest tools cannot read, so "
    "Save asks for a new file name and the original file stays as it is.";
inline constexpr const char* kEditedText = "Map edited with the Vask Map Editor";

struct ScenarioHeader {
    int16_t version = 2;
    int16_t dataVersion = 1;
    char fileNameText[64] = {};
    uint32_t checksum = 0;
    uint32_t directoryOffset = 0;
    int16_t entryCount = 0;
    int16_t applicationDataSize = kApplicationDataSize;
    int16_t entryHeaderSize = kEntryHeaderSize;
    int16_t directoryEntryBaseSize = kDirectoryBaseSize;
    uint32_t parentChecksum = 0;
    uint8_t reserved[40] = {};

    ScenarioHeader() { SetFixedText(fileNameText, kCreatedText); }
    std::string FileNameText() const { return FixedText(fileNameText); }
    // Versions 0 and 1 have 8-byte directory entries and 12-byte chunk headers
    // whatever their size fields say.
    bool OldContainer() const { return version >= 0 && version <= 1; }
    size_t DirectoryBaseSize() const;
    size_t ChunkHeaderSize() const;
};

// Lets the user pick the levels to load when the prompt flag is set. Sets
// `selected` on the entries to keep; returns false for "Cancel".
class LevelSelector {
public:
    virtual ~LevelSelector() = default;
    virtual bool SelectLevels(std::vector<DirectoryEntry>& entries) = 0;
};

// What happens to each level besides reading and writing it: the open and
// save pipeline's repairs. The scenario only calls it.
class LevelRepairs {
public:
    virtual ~LevelRepairs() = default;
    // Right after the level's chunks are decoded, before the side file.
    virtual void AfterDecode(Level& level, ReportSink& report) = 0;
    // Right before the level is encoded.
    virtual void BeforeEncode(Level& level, ReportSink& report) = 0;
};

// Where a load or save reports. Unset members go nowhere.
struct ScenarioSinks {
    ProgressSink* progress = nullptr;
    ReportSink* report = nullptr;     // level check and codec lines
    MessageSink* messages = nullptr;  // notices about the file itself
    LevelSelector* selector = nullptr;
    LevelRepairs* repairs = nullptr;  // none: levels are read and written as they are
};

// The CRC-32 (zlib's crc32) of a scenario file with its checksum field taken as zero.
uint32_t ScenarioChecksum(const uint8_t* data, size_t size);

// A MacBinary file carries the data fork after a 128-byte header; finds it.
// False when the bytes are not MacBinary.
bool FindMacBinaryDataFork(const uint8_t* data, size_t size, size_t& offset, size_t& length);

// Reads and checks the header (engine limits, directory layout).
bool ReadScenarioHeader(const uint8_t* data, size_t size, ScenarioHeader& header, std::string& error);

// Reads the directory the header describes. Entries lying (partly) beyond
// the end of the file are left out; `complete` says whether any were.
std::vector<DirectoryEntry> ReadScenarioDirectory(const uint8_t* data, size_t size,
                                                  const ScenarioHeader& header, bool& complete);

// Decodes the levels of the scenario file at `path` one at a time, each with
// its side file run, and hands each to `visit`; a level is freed before the
// next is decoded, so memory holds one level however many entries the
// directory lists. With `only` >= 0 just that position is decoded. `count`
// gets the number of levels in the directory. False with a message when the
// file cannot be read as a scenario; false when `visit` returns false (which
// then sets the message).
using LevelVisitor = std::function<bool(size_t position, const Level& level, const DirectoryEntry& entry)>;
bool VisitScenarioLevels(const std::string& path, const EditorSettings& settings, const ScenarioSinks& sinks,
                         int only, const LevelVisitor& visit, size_t& count, std::string& error);

class ProgressTracker;

class Scenario {
public:
    explicit Scenario(bool prompt = false);
    ~Scenario();
    Scenario(const Scenario&) = delete;
    Scenario& operator=(const Scenario&) = delete;

    ScenarioHeader header;
    bool prompt;
    // Parallel lists: entries[i] describes levels[i].
    std::vector<std::unique_ptr<Level>> levels;
    std::vector<DirectoryEntry> entries;
    // Set when the file was of the oldest format and its levels were
    // converted on load: saving writes the newer format, so the original file
    // should be kept (saved elsewhere). Cleared by nothing here; the editor
    // clears it once the scenario is saved under another name.
    bool convertedFromOldFormat = false;
    int16_t loadedVersion = 2;
    int16_t loadedDataVersion = 1;

    // Appends a new level and its entry, numbered one above the last entry.
    Level& AddLevel();

    // Fills an empty Scenario from a file and the side file beside it. False
    // (with a message) only when the file cannot be read at all or is not a
    // scenario of a version we read; damage inside levels is reported.
    bool Load(const std::string& path, const EditorSettings& settings, const ScenarioSinks& sinks,
              std::string& error);
    // The same from bytes; `sideFilePath` may be empty for none.
    bool LoadBytes(const uint8_t* data, size_t size, const std::string& sideFilePath,
                   const EditorSettings& settings, const ScenarioSinks& sinks, std::string& error);

    // Encodes the whole file in memory (directory, checksum and all).
    bool Encode(const EditorSettings& settings, const ScenarioSinks& sinks, std::vector<uint8_t>& out,
                std::string& error);
    // Encodes and replaces the file safely, then writes the side file. On
    // failure the old file is untouched.
    bool Save(const std::string& path, const EditorSettings& settings, const ScenarioSinks& sinks,
              std::string& error);

private:
    bool EncodeFile(const EditorSettings& settings, const ScenarioSinks& sinks, ProgressTracker& progress,
                    std::vector<uint8_t>& out, std::string& error);
};

}  // namespace vask
