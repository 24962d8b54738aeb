/*
 * Reads scenario files into levels and writes them back as a header, the levels' chunks end to end
 * and then a directory that locates each one. Loading steps past a MacBinary wrapper, checks the
 * header, reads the directory and decodes the selected entries; levels and entries stay parallel,
 * so an index means the same in both. VisitScenarioLevels takes the same route but holds one
 * decoded level at a time. Saving builds the whole file in memory, fills in the directory offset
 * and then the checksum, and stages the scenario and its side file before either old file is
 * replaced.
 */
#include "scenario/Scenario.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

#include "model/DefaultRecords.h"
#include "model/GameText.h"
#include "scenario/ByteReader.h"
#include "scenario/LevelCodec.h"
#include "scenario/OldFormat.h"
#include "scenario/SafeFile.h"
#include "scenario/SideFile.h"

namespace vask {

// The progress window's two lines and its bar.
class ProgressTracker {
public:
    ProgressTracker(ProgressSink* sink, int total) : sink_(sink), total_(total) {}
    void Phase(const std::string& line1, const std::string& line2) {
        if (sink_) sink_->Phase(line1, line2);
    }
    void Step(int n = 1) {
        done_ += n;
        if (sink_) sink_->Progress(done_, total_);
    }

private:
    ProgressSink* sink_;
    int total_;
    int done_ = 0;
};

namespace {

// Stands in for a missing report or message sink, so the code below can call either without a null
// test.
NullSink& Null() {
    static NullSink sink;
    return sink;
}

std::string MapLabel(size_t i) {
    return "Map #" + std::to_string(i);
}

// Puts the editor's current layer back when a load ends, however it ends.
class LayerScope {
public:
    // The initializer reads the old layer before the body sets the new one; the other order would
    // save the wrong value.
    explicit LayerScope(int32_t layer) : saved_(CurrentLayer()) { SetCurrentLayer(layer); }
    ~LayerScope() { SetCurrentLayer(saved_); }
    LayerScope(const LayerScope&) = delete;
    LayerScope& operator=(const LayerScope&) = delete;

private:
    int32_t saved_;
};

// Takes each byte from its top bit down with polynomial 0x1021, a start of 0 and no final change.
// The single byte 0x01 reaches the top bit after seven shifts and gives 0x1021; no bytes give 0.
uint16_t Crc16Xmodem(const uint8_t* data, size_t size) {
    uint16_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc ^= uint16_t(data[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
    }
    return crc;
}

uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t size) {
    // zlib takes at most 4 GiB per call.
    while (size > 0) {
        // Pieces of 1 GiB fit zlib's length type, and since crc is carried from call to call the
        // result equals that of one pass.
        uInt n = size > 0x40000000 ? 0x40000000u : uInt(size);
        crc = uint32_t(crc32(crc, data, n));
        data += n;
        size -= n;
    }
    return crc;
}

// The position is passed apart from the entry because e.index may still be the number read from
// the file. The fields must stay in the order in which ReadScenarioDirectory reads them.
void WriteEntry(ByteWriter& w, const DirectoryEntry& e, int16_t index) {
    w.U32(e.dataOffset);
    w.U32(e.dataLength);
    w.I16(index);
    w.U16(e.missionFlags);
    w.U16(e.environmentFlags);
    w.U32(e.entryPointFlags);
    w.Bytes(e.levelName, sizeof e.levelName);
    w.U16(e.nameExtension);
}

// Copies the entry's name and flags into the level's MissionInfo, which is
// what the level's 'Minf' chunk stores.
void CopyEntryToMission(const DirectoryEntry& e, MissionInfo& m) {
    m.missionFlags = e.missionFlags;
    m.environmentFlags = e.environmentFlags;
    m.entryPointFlags = e.entryPointFlags;
    std::memcpy(m.levelName, e.levelName, sizeof m.levelName);
}

// The reverse copy, for files whose directory has no names. Neither direction touches
// nameExtension.
void CopyMissionToEntry(const MissionInfo& m, DirectoryEntry& e) {
    e.missionFlags = m.missionFlags;
    e.environmentFlags = m.environmentFlags;
    e.entryPointFlags = m.entryPointFlags;
    std::memcpy(e.levelName, m.levelName, sizeof e.levelName);
}

// Decodes the level an entry describes; a region beyond the end of the file
// decodes as an empty level. Without names in the directory the level's own
// 'Minf' has them.
std::unique_ptr<Level> DecodeEntry(const uint8_t* data, size_t size, DirectoryEntry& e, bool named,
                                   const EditorSettings& settings, const LevelFormat& format,
                                   LevelRepairs* repairs, ReportSink& report) {
    auto level = std::make_unique<Level>();
    // Clamping the offset first keeps size - offset from going below zero, and comparing with that
    // difference avoids a sum that could overflow. In a file of 1000 bytes, an entry at 900 with
    // length 300 decodes 100 bytes, and one at 2000 decodes none.
    const size_t offset = e.dataOffset < size ? e.dataOffset : size;
    const size_t length = e.dataLength < size - offset ? e.dataLength : size - offset;
    DecodeLevel(data + offset, length, e, *level, settings, report, format);
    // Repairs come before the copy below, so a name or flag they change reaches the entry too.
    if (repairs) repairs->AfterDecode(*level, report);
    if (!named) CopyMissionToEntry(level->missionInfo, e);
    return level;
}

LevelFormat FormatOf(const ScenarioHeader& h) {
    LevelFormat format;
    format.chunkHeaderSize = h.ChunkHeaderSize();
    format.firstGameRecords = h.dataVersion == kFirstGameDataVersion;
    return format;
}

}  // namespace

size_t ScenarioHeader::DirectoryBaseSize() const {
    // A negative size is taken as 0, since converting it to size_t would give a huge stride.
    return OldContainer() ? kOldDirectoryEntrySize
                          : size_t(directoryEntryBaseSize < 0 ? 0 : directoryEntryBaseSize);
}

size_t ScenarioHeader::ChunkHeaderSize() const {
    return OldContainer() ? kOldChunkHeaderSize : kChunkHeaderSize;
}

// Computes the CRC as if the checksum field held zeros, so the result is the same before and after
// the checksum is stored. Data that ends at or before the field is summed as it is, and if the
// data ends inside it, only the bytes present count as zeros.
uint32_t ScenarioChecksum(const uint8_t* data, size_t size) {
    uint32_t crc = uint32_t(crc32(0L, Z_NULL, 0));
    if (size <= kChecksumOffset) return Crc32(crc, data, size);
    crc = Crc32(crc, data, kChecksumOffset);
    const uint8_t zeros[4] = {};
    size_t field = size - kChecksumOffset < 4 ? size - kChecksumOffset : 4;
    crc = Crc32(crc, zeros, field);
    return Crc32(crc, data + kChecksumOffset + field, size - kChecksumOffset - field);
}

bool FindMacBinaryDataFork(const uint8_t* data, size_t size, size_t& offset, size_t& length) {
    constexpr size_t kMacHeader = 128;
    if (size < kMacHeader) return false;
    // The fixed zero bytes and a plausible file name length.
    if (data[0] != 0 || data[74] != 0 || data[82] != 0 || data[1] < 1 || data[1] > 63) return false;
    // A scenario's own header passes the tests above (version 2 looks like a
    // two-letter name), so only a matching header CRC (MacBinary II) or the
    // MacBinary III signature counts.
    const bool crcMatches = Crc16Xmodem(data, 124) == uint16_t((data[124] << 8) | data[125]);
    const bool signature = std::memcmp(data + 102, "mBIN", 4) == 0;
    if (!crcMatches && !signature) return false;
    ByteReader r(data + 83, 4);
    const uint32_t forkLength = r.U32();
    // Checked by subtraction, which cannot wrap because size is at least kMacHeader here. Bytes
    // after the data fork are left out of the returned range, and offset and length are written
    // only on success.
    if (forkLength > size - kMacHeader) return false;
    offset = kMacHeader;
    length = forkLength;
    return true;
}

namespace {

// Why the header cannot be a scenario's, or an empty string. Other files (a
// shapes file, say) can start with small numbers that pass for versions 0 to
// 2; a scenario's header also points past itself at its directory, and the
// directory's first entry, when the file holds it, at level data that starts
// with a chunk tag. A file cut short inside its directory still passes (the
// loader reports it as cut short).
std::string ImplausibleHeader(const uint8_t* data, size_t size, const ScenarioHeader& h) {
    const char* const notScenario = "This is not a scenario file: ";
    if (h.directoryOffset < kScenarioHeaderSize)
        return std::string(notScenario) + "its header does not lead to a directory of levels.";
    if (h.directoryOffset > size)
        return std::string(notScenario) +
               "its header places the directory of levels past the end of the file (or the file is cut "
               "short).";
    // The subtraction is valid because an offset past the end was refused above. A negative count
    // passes here so that ReadScenarioHeader can report it as damage.
    if (h.entryCount <= 0 || size - h.directoryOffset < 8) return {};
    ByteReader r(data + h.directoryOffset, 8);
    const uint32_t offset = r.U32();
    const uint32_t length = r.U32();
    if (length == 0) return {};
    bool tagged = offset >= kScenarioHeaderSize && offset < size;
    // Control characters, 0x7F and 0xFF rule a tag out, while other bytes from 0x80 up are
    // accepted. If the file ends inside the tag, only the bytes it holds are tested.
    for (size_t k = 0; tagged && k < 4 && offset + k < size; ++k)
        tagged = data[offset + k] >= 0x20 && data[offset + k] != 0x7F && data[offset + k] != 0xFF;
    if (!tagged) return std::string(notScenario) + "its directory does not lead to levels.";
    return {};
}

}  // namespace

bool ReadScenarioHeader(const uint8_t* data, size_t size, ScenarioHeader& h, std::string& error) {
    if (size < kScenarioHeaderSize) {
        error = "The file is too short to be a scenario file (" + std::to_string(size) + " bytes).";
        return false;
    }
    ByteReader r(data, size);
    h.version = r.I16();
    h.dataVersion = r.I16();
    r.Bytes(h.fileNameText, sizeof h.fileNameText);
    h.checksum = r.U32();
    h.directoryOffset = r.U32();
    h.entryCount = r.I16();
    h.applicationDataSize = r.I16();
    h.entryHeaderSize = r.I16();
    h.directoryEntryBaseSize = r.I16();
    h.parentChecksum = r.U32();
    std::memset(h.reserved, 0, sizeof h.reserved);
    r.Bytes(h.reserved, 20);

    if (h.version < 0 || h.version > kMaxScenarioVersion) {
        error = "This is not a scenario file vask can read: its header gives version " +
                std::to_string(h.version) + ", and scenario files have versions 0 to " +
                std::to_string(kMaxScenarioVersion) + ".";
        return false;
    }
    if (h.dataVersion < 0 || h.dataVersion > kMaxDataVersion) {
        error = "This is not a scenario file vask can read: its header gives data version " +
                std::to_string(h.dataVersion) + ", and scenario files have data versions 0 to " +
                std::to_string(kMaxDataVersion) + ".";
        return false;
    }
    // Tested before the damage checks, so that a foreign file is reported as not being a scenario
    // instead of as a damaged one.
    if (std::string problem = ImplausibleHeader(data, size, h); !problem.empty()) {
        error = problem;
        return false;
    }
    if (h.entryCount < 0) {
        error = "The scenario file is damaged: its level count is " + std::to_string(h.entryCount) + ".";
        return false;
    }
    // Old containers have a fixed entry size, so their stored size is not tested. For the others
    // this check keeps the Skip in ReadScenarioDirectory from getting a negative length.
    if ((!h.OldContainer() && h.directoryEntryBaseSize < kDirectoryBaseSize) || h.applicationDataSize < 0) {
        error = "The scenario file is damaged: its directory entries are " +
                std::to_string(h.directoryEntryBaseSize) + " + " + std::to_string(h.applicationDataSize) +
                " bytes long.";
        return false;
    }
    return true;
}

std::vector<DirectoryEntry> ReadScenarioDirectory(const uint8_t* data, size_t size, const ScenarioHeader& h,
                                                  bool& complete) {
    std::vector<DirectoryEntry> entries;
    complete = true;
    // The engine reads entry i at directory offset + stride * i; the entry's
    // name and flags exist only when the application data holds them.
    const uint64_t stride = uint64_t(h.DirectoryBaseSize()) + uint64_t(h.applicationDataSize);
    const bool named = h.applicationDataSize >= kApplicationDataSize;
    for (int i = 0; i < h.entryCount; ++i) {
        // Reckoned in 64 bits, since a 32-bit offset plus the strides could wrap. With a directory
        // at 1000 and a stride of 84, entry 2 ends at 1252; in a file of 1200 bytes reading stops
        // there with two entries and complete set to false.
        const uint64_t at = uint64_t(h.directoryOffset) + stride * uint64_t(i);
        if (at + stride > size) {
            complete = false;
            break;
        }
        ByteReader r(data + at, size_t(stride));
        DirectoryEntry e;
        e.dataOffset = r.U32();
        e.dataLength = r.U32();
        if (h.OldContainer()) {
            // Old entries hold no index: the position is the level number.
            e.index = int16_t(i);
        } else {
            e.index = r.I16();
            // Entries may be longer than the base fields; the extra bytes are passed over so that
            // the application data is read from its right place.
            r.Skip(size_t(h.directoryEntryBaseSize - kDirectoryBaseSize));
        }
        if (named) {
            e.missionFlags = r.U16();
            e.environmentFlags = r.U16();
            e.entryPointFlags = r.U32();
            r.Bytes(e.levelName, sizeof e.levelName);
            e.nameExtension = r.U16();
        }
        e.selected = true;
        entries.push_back(e);
    }
    return entries;
}

Scenario::Scenario(bool promptFlag) : prompt(promptFlag) {}

Scenario::~Scenario() = default;

Level& Scenario::AddLevel() {
    DirectoryEntry e;
    // Numbers go on from the last entry, not from the count, as a partly loaded scenario keeps the
    // numbers of its file.
    e.index = entries.empty() ? 0 : int16_t(entries.back().index + 1);
    entries.push_back(e);
    levels.push_back(std::make_unique<Level>());
    header.entryCount = int16_t(levels.size());
    // The level lives in its own allocation, so this reference stays valid when the vector grows.
    return *levels.back();
}

bool Scenario::Load(const std::string& path, const EditorSettings& settings, const ScenarioSinks& sinks,
                    std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, kMaxScenarioFileSize, bytes, error)) return false;
    return LoadBytes(bytes.data(), bytes.size(), SideFilePath(path), settings, sinks, error);
}

