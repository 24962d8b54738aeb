/*
 * Turns the layers and view state of levels into 8-byte records and applies such records back to
 * levels. No record names its level: a run belongs to the level at the same place in the
 * directory, so runs must be taken strictly in order, one per position, even for levels that were
 * not loaded. Both ways of reading end in ApplySideFileRun, and once it returns false no further
 * run is tried. Writing encodes everything in memory before WriteFileSafely gets the bytes.
 */
#include "scenario/SideFile.h"

#include <filesystem>
#include <istream>
#include <streambuf>

#include "scenario/ByteReader.h"
#include "scenario/SafeFile.h"

namespace vask {

namespace {

// The highest layer taken from a record: 8 is applied, 9 is reported and dropped.
constexpr int kMaxLayer = 8;

struct Record {
    uint16_t kind = 0;
    uint16_t index = 0;
    uint16_t value = 0;
};

// A partial record counts as the end of the stream: of 20 bytes, two records are read and the last
// 4 bytes are dropped.
bool ReadRecord(std::istream& in, Record& r) {
    uint8_t raw[8];
    if (!in.read(reinterpret_cast<char*>(raw), sizeof raw)) return false;
    ByteReader reader(raw, sizeof raw, Endian::Little);
    r.kind = reader.U16();
    r.index = reader.U16();
    reader.U16();  // reserved
    r.value = reader.U16();
    return true;
}

void WriteRecord(ByteWriter& w, uint16_t kind, uint16_t index, uint16_t value) {
    w.U16(kind);
    w.U16(index);
    w.U16(0);
    w.U16(value);
}

// The index is the element's place in its list, so layers 1, 3, 1, 2 give just the records (index
// 1, value 3) and (index 3, value 2). Reading leaves unnamed elements alone and so relies on 1
// being their layer already.
template <class List>
void WriteLayers(ByteWriter& w, uint16_t kind, const List& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->layer != 1) WriteRecord(w, kind, uint16_t(i), uint16_t(list[i]->layer));
    }
}

// Null for an index past the end of its list or an unknown kind; the caller then passes over the
// record without a report line. The level keeps ownership of the element.
MapElement* ElementFor(Level& level, uint16_t kind, uint16_t index) {
    auto pick = [index](auto& list) -> MapElement* {
        return index < list.size() ? list[index].get() : nullptr;
    };
    switch (kind) {
        case SideFileKind::Point: return pick(level.points);
        case SideFileKind::Line: return pick(level.lines);
        case SideFileKind::Side: return pick(level.sides);
        case SideFileKind::Polygon: return pick(level.polygons);
        case SideFileKind::Object: return pick(level.objects);
        case SideFileKind::Annotation: return pick(level.annotations);
        default: return nullptr;
    }
}

// The names are indexed by the SideFileKind values 0 to 6, so the two must keep the same order.
const char* KindName(uint16_t kind) {
    static const char* const kNames[] = {"", "point", "line", "side", "polygon", "object", "annotation"};
    return kind < 7 ? kNames[kind] : "element";
}

// Any view record sets viewStored, even one whose value is then refused.
void ApplyView(Level& level, const Record& r, int position, ReportSink& report) {
    const std::string where = " for map #" + std::to_string(position) + " in the side file";
    level.viewStored = true;
    switch (r.index) {
        case SideFileView::GridSpacing:
            // A spacing of 0 would stall the grid commands and divide by zero when snapping.
            if (r.value == 0) {
                report.ReportLine("Ignored grid spacing 0" + where, false);
            } else {
                level.gridSpacing = r.value;
            }
            break;
        // Origins are signed but travel as unsigned 16 bits: -5 is written as 65531, and this cast
        // brings back -5.
        case SideFileView::OriginX: level.viewOriginX = int16_t(r.value); break;
        case SideFileView::OriginY: level.viewOriginY = int16_t(r.value); break;
        case SideFileView::Scale:
            if (int16_t(r.value) <= 0) {
                report.ReportLine("Ignored view scale " + std::to_string(int16_t(r.value)) + where, false);
            } else {
                level.viewScale = int16_t(r.value);
            }
            break;
        default: break;
    }
}

}  // namespace

std::string SideFilePath(const std::string& scenarioPath) {
    std::filesystem::path p(scenarioPath);
    std::string name = p.filename().string();
    // Just the last extension is replaced: "a.b.sce2" gives "a.b.m2i", while ".sce2" gives
    // ".sce2.m2i".
    size_t dot = name.rfind('.');
    // A leading dot starts a hidden name, not an extension.
    if (dot == std::string::npos || dot == 0) {
        name += ".m2i";
    } else {
        name = name.substr(0, dot) + ".m2i";
    }
    return (p.parent_path() / name).string();
}

