// Helpers of the document tests: a level's encoded bytes, and an observer
// that keeps every notice.
#pragma once

#include <cstdint>
#include <vector>

#include "document/Document.h"
#include "model/Level.h"

namespace vask::test {

// The bytes the codec writes for the level, with every repair off, taken
// from a clone so the level itself is not prepared for saving.
std::vector<uint8_t> EncodedBytes(const Level& level);
// The same written from the level itself, which only rewrites the fields the
// codec derives at every save; it does not rely on the clone being right.
std::vector<uint8_t> EncodedInPlace(Level& level);

class RecordingObserver : public DocumentObserver {
public:
    explicit RecordingObserver(Document& d) : document_(d) { document_.AddObserver(this); }
    ~RecordingObserver() override { document_.RemoveObserver(this); }
    void OnChange(const Change& change) override { notices.push_back(change); }
    std::vector<Change> notices;

private:
    Document& document_;
};

}  // namespace vask::test
