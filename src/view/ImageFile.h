// Writing the pictures vask makes (rendered levels, texture sheets) as PNG
// files through the same safe save as the scenarios: a failed write leaves
// the old file whole and no truncated picture behind.
#pragma once

#include <QImage>
#include <string>

namespace vask {

// Writes `image` as a PNG to `path` (the system's bytes, not necessarily
// UTF-8). False with a message for the user.
bool SaveImageFile(const QImage& image, const std::string& path, std::string& error);

}  // namespace vask
