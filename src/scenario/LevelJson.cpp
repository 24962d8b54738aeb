#include "scenario/LevelJson.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace vask {

JsonValue& JsonValue::Push(JsonValue v) {
    items_.push_back(std::move(v));
    return items_.back();
}

JsonValue& JsonValue::Set(const std::string& key, JsonValue v) {
    for (auto& [k, value] : members_) {
        if (k == key) return value = std::move(v);
    }
    members_.emplace_back(key, std::move(v));
    return members_.back().second;
}

const JsonValue* JsonValue::Find(const std::string& key) const {
    for (const auto& [k, value] : members_) {
        if (k == key) return &value;
    }
    return nullptr;
}

JsonValue* JsonValue::Find(const std::string& key) {
    return const_cast<JsonValue*>(static_cast<const JsonValue*>(this)->Find(key));
}

bool JsonValue::Remove(const std::string& key) {
    for (auto it = members_.begin(); it != members_.end(); ++it) {
        if (it->first == key) {
            members_.erase(it);
            return true;
        }
    }
    return false;
}

bool JsonValue::operator==(const JsonValue& o) const {
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::Null: return true;
        case Type::Bool:
        case Type::Int: return int_ == o.int_;
        case Type::Double: return double_ == o.double_;
        case Type::String: return string_ == o.string_;
        case Type::Array: return items_ == o.items_;
        case Type::Object: return members_ == o.members_;
    }
    return false;
}

namespace {

// Text fields are 8-bit; each byte becomes the code point of the same value,
// which keeps the dump valid UTF-8 and lossless.
void WriteString(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c >= 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    out += '"';
}

void Indent(std::string& out, int depth) { out.append(size_t(depth) * 2, ' '); }

}  // namespace

void JsonValue::Write(std::string& out, int depth, int breakDepth) const {
    const bool breakLines = depth < breakDepth;
    switch (type_) {
        case Type::Null: out += "null"; break;
        case Type::Bool: out += int_ ? "true" : "false"; break;
        case Type::Int: out += std::to_string(int_); break;
        case Type::Double: {
            if (!std::isfinite(double_)) {
                out += "null";
            } else if (double_ == std::trunc(double_) && std::fabs(double_) < 1e15) {
                out += std::to_string(int64_t(double_));
            } else {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%.17g", double_);
                out += buf;
            }
            break;
        }
        case Type::String: WriteString(out, string_); break;
        case Type::Array: {
            if (items_.empty()) {
                out += "[]";
                break;
            }
            out += '[';
            for (size_t i = 0; i < items_.size(); ++i) {
                if (i) out += breakLines ? "," : ", ";
                if (breakLines) {
                    out += '\n';
                    Indent(out, depth + 1);
                }
                items_[i].Write(out, depth + 1, breakDepth);
            }
            if (breakLines) {
                out += '\n';
                Indent(out, depth);
            }
            out += ']';
            break;
        }
        case Type::Object: {
            if (members_.empty()) {
                out += "{}";
                break;
            }
            out += '{';
            for (size_t i = 0; i < members_.size(); ++i) {
                if (i) out += breakLines ? "," : ", ";
                if (breakLines) {
                    out += '\n';
                    Indent(out, depth + 1);
                }
                WriteString(out, members_[i].first);
                out += ": ";
                members_[i].second.Write(out, depth + 1, breakDepth);
            }
            if (breakLines) {
                out += '\n';
                Indent(out, depth);
            }
            out += '}';
            break;
        }
    }
}

std::string JsonValue::Dump(int breakDepth) const {
    std::string out;
    Write(out, 0, breakDepth);
    out += '\n';
    return out;
}

std::string JsonValue::DumpCompact() const {
    std::string out;
    Write(out, 0, 0);
    return out;
}

namespace {

std::string Hex(const uint8_t* data, size_t size) {
    static const char kDigits[] = "0123456789abcdef";
    std::string s;
    s.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        s += kDigits[data[i] >> 4];
        s += kDigits[data[i] & 15];
    }
    return s;
}

uint32_t Crc(const std::vector<uint8_t>& bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GiB per call; chunks never come near that.
    return uint32_t(crc32(crc, bytes.data(), uInt(bytes.size())));
}

template <class T>
JsonValue IntArray(const T* values, size_t n) {
    JsonValue a = JsonValue::Array();
    for (size_t i = 0; i < n; ++i) a.Push(values[i]);
    return a;
}

