/*
 * Holds the shared record each new element, placement or mission info starts from, and hands out
 * copies of it. The constructor fills in the initial values, Defaults() owns the single instance,
 * and ResetDefaults() writes those values back. NewFromDefault copies a record, and the geometric
 * kinds pass through FreshElement, which also stamps the current layer. SetDefaultFields changes
 * the shared records and GetDefaultFields reads them back into an existing element, so a change
 * made by the first shows in all later copies.
 */
#include "model/DefaultRecords.h"

#include "model/RecordFields.h"

namespace vask {

namespace {

// A fresh geometric element: not selected, in the current layer.
template <class T>
std::unique_ptr<T> FreshElement(const T& proto) {
    // The copy comes first because the three stores below must win over whatever layer and
    // selection the record holds.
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
    // NONE marks a missing link. Zero would not do, since it is the valid index of a list's first
    // element.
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
    // The four corners of a square 2 units wide (-32767 to -32765) at the low end of the signed
    // 16-bit range.
    side.exclusion[0] = {-32767, -32767};
    side.exclusion[1] = {-32767, -32765};
    side.exclusion[2] = {-32765, -32767};
    side.exclusion[3] = {-32765, -32765};
    side.polygonIndex = 0;
    side.lineIndex = 0;

    line.flags = LineFlags::Solid;
    // The heights agree with the polygon's floor of 0 and ceiling of 1024 above, as do the
    // platform's limits below; change them together.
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
    // Entry i belongs to function i. The first three get full intensity and the last three get 0,
    // so function 2 has period 10 at 60000 and function 5 has period 10 at 0.
    const int16_t periods[6] = {30, 30, 10, 30, 30, 10};
    for (int i = 0; i < 6; ++i) {
        lightsource.functions[i] = LightingFunction{};
        lightsource.functions[i].period = periods[i];
        lightsource.functions[i].intensity = i < 3 ? full : 0;
    }

    media.high = 1024;
    media.texture = NO_TEXTURE;

    // The Level constructor fills its whole placement table from this one record.
    itemPlacement.maximumCount = 32000;
    itemPlacement.randomCount = 32000;

    missionInfo.physicsModel = 1;
    missionInfo.SetLevelName("Untitled Level");
    missionInfo.entryPointFlags = 5;
}

DefaultRecords& Defaults() {
    // Built on the first call; the language makes that happen once even if several threads arrive
    // together. Later reads and writes take no lock.
    static DefaultRecords records;
    return records;
}

void ResetDefaults() {
    // Assigns over the shared instance instead of replacing it, so references obtained from
    // Defaults() stay valid. The current layer is not part of the records.
    Defaults() = DefaultRecords();
}

int32_t CurrentLayer() {
    return MapElement::initialLayer_;
}
void SetCurrentLayer(int32_t layer) {
    // Elements made from now on take this layer; those already made keep theirs.
    MapElement::initialLayer_ = layer;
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
    // From here on the records are copied as they are, without the layer and selection stores of
    // FreshElement.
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

// The subsets are the fields the tables mark for each direction.
void SetDefaultFields(const MapPolygon& from) {
    // The source comes first and the destination second. The direction flag must match that order,
    // because the set of fields copied can differ between the two ways.
    fields::CopyDefaultFields(from, Defaults().polygon, fields::kToDefault);
}
void GetDefaultFields(MapPolygon& into) {
    fields::CopyDefaultFields(Defaults().polygon, into, fields::kFromDefault);
}
void SetDefaultFields(const MapSide& from) {
    fields::CopyDefaultFields(from, Defaults().side, fields::kToDefault);
}
void GetDefaultFields(MapSide& into) {
    fields::CopyDefaultFields(Defaults().side, into, fields::kFromDefault);
}
void SetDefaultFields(const MapObject& from) {
    fields::CopyDefaultFields(from, Defaults().object, fields::kToDefault);
}
void GetDefaultFields(MapObject& into) {
    fields::CopyDefaultFields(Defaults().object, into, fields::kFromDefault);
}
void SetDefaultFields(const Platform& from) {
    fields::CopyDefaultFields(from, Defaults().platform, fields::kToDefault);
}
void GetDefaultFields(Platform& into) {
    fields::CopyDefaultFields(Defaults().platform, into, fields::kFromDefault);
}
void SetDefaultFields(const LightSource& from) {
    // Assigns the record as a whole, with no field table or direction flag involved.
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
