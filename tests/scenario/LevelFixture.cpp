/*
 * Builds linked levels for tests and carries them through the codec as bytes. Squares reuse points
 * and lines already in the level, so neighbouring rooms share an edge, and a polygon's sides are
 * worked out once its lines are linked. Encode and Decode keep the repair policy on the level's
 * side of the codec: before writing and after reading. The byte helpers assemble chunk regions by
 * hand, while CorpusLevels cuts regions out of corpus files.
 */
#include "scenario/LevelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "TempDir.h"
#include "common/Corpus.h"
#include "common/Settings.h"
#include "document/ScenarioFiles.h"
#include "model/DefaultRecords.h"
#include "model/LineSides.h"
#include "scenario/ByteReader.h"
#include "scenario/LevelCodec.h"

namespace vask::testing {

// Adds a point even when one already lies at (x, y); PointAt is the variant that reuses it.
MapPoint* LevelBuilder::Point(int32_t x, int32_t y) {
    return level_.Add(std::make_unique<MapPoint>(x, y));
}

MapPoint* LevelBuilder::PointAt(int32_t x, int32_t y) {
    for (auto& p : level_.points)
        if (p->x == x && p->y == y) return p.get();
    return Point(x, y);
}

MapLine* LevelBuilder::LineBetween(const MapPoint* a, const MapPoint* b) const {
    for (auto& l : level_.lines)
        if ((l->Start() == a && l->End() == b) || (l->Start() == b && l->End() == a)) return l.get();
    return nullptr;
}

MapPolygon* LevelBuilder::Polygon(std::initializer_list<MapPoint*> points, int16_t floor, int16_t ceiling) {
    auto created = NewFromDefault<MapPolygon>();
    created->floorHeight = floor;
    created->ceilingHeight = ceiling;
    created->points.assign(points.begin(), points.end());
    MapPolygon* poly = level_.Add(std::move(created));
    const size_t n = poly->points.size();
    for (size_t k = 0; k < n; ++k) {
        MapPoint* a = poly->points[k];
        MapPoint* b = poly->points[(k + 1) % n];
        MapLine* line = LineBetween(a, b);
        if (!line) {
            auto l = NewFromDefault<MapLine>();
            l->points = {a, b};
            line = level_.Add(std::move(l));
        }
        // The polygon that walks the line from start to end takes its clockwise face. After
        // Square(0, 0, 1024), Square(1024, 0, 1024) walks the shared line back from (1024, 1024)
        // to (1024, 0) and takes the other face.
        if (line->Start() == a)
            line->cwPolygon = poly;
        else
            line->ccwPolygon = poly;
        poly->lines[k] = line;
    }
    UpdatePolygonSides(level_, *poly);
    return poly;
}

MapPolygon* LevelBuilder::Square(int32_t x, int32_t y, int32_t size, int16_t floor, int16_t ceiling) {
    // A braced list is evaluated left to right, so new points join the level in corner order.
    return Polygon({PointAt(x, y), PointAt(x + size, y), PointAt(x + size, y + size), PointAt(x, y + size)},
                   floor, ceiling);
}

void LevelBuilder::UpdateSides() {
    for (auto& p : level_.polygons) UpdatePolygonSides(level_, *p);
}

EditorSettings PlainSettings() {
    EditorSettings s = test::RepairsOff();
    s.preserve = 1;
    s.epnt = 0;
    return s;
}

std::vector<uint8_t> Encode(Level& level, const EditorSettings& settings, const DirectoryEntry& entry) {
    std::vector<uint8_t> out;
    std::string error;
    NullSink sink;
    RepairPolicy(settings).BeforeEncode(level, sink);
    // A failed expectation does not end the test, so the caller still gets whatever `out` holds.
    EXPECT_TRUE(EncodeLevel(level, entry, settings, sink, out, error)) << error;
    return out;
}

void Decode(const std::vector<uint8_t>& bytes, Level& level, const EditorSettings& settings,
            ReportSink* report) {
    NullSink sink;
    EXPECT_TRUE(
        DecodeLevel(bytes.data(), bytes.size(), DirectoryEntry(), level, settings, report ? *report : sink));
    RepairPolicy(settings).AfterDecode(level, report ? *report : sink);
}

std::vector<uint8_t> Chunk(const char (&tag)[5], const std::vector<uint8_t>& body) {
    ByteWriter w;
    w.U32(MakeTag(tag));
    w.U32(0);
    // The length counts the body alone: a 6-byte body gives a 22-byte chunk with 6 here.
    w.U32(uint32_t(body.size()));
    w.U32(0);
    w.Bytes(body);
    return w.Take();
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<uint8_t> Words(std::initializer_list<int> values) {
    ByteWriter w;
    // The cast wraps, so -1 and 65535 both become FF FF.
    for (int v : values) w.U16(uint16_t(v));
    return w.Take();
}

std::vector<CorpusLevel> CorpusLevels() {
    std::vector<CorpusLevel> levels;
    for (const auto& f : test::CorpusFiles()) {
        std::vector<uint8_t> bytes = test::ReadBytes(f);
        ByteReader r(bytes.data(), bytes.size());
        if (r.I16() < 2) continue;  // the oldest format has other layouts
        r.Seek(72);
        uint32_t directory = r.U32();
        int16_t count = r.I16();
        int16_t appData = r.I16();
        r.Skip(2);
        int16_t base = r.I16();
        for (int i = 0; i < count; ++i) {
            r.Seek(directory + size_t(base + appData) * size_t(i));
            uint32_t offset = r.U32();
            uint32_t length = r.U32();
            if (r.Failed() || offset > bytes.size()) continue;
            // A region that runs past the end of the file is cut there instead of being dropped.
            length = uint32_t(std::min<size_t>(length, bytes.size() - offset));
            // The position is the directory index, so it keeps its gaps when an entry was skipped.
            levels.push_back({test::FileName(f), i,
                              std::vector<uint8_t>(bytes.begin() + offset, bytes.begin() + offset + length)});
        }
    }
    return levels;
}

}  // namespace vask::testing