// Positions of the records that links point at.
class Positions {
public:
    explicit Positions(const Level& level) {
        Fill(points_, level.points);
        Fill(lines_, level.lines);
        Fill(sides_, level.sides);
        Fill(polygons_, level.polygons);
        Fill(platforms_, level.platforms);
    }
    int Of(const MapPoint* p) const { return Find(points_, p); }
    int Of(const MapLine* p) const { return Find(lines_, p); }
    int Of(const MapSide* p) const { return Find(sides_, p); }
    int Of(const MapPolygon* p) const { return Find(polygons_, p); }
    int Of(const Platform* p) const { return Find(platforms_, p); }

    JsonValue PointList(const MapElement& e) const {
        JsonValue a = JsonValue::Array();
        for (const MapPoint* p : e.points) a.Push(Of(p));
        return a;
    }

private:
    template <class Map, class List>
    static void Fill(Map& map, const List& list) {
        map.reserve(list.size());
        for (size_t i = 0; i < list.size(); ++i) map.emplace(list[i].get(), int(i));
    }
    static int Find(const std::unordered_map<const void*, int>& map, const void* p) {
        if (!p) return -1;
        auto it = map.find(p);
        return it == map.end() ? -1 : it->second;
    }
    std::unordered_map<const void*, int> points_, lines_, sides_, polygons_, platforms_;
};

JsonValue Texture(const SideTexture& t) {
    JsonValue o = JsonValue::Object();
    o.Set("x", t.x);
    o.Set("y", t.y);
    o.Set("texture", t.texture);
    return o;
}

JsonValue PointJson(const MapPoint& p) {
    JsonValue o = JsonValue::Object();
    o.Set("x", p.x);
    o.Set("y", p.y);
    o.Set("flags", p.flags);
    o.Set("highestAdjacentFloor", p.highestAdjacentFloor);
    o.Set("lowestAdjacentCeiling", p.lowestAdjacentCeiling);
    o.Set("supportingPolygon", p.supportingPolygon);
    o.Set("layer", p.layer);
    return o;
}

JsonValue LineJson(const MapLine& l, const Positions& at) {
    JsonValue o = JsonValue::Object();
    o.Set("points", at.PointList(l));
    o.Set("cwPolygon", at.Of(l.cwPolygon));
    o.Set("ccwPolygon", at.Of(l.ccwPolygon));
    o.Set("cwSide", at.Of(l.cwSide));
    o.Set("ccwSide", at.Of(l.ccwSide));
    o.Set("endpointIndexes", IntArray(l.endpointIndexes, 2));
    o.Set("flags", l.flags);
    o.Set("length", l.length);
    o.Set("highestAdjacentFloor", l.highestAdjacentFloor);
    o.Set("lowestAdjacentCeiling", l.lowestAdjacentCeiling);
    o.Set("cwSideIndex", l.cwSideIndex);
    o.Set("ccwSideIndex", l.ccwSideIndex);
    o.Set("cwPolygonOwner", l.cwPolygonOwner);
    o.Set("ccwPolygonOwner", l.ccwPolygonOwner);
    o.Set("reserved", Hex(l.reserved.data(), l.reserved.size()));
    o.Set("forceSolid", l.forceSolid);
    o.Set("layer", l.layer);
    return o;
}

JsonValue SideJson(const MapSide& s, const Positions& at) {
    JsonValue o = JsonValue::Object();
    o.Set("type", s.type);
    o.Set("flags", s.flags);
    o.Set("primary", Texture(s.primary));
    o.Set("secondary", Texture(s.secondary));
    o.Set("transparent", Texture(s.transparent));
    JsonValue zone = JsonValue::Array();
    for (const ExclusionPoint& e : s.exclusion) {
        JsonValue corner = JsonValue::Array();
        corner.Push(e.x);
        corner.Push(e.y);
        zone.Push(std::move(corner));
    }
    o.Set("exclusion", std::move(zone));
    o.Set("controlPanelType", s.controlPanelType);
    o.Set("controlPanelPermutation", s.controlPanelPermutation);
    o.Set("primaryTransferMode", s.primaryTransferMode);
    o.Set("secondaryTransferMode", s.secondaryTransferMode);
    o.Set("transparentTransferMode", s.transparentTransferMode);
    o.Set("polygonIndex", s.polygonIndex);
    o.Set("lineIndex", s.lineIndex);
    o.Set("primaryLightsource", s.primaryLightsource);
    o.Set("secondaryLightsource", s.secondaryLightsource);
    o.Set("transparentLightsource", s.transparentLightsource);
    o.Set("ambientDelta", s.ambientDelta);
    o.Set("reserved", s.reserved);
    o.Set("points", at.PointList(s));
    o.Set("polygon", at.Of(s.polygon));
    o.Set("line", at.Of(s.line));
    o.Set("layer", s.layer);
    return o;
}

