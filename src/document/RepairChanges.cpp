/*
 * Measures a repair by flattening each side, line and polygon into a row of integers before it and
 * again after it, then counting the slots that differ. The snapshot stamps each element's
 * listPosition with its index and stores rows, types and flags under that index, holding no
 * pointers into the level. Compare reads the stamps back to pair a surviving element with its old
 * row, so the pairing holds even when the repair has reordered or freed elements.
 */
#include "document/RepairChanges.h"

#include "model/Level.h"
#include "model/RecordFields.h"

namespace vask {

namespace {

// Which element a link names, as a number stable across the repair: its
// position before it (-1 for one made since, -2 for none).
int64_t LinkId(const MapElement* element) {
    return element ? element->listPosition : -2;
}

// Every stored field of the record but `skip`, then its links.
template <class R>
void AddFields(const R& record, const char* skip, std::vector<int64_t>& out) {
    for (const auto& f : fields::FieldsOf<R>()) {
        if (f.name == skip) continue;
        // Each array entry takes a slot of its own, so two changed entries of one field count as
        // two differences.
        for (size_t i = 0; i < f.count; ++i) out.push_back(f.Get(record, i));
    }
}

std::vector<int64_t> Values(const MapSide& side) {
    std::vector<int64_t> v;
    // The type stays out of the row because Compare counts it in sidesRetyped; kept here, a
    // retyped side would count in otherFields as well.
    AddFields(side, "type", v);
    v.push_back(LinkId(side.polygon));
    v.push_back(LinkId(side.line));
    return v;
}

std::vector<int64_t> Values(const MapLine& line) {
    std::vector<int64_t> v;
    AddFields(line, "flags", v);
    for (const MapElement* link :
         {static_cast<const MapElement*>(line.cwPolygon), static_cast<const MapElement*>(line.ccwPolygon),
          static_cast<const MapElement*>(line.cwSide), static_cast<const MapElement*>(line.ccwSide)})
        v.push_back(LinkId(link));
    return v;
}

std::vector<int64_t> Values(const MapPolygon& polygon) {
    std::vector<int64_t> v;
    AddFields(polygon, "", v);
    // Every slot is recorded, not just those in use, so rows keep one length and line up even when
    // the vertex count changes.
    for (int k = 0; k < kMaxPolygonVertices; ++k) {
        v.push_back(LinkId(polygon.lines[k]));
        v.push_back(LinkId(polygon.sides[k]));
    }
    return v;
}

// Rows {5, -2, 7} and {5, 3, 7} give 1, for a link that was none and now names element 3.
int Differences(const std::vector<int64_t>& a, const std::vector<int64_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

// The element's position before the repair, or -1 when it is new.
template <class E>
int Before(const E& element, size_t count) {
    const int32_t p = element.listPosition;
    return p >= 0 && size_t(p) < count ? p : -1;
}

template <class E>
void Number(std::vector<std::unique_ptr<E>>& list) {
    for (size_t i = 0; i < list.size(); ++i) list[i]->listPosition = int32_t(i);
}

}  // namespace

bool RepairChanges::Any() const {
    return sidesRemoved || sidesAdded || sidesRetyped || lineFlagsChanged || otherFields;
}

RepairChanges& RepairChanges::operator+=(const RepairChanges& o) {
    sidesRemoved += o.sidesRemoved;
    sidesAdded += o.sidesAdded;
    sidesRetyped += o.sidesRetyped;
    lineFlagsChanged += o.lineFlagsChanged;
    otherFields += o.otherFields;
    return *this;
}

std::string RepairChanges::Describe() const {
    if (!Any()) return "nothing changed";
    return std::to_string(sidesRemoved) + " sides removed, " + std::to_string(sidesAdded) + " added, " +
           std::to_string(sidesRetyped) + " retyped; flags of " + std::to_string(lineFlagsChanged) +
           " lines; " + std::to_string(otherFields) + " other fields changed";
}

RepairSnapshot::RepairSnapshot(Level& level) {
    // Numbered first: links are recorded by the position of what they name.
    Number(level.sides);
    Number(level.lines);
    Number(level.polygons);
    for (const auto& side : level.sides) {
        sideTypes_.push_back(side->type);
        sides_.push_back(Values(*side));
    }
    for (const auto& line : level.lines) {
        lineFlags_.push_back(line->flags);
        lines_.push_back(Values(*line));
    }
    for (const auto& polygon : level.polygons) polygons_.push_back(Values(*polygon));
}

RepairChanges RepairSnapshot::Compare(const Level& level) const {
    RepairChanges c;
    std::vector<bool> kept(sides_.size(), false);
    for (const auto& side : level.sides) {
        const int p = Before(*side, sides_.size());
        // A position can be claimed once; a second side with the same stamp counts as added. With
        // four sides before and stamps 0, 2, 2 after, one side is added and positions 1 and 3
        // count as removed.
        if (p < 0 || kept[size_t(p)]) {
            ++c.sidesAdded;
            continue;
        }
        kept[size_t(p)] = true;
        if (side->type != sideTypes_[size_t(p)]) ++c.sidesRetyped;
        c.otherFields += Differences(Values(*side), sides_[size_t(p)]);
    }
    for (bool k : kept) c.sidesRemoved += !k;
    for (const auto& line : level.lines) {
        const int p = Before(*line, lines_.size());
        // Lines and polygons have no counters for added or removed ones, so a new one is passed
        // over and a vanished one is not counted itself.
        if (p < 0) continue;
        if (line->flags != lineFlags_[size_t(p)]) ++c.lineFlagsChanged;
        c.otherFields += Differences(Values(*line), lines_[size_t(p)]);
    }
    for (const auto& polygon : level.polygons) {
        const int p = Before(*polygon, polygons_.size());
        if (p >= 0) c.otherFields += Differences(Values(*polygon), polygons_[size_t(p)]);
    }
    return c;
}

}  // namespace vask
