// Reading a Windows bitmap file into a level picture and its colours. Only
// 8-bit uncompressed bitmaps with an information header of 40, 108 or 124
// bytes are taken; every size the file states is checked against the bytes
// there are. The readers work on the file's bytes so they can be driven
// without a file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "model/LevelImage.h"

namespace vask {

class MessageSink;
class Scenario;

namespace bitmap {
inline constexpr const char* kCannotOpen = "Unable to open selected file";
inline constexpr const char* kNotEightBit = "Image must be an 8-bit (256 color) Uncompressed (RGB) bitmap";
inline constexpr const char* kPictureFailed = "Reading of Bitmap failed";
inline constexpr const char* kColoursFailed = "Reading of Bitmap palette failed";
// Files larger than this are not read.
inline constexpr size_t kMaxFileSize = 64u << 20;
inline constexpr const char* kPlayableWarning =
    "The imported picture is marked as a level to play. The game would try to load it and stop, because a "
    "picture has no mission information ('Minf'); keep this file for editing only, or remove the picture "
    "before playing it.";
}  // namespace bitmap

// The picture, top row first, or nothing with the message in `sink`.
std::optional<LevelImage> ReadPicture(std::span<const uint8_t> bytes, MessageSink* sink);
// The colour table (each 8-bit value v stored as v x 257), or nothing.
std::optional<LevelPalette> ReadColours(std::span<const uint8_t> bytes, MessageSink* sink);

// The same, reading the file first ("Unable to open selected file").
std::optional<LevelImage> ReadPicture(const std::string& path, MessageSink* sink);
std::optional<LevelPalette> ReadColours(const std::string& path, MessageSink* sink);

// Reads the bitmap at `path` into a new picture entry at the end of `into`:
// entry number `entryIndex`, named after the file (without its folder, at
// most 63 characters), name extension 11. On failure the messages go to
// `sink` and `into` stays as it was. `playable` tells whether the game would
// offer the entry as a level to play.
bool ReadPictureLevel(const std::string& path, int16_t entryIndex, MessageSink* sink, Scenario& into,
                      bool& playable);

}  // namespace vask