JsonValue PolygonJson(const MapPolygon& p, const Positions& at) {
    constexpr size_t n = kMaxPolygonVertices;
    JsonValue o = JsonValue::Object();
    o.Set("type", p.type);
    o.Set("flags", p.flags);
    o.Set("permutation", p.permutation);
    o.Set("vertexCount", p.vertexCount);
    o.Set("endpointIndexes", IntArray(p.endpointIndexes, n));
    o.Set("lineIndexes", IntArray(p.lineIndexes, n));
    o.Set("floorTexture", p.floorTexture);
    o.Set("ceilingTexture", p.ceilingTexture);
    o.Set("floorHeight", p.floorHeight);
    o.Set("ceilingHeight", p.ceilingHeight);
    o.Set("floorLightsource", p.floorLightsource);
    o.Set("ceilingLightsource", p.ceilingLightsource);
    o.Set("area", p.area);
    o.Set("firstObject", p.firstObject);
    o.Set("firstExclusionZone", p.firstExclusionZone);
    o.Set("lineExclusionZoneCount", p.lineExclusionZoneCount);
    o.Set("pointExclusionZoneCount", p.pointExclusionZoneCount);
    o.Set("floorTransferMode", p.floorTransferMode);
    o.Set("ceilingTransferMode", p.ceilingTransferMode);
    o.Set("adjacentPolygons", IntArray(p.adjacentPolygons, n));
    o.Set("firstNeighbor", p.firstNeighbor);
    o.Set("neighborCount", p.neighborCount);
    o.Set("centerX", p.centerX);
    o.Set("centerY", p.centerY);
    o.Set("sideIndexes", IntArray(p.sideIndexes, n));
    o.Set("floorOriginX", p.floorOriginX);
    o.Set("floorOriginY", p.floorOriginY);
    o.Set("ceilingOriginX", p.ceilingOriginX);
    o.Set("ceilingOriginY", p.ceilingOriginY);
    o.Set("media", p.media);
    o.Set("mediaLightsource", p.mediaLightsource);
    o.Set("soundSource", p.soundSource);
    o.Set("ambientSound", p.ambientSound);
    o.Set("randomSound", p.randomSound);
    o.Set("reserved", p.reserved);
    o.Set("points", at.PointList(p));
    JsonValue lines = JsonValue::Array(), sides = JsonValue::Array();
    for (size_t i = 0; i < n; ++i) {
        lines.Push(at.Of(p.lines[i]));
        sides.Push(at.Of(p.sides[i]));
    }
    o.Set("lines", std::move(lines));
    o.Set("sides", std::move(sides));
    o.Set("platform", at.Of(p.platform));
    o.Set("layer", p.layer);
    return o;
}

JsonValue Location(const LocatedElement& e) {
    JsonValue a = JsonValue::Array();
    a.Push(e.Location().x);
    a.Push(e.Location().y);
    return a;
}

JsonValue ObjectJson(const MapObject& m, const Positions& at) {
    JsonValue o = JsonValue::Object();
    o.Set("type", m.type);
    o.Set("index", m.index);
    o.Set("facing", m.facing);
    o.Set("polygonIndex", m.polygonIndex);
    o.Set("x", m.x);
    o.Set("y", m.y);
    o.Set("z", m.z);
    o.Set("flags", m.flags);
    o.Set("location", Location(m));
    o.Set("polygon", at.Of(m.polygon));
    o.Set("layer", m.layer);
    return o;
}

