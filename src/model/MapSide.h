/*
 * Describes one side of a line: a block of stored fields laid out like the file's record, followed
 * by live links to its polygon and line. The links lie outside that block, so copying a record in
 * leaves them alone and they must be set separately.
 */
#pragma once

#include "model/MapElement.h"

namespace vask {

class MapLine;
class MapPolygon;

enum SideType : uint16_t {
    SideFull = 0,
    SideHigh = 1,
    SideLow = 2,
    SideComposite = 3,
    SideSplit = 4,
};

namespace SideFlags {
inline constexpr uint16_t ControlPanelStatus = 0x0001;
inline constexpr uint16_t ControlPanel = 0x0002;
inline constexpr uint16_t RepairSwitch = 0x0004;
inline constexpr uint16_t DestructiveSwitch = 0x0008;
inline constexpr uint16_t LightedSwitch = 0x0010;
inline constexpr uint16_t SwitchCanBeDestroyed = 0x0020;
inline constexpr uint16_t SwitchOnlyByProjectiles = 0x0040;
inline constexpr uint16_t ItemOptional = 0x0080;
// Covers bits 0 to 8, one more than the names above, which end at bit 7 (0x0080).
inline constexpr uint16_t KnownMask = 0x01FF;
}  // namespace SideFlags

struct SideTexture {
    int16_t x = 0;
    int16_t y = 0;
    uint16_t texture = NO_TEXTURE;
};

struct ExclusionPoint {
    int16_t x = 0;
    int16_t y = 0;
};

class MapSide : public MapElement {
    PointSlots<2> slots_;  // its line's ends

public:
    MapSide() : MapElement(ElementKind::Side, &slots_) {}

private:
    // The stored fields below lie as in the file, so a record is copied whole;
    // this puts the 32-bit ambient delta, 58 bytes in, on a 4-byte boundary.
    [[maybe_unused]] uint16_t spacer_ = 0;

public:
    // Order and widths matter from here through reserved: 4 bytes of type and flags, 18 of
    // textures, 16 of exclusion points and ten 16-bit fields make 58, where ambientDelta starts.
    // Inserting or reordering a field shifts the later ones against the record.
    uint16_t type = SideFull;
    uint16_t flags = 0;
    SideTexture primary;
    SideTexture secondary;
    SideTexture transparent;
    ExclusionPoint exclusion[4];
    int16_t controlPanelType = 0;
    int16_t controlPanelPermutation = 0;
    int16_t primaryTransferMode = 0;
    int16_t secondaryTransferMode = 0;
    int16_t transparentTransferMode = 0;
    int16_t polygonIndex = NONE;
    int16_t lineIndex = NONE;
    int16_t primaryLightsource = 0;
    int16_t secondaryLightsource = 0;
    int16_t transparentLightsource = 0;
    int32_t ambientDelta = 0;
    int16_t reserved = 0;

    MapPolygon* polygon = nullptr;
    MapLine* line = nullptr;

    bool IsControlPanel() const { return (flags & SideFlags::ControlPanel) != 0; }
    bool HasTransparentTexture() const { return transparent.texture != NO_TEXTURE; }
};

}  // namespace vask