bool Scenario::LoadBytes(const uint8_t* data, size_t size, const std::string& sideFilePath,
                         const EditorSettings& settings, const ScenarioSinks& sinks, std::string& error) {
    // Levels and entries are appended below, so loading into a filled scenario would mix two
    // files.
    if (!levels.empty() || !entries.empty()) {
        error = "Internal error: a scenario can only be loaded into an empty one.";
        return false;
    }
    size_t forkOffset = 0, forkLength = 0;
    if (FindMacBinaryDataFork(data, size, forkOffset, forkLength)) {
        // Offsets in the header and directory count from the start of the data fork, so data and
        // size must be moved before anything is read.
        data += forkOffset;
        size = forkLength;
    }
    ScenarioHeader h;
    // A refused header leaves this scenario untouched, because h is copied only after it passes.
    if (!ReadScenarioHeader(data, size, h, error)) return false;
    header = h;
    SetFixedText(header.fileNameText, kEditedText);
    loadedVersion = h.version;
    loadedDataVersion = h.dataVersion;
    // Taken from h, which keeps the file's own versions; header is raised to the newer format
    // below and would no longer tell how the bytes are laid out.
    const LevelFormat format = FormatOf(h);
    convertedFromOldFormat = h.OldContainer() || format.firstGameRecords;
    if (convertedFromOldFormat) {
        // What we hold and write from here on is the newer format.
        header.version = 2;
        header.dataVersion = 1;
    }

    ReportSink& report = sinks.report ? *sinks.report : Null();
    MessageSink& messages = sinks.messages ? *sinks.messages : Null();
    if (convertedFromOldFormat) {
        char notice[512];
        std::snprintf(notice, sizeof notice, kConvertedNotice, int(h.version), int(h.dataVersion));
        messages.Message(notice);
    }
    bool complete = true;
    std::vector<DirectoryEntry> read = ReadScenarioDirectory(data, size, h, complete);
    if (!complete) {
        messages.Message("The scenario file is cut short: only " + std::to_string(read.size()) + " of its " +
                         std::to_string(h.entryCount) + " levels are in its directory.");
    }

    const int count = int(read.size());
    ProgressTracker progress(sinks.progress, 3 * count);
    progress.Phase("Loading headers...", "");
    // The directory is already read; this loop only moves the progress display.
    for (int i = 0; i < count; ++i) {
        progress.Phase("Loading headers...", MapLabel(i));
        progress.Step();
    }
    const bool named = h.applicationDataSize >= kApplicationDataSize;
    if (prompt && sinks.selector && count > 0) {
        for (DirectoryEntry& e : read) {
            e.selected = false;
            // Without names in the directory the selection shows each level's own.
            MissionInfo mission;
            if (!named && e.dataOffset < size &&
                ReadMissionInfoOnly(data + e.dataOffset, std::min<size_t>(e.dataLength, size - e.dataOffset),
                                    format.chunkHeaderSize, mission))
                e.SetLevelName(mission.LevelName());
        }
        if (!sinks.selector->SelectLevels(read)) {
            // A refused selection clears every mark, and the load then succeeds with no levels.
            for (DirectoryEntry& e : read) e.selected = false;
        }
    }

    LayerScope layer(1);
    // Indexed by place in the file, with null for levels not chosen, because ReadSideFile works by
    // file position. Choosing 0 and 2 of three leaves two elements in levels, while byPosition
    // holds level 0, null, level 2.
    std::vector<Level*> byPosition(read.size(), nullptr);
    progress.Phase("Loading maps...", "");
    for (int i = 0; i < count; ++i) {
        if (!read[i].selected) continue;
        progress.Phase("Loading maps...", MapLabel(levels.size()));
        auto level = DecodeEntry(data, size, read[i], named, settings, format, sinks.repairs, report);
        progress.Step();
        byPosition[i] = level.get();
        // Copied after decoding, since DecodeEntry may have filled the entry's name and flags from
        // the level.
        entries.push_back(read[i]);
        levels.push_back(std::move(level));
    }

    bool sideFileRead = false;
    if (!sideFilePath.empty()) {
        sideFileRead = ReadSideFile(sideFilePath, byPosition, report, [&](int position) {
            progress.Phase("Loading info...", MapLabel(position));
            progress.Step();
        });
    }
    // Without a side file the last third of the bar is filled at once.
    if (!sideFileRead) progress.Step(count);
    header.entryCount = int16_t(levels.size());
    return true;
}