JsonValue AnnotationJson(const Annotation& a, const Positions& at) {
    JsonValue o = JsonValue::Object();
    o.Set("type", a.type);
    o.Set("x", a.x);
    o.Set("y", a.y);
    o.Set("polygonIndex", a.polygonIndex);
    o.Set("text", a.Text());
    o.Set("location", Location(a));
    o.Set("polygon", at.Of(a.polygon));
    o.Set("layer", a.layer);
    return o;
}

JsonValue PlatformJson(const Platform& p, const Positions& at) {
    JsonValue o = JsonValue::Object();
    o.Set("polygon", at.Of(p.polygon));
    o.Set("type", p.type);
    o.Set("speed", p.speed);
    o.Set("delay", p.delay);
    o.Set("maximumHeight", p.maximumHeight);
    o.Set("minimumHeight", p.minimumHeight);
    o.Set("staticFlags", p.staticFlags);
    o.Set("polygonIndex", p.polygonIndex);
    o.Set("tag", p.tag);
    o.Set("reserved", Hex(p.reserved.data(), p.reserved.size()));
    return o;
}

JsonValue LightJson(const LightSource& l) {
    JsonValue o = JsonValue::Object();
    o.Set("type", l.type);
    o.Set("flags", l.flags);
    o.Set("phase", l.phase);
    JsonValue functions = JsonValue::Array();
    for (const LightingFunction& f : l.functions) {
        JsonValue fo = JsonValue::Object();
        fo.Set("function", f.function);
        fo.Set("period", f.period);
        fo.Set("deltaPeriod", f.deltaPeriod);
        fo.Set("intensity", f.intensity);
        fo.Set("deltaIntensity", f.deltaIntensity);
        functions.Push(std::move(fo));
    }
    o.Set("functions", std::move(functions));
    o.Set("tag", l.tag);
    o.Set("reserved", IntArray(l.reserved, 4));
    return o;
}

JsonValue MediumJson(const Medium& m) {
    JsonValue o = JsonValue::Object();
    o.Set("type", m.type);
    o.Set("flags", m.flags);
    o.Set("lightIndex", m.lightIndex);
    o.Set("currentDirection", m.currentDirection);
    o.Set("currentMagnitude", m.currentMagnitude);
    o.Set("low", m.low);
    o.Set("high", m.high);
    o.Set("originX", m.originX);
    o.Set("originY", m.originY);
    o.Set("height", m.height);
    o.Set("minimumLightIntensity", m.minimumLightIntensity);
    o.Set("texture", m.texture);
    o.Set("transferMode", m.transferMode);
    o.Set("reserved", IntArray(m.reserved, 2));
    return o;
}

JsonValue PlacementJson(const ItemPlacement& p) {
    JsonValue o = JsonValue::Object();
    o.Set("flags", p.flags);
    o.Set("initialCount", p.initialCount);
    o.Set("minimumCount", p.minimumCount);
    o.Set("maximumCount", p.maximumCount);
    o.Set("randomCount", p.randomCount);
    o.Set("randomChance", p.randomChance);
    return o;
}

JsonValue MissionJson(const MissionInfo& m) {
    JsonValue o = JsonValue::Object();
    o.Set("environment", m.environment);
    o.Set("physicsModel", m.physicsModel);
    o.Set("songIndex", m.songIndex);
    o.Set("missionFlags", m.missionFlags);
    o.Set("environmentFlags", m.environmentFlags);
    o.Set("reserved", Hex(m.reserved, sizeof m.reserved));
    o.Set("levelName", m.LevelName());
    o.Set("nameExtension", m.nameExtension);
    o.Set("entryPointFlags", m.entryPointFlags);
    return o;
}

JsonValue TerminalJson(const Terminal& t) {
    JsonValue o = JsonValue::Object();
    o.Set("totalLength", t.totalLength);
    o.Set("flags", t.flags);
    o.Set("linesPerPage", t.linesPerPage);
    o.Set("pageCount", t.pageCount);
    o.Set("fontChangeCount", t.fontChangeCount);
    JsonValue pages = JsonValue::Array();
    for (const TerminalPage& p : t.pages) {
        JsonValue po = JsonValue::Object();
        po.Set("flags", p.flags);
        po.Set("type", p.type);
        po.Set("permutation", p.permutation);
        po.Set("startIndex", p.startIndex);
        po.Set("length", p.length);
        po.Set("maximumLineCount", p.maximumLineCount);
        JsonValue lines = JsonValue::Array();
        for (const std::string& line : p.lines) lines.Push(line);
        po.Set("lines", std::move(lines));
        pages.Push(std::move(po));
    }
    o.Set("pages", std::move(pages));
    JsonValue fonts = JsonValue::Array();
    for (const TerminalFontChange& f : t.fontChanges) {
        JsonValue fo = JsonValue::Object();
        fo.Set("index", f.index);
        fo.Set("face", f.face);
        fo.Set("colour", f.colour);
        fonts.Push(std::move(fo));
    }
    o.Set("fontChanges", std::move(fonts));
    return o;
}

