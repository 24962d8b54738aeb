// Byte layouts of the records inside a level's chunks (big-endian, packed).
// Readers take the stored fields only and leave editor-only state and links
// alone; writers store the fields as they are held, clamping the few values
// that are wider in memory than in the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/Level.h"
#include "scenario/ByteReader.h"

namespace vask::layout {

inline constexpr size_t kPointSize = 4;
inline constexpr size_t kExtendedPointSize = 16;
inline constexpr size_t kLineSize = 32;
inline constexpr size_t kSideSize = 64;
inline constexpr size_t kPolygonSize = 128;
inline constexpr size_t kObjectSize = 16;
inline constexpr size_t kAnnotationSize = 72;
inline constexpr size_t kLightSize = 100;
inline constexpr size_t kMediumSize = 32;
inline constexpr size_t kPlatformSize = 32;
inline constexpr size_t kOldPlatformSize = 140;
inline constexpr size_t kPlacementSize = 12;
inline constexpr size_t kMissionInfoSize = 88;
inline constexpr size_t kShortMissionInfoSize = 86;
inline constexpr size_t kMapsSize = 14;
inline constexpr size_t kPictureHeaderSize = 10;
inline constexpr size_t kPaletteHeaderSize = 6;
inline constexpr size_t kColourSize = 6;
// Records of chunks kept undecoded that save-time repairs look into.
inline constexpr size_t kAmbientSoundSize = 16;
inline constexpr size_t kRandomSoundSize = 32;

inline int16_t ClampToI16(int64_t v) {
    return int16_t(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
}

void ReadPoint(ByteReader& r, MapPoint& p);
void WritePoint(ByteWriter& w, const MapPoint& p);
void ReadExtendedPoint(ByteReader& r, MapPoint& p);
void WriteExtendedPoint(ByteWriter& w, const MapPoint& p);
// Records of consecutive elements of a list, with room taken once for all.
void WriteRecords(ByteWriter& w, std::span<const std::unique_ptr<MapLine>> lines);
void WriteRecords(ByteWriter& w, std::span<const std::unique_ptr<MapSide>> sides);
void WriteRecords(ByteWriter& w, std::span<const std::unique_ptr<MapPolygon>> polygons);
void WriteRecords(ByteWriter& w, std::span<const std::unique_ptr<MapObject>> objects);
void WriteRecords(ByteWriter& w, std::span<const std::unique_ptr<Annotation>> annotations);
void WriteRecords(ByteWriter& w, std::span<const std::unique_ptr<Platform>> platforms);
// A whole list of points, plain or extended, with room taken once for all.
void WritePoints(ByteWriter& w, const std::vector<std::unique_ptr<MapPoint>>& points, bool extended);
void ReadLine(ByteReader& r, MapLine& l);
void WriteLine(ByteWriter& w, const MapLine& l);
void ReadSide(ByteReader& r, MapSide& s);
void WriteSide(ByteWriter& w, const MapSide& s);
void ReadPolygon(ByteReader& r, MapPolygon& p);
void WritePolygon(ByteWriter& w, const MapPolygon& p);
void ReadObject(ByteReader& r, MapObject& o);
void WriteObject(ByteWriter& w, const MapObject& o);
void ReadAnnotation(ByteReader& r, Annotation& a);
void WriteAnnotation(ByteWriter& w, const Annotation& a);
void ReadLight(ByteReader& r, LightSource& l);
void WriteLight(ByteWriter& w, const LightSource& l);
void ReadMedium(ByteReader& r, Medium& m);
void WriteMedium(ByteWriter& w, const Medium& m);
void ReadPlatform(ByteReader& r, Platform& p);
void WritePlatform(ByteWriter& w, const Platform& p);
// The older 140-byte platform record; the heights are chosen by its flags.
void ReadOldPlatform(ByteReader& r, Platform& p);
void ReadPlacement(ByteReader& r, ItemPlacement& p);
void WritePlacement(ByteWriter& w, const ItemPlacement& p);
// From a whole record's bytes, which the caller has checked are there: the
// geometry chunks are read a chunk at a time with one check for all records.
void ReadPointBytes(const uint8_t* record, MapPoint& p);
void ReadExtendedPointBytes(const uint8_t* record, MapPoint& p);
void ReadLineBytes(const uint8_t* record, MapLine& l);
void ReadSideBytes(const uint8_t* record, MapSide& s);
void ReadPolygonBytes(const uint8_t* record, MapPolygon& p);
// Which geometric records are copied whole, with their bytes swapped in bulk,
// because their stored fields lie in memory as in the file; the others are
// read and written field by field, to the same bytes, only slower.
struct RecordCopies {
    bool line, side, polygon;
};
RecordCopies RecordsCopiedWhole();
// The 86-byte variant has no name extension (it reads as 0).
void ReadMissionInfo(ByteReader& r, MissionInfo& m, bool withNameExtension);
void WriteMissionInfo(ByteWriter& w, const MissionInfo& m);

}  // namespace vask::layout
