// "Import &Bitmap (.bmp)...": a Windows bitmap becomes a new picture entry of
// the scenario, one undo step, and the current level.
#pragma once

#include <string>

namespace vask {

class Document;
class MessageSink;

// Reads the bitmap at `path` and appends it as a picture entry named after
// the file (without its folder, at most 63 characters). On failure the
// messages go to `sink` and the scenario stays as it was.
bool ImportBitmap(Document& document, const std::string& path, MessageSink* sink);

}  // namespace vask