std::vector<uint8_t> EncodeSideFile(const std::vector<const Level*>& levels) {
    ByteWriter w(Endian::Little);
    for (const Level* level : levels) {
        WriteLayers(w, SideFileKind::Point, level->points);
        WriteLayers(w, SideFileKind::Line, level->lines);
        WriteLayers(w, SideFileKind::Side, level->sides);
        WriteLayers(w, SideFileKind::Polygon, level->polygons);
        WriteLayers(w, SideFileKind::Object, level->objects);
        WriteLayers(w, SideFileKind::Annotation, level->annotations);
        // Written whatever their values, so a level with everything on layer 1 still has a run of
        // five records, 40 bytes, and holds its place in the order.
        WriteRecord(w, SideFileKind::View, SideFileView::GridSpacing, uint16_t(level->gridSpacing));
        WriteRecord(w, SideFileKind::View, SideFileView::OriginX, uint16_t(level->viewOriginX));
        WriteRecord(w, SideFileKind::View, SideFileView::OriginY, uint16_t(level->viewOriginY));
        WriteRecord(w, SideFileKind::View, SideFileView::Scale, uint16_t(int32_t(level->viewScale)));
        WriteRecord(w, SideFileKind::End, 0, 0);
    }
    return w.Take();
}

// True only when the run's End record was reached. When the stream stops earlier, the records
// already read stay applied.
bool ApplySideFileRun(std::istream& in, Level* level, int position, ReportSink& report) {
    Record r;
    while (ReadRecord(in, r)) {
        if (r.kind == SideFileKind::End) return true;
        if (!level) continue;  // a level left out of the load: skip its run
        if (r.kind == SideFileKind::View) {
            ApplyView(*level, r, position, report);
        } else if (MapElement* element = ElementFor(*level, r.kind, r.index)) {
            if (r.value > kMaxLayer) {
                report.ReportLine("Ignored layer " + std::to_string(r.value) + " of " + KindName(r.kind) +
                                      " " + std::to_string(r.index) + " for map #" +
                                      std::to_string(position) + " in the side file",
                                  false);
            } else {
                element->layer = r.value;
            }
        }
    }
    return false;
}

void ApplySideFile(std::istream& in, const std::vector<Level*>& byPosition, ReportSink& report,
                   const SideFileStep& step) {
    bool readable = true;
    for (size_t position = 0; position < byPosition.size(); ++position) {
        if (step) step(int(position));
        // After the stream has run out, the remaining positions still get their step call but read
        // nothing.
        if (readable) readable = ApplySideFileRun(in, byPosition[position], int(position), report);
    }
}

// The stream reads straight out of `bytes`, so fill that first, then call Start, and do not resize
// it afterwards: setg keeps raw pointers into it.
struct SideFileRuns::Stream : std::streambuf {
    std::vector<uint8_t> bytes;
    std::istream in{this};
    bool readable = true;
    // Reads the bytes in place, without a copy.
    void Start() {
        char* p = reinterpret_cast<char*>(bytes.data());
        setg(p, p, p + bytes.size());
    }
};

// Defined here because unique_ptr needs the complete Stream type to destroy it, and the header
// only declares it.
SideFileRuns::SideFileRuns() = default;
SideFileRuns::~SideFileRuns() = default;

bool SideFileRuns::Open(const std::string& path) {
    auto stream = std::make_unique<Stream>();
    std::string error;
    // The error text is dropped because a scenario without a side file is normal. A failed open
    // also discards the stream of an earlier one.
    if (!ReadWholeFile(path, kMaxSideFileSize, stream->bytes, error)) {
        stream_.reset();
        return false;
    }
    stream->Start();
    stream_ = std::move(stream);
    return true;
}

// Call this once for each directory position, with null for a level left out; a skipped call would
// give the next level this one's run.
void SideFileRuns::Apply(Level* level, int position, ReportSink& report) {
    if (stream_ && stream_->readable)
        stream_->readable = ApplySideFileRun(stream_->in, level, position, report);
}

// True means the file was read, not that it held a run for each position.
bool ReadSideFile(const std::string& path, const std::vector<Level*>& byPosition, ReportSink& report,
                  const SideFileStep& step) {
    SideFileRuns runs;
    if (!runs.Open(path)) return false;
    for (size_t position = 0; position < byPosition.size(); ++position) {
        if (step) step(int(position));
        runs.Apply(byPosition[position], int(position), report);
    }
    return true;
}

bool WriteSideFile(const std::string& path, const std::vector<const Level*>& levels, std::string& error,
                   const SideFileStep& step) {
    if (step) {
        // All steps are reported before the encoding and the write begin.
        for (size_t i = 0; i < levels.size(); ++i) step(int(i));
    }
    return WriteFileSafely(path, EncodeSideFile(levels), error);
}

}  // namespace vask
