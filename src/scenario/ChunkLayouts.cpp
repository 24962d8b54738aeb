#include "scenario/ChunkLayouts.h"

#include <algorithm>

namespace vask::layout {

int16_t ClampToI16(int64_t v) {
    return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

void ReadPoint(ByteReader& r, MapPoint& p) {
    p.x = r.I16();
    p.y = r.I16();
}

void WritePoint(ByteWriter& w, const MapPoint& p) {
    w.I16(ClampToI16(p.x));
    w.I16(ClampToI16(p.y));
}

void ReadExtendedPoint(ByteReader& r, MapPoint& p) {
    p.flags = r.U16();
    p.highestAdjacentFloor = r.I16();
    p.lowestAdjacentCeiling = r.I16();
    p.x = r.I16();
    p.y = r.I16();
    r.Skip(4);  // transformed position, derived by the engine
    p.supportingPolygon = r.I16();
}

void WriteExtendedPoint(ByteWriter& w, const MapPoint& p) {
    w.U16(p.flags);
    w.I16(p.highestAdjacentFloor);
    w.I16(p.lowestAdjacentCeiling);
    w.I16(ClampToI16(p.x));
    w.I16(ClampToI16(p.y));
    w.Zeros(4);
    w.I16(p.supportingPolygon);
}

void ReadLine(ByteReader& r, MapLine& l) {
    l.endpointIndexes[0] = r.I16();
    l.endpointIndexes[1] = r.I16();
    l.flags = r.U16();
    l.length = r.I16();
    l.highestAdjacentFloor = r.I16();
    l.lowestAdjacentCeiling = r.I16();
    l.cwSideIndex = r.I16();
    l.ccwSideIndex = r.I16();
    l.cwPolygonOwner = r.I16();
    l.ccwPolygonOwner = r.I16();
    r.Bytes(l.reserved.data(), l.reserved.size());
}

void WriteLine(ByteWriter& w, const MapLine& l) {
    w.I16(l.endpointIndexes[0]);
    w.I16(l.endpointIndexes[1]);
    w.U16(l.flags);
    w.I16(l.length);
    w.I16(l.highestAdjacentFloor);
    w.I16(l.lowestAdjacentCeiling);
    w.I16(l.cwSideIndex);
    w.I16(l.ccwSideIndex);
    w.I16(l.cwPolygonOwner);
    w.I16(l.ccwPolygonOwner);
    w.Bytes(l.reserved.data(), l.reserved.size());
}

namespace {

void ReadTexture(ByteReader& r, SideTexture& t) {
    t.x = r.I16();
    t.y = r.I16();
    t.texture = r.U16();
}

void WriteTexture(ByteWriter& w, const SideTexture& t) {
    w.I16(t.x);
    w.I16(t.y);
    w.U16(t.texture);
}

void ReadFunction(ByteReader& r, LightingFunction& f) {
    f.function = r.I16();
    f.period = r.I16();
    f.deltaPeriod = r.I16();
    f.intensity = r.I32();
    f.deltaIntensity = r.I32();
}

void WriteFunction(ByteWriter& w, const LightingFunction& f) {
    w.I16(f.function);
    w.I16(f.period);
    w.I16(f.deltaPeriod);
    w.I32(f.intensity);
    w.I32(f.deltaIntensity);
}

}  // namespace

void ReadSide(ByteReader& r, MapSide& s) {
    s.type = r.U16();
    s.flags = r.U16();
    ReadTexture(r, s.primary);
    ReadTexture(r, s.secondary);
    ReadTexture(r, s.transparent);
    for (auto& e : s.exclusion) {
        e.x = r.I16();
        e.y = r.I16();
    }
    s.controlPanelType = r.I16();
    s.controlPanelPermutation = r.I16();
    s.primaryTransferMode = r.I16();
    s.secondaryTransferMode = r.I16();
    s.transparentTransferMode = r.I16();
    s.polygonIndex = r.I16();
    s.lineIndex = r.I16();
    s.primaryLightsource = r.I16();
    s.secondaryLightsource = r.I16();
    s.transparentLightsource = r.I16();
    s.ambientDelta = r.I32();
    s.reserved = r.I16();
}

void WriteSide(ByteWriter& w, const MapSide& s) {
    w.U16(s.type);
    w.U16(s.flags);
    WriteTexture(w, s.primary);
    WriteTexture(w, s.secondary);
    WriteTexture(w, s.transparent);
    for (const auto& e : s.exclusion) {
        w.I16(e.x);
        w.I16(e.y);
    }
    w.I16(s.controlPanelType);
    w.I16(s.controlPanelPermutation);
    w.I16(s.primaryTransferMode);
    w.I16(s.secondaryTransferMode);
    w.I16(s.transparentTransferMode);
    w.I16(s.polygonIndex);
    w.I16(s.lineIndex);
    w.I16(s.primaryLightsource);
    w.I16(s.secondaryLightsource);
    w.I16(s.transparentLightsource);
    w.I32(s.ambientDelta);
    w.I16(s.reserved);
}

void ReadPolygon(ByteReader& r, MapPolygon& p) {
    p.type = r.I16();
    p.flags = r.U16();
    p.permutation = r.I16();
    p.vertexCount = r.I16();
    for (auto& v : p.endpointIndexes) v = r.I16();
    for (auto& v : p.lineIndexes) v = r.I16();
    p.floorTexture = r.U16();
    p.ceilingTexture = r.U16();
    p.floorHeight = r.I16();
    p.ceilingHeight = r.I16();
    p.floorLightsource = r.I16();
    p.ceilingLightsource = r.I16();
    p.area = r.I32();
    p.firstObject = r.I16();
    p.firstExclusionZone = r.I16();
    p.lineExclusionZoneCount = r.I16();
    p.pointExclusionZoneCount = r.I16();
    p.floorTransferMode = r.I16();
    p.ceilingTransferMode = r.I16();
    for (auto& v : p.adjacentPolygons) v = r.I16();
    p.firstNeighbor = r.I16();
    p.neighborCount = r.I16();
    p.centerX = r.I16();
    p.centerY = r.I16();
    for (auto& v : p.sideIndexes) v = r.I16();
    p.floorOriginX = r.I16();
    p.floorOriginY = r.I16();
    p.ceilingOriginX = r.I16();
    p.ceilingOriginY = r.I16();
    p.media = r.I16();
    p.mediaLightsource = r.I16();
    p.soundSource = r.I16();
    p.ambientSound = r.I16();
    p.randomSound = r.I16();
    p.reserved = r.I16();
}

void WritePolygon(ByteWriter& w, const MapPolygon& p) {
    w.I16(p.type);
    w.U16(p.flags);
    w.I16(p.permutation);
    w.I16(p.vertexCount);
    for (auto v : p.endpointIndexes) w.I16(v);
    for (auto v : p.lineIndexes) w.I16(v);
    w.U16(p.floorTexture);
    w.U16(p.ceilingTexture);
    w.I16(p.floorHeight);
    w.I16(p.ceilingHeight);
    w.I16(p.floorLightsource);
    w.I16(p.ceilingLightsource);
    w.I32(p.area);
    w.I16(p.firstObject);
    w.I16(p.firstExclusionZone);
    w.I16(p.lineExclusionZoneCount);
    w.I16(p.pointExclusionZoneCount);
    w.I16(p.floorTransferMode);
    w.I16(p.ceilingTransferMode);
    for (auto v : p.adjacentPolygons) w.I16(v);
    w.I16(p.firstNeighbor);
    w.I16(p.neighborCount);
    w.I16(p.centerX);
    w.I16(p.centerY);
    for (auto v : p.sideIndexes) w.I16(v);
    w.I16(p.floorOriginX);
    w.I16(p.floorOriginY);
    w.I16(p.ceilingOriginX);
    w.I16(p.ceilingOriginY);
    w.I16(p.media);
    w.I16(p.mediaLightsource);
    w.I16(p.soundSource);
    w.I16(p.ambientSound);
    w.I16(p.randomSound);
    w.I16(p.reserved);
}

void ReadObject(ByteReader& r, MapObject& o) {
    o.type = r.I16();
    o.index = r.I16();
    o.facing = r.I16();
    o.polygonIndex = r.I16();
    o.x = r.I16();
    o.y = r.I16();
    o.z = r.I16();
    o.flags = r.U16();
}

void WriteObject(ByteWriter& w, const MapObject& o) {
    w.I16(o.type);
    w.I16(o.index);
    w.I16(o.facing);
    w.I16(o.polygonIndex);
    w.I16(o.x);
    w.I16(o.y);
    w.I16(o.z);
    w.U16(o.flags);
}

void ReadAnnotation(ByteReader& r, Annotation& a) {
    a.type = r.I16();
    a.x = r.I16();
    a.y = r.I16();
    a.polygonIndex = r.I16();
    r.Bytes(a.text, sizeof a.text);
}

void WriteAnnotation(ByteWriter& w, const Annotation& a) {
    w.I16(a.type);
    w.I16(a.x);
    w.I16(a.y);
    w.I16(a.polygonIndex);
    w.Bytes(a.text, sizeof a.text);
}

void ReadLight(ByteReader& r, LightSource& l) {
    l.type = r.I16();
    l.flags = r.U16();
    l.phase = r.I16();
    for (auto& f : l.functions) ReadFunction(r, f);
    l.tag = r.I16();
    for (auto& v : l.reserved) v = r.I16();
}

void WriteLight(ByteWriter& w, const LightSource& l) {
    w.I16(l.type);
    w.U16(l.flags);
    w.I16(l.phase);
    for (const auto& f : l.functions) WriteFunction(w, f);
    w.I16(l.tag);
    for (auto v : l.reserved) w.I16(v);
}

void ReadMedium(ByteReader& r, Medium& m) {
    m.type = r.I16();
    m.flags = r.U16();
    m.lightIndex = r.I16();
    m.currentDirection = r.I16();
    m.currentMagnitude = r.I16();
    m.low = r.I16();
    m.high = r.I16();
    m.originX = r.I16();
    m.originY = r.I16();
    m.height = r.I16();
    m.minimumLightIntensity = r.I32();
    m.texture = r.U16();
    m.transferMode = r.I16();
    for (auto& v : m.reserved) v = r.I16();
}

void WriteMedium(ByteWriter& w, const Medium& m) {
    w.I16(m.type);
    w.U16(m.flags);
    w.I16(m.lightIndex);
    w.I16(m.currentDirection);
    w.I16(m.currentMagnitude);
    w.I16(m.low);
    w.I16(m.high);
    w.I16(m.originX);
    w.I16(m.originY);
    w.I16(m.height);
    w.I32(m.minimumLightIntensity);
    w.U16(m.texture);
    w.I16(m.transferMode);
    for (auto v : m.reserved) w.I16(v);
}

void ReadPlatform(ByteReader& r, Platform& p) {
    p.type = r.I16();
    p.speed = r.I16();
    p.delay = r.I16();
    p.maximumHeight = r.I16();
    p.minimumHeight = r.I16();
    p.staticFlags = r.U32();
    p.polygonIndex = r.I16();
    p.tag = r.I16();
    r.Bytes(p.reserved.data(), p.reserved.size());
}

void WritePlatform(ByteWriter& w, const Platform& p) {
    w.I16(p.type);
    w.I16(p.speed);
    w.I16(p.delay);
    w.I16(p.maximumHeight);
    w.I16(p.minimumHeight);
    w.U32(p.staticFlags);
    w.I16(p.polygonIndex);
    w.I16(p.tag);
    w.Bytes(p.reserved.data(), p.reserved.size());
}

void ReadOldPlatform(ByteReader& r, Platform& p) {
    constexpr uint32_t kFromFloor = 0x40;
    constexpr uint32_t kFromCeiling = 0x80;
    size_t start = r.Position();
    p.type = r.I16();
    p.staticFlags = r.U32();
    p.speed = r.I16();
    p.delay = r.I16();
    int16_t minFloor = r.I16();
    int16_t maxFloor = r.I16();
    int16_t minCeiling = r.I16();
    int16_t maxCeiling = r.I16();
    p.polygonIndex = r.I16();
    r.Seek(start + 94);
    p.tag = r.I16();
    r.Seek(start + kOldPlatformSize);
    bool fromFloor = p.staticFlags & kFromFloor;
    bool fromCeiling = p.staticFlags & kFromCeiling;
    if (fromFloor && fromCeiling) {
        p.minimumHeight = minFloor;
        p.maximumHeight = maxCeiling;
    } else if (fromFloor) {
        p.minimumHeight = minFloor;
        p.maximumHeight = maxFloor;
    } else {
        p.minimumHeight = minCeiling;
        p.maximumHeight = maxCeiling;
    }
}

void ReadPlacement(ByteReader& r, ItemPlacement& p) {
    p.flags = r.I16();
    p.initialCount = r.I16();
    p.minimumCount = r.I16();
    p.maximumCount = r.I16();
    p.randomCount = r.I16();
    p.randomChance = r.U16();
}

void WritePlacement(ByteWriter& w, const ItemPlacement& p) {
    w.I16(p.flags);
    w.I16(p.initialCount);
    w.I16(p.minimumCount);
    w.I16(p.maximumCount);
    w.I16(p.randomCount);
    w.U16(p.randomChance);
}

void ReadMissionInfo(ByteReader& r, MissionInfo& m, bool withNameExtension) {
    m.environment = r.I16();
    m.physicsModel = r.I16();
    m.songIndex = r.I16();
    m.missionFlags = r.U16();
    m.environmentFlags = r.U16();
    r.Bytes(m.reserved, sizeof m.reserved);
    r.Bytes(m.levelName, sizeof m.levelName);
    m.nameExtension = withNameExtension ? r.U16() : 0;
    m.entryPointFlags = r.U32();
}

void WriteMissionInfo(ByteWriter& w, const MissionInfo& m) {
    w.I16(m.environment);
    w.I16(m.physicsModel);
    w.I16(m.songIndex);
    w.U16(m.missionFlags);
    w.U16(m.environmentFlags);
    w.Bytes(m.reserved, sizeof m.reserved);
    w.Bytes(m.levelName, sizeof m.levelName);
    w.U16(m.nameExtension);
    w.U32(m.entryPointFlags);
}

}  // namespace vask::layout