// A negative only visits every level. count is the number in the directory, whatever is visited,
// so a caller can tell that an only of 5 in a file of three levels matched nothing, although the
// result is true.
bool VisitScenarioLevels(const std::string& path, const EditorSettings& settings, const ScenarioSinks& sinks,
                         int only, const LevelVisitor& visit, size_t& count, std::string& error) {
    count = 0;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, kMaxScenarioFileSize, bytes, error)) return false;
    const uint8_t* data = bytes.data();
    size_t size = bytes.size();
    size_t forkOffset = 0, forkLength = 0;
    if (FindMacBinaryDataFork(data, size, forkOffset, forkLength)) {
        data += forkOffset;
        size = forkLength;
    }
    ScenarioHeader h;
    if (!ReadScenarioHeader(data, size, h, error)) return false;
    ReportSink& report = sinks.report ? *sinks.report : Null();
    MessageSink& messages = sinks.messages ? *sinks.messages : Null();
    const LevelFormat format = FormatOf(h);
    if (h.OldContainer() || format.firstGameRecords) {
        char notice[512];
        std::snprintf(notice, sizeof notice, kConvertedNotice, int(h.version), int(h.dataVersion));
        messages.Message(notice);
    }
    bool complete = true;
    std::vector<DirectoryEntry> read = ReadScenarioDirectory(data, size, h, complete);
    if (!complete) {
        messages.Message("The scenario file is cut short: only " + std::to_string(read.size()) + " of its " +
                         std::to_string(h.entryCount) + " levels are in its directory.");
    }
    count = read.size();
    const bool named = h.applicationDataSize >= kApplicationDataSize;
    LayerScope layer(1);
    SideFileRuns runs;
    runs.Open(SideFilePath(path));
    for (size_t i = 0; i < read.size(); ++i) {
        if (only >= 0 && size_t(only) != i) {
            // Skipped levels still go through Apply, with no level, so the side file's runs stay
            // in step with the directory.
            runs.Apply(nullptr, int(i), report);
            continue;
        }
        auto level = DecodeEntry(data, size, read[i], named, settings, format, sinks.repairs, report);
        runs.Apply(level.get(), int(i), report);
        // The level is destroyed at the end of this pass, so the visitor must not keep a reference
        // to it. A visitor that returns false ends the walk, and error is not set here for that
        // case.
        if (!visit(i, *level, read[i])) return false;
        if (only >= 0) break;
    }
    return true;
}

