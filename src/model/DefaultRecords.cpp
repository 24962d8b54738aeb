#include "model/DefaultRecords.h"

namespace vask {

namespace {

int32_t g_currentLayer = 1;

// A fresh geometric element: not selected, in the current layer.
template <class T>
std::unique_ptr<T> FreshElement(const T& proto) {
    auto e = std::make_unique<T>(proto);
    e->layer = CurrentLayer();
    e->selected = 0;
    e->savedSelection = 0;
    return e;
}

}  // namespace

DefaultRecords::DefaultRecords() {
    polygon.floorTexture = 6;
    polygon.ceilingTexture = 11;
    polygon.floorHeight = 0;
    polygon.ceilingHeight = 1024;
    polygon.firstObject = NONE;
    polygon.firstExclusionZone = NONE;
    polygon.firstNeighbor = NONE;
    for (auto& s : polygon.sideIndexes) s = NONE;
    polygon.media = NONE;
    polygon.soundSource = NONE;
    polygon.ambientSound = NONE;
    polygon.randomSound = NONE;

    side.primary.texture = 12;
    side.secondary.texture = 12;
    side.transparent.texture = NO_TEXTURE;
    side.exclusion[0] = {-32767, -32767};
    side.exclusion[1] = {-32767, -32765};
    side.exclusion[2] = {-32765, -32767};
    side.exclusion[3] = {-32765, -32765};
    side.polygonIndex = 0;
    side.lineIndex = 0;

    line.flags = LineFlags::Solid;
    line.highestAdjacentFloor = 0;
    line.lowestAdjacentCeiling = 1024;
    line.cwSideIndex = line.ccwSideIndex = NONE;
    line.cwPolygonOwner = line.ccwPolygonOwner = NONE;

    object.type = ObjectItem;
    object.index = 2;
    object.polygonIndex = 0;

    platform.type = 0;
    platform.speed = 100;
    platform.delay = 100;
    platform.maximumHeight = 1024;
    platform.minimumHeight = 0;
    platform.staticFlags = 0x0400E08A;

    lightsource.flags = 3;
    const int32_t full = 60000;
    const int16_t periods[6] = {30, 30, 10, 30, 30, 10};
    for (int i = 0; i < 6; ++i) {
        lightsource.functions[i] = LightingFunction{};
        lightsource.functions[i].period = periods[i];
        lightsource.functions[i].intensity = i < 3 ? full : 0;
    }

    media.high = 1024;
    media.texture = NO_TEXTURE;

    itemPlacement.maximumCount = 32000;
    itemPlacement.randomCount = 32000;

    missionInfo.physicsModel = 1;
    missionInfo.SetLevelName("Untitled Level");
    missionInfo.entryPointFlags = 5;
}

DefaultRecords& Defaults() {
    static DefaultRecords records;
    return records;
}

void ResetDefaults() {
    Defaults() = DefaultRecords();
}

int32_t CurrentLayer() {
    return g_currentLayer;
}
void SetCurrentLayer(int32_t layer) {
    g_currentLayer = layer;
}

template <>
std::unique_ptr<MapPolygon> NewFromDefault<MapPolygon>() {
    return FreshElement(Defaults().polygon);
}
template <>
std::unique_ptr<MapSide> NewFromDefault<MapSide>() {
    return FreshElement(Defaults().side);
}
template <>
std::unique_ptr<MapLine> NewFromDefault<MapLine>() {
    return FreshElement(Defaults().line);
}
template <>
std::unique_ptr<MapObject> NewFromDefault<MapObject>() {
    return FreshElement(Defaults().object);
}
template <>
std::unique_ptr<Annotation> NewFromDefault<Annotation>() {
    return FreshElement(Defaults().annotation);
}
template <>
std::unique_ptr<Platform> NewFromDefault<Platform>() {
    return std::make_unique<Platform>(Defaults().platform);
}
template <>
std::unique_ptr<LightSource> NewFromDefault<LightSource>() {
    return std::make_unique<LightSource>(Defaults().lightsource);
}
template <>
std::unique_ptr<Medium> NewFromDefault<Medium>() {
    return std::make_unique<Medium>(Defaults().media);
}
template <>
std::unique_ptr<ItemPlacement> NewFromDefault<ItemPlacement>() {
    return std::make_unique<ItemPlacement>(Defaults().itemPlacement);
}
template <>
std::unique_ptr<MissionInfo> NewFromDefault<MissionInfo>() {
    return std::make_unique<MissionInfo>(Defaults().missionInfo);
}

namespace {

void CopyPolygonSubset(const MapPolygon& f, MapPolygon& t) {
    t.type = f.type;
    t.permutation = f.permutation;
    t.floorTexture = f.floorTexture;
    t.ceilingTexture = f.ceilingTexture;
    t.floorHeight = f.floorHeight;
    t.ceilingHeight = f.ceilingHeight;
    t.floorLightsource = f.floorLightsource;
    t.ceilingLightsource = f.ceilingLightsource;
    t.floorTransferMode = f.floorTransferMode;
    t.ceilingTransferMode = f.ceilingTransferMode;
    t.floorOriginX = f.floorOriginX;
    t.floorOriginY = f.floorOriginY;
    t.ceilingOriginX = f.ceilingOriginX;
    t.ceilingOriginY = f.ceilingOriginY;
    t.media = f.media;
    t.mediaLightsource = f.mediaLightsource;
    t.ambientSound = f.ambientSound;
    t.randomSound = f.randomSound;
}

void CopySideSubset(const MapSide& f, MapSide& t, bool withType) {
    if (withType) t.type = f.type;
    t.flags = f.flags;
    t.primary = f.primary;
    t.secondary = f.secondary;
    t.transparent = f.transparent;
    t.controlPanelType = f.controlPanelType;
    t.controlPanelPermutation = f.controlPanelPermutation;
    t.primaryTransferMode = f.primaryTransferMode;
    t.secondaryTransferMode = f.secondaryTransferMode;
    t.transparentTransferMode = f.transparentTransferMode;
    t.primaryLightsource = f.primaryLightsource;
    t.secondaryLightsource = f.secondaryLightsource;
    t.transparentLightsource = f.transparentLightsource;
    t.ambientDelta = f.ambientDelta;
}

void CopyObjectSubset(const MapObject& f, MapObject& t) {
    t.type = f.type;
    t.index = f.index;
    t.facing = f.facing;
    t.z = f.z;
    t.flags = f.flags;
}

void CopyPlatformSubset(const Platform& f, Platform& t) {
    t.type = f.type;
    t.speed = f.speed;
    t.delay = f.delay;
    t.maximumHeight = f.maximumHeight;
    t.minimumHeight = f.minimumHeight;
    t.tag = f.tag;
    t.staticFlags = f.staticFlags;
}

}  // namespace

void SetDefaultFields(const MapPolygon& from) {
    CopyPolygonSubset(from, Defaults().polygon);
}
void GetDefaultFields(MapPolygon& into) {
    CopyPolygonSubset(Defaults().polygon, into);
}
void SetDefaultFields(const MapSide& from) {
    CopySideSubset(from, Defaults().side, true);
}
void GetDefaultFields(MapSide& into) {
    CopySideSubset(Defaults().side, into, false);
}
void SetDefaultFields(const MapObject& from) {
    CopyObjectSubset(from, Defaults().object);
}
void GetDefaultFields(MapObject& into) {
    CopyObjectSubset(Defaults().object, into);
}
void SetDefaultFields(const Platform& from) {
    CopyPlatformSubset(from, Defaults().platform);
}
void GetDefaultFields(Platform& into) {
    CopyPlatformSubset(Defaults().platform, into);
}
void SetDefaultFields(const LightSource& from) {
    Defaults().lightsource = from;
}
void GetDefaultFields(LightSource& into) {
    into = Defaults().lightsource;
}
void SetDefaultFields(const Medium& from) {
    Defaults().media = from;
}
void GetDefaultFields(Medium& into) {
    into = Defaults().media;
}

}  // namespace vask
