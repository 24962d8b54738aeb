#pragma once

#include <memory>

#include "model/Annotation.h"
#include "model/ItemPlacement.h"
#include "model/LightSource.h"
#include "model/MapLine.h"
#include "model/MapObject.h"
#include "model/MapPolygon.h"
#include "model/MapSide.h"
#include "model/Medium.h"
#include "model/MissionInfo.h"
#include "model/Platform.h"

namespace vask {

// The process-wide records that every new element starts from. "Set AS
// default" in the dialogs changes them for the rest of the run.
struct DefaultRecords {
    MapPolygon polygon;
    MapSide side;
    MapLine line;
    MapObject object;
    Platform platform;
    LightSource lightsource;
    Medium media;
    Annotation annotation;
    ItemPlacement itemPlacement;
    MissionInfo missionInfo;

    DefaultRecords();
};

// The shared instance; created with the initial values on first use.
DefaultRecords& Defaults();
// Restores the initial values (done once at application start).
void ResetDefaults();

// The editor-wide layer that new elements take (0 none, 1..8).
int32_t CurrentLayer();
void SetCurrentLayer(int32_t layer);

// A copy of the default record of T. Geometric elements come back without
// links or points, in the current layer and not selected.
template <class T>
std::unique_ptr<T> NewFromDefault();
template <>
std::unique_ptr<MapPolygon> NewFromDefault<MapPolygon>();
template <>
std::unique_ptr<MapSide> NewFromDefault<MapSide>();
template <>
std::unique_ptr<MapLine> NewFromDefault<MapLine>();
template <>
std::unique_ptr<MapObject> NewFromDefault<MapObject>();
template <>
std::unique_ptr<Annotation> NewFromDefault<Annotation>();
template <>
std::unique_ptr<Platform> NewFromDefault<Platform>();
template <>
std::unique_ptr<LightSource> NewFromDefault<LightSource>();
template <>
std::unique_ptr<Medium> NewFromDefault<Medium>();
template <>
std::unique_ptr<ItemPlacement> NewFromDefault<ItemPlacement>();
template <>
std::unique_ptr<MissionInfo> NewFromDefault<MissionInfo>();

// The subsets the property dialogs copy into ("Set AS default") and out of
// ("Set to default") the defaults. Lightsources and media copy the whole
// record. The side dialog's "Set to default" leaves the type alone.
void SetDefaultFields(const MapPolygon& from);
void GetDefaultFields(MapPolygon& into);
void SetDefaultFields(const MapSide& from);
void GetDefaultFields(MapSide& into);
void SetDefaultFields(const MapObject& from);
void GetDefaultFields(MapObject& into);
void SetDefaultFields(const Platform& from);
void GetDefaultFields(Platform& into);
void SetDefaultFields(const LightSource& from);
void GetDefaultFields(LightSource& into);
void SetDefaultFields(const Medium& from);
void GetDefaultFields(Medium& into);

}  // namespace vask
