#pragma once

#include <string>

#include "editing/Edit.h"
#include "model/Level.h"

namespace vask {

// Changes that apply to every selected polygon or side at once. Height
// changes keep a platform polygon's Platform within the polygon and rebuild
// the sides and flags of the polygon's lines; no height ever wraps around the
// 16-bit range.

void SetFloorLights(Edit& edit, int16_t index);
void SetCeilingLights(Edit& edit, int16_t index);
void SetPrimaryLights(Edit& edit, int16_t index);
void SetSecondaryLights(Edit& edit, int16_t index);
void SetTransparentLights(Edit& edit, int16_t index);

void SetFloorTextures(Edit& edit, uint16_t texture);
void SetCeilingTextures(Edit& edit, uint16_t texture);
void SetMedia(Edit& edit, int16_t index);
void SetMediaLights(Edit& edit, int16_t index);

// A landscape texture (bit 0x0800) switches the surface's transfer mode to
// Landscape (9); any other texture turns a Landscape mode back to Normal.
void SetPrimaryTextures(Edit& edit, uint16_t texture);
void SetSecondaryTextures(Edit& edit, uint16_t texture);
void SetTransparentTextures(Edit& edit, uint16_t texture);

void SetFloorHeights(Edit& edit, int16_t height);
void SetCeilingHeights(Edit& edit, int16_t height);
// A polygon whose height would reach the limit (a ceiling at 32700 or above,
// a floor at -32700 or below) or leave the 16-bit range stays as it is.
void AdjustFloors(Edit& edit, int32_t delta);
void AdjustCeilings(Edit& edit, int32_t delta);

// Vertical texture alignment of the selected non-panel sides that face a
// polygon, relative to the polygon's ceiling and the line's highest floor.
void AlignSides(Edit& edit, int32_t offset);

// The six raise/lower commands; each returns its status-line text.
enum class HeightCommand { RaiseCeiling, RaiseFloor, RaisePolygon, LowerFloor, LowerCeiling, LowerPolygon };
std::string RunHeightCommand(Edit& edit, HeightCommand command);

// "Set Selection Lightsources...": each switched-on field gets the index.
struct LightAssignment {
    bool floor = true;
    bool ceiling = true;
    bool primary = true;
    bool secondary = true;
    bool transparent = false;
    int16_t index = 0;
};
void ApplyLightAssignment(Edit& edit, const LightAssignment& assignment);

// "Set Group Texture/Heights...": the switched-on changes, run in a fixed order
// (heights, polygon textures, side textures, media, alignment).
struct GroupChanges {
    bool setFloorTexture = false;
    uint16_t floorTexture = 0;
    bool setCeilingTexture = false;
    uint16_t ceilingTexture = 0;
    bool setFloorHeight = false;
    int16_t floorHeight = 0;
    bool setCeilingHeight = false;
    int16_t ceilingHeight = 0;
    bool setMedia = false;
    int16_t media = NONE;
    bool setMediaLight = false;
    int16_t mediaLight = 0;
    bool setPrimaryTexture = false;
    uint16_t primaryTexture = 0;
    bool setSecondaryTexture = false;
    uint16_t secondaryTexture = 0;
    bool setTransparentTexture = false;
    uint16_t transparentTexture = 0;
    bool alignSides = false;
    int16_t alignmentOffset = 0;
};
// The dialog's starting values: textures and heights from the default records.
GroupChanges InitialGroupChanges();
void ApplyGroupChanges(Edit& edit, const GroupChanges& changes);

}  // namespace vask