bool Scenario::Encode(const EditorSettings& settings, const ScenarioSinks& sinks, std::vector<uint8_t>& out,
                      std::string& error) {
    ProgressTracker progress(sinks.progress, 3 * int(levels.size()));
    return EncodeFile(settings, sinks, progress, out, error);
}

bool Scenario::EncodeFile(const EditorSettings& settings, const ScenarioSinks& sinks,
                          ProgressTracker& progress, std::vector<uint8_t>& out, std::string& error) {
    // Filled only at the very end, so a failed encode leaves out empty.
    out.clear();
    if (levels.size() != entries.size()) {
        error = "Internal error: the scenario's levels and directory differ in length.";
        return false;
    }
    if (levels.size() > size_t(std::numeric_limits<int16_t>::max())) {
        error =
            "A scenario can hold at most 32767 levels; this one has " + std::to_string(levels.size()) + ".";
        return false;
    }
    // Every limit is checked before any level is repaired or written, so a
    // refused save leaves the levels and the file as they were.
    for (size_t i = 0; i < levels.size(); ++i)
        if (std::string problem = LevelStorageProblem(*levels[i]); !problem.empty()) {
            error = "Unable to save map #" + std::to_string(i) + " (\"" +
                    GameTextToUtf8(entries[i].LevelName()) + "\"): " + problem;
            return false;
        }
    ReportSink& report = sinks.report ? *sinks.report : Null();
    const int count = int(levels.size());

    // The header describes what we write: 84-byte entries, 16-byte chunk headers.
    header.entryCount = int16_t(count);
    header.applicationDataSize = kApplicationDataSize;
    header.entryHeaderSize = kEntryHeaderSize;
    header.directoryEntryBaseSize = kDirectoryBaseSize;
    header.parentChecksum = 0;
    std::memset(header.reserved + 20, 0, 20);

    progress.Phase("Storing headers...", "main header");
    ByteWriter w;
    w.I16(header.version);
    w.I16(header.dataVersion);
    w.Bytes(header.fileNameText, sizeof header.fileNameText);
    // A placeholder for the checksum. The directory offset after it is also not yet known; both
    // are overwritten once all the levels are in place.
    w.U32(0);
    w.U32(header.directoryOffset);
    w.I16(header.entryCount);
    w.I16(header.applicationDataSize);
    w.I16(header.entryHeaderSize);
    w.I16(header.directoryEntryBaseSize);
    w.U32(header.parentChecksum);
    w.Bytes(header.reserved, 20);
    w.Zeros(kScenarioHeaderSize - w.Size());

    std::vector<uint8_t> bytes = w.Take();
    progress.Phase("Storing Maps...", "");
    for (int i = 0; i < count; ++i) {
        progress.Phase("Storing Maps...", MapLabel(i));
        DirectoryEntry& entry = entries[i];
        Level& level = *levels[i];
        entry.dataOffset = uint32_t(bytes.size());
        // The entry's name and flags win over those in the level, and must be copied before
        // encoding so the two agree in the file.
        CopyEntryToMission(entry, level.missionInfo);
        // The engine finds level n by the entry numbered n: write them 0..n-1.
        DirectoryEntry written = entry;
        written.index = int16_t(i);
        std::vector<uint8_t> chunks;
        std::string levelError;
        // Repairs work on the scenario's own level, not on a copy, so what they change stays after
        // the save.
        if (sinks.repairs) sinks.repairs->BeforeEncode(level, report);
        if (!EncodeLevel(level, written, settings, report, chunks, levelError)) {
            error = "Unable to save map #" + std::to_string(i) + " (\"" + GameTextToUtf8(entry.LevelName()) +
                    "\"): " + levelError;
            return false;
        }
        // Counts the whole directory along with the levels so far, which guarantees that the
        // offsets and lengths cast to 32 bits here fit.
        if (bytes.size() + chunks.size() + size_t(84) * size_t(count) >
            std::numeric_limits<uint32_t>::max()) {
            error = "The scenario would be larger than 4 GiB, which the file format cannot describe.";
            return false;
        }
        entry.dataLength = uint32_t(chunks.size());
        bytes.insert(bytes.end(), chunks.begin(), chunks.end());
        progress.Step();
    }

    progress.Phase("Storing headers...", "");
    header.directoryOffset = uint32_t(bytes.size());
    ByteWriter directory;
    for (int i = 0; i < count; ++i) {
        progress.Phase("Storing headers...", MapLabel(i));
        WriteEntry(directory, entries[i], int16_t(i));
        progress.Step();
    }
    bytes.insert(bytes.end(), directory.Data().begin(), directory.Data().end());
    // The high byte is stored first: an offset of 0x00012345 becomes 00 01 23 45.
    for (int k = 0; k < 4; ++k)
        bytes[kDirectoryOffsetField + k] = uint8_t(header.directoryOffset >> (24 - 8 * k));
    // Comes after the directory offset is filled in, since the sum covers it.
    header.checksum = ScenarioChecksum(bytes.data(), bytes.size());
    for (int k = 0; k < 4; ++k) bytes[kChecksumOffset + k] = uint8_t(header.checksum >> (24 - 8 * k));
    out = std::move(bytes);
    return true;
}

