// Builds small levels in code, linked the way the editor links them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/EditorSettings.h"
#include "model/Level.h"
#include "model/Reporting.h"
#include "scenario/DirectoryEntry.h"

namespace vask::testing {

class LevelBuilder {
public:
    explicit LevelBuilder(Level& level) : level_(level) {}

    MapPoint* Point(int32_t x, int32_t y);
    // A polygon through the given points in order (clockwise on screen, y
    // down). Lines between consecutive points are created or, when the
    // neighbouring polygon already made one, shared; then every line of the
    // polygon gets its sides from the heights.
    MapPolygon* Polygon(std::initializer_list<MapPoint*> points, int16_t floor = 0, int16_t ceiling = 1024);
    // An axis-aligned square room with its top-left corner at (x, y).
    MapPolygon* Square(int32_t x, int32_t y, int32_t size, int16_t floor = 0, int16_t ceiling = 1024);
    MapLine* LineBetween(const MapPoint* a, const MapPoint* b) const;
    // Re-runs the side rule on every polygon (after heights changed).
    void UpdateSides();

private:
    MapPoint* PointAt(int32_t x, int32_t y);
    Level& level_;
};

// Settings with every load and save repair off, so a round trip shows only
// what the codec itself does.
EditorSettings PlainSettings();

// Encodes, failing the test on error, and returns the bytes.
std::vector<uint8_t> Encode(Level& level, const EditorSettings& settings = PlainSettings(),
                            const DirectoryEntry& entry = DirectoryEntry());
// Decodes into `level`, failing the test when nothing could be decoded.
void Decode(const std::vector<uint8_t>& bytes, Level& level, const EditorSettings& settings = PlainSettings(),
            ReportSink* report = nullptr);

// A chunk with its 16-byte header, for assembling level regions by hand.
std::vector<uint8_t> Chunk(const char (&tag)[5], const std::vector<uint8_t>& body);
std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts);
// Big-endian 16-bit values as bytes.
std::vector<uint8_t> Words(std::initializer_list<int> values);

// One level of a corpus scenario file: its chunk region found through the
// directory (entries of base size + application data size).
struct CorpusLevel {
    std::string file;
    int position = 0;
    std::vector<uint8_t> region;
};
std::vector<CorpusLevel> CorpusLevels();

}  // namespace vask::testing
