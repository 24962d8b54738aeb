#include "editing/GroupModification.h"

#include <limits>

#include "model/DefaultRecords.h"
#include "model/LineSides.h"

namespace vask {

namespace {

constexpr uint16_t kLandscapeBit = 0x0800;
constexpr int16_t kTransferNormal = 0;
constexpr int16_t kTransferLandscape = 9;
constexpr int32_t kCeilingLimit = 32700;
constexpr int32_t kFloorLimit = -32700;

bool FitsInt16(int32_t v) {
    return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}

template <class Fn>
void ForSelectedPolygons(Level& level, Fn fn) {
    LevelGuard::Scope hold(level.Guard());
    for (auto& polygon : level.polygons)
        if (polygon->IsSelected()) fn(*polygon);
}

template <class Fn>
void ForSelectedSides(Level& level, Fn fn) {
    LevelGuard::Scope hold(level.Guard());
    for (auto& side : level.sides)
        if (side->IsSelected()) fn(*side);
}

void SetTexture(SideTexture& surface, int16_t& transferMode, uint16_t texture) {
    surface.texture = texture;
    if (texture & kLandscapeBit)
        transferMode = kTransferLandscape;
    else if (transferMode == kTransferLandscape)
        transferMode = kTransferNormal;
}

// After a floor change: the platform may not start below the floor.
void KeepPlatformAboveFloor(MapPolygon& polygon) {
    if (polygon.type != PolygonPlatform || !polygon.platform) return;
    Platform& platform = *polygon.platform;
    if (platform.minimumHeight < polygon.floorHeight) platform.minimumHeight = polygon.floorHeight;
    if (platform.maximumHeight < polygon.floorHeight) platform.maximumHeight = polygon.ceilingHeight;
}

// After a ceiling change: the platform may not reach above the ceiling.
void KeepPlatformBelowCeiling(MapPolygon& polygon) {
    if (polygon.type != PolygonPlatform || !polygon.platform) return;
    Platform& platform = *polygon.platform;
    if (platform.minimumHeight > polygon.ceilingHeight) platform.minimumHeight = polygon.floorHeight;
    if (platform.maximumHeight > polygon.ceilingHeight) platform.maximumHeight = polygon.ceilingHeight;
}

// Remainder of truncating division: keeps the sign of v.
int16_t Align(int32_t v) {
    return int16_t(v % 1024);
}

}  // namespace

void SetFloorLights(Level& level, int16_t index) {
    ForSelectedPolygons(level, [&](MapPolygon& p) { p.floorLightsource = index; });
}
void SetCeilingLights(Level& level, int16_t index) {
    ForSelectedPolygons(level, [&](MapPolygon& p) { p.ceilingLightsource = index; });
}
void SetPrimaryLights(Level& level, int16_t index) {
    ForSelectedSides(level, [&](MapSide& s) { s.primaryLightsource = index; });
}
void SetSecondaryLights(Level& level, int16_t index) {
    ForSelectedSides(level, [&](MapSide& s) { s.secondaryLightsource = index; });
}
void SetTransparentLights(Level& level, int16_t index) {
    ForSelectedSides(level, [&](MapSide& s) { s.transparentLightsource = index; });
}

void SetFloorTextures(Level& level, uint16_t texture) {
    ForSelectedPolygons(level, [&](MapPolygon& p) { p.floorTexture = texture; });
}
void SetCeilingTextures(Level& level, uint16_t texture) {
    ForSelectedPolygons(level, [&](MapPolygon& p) { p.ceilingTexture = texture; });
}
void SetMedia(Level& level, int16_t index) {
    ForSelectedPolygons(level, [&](MapPolygon& p) { p.media = index; });
}
void SetMediaLights(Level& level, int16_t index) {
    ForSelectedPolygons(level, [&](MapPolygon& p) { p.mediaLightsource = index; });
}

void SetPrimaryTextures(Level& level, uint16_t texture) {
    ForSelectedSides(level, [&](MapSide& s) { SetTexture(s.primary, s.primaryTransferMode, texture); });
}
void SetSecondaryTextures(Level& level, uint16_t texture) {
    ForSelectedSides(level, [&](MapSide& s) { SetTexture(s.secondary, s.secondaryTransferMode, texture); });
}
void SetTransparentTextures(Level& level, uint16_t texture) {
    ForSelectedSides(level,
                     [&](MapSide& s) { SetTexture(s.transparent, s.transparentTransferMode, texture); });
}

void SetFloorHeights(Level& level, int16_t height) {
    ForSelectedPolygons(level, [&](MapPolygon& p) {
        p.floorHeight = height;
        KeepPlatformAboveFloor(p);
        UpdatePolygonSides(level, p, true);
    });
}

void SetCeilingHeights(Level& level, int16_t height) {
    ForSelectedPolygons(level, [&](MapPolygon& p) {
        p.ceilingHeight = height;
        KeepPlatformBelowCeiling(p);
        UpdatePolygonSides(level, p, true);
    });
}

void AdjustFloors(Level& level, int32_t delta) {
    ForSelectedPolygons(level, [&](MapPolygon& p) {
        const int32_t floor = int32_t(p.floorHeight) + delta;
        if (floor <= kFloorLimit || !FitsInt16(floor)) return;
        p.floorHeight = int16_t(floor);
        KeepPlatformAboveFloor(p);
        UpdatePolygonSides(level, p, true);
    });
}

void AdjustCeilings(Level& level, int32_t delta) {
    ForSelectedPolygons(level, [&](MapPolygon& p) {
        const int32_t ceiling = int32_t(p.ceilingHeight) + delta;
        if (ceiling >= kCeilingLimit || !FitsInt16(ceiling)) return;
        p.ceilingHeight = int16_t(ceiling);
        KeepPlatformBelowCeiling(p);
        UpdatePolygonSides(level, p, true);
    });
}

void AlignSides(Level& level, int32_t offset) {
    ForSelectedSides(level, [&](MapSide& s) {
        if (!s.polygon || s.IsControlPanel()) return;
        if (s.type == SideLow && s.line) {
            s.primary.y = Align(offset - s.line->highestAdjacentFloor);
            return;
        }
        s.primary.y = Align(offset - s.polygon->ceilingHeight);
        if (s.line) s.secondary.y = Align(offset - s.line->highestAdjacentFloor);
    });
}

std::string RunHeightCommand(Level& level, HeightCommand command) {
    LevelGuard::Scope hold(level.Guard());
    switch (command) {
        case HeightCommand::RaiseCeiling: AdjustCeilings(level, 128); return "Raised Selected Ceilings";
        case HeightCommand::RaiseFloor: AdjustFloors(level, 128); return "Raised Selected Floors";
        case HeightCommand::RaisePolygon:
            AdjustCeilings(level, 128);
            AdjustFloors(level, 128);
            return "Raised Selected Ceilings and Floors";
        case HeightCommand::LowerFloor: AdjustFloors(level, -128); return "Lowered Selected Floors";
        case HeightCommand::LowerCeiling: AdjustCeilings(level, -128); return "Lowered Selected Ceilings";
        case HeightCommand::LowerPolygon:
            AdjustCeilings(level, -128);
            AdjustFloors(level, -128);
            return "Lowered Selected Ceilings and Floors";
    }
    return {};
}

void ApplyLightAssignment(Level& level, const LightAssignment& a) {
    LevelGuard::Scope hold(level.Guard());
    if (a.floor) SetFloorLights(level, a.index);
    if (a.ceiling) SetCeilingLights(level, a.index);
    if (a.primary) SetPrimaryLights(level, a.index);
    if (a.secondary) SetSecondaryLights(level, a.index);
    if (a.transparent) SetTransparentLights(level, a.index);
}

GroupChanges InitialGroupChanges() {
    const DefaultRecords& d = Defaults();
    GroupChanges c;
    c.floorTexture = d.polygon.floorTexture;
    c.ceilingTexture = d.polygon.ceilingTexture;
    c.floorHeight = d.polygon.floorHeight;
    c.ceilingHeight = d.polygon.ceilingHeight;
    c.primaryTexture = d.side.primary.texture;
    c.secondaryTexture = d.side.secondary.texture;
    c.transparentTexture = d.side.transparent.texture;
    return c;
}

void ApplyGroupChanges(Level& level, const GroupChanges& c) {
    LevelGuard::Scope hold(level.Guard());
    if (c.setFloorHeight) SetFloorHeights(level, c.floorHeight);
    if (c.setCeilingHeight) SetCeilingHeights(level, c.ceilingHeight);
    if (c.setFloorTexture) SetFloorTextures(level, c.floorTexture);
    if (c.setCeilingTexture) SetCeilingTextures(level, c.ceilingTexture);
    if (c.setPrimaryTexture) SetPrimaryTextures(level, c.primaryTexture);
    if (c.setSecondaryTexture) SetSecondaryTextures(level, c.secondaryTexture);
    if (c.setTransparentTexture) SetTransparentTextures(level, c.transparentTexture);
    if (c.setMedia) SetMedia(level, c.media);
    if (c.setMediaLight) SetMediaLights(level, c.mediaLight);
    if (c.alignSides) AlignSides(level, c.alignmentOffset);
}

}  // namespace vask