bool Scenario::Save(const std::string& path, const EditorSettings& settings, const ScenarioSinks& sinks,
                    std::string& error) {
    // Three steps for each level: EncodeFile takes two, for the map and its directory entry, and
    // the info loop below takes the third.
    ProgressTracker progress(sinks.progress, 3 * int(levels.size()));
    std::vector<uint8_t> bytes;
    if (!EncodeFile(settings, sinks, progress, bytes, error)) return false;
    std::vector<const Level*> all;
    for (const auto& level : levels) all.push_back(level.get());
    for (size_t i = 0; i < all.size(); ++i) {
        progress.Phase("Storing info...", MapLabel(i));
        progress.Step();
    }
    // Encoded after EncodeFile, whose repairs may have changed the levels, and in the same order
    // as the directory so that positions agree.
    const std::vector<uint8_t> side = EncodeSideFile(all);

    // Both files are complete on the disk before either replaces its old one.
    const std::string sidePath = SideFilePath(path);
    StagedFile scenarioFile, sideFile;
    if (!scenarioFile.Stage(path, bytes.data(), bytes.size(), error)) return false;
    if (!sideFile.Stage(sidePath, side.data(), side.size(), error)) return false;
    // Three tests, since none covers all cases: equal strings catch a path that is its own side
    // file path, equivalent follows links but needs existing files, and the canonical paths
    // compare names not yet on the disk. Nothing has been replaced yet, so returning here keeps
    // the old files.
    std::error_code ec, ea, eb;
    const auto a = std::filesystem::weakly_canonical(scenarioFile.Target(), ea);
    const auto b = std::filesystem::weakly_canonical(sideFile.Target(), eb);
    if (sidePath == path || std::filesystem::equivalent(scenarioFile.Target(), sideFile.Target(), ec) ||
        (!ea && !eb && a == b)) {
        error = "Unable to save \"" + path +
                "\": it would be its own side file; choose a name that does not end in \".m2i\"";
        return false;
    }
    return CommitWithCompanion(scenarioFile, sideFile, error);
}

}  // namespace vask
