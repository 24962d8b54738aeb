/*
 * Accumulates what one edit changed as kinds, a growing rectangle and two flags, and tracks
 * whether the link lookup tables still match the level. TouchAt and TouchEverywhere go through
 * Touch, which bumps linkGeneration_ when lines, sides or polygons change. RunningLinkIndex and
 * KeepLinkIndex compare that counter to decide whether the tables are reused, built or dropped.
 */
#include "editing/Edit.h"

#include <algorithm>

#include "editing/LinkIndex.h"
#include "model/Level.h"
#include "model/MapPoint.h"

namespace vask {

bool Change::Touches(const MapRect& area) const {
    return everywhere || (hasBounds && bounds.Intersects(area));
}

void Change::AddRect(const MapRect& rect) {
    if (rect.IsEmpty()) return;
    bounds = hasBounds ? bounds.United(rect) : rect;
    hasBounds = true;
}

void Change::Merge(const Change& other) {
    if (other.Empty() && !other.everywhere && !other.hasBounds) return;
    // Only a record that is still blank takes over the other's level; two different levels leave
    // nullptr, and later merges keep it so.
    if (Empty() && !everywhere && !hasBounds)
        level = other.level;
    else if (level != other.level)
        level = nullptr;
    kinds |= other.kinds;
    linksChanged = linksChanged || other.linksChanged;
    everywhere = everywhere || other.everywhere;
    if (other.hasBounds) AddRect(other.bounds);
}

Edit::Edit(Level& level) : level_(&level) {
    change_.level = level_;
}

Edit::~Edit() = default;

LinkIndex* Edit::RunningLinkIndex() {
    if (linkIndex_ && linkIndex_->InStep(*level_, linkGeneration_)) return linkIndex_.get();
    linkIndex_.reset();
    // KeepLinkIndex has not run since the last bump, so the caller must scan by itself. A new Edit
    // lands here too, since keptGeneration_ starts at a value other than 0.
    if (keptGeneration_ != linkGeneration_) return nullptr;
    linkIndex_ = std::make_unique<LinkIndex>(*level_, linkGeneration_);
    return linkIndex_.get();
}

void Edit::KeepLinkIndex() {
    keptGeneration_ = linkGeneration_;
    if (linkIndex_) linkIndex_->Seal(*level_, linkGeneration_);
}

void Edit::Touch(ChangeKinds kinds, bool links) {
    if (kinds.Bits() & (ChangeKinds(ChangeKind::Lines) | ChangeKind::Sides | ChangeKind::Polygons).Bits())
        ++linkGeneration_;
    change_.kinds |= kinds;
    change_.linksChanged = change_.linksChanged || links;
}

void Edit::TouchRect(const MapRect& rect) {
    change_.AddRect(rect);
}

void Edit::TouchEverywhere(ChangeKinds kinds, bool links) {
    Touch(kinds, links);
    change_.everywhere = true;
}

void Edit::TouchAt(ChangeKinds kinds, const MapElement& element, bool links) {
    Touch(kinds, links);
    bool any = false;
    MapRect r;
    for (const MapPoint* p : element.points) {
        if (!p) continue;
        if (!any) {
            r = {p->x, p->y, p->x, p->y};
            any = true;
            continue;
        }
        r.left = std::min(r.left, p->x);
        r.top = std::min(r.top, p->y);
        r.right = std::max(r.right, p->x);
        r.bottom = std::max(r.bottom, p->y);
    }
    if (any) {
        // A lone point at (10, 20) becomes 10, 20, 11, 21, so AddRect does not drop it as empty.
        // Adding in 64 bits keeps the sum from overflowing before Saturate.
        r.right = MapRect::Saturate(int64_t(r.right) + 1);
        r.bottom = MapRect::Saturate(int64_t(r.bottom) + 1);
        change_.AddRect(r);
    } else
        change_.everywhere = true;
}

const Change& Edit::change() const {
    // Map kinds without a rectangle may lie anywhere.
    const ChangeKinds offMap = ChangeKind::LevelList | ChangeKind::ViewState;
    if (ChangeKinds::FromBits(change_.kinds.Bits() & ~offMap.Bits()).Any() && !change_.hasBounds)
        change_.everywhere = true;
    return change_;
}

void Edit::ClearChange() {
    change_ = Change{};
    change_.level = level_;
}

}  // namespace vask
