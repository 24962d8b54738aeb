/*
 * Applies one change to the selected polygons or sides of a level. Changes run through
 * ForSelectedPolygons or ForSelectedSides, which walk the list, touch each selected record and
 * then call a small function on it. Plain fields are written through the field table by
 * SetOnSelected, side textures also adjust the transfer mode, and heights follow a fixed sequence
 * of new height, platform range and wall update. RunHeightCommand, ApplyLightAssignment and
 * ApplyGroupChanges combine these setters under an outer guard scope while the setters open their
 * own, so scopes have to nest.
 */
#include "editing/GroupModification.h"

#include <limits>
#include <type_traits>

#include "model/DefaultRecords.h"
#include "model/LineSides.h"
#include "model/RecordFields.h"
#include "model/TextureCollections.h"

namespace vask {

namespace {

constexpr uint16_t kLandscapeBit = 0x0800;
constexpr int16_t kTransferNormal = 0;
constexpr int16_t kTransferLandscape = 9;
// Exclusive bounds, tested by the Adjust functions; the Set functions write the height they are
// given.
constexpr int32_t kCeilingLimit = 32700;
constexpr int32_t kFloorLimit = -32700;

// Takes int32_t so that the sum of a height and a delta can be tested before it is narrowed.
bool FitsInt16(int32_t v) {
    return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}

// Heights rebuild the polygon's walls; other fields only change the polygon.
constexpr ChangeKinds kHeightKinds =
    ChangeKind::Polygons | ChangeKind::Lines | ChangeKind::Sides | ChangeKind::Platforms;

// fn runs after the touch, so a polygon that fn decides to leave alone has still been touched. fn
// must not add or remove polygons, which would disturb the list being walked.
template <class Fn>
void ForSelectedPolygons(Edit& edit, ChangeKinds kinds, Fn fn) {
    Level& level = edit.level();
    LevelGuard::Scope hold(level.Guard());
    // True for the height kinds; plain field writes pass ChangeKind::Polygons alone and get false.
    const bool links = kinds.Has(ChangeKind::Sides);
    for (auto& polygon : level.polygons)
        if (polygon->IsSelected()) {
            edit.TouchAt(kinds, *polygon, links);
            fn(*polygon);
        }
}

// The side counterpart: fn may change the side it is given but must not add or remove sides during
// the walk.
template <class Fn>
void ForSelectedSides(Edit& edit, Fn fn) {
    Level& level = edit.level();
    LevelGuard::Scope hold(level.Guard());
    for (auto& side : level.sides)
        if (side->IsSelected()) {
            edit.TouchAt(ChangeKind::Sides, *side);
            fn(*side);
        }
}

// transferMode must be the mode that belongs to `surface`. Texture 0x0812 has the landscape bit
// and sets mode 9 over whatever was there. 0x0012 afterwards turns the 9 into 0, while another
// mode, say 4, would be kept.
void SetTexture(SideTexture& surface, int16_t& transferMode, uint16_t texture) {
    surface.texture = texture;
    // No texture (0xFFFF) has every bit set but is no landscape.
    if (texture != 0xFFFF && (texture & kLandscapeBit))
        transferMode = kTransferLandscape;
    else if (transferMode == kTransferLandscape)
        transferMode = kTransferNormal;
}

// After a floor change: the platform may not start below the floor.
void KeepPlatformAboveFloor(MapPolygon& polygon) {
    // Needs the new floor already stored. An end of the range that falls below it goes back to its
    // own limit, minimum to the floor and maximum to the ceiling, so the platform keeps some
    // travel. With floor 512 and ceiling 1024, a range of 0 to 256 becomes 512 to 1024, and 0 to
    // 768 becomes 512 to 768.
    if (polygon.type != PolygonPlatform || !polygon.platform) return;
    Platform& platform = *polygon.platform;
    if (platform.minimumHeight < polygon.floorHeight) platform.minimumHeight = polygon.floorHeight;
    if (platform.maximumHeight < polygon.floorHeight) platform.maximumHeight = polygon.ceilingHeight;
}

// After a ceiling change: the platform may not reach above the ceiling.
void KeepPlatformBelowCeiling(MapPolygon& polygon) {
    // The mirror case, run once the new ceiling is stored. With floor 0 and the ceiling lowered to
    // 512, a range of 768 to 1024 becomes 0 to 512, and 256 to 1024 becomes 256 to 512.
    if (polygon.type != PolygonPlatform || !polygon.platform) return;
    Platform& platform = *polygon.platform;
    if (platform.minimumHeight > polygon.ceilingHeight) platform.minimumHeight = polygon.floorHeight;
    if (platform.maximumHeight > polygon.ceilingHeight) platform.maximumHeight = polygon.ceilingHeight;
}

// Writes one stored field, named by its member in the record's field table,
// on every selected polygon or side.
template <auto M>
void SetOnSelected(Edit& edit, int64_t value) {
    // The member pointer picks the table entry and, through its record type, the list to walk, so
    // a side field cannot be paired with polygons. The 64-bit value keeps an index of -1 distinct
    // from a texture of 0xFFFF, which arrives as 65535.
    const auto& field = fields::FieldFor<M>();
    using R = typename fields::MemberTraits<decltype(M)>::Record;
    if constexpr (std::is_same_v<R, MapPolygon>)
        ForSelectedPolygons(edit, ChangeKind::Polygons, [&](MapPolygon& p) { field.Set(p, 0, value); });
    else
        ForSelectedSides(edit, [&](MapSide& s) { field.Set(s, 0, value); });
}

// Remainder of truncating division: keeps the sign of v.
int16_t Align(int32_t v) {
    // 1500 gives 476 and -1500 gives -476. The result stays within -1023 to 1023, so the cast
    // loses nothing.
    return int16_t(v % 1024);
}

}  // namespace

void SetFloorLights(Edit& edit, int16_t index) {
    SetOnSelected<&MapPolygon::floorLightsource>(edit, index);
}
void SetCeilingLights(Edit& edit, int16_t index) {
    SetOnSelected<&MapPolygon::ceilingLightsource>(edit, index);
}
void SetPrimaryLights(Edit& edit, int16_t index) {
    SetOnSelected<&MapSide::primaryLightsource>(edit, index);
}
void SetSecondaryLights(Edit& edit, int16_t index) {
    SetOnSelected<&MapSide::secondaryLightsource>(edit, index);
}
void SetTransparentLights(Edit& edit, int16_t index) {
    SetOnSelected<&MapSide::transparentLightsource>(edit, index);
}

void SetFloorTextures(Edit& edit, uint16_t texture) {
    // The texture is adapted to the level once, before the walk, and that one value goes to the
    // selected polygons.
    texture = WithEnvironmentCollection(texture, edit.level());
    SetOnSelected<&MapPolygon::floorTexture>(edit, texture);
}
void SetCeilingTextures(Edit& edit, uint16_t texture) {
    texture = WithEnvironmentCollection(texture, edit.level());
    SetOnSelected<&MapPolygon::ceilingTexture>(edit, texture);
}
void SetMedia(Edit& edit, int16_t index) {
    SetOnSelected<&MapPolygon::media>(edit, index);
}
void SetMediaLights(Edit& edit, int16_t index) {
    SetOnSelected<&MapPolygon::mediaLightsource>(edit, index);
}

void SetPrimaryTextures(Edit& edit, uint16_t texture) {
    // Side textures bypass SetOnSelected because texture and transfer mode have to change
    // together. The landscape test sees the texture as WithEnvironmentCollection returns it.
    texture = WithEnvironmentCollection(texture, edit.level());
    ForSelectedSides(edit, [&](MapSide& s) { SetTexture(s.primary, s.primaryTransferMode, texture); });
}
void SetSecondaryTextures(Edit& edit, uint16_t texture) {
    texture = WithEnvironmentCollection(texture, edit.level());
    ForSelectedSides(edit, [&](MapSide& s) { SetTexture(s.secondary, s.secondaryTransferMode, texture); });
}
void SetTransparentTextures(Edit& edit, uint16_t texture) {
    texture = WithEnvironmentCollection(texture, edit.level());
    ForSelectedSides(edit,
                     [&](MapSide& s) { SetTexture(s.transparent, s.transparentTransferMode, texture); });
}

void SetFloorHeights(Edit& edit, int16_t height) {
    Level& level = edit.level();
    // The height is stored first because the platform check compares against it and the wall
    // update follows from it.
    ForSelectedPolygons(edit, kHeightKinds, [&](MapPolygon& p) {
        p.floorHeight = height;
        KeepPlatformAboveFloor(p);
        UpdatePolygonSides(level, p, true);
    });
}

void SetCeilingHeights(Edit& edit, int16_t height) {
    Level& level = edit.level();
    ForSelectedPolygons(edit, kHeightKinds, [&](MapPolygon& p) {
        p.ceilingHeight = height;
        KeepPlatformBelowCeiling(p);
        UpdatePolygonSides(level, p, true);
    });
}

void AdjustFloors(Edit& edit, int32_t delta) {
    Level& level = edit.level();
    ForSelectedPolygons(edit, kHeightKinds, [&](MapPolygon& p) {
        // Adds in 32 bits so that the limits see the true sum. A floor of -32600 lowered by 128
        // would be -32728, past the limit, and stays. One of 32700 raised by 128 would be 32828,
        // fails FitsInt16 and stays too. Polygons are judged one by one, so the rest of the
        // selection still moves.
        const int32_t floor = int32_t(p.floorHeight) + delta;
        if (floor <= kFloorLimit || !FitsInt16(floor)) return;
        p.floorHeight = int16_t(floor);
        KeepPlatformAboveFloor(p);
        UpdatePolygonSides(level, p, true);
    });
}

void AdjustCeilings(Edit& edit, int32_t delta) {
    Level& level = edit.level();
    ForSelectedPolygons(edit, kHeightKinds, [&](MapPolygon& p) {
        // The mirror of AdjustFloors: 32600 raised by 128 would be 32728, past kCeilingLimit,
        // while -32700 lowered by 128 would be -32828 and fails FitsInt16.
        const int32_t ceiling = int32_t(p.ceilingHeight) + delta;
        if (ceiling >= kCeilingLimit || !FitsInt16(ceiling)) return;
        p.ceilingHeight = int16_t(ceiling);
        KeepPlatformBelowCeiling(p);
        UpdatePolygonSides(level, p, true);
    });
}

void AlignSides(Edit& edit, int32_t offset) {
    // Deriving y from a height lines textures up across sides whose tops differ: with offset 0,
    // ceilings of 1024 and 1536 give 0 and -512.
    ForSelectedSides(edit, [&](MapSide& s) {
        if (!s.polygon || s.IsControlPanel()) return;
        // On a low side the primary surface is measured from the highest adjacent floor: offset 0
        // and a floor of 1500 give -476. A low side without a line has no such floor to read and
        // falls through to the ceiling rule.
        if (s.type == SideLow && s.line) {
            s.primary.y = Align(offset - s.line->highestAdjacentFloor);
            return;
        }
        s.primary.y = Align(offset - s.polygon->ceilingHeight);
        if (s.line) s.secondary.y = Align(offset - s.line->highestAdjacentFloor);
    });
}

std::string RunHeightCommand(Edit& edit, HeightCommand command) {
    Level& level = edit.level();
    LevelGuard::Scope hold(level.Guard());
    switch (command) {
        case HeightCommand::RaiseCeiling: AdjustCeilings(edit, 128); return "Raised Selected Ceilings";
        case HeightCommand::RaiseFloor: AdjustFloors(edit, 128); return "Raised Selected Floors";
        // Ceiling and floor are limited separately, so near a limit one can move without the
        // other: a ceiling of 32600 stays while its floor still rises. The returned text is the
        // same either way.
        case HeightCommand::RaisePolygon:
            AdjustCeilings(edit, 128);
            AdjustFloors(edit, 128);
            return "Raised Selected Ceilings and Floors";
        case HeightCommand::LowerFloor: AdjustFloors(edit, -128); return "Lowered Selected Floors";
        case HeightCommand::LowerCeiling: AdjustCeilings(edit, -128); return "Lowered Selected Ceilings";
        case HeightCommand::LowerPolygon:
            AdjustCeilings(edit, -128);
            AdjustFloors(edit, -128);
            return "Lowered Selected Ceilings and Floors";
    }
    return {};
}

// Polygon lights and side lights receive the same index, in separate walks over the two lists.
void ApplyLightAssignment(Edit& edit, const LightAssignment& a) {
    Level& level = edit.level();
    LevelGuard::Scope hold(level.Guard());
    if (a.floor) SetFloorLights(edit, a.index);
    if (a.ceiling) SetCeilingLights(edit, a.index);
    if (a.primary) SetPrimaryLights(edit, a.index);
    if (a.secondary) SetSecondaryLights(edit, a.index);
    if (a.transparent) SetTransparentLights(edit, a.index);
}

// The switches keep their false defaults, so applying this result unchanged alters nothing.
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

void ApplyGroupChanges(Edit& edit, const GroupChanges& c) {
    Level& level = edit.level();
    LevelGuard::Scope hold(level.Guard());
    if (c.setFloorHeight) SetFloorHeights(edit, c.floorHeight);
    if (c.setCeilingHeight) SetCeilingHeights(edit, c.ceilingHeight);
    if (c.setFloorTexture) SetFloorTextures(edit, c.floorTexture);
    if (c.setCeilingTexture) SetCeilingTextures(edit, c.ceilingTexture);
    if (c.setPrimaryTexture) SetPrimaryTextures(edit, c.primaryTexture);
    if (c.setSecondaryTexture) SetSecondaryTextures(edit, c.secondaryTexture);
    if (c.setTransparentTexture) SetTransparentTextures(edit, c.transparentTexture);
    if (c.setMedia) SetMedia(edit, c.media);
    if (c.setMediaLight) SetMediaLights(edit, c.mediaLight);
    // Alignment reads the ceiling height, so it has to come after SetCeilingHeights; run earlier,
    // it would align to the old ceiling.
    if (c.alignSides) AlignSides(edit, c.alignmentOffset);
}

}  // namespace vask
