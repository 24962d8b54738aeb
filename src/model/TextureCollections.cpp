/*
 * Tells whether a descriptor belongs to a wall or landscape collection, and gives descriptors that
 * have no collection the one for the level's environment. Both GiveEnvironmentCollection overloads
 * pass their fields through WithEnvironmentCollection, which asks WallCollectionOf for the number.
 */
#include "model/TextureCollections.h"

namespace vask {

bool IsWallOrLandscapeTexture(uint16_t descriptor) {
    if (descriptor == NO_TEXTURE) return true;
    const int c = TextureCollection(descriptor);
    return (c >= kFirstWallCollection && c < kFirstWallCollection + kWallCollectionCount) ||
           (c >= kFirstLandscapeCollection && c < kFirstLandscapeCollection + kLandscapeCollectionCount);
}

int WallCollectionOf(int16_t environment) {
    return environment >= 0 && environment < kWallCollectionCount ? kFirstWallCollection + environment
                                                                  : kFirstWallCollection;
}

uint16_t WithEnvironmentCollection(uint16_t descriptor, const Level& level) {
    // Bits in the high byte, colour table bits included, mark a descriptor as complete, so a
    // second pass changes nothing. In environment 2, 0x0005 becomes 19 << 8 | 5 = 0x1305.
    if (descriptor == NO_TEXTURE || (descriptor & 0xFF00) != 0) return descriptor;
    return uint16_t(WallCollectionOf(level.missionInfo.environment) << 8 | descriptor);
}

void GiveEnvironmentCollection(MapSide& side, const Level& level) {
    for (SideTexture* t : {&side.primary, &side.secondary, &side.transparent})
        t->texture = WithEnvironmentCollection(t->texture, level);
}

void GiveEnvironmentCollection(MapPolygon& polygon, const Level& level) {
    polygon.floorTexture = WithEnvironmentCollection(polygon.floorTexture, level);
    polygon.ceilingTexture = WithEnvironmentCollection(polygon.ceilingTexture, level);
}

}  // namespace vask
