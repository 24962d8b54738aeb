#pragma once

#include "model/LocatedElement.h"

namespace vask {

enum ObjectType : int16_t {
    ObjectMonster = 0,
    ObjectScenery = 1,
    ObjectItem = 2,
    ObjectPlayer = 3,
    ObjectGoal = 4,
    ObjectSound = 5,
};

namespace ObjectFlags {
inline constexpr uint16_t Invisible = 0x0001;
inline constexpr uint16_t HangingFromCeiling = 0x0002;
inline constexpr uint16_t Blind = 0x0004;
inline constexpr uint16_t Deaf = 0x0008;
inline constexpr uint16_t Floats = 0x0010;
inline constexpr uint16_t NetworkOnly = 0x0020;
}  // namespace ObjectFlags

// A map object (monster, item, scenery...). The private location point is
// authoritative; x and y are copied from it at save.
class MapObject : public LocatedElement {
public:
    MapObject() : LocatedElement(ElementKind::Object) {}

    int16_t type = ObjectItem;
    int16_t index = 0;
    int16_t facing = 0;
    int16_t polygonIndex = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
    uint16_t flags = 0;
};

}  // namespace vask
