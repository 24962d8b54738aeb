// The level model: plain records for everything the file stores, and six
// geometric kinds that add editor-only state (layer, selection, points and
// direct links). Links are non-owning pointers into the owning Level's lists;
// stored index fields are only trusted right after decoding and right before
// encoding. The model never talks to the UI and never touches files.
#pragma once

#include <cstdint>

#include "model/ElementPool.h"
#include "model/PointList.h"
#include "model/Types.h"

namespace vask {

class MapPoint;

// Common base of points, lines, sides, polygons, objects and annotations.
// Each kind gives its list of points room for what it usually lists.
class MapElement {
public:
    MapElement& operator=(const MapElement&) = default;
    virtual ~MapElement() = default;
    VASK_POOLED_ELEMENT

    int32_t layer;         // 0 none, 1..8; kept only in the side file
    int32_t selected = 0;  // non-zero while selected
    int32_t savedSelection = 0;
    ElementKind kind;
    // Scratch of whoever numbers the level's lists (the encoder): the position
    // in its list when last numbered. Trust it only after checking that list.
    int32_t listPosition = -1;
    // A point lists itself, a line its endpoints, a side its line's endpoints,
    // a polygon its vertices, an object or annotation its private location.
    PointList points;

    void SetLayer(int32_t l) { layer = l; }
    void Select() { selected = 1; }
    void Deselect() { selected = 0; }
    bool IsSelected() const { return selected != 0; }
    int VertexCount() const { return int(points.size()); }
    int IndexOfPoint(const MapPoint* p) const;
    // Integer mean of the points, truncating toward zero; false (and nothing
    // set) when there are none or one is missing.
    bool Centroid(int32_t& x, int32_t& y) const;
    void TakeSnapshot() { savedSelection = selected; }
    void MergeSnapshot() { selected = (selected || savedSelection) ? 1 : 0; }
    void ClearSnapshot() { savedSelection = 0; }
    void SetVertexScratch(uint32_t value);

protected:
    template <size_t N>
    MapElement(ElementKind k, PointSlots<N>* room) : layer(initialLayer_), kind(k), points(room) {}
    // Only as part of a copy of the whole element, which is of the same kind
    // and so has its room for points where the original has.
    MapElement(const MapElement& o)
        : layer(o.layer),
          selected(o.selected),
          savedSelection(o.savedSelection),
          kind(o.kind),
          listPosition(o.listPosition),
          points(o.points, PointList::SameRoom{}) {}

private:
    // The layer new elements take (CurrentLayer() and SetCurrentLayer() in
    // DefaultRecords), kept here so that making one reads it in place: a
    // level being read makes tens of thousands.
    static inline int32_t initialLayer_ = 1;
    friend int32_t CurrentLayer();
    friend void SetCurrentLayer(int32_t layer);
};

}  // namespace vask
