// Whole-file reads and writes for the editor's files. A write goes to a
// temporary file in the target's folder, is flushed to the disk and only then
// renamed over the target, so a reader (or a crash) sees either the old file
// or the complete new one, never a mix and never stale bytes of a longer
// older file. A failed write leaves the old file untouched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vask {

// Replaces (or creates) `path` with the bytes. An existing file keeps its
// permission bits; a symbolic link keeps pointing at the file it names, which
// is the one replaced. On failure returns false with a message for the user.
bool WriteFileSafely(const std::string& path, const uint8_t* data, size_t size, std::string& error);
inline bool WriteFileSafely(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    return WriteFileSafely(path, bytes.data(), bytes.size(), error);
}

// Reads a regular file of at most `maxSize` bytes.
bool ReadWholeFile(const std::string& path, size_t maxSize, std::vector<uint8_t>& out, std::string& error);

}  // namespace vask