JsonValue ChunkJson(const RawChunk& c) {
    JsonValue o = JsonValue::Object();
    o.Set("tag", TagToString(c.tag));
    o.Set("length", c.length);
    o.Set("crc32", Crc(c.bytes));
    return o;
}

template <class List, class Fn>
JsonValue ListJson(const List& list, Fn fn) {
    JsonValue a = JsonValue::Array();
    for (const auto& item : list) a.Push(fn(item));
    return a;
}

}  // namespace

JsonValue LevelToJson(const Level& level, const DirectoryEntry* entry) {
    const Positions at(level);
    JsonValue o = JsonValue::Object();
    if (entry) {
        JsonValue e = JsonValue::Object();
        e.Set("index", entry->index);
        e.Set("levelName", entry->LevelName());
        e.Set("missionFlags", entry->missionFlags);
        e.Set("environmentFlags", entry->environmentFlags);
        e.Set("entryPointFlags", entry->entryPointFlags);
        e.Set("nameExtension", entry->nameExtension);
        o.Set("entry", std::move(e));
    }
    JsonValue view = JsonValue::Object();
    view.Set("gridSpacing", level.gridSpacing);
    view.Set("scale", level.viewScale);
    view.Set("originX", level.viewOriginX);
    view.Set("originY", level.viewOriginY);
    o.Set("view", std::move(view));
    o.Set("missionInfo", MissionJson(level.missionInfo));
    o.Set("points", ListJson(level.points, [](const auto& p) { return PointJson(*p); }));
    o.Set("lines", ListJson(level.lines, [&](const auto& l) { return LineJson(*l, at); }));
    o.Set("sides", ListJson(level.sides, [&](const auto& s) { return SideJson(*s, at); }));
    o.Set("polygons", ListJson(level.polygons, [&](const auto& p) { return PolygonJson(*p, at); }));
    o.Set("objects", ListJson(level.objects, [&](const auto& m) { return ObjectJson(*m, at); }));
    o.Set("annotations", ListJson(level.annotations, [&](const auto& a) { return AnnotationJson(*a, at); }));
    o.Set("platforms", ListJson(level.platforms, [&](const auto& p) { return PlatformJson(*p, at); }));
    o.Set("lightsources", ListJson(level.lightsources, LightJson));
    o.Set("media", ListJson(level.media, MediumJson));
    o.Set("itemPlacement", ListJson(level.itemPlacement, PlacementJson));
    o.Set("terminals", ListJson(level.terminals, TerminalJson));
    o.Set("mapsRecord", Hex(level.mapsRecord.bytes.data(), level.mapsRecord.bytes.size()));
    o.Set("keptChunks", ListJson(level.keptChunks, ChunkJson));
    if (level.picture) {
        const LevelImage& img = *level.picture;
        JsonValue p = JsonValue::Object();
        p.Set("top", img.top);
        p.Set("left", img.left);
        p.Set("width", img.width);
        p.Set("height", img.height);
        p.Set("bitsPerPixel", img.bitsPerPixel);
        p.Set("pixelsCrc32", Crc(img.pixels));
        o.Set("picture", std::move(p));
    }
    if (level.pictureColours) {
        const LevelPalette& pal = *level.pictureColours;
        JsonValue p = JsonValue::Object();
        p.Set("colourCount", pal.colourCount);
        p.Set("reserved", pal.reserved);
        p.Set("imageEntry", pal.imageEntry);
        p.Set("colours", ListJson(pal.colours, [](const PaletteColour& c) {
                  JsonValue rgb = JsonValue::Array();
                  rgb.Push(c.red);
                  rgb.Push(c.green);
                  rgb.Push(c.blue);
                  return rgb;
              }));
        o.Set("pictureColours", std::move(p));
    }
    return o;
}

}  // namespace vask
