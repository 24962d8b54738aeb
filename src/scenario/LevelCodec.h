// One level's run of chunks in a scenario file, decoded into a Level and
// encoded back. Each chunk is a 16-byte header (tag, next offset, length,
// offset) and `length` bytes of big-endian packed records.
//
// Decoding reads the records, builds the in-memory links from the stored
// indexes and settles which of a platform and its polygon names the other. It
// repairs nothing (the open and save pipeline does). It never reads outside the
// bytes it is given and never trusts a count or index from the file: whatever
// can be decoded is kept and every problem becomes a report line.
//
// Encoding derives the stored fields from the links (SavePreparation.h) and writes the chunks in a fixed
// order, with the chunks it does not understand kept byte for byte when "preserve" was on. Encoding the same
// level twice gives the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/EditorSettings.h"
#include "model/Level.h"
#include "model/Reporting.h"
#include "scenario/DirectoryEntry.h"

namespace vask {

inline constexpr size_t kChunkHeaderSize = 16;
// Stored references are signed 16-bit, so no list may hold more elements.
inline constexpr size_t kMaxStoredListSize = 32767;

// Decodes one level entry's data region into `level` (a freshly created
// Level). `data` points at the entry's first chunk header and `size` is the
// number of bytes available for the entry, already clamped to the file.
// New elements take the editor's current layer. Never throws, never reads
// outside [data, data + size). Returns false only when the region holds data
// but not one chunk could be read; problems go to `report` as lines (those a
// desktop editor shows in a message box come with show = true).
bool DecodeLevel(const uint8_t* data, size_t size, const DirectoryEntry& entry, Level& level,
                 const EditorSettings& settings, ReportSink& report);

// How a level's chunks are stored. The oldest files have 12-byte chunk
// headers without the offset field, and the first game's records, which are
// converted to the newer ones as they are read (scenario/OldFormat.h).
struct LevelFormat {
    size_t chunkHeaderSize = kChunkHeaderSize;
    bool firstGameRecords = false;
};
bool DecodeLevel(const uint8_t* data, size_t size, const DirectoryEntry& entry, Level& level,
                 const EditorSettings& settings, ReportSink& report, const LevelFormat& format);

// Prepares the stored fields and writes every chunk into `out` (replacing its contents); the
// container stores out.size() as the entry's data length. The caller copies
// the entry's name and flags into level.missionInfo first. `entry.index` is
// the level number as written (the picture colours record it) and an entry
// whose name extension is the image marker writes no 'Minf', 'plac' or 'MAPS'.
// Returns false with `error` set, and `out` empty, when the level cannot be
// stored: a list above kMaxStoredListSize elements or a terminal too long for
// its 16-bit fields.
// Why the level cannot be stored (a list the engine could not index), or an
// empty string.
std::string LevelStorageProblem(const Level& level);

bool EncodeLevel(Level& level, const DirectoryEntry& entry, const EditorSettings& settings,
                 ReportSink& report, std::vector<uint8_t>& out, std::string& error);

// Chunk headers of a level region, for `vask-cli info`: tag, offset of the
// header within the region and the stored length. Stops at the first header
// that does not fit; a chunk whose body is cut short is listed with its
// stored length and ends the list.
struct ChunkInfo {
    uint32_t tag;
    uint32_t offset;
    uint32_t length;
};
std::vector<ChunkInfo> ListChunks(const uint8_t* data, size_t size,
                                  size_t chunkHeaderSize = kChunkHeaderSize);

// Reads just the level's 'Minf' chunk (its name and flags) without decoding
// the rest; false when the region holds no whole one.
bool ReadMissionInfoOnly(const uint8_t* data, size_t size, size_t chunkHeaderSize, MissionInfo& mission);

}  // namespace vask
