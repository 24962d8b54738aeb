#include "scenario/ChunkLayouts.h"

#include <algorithm>
#include <tuple>

#include "model/RecordFields.h"

namespace vask::layout {

namespace {

using fields::Kind;
using fields::Stored;
using fields::Table;

template <class Tuple, class R>
void ReadFields(ByteReader& r, R& record, const Tuple& layout);
template <class Tuple, class R>
void WriteFields(ByteWriter& w, const R& record, const Tuple& layout);

template <Stored S>
int64_t ReadStored(ByteReader& r) {
    if constexpr (S == Stored::I16)
        return r.I16();
    else if constexpr (S == Stored::U16)
        return r.U16();
    else if constexpr (S == Stored::I32)
        return r.I32();
    else
        return r.U32();
}

// Positions are wider in memory than in the file: they are stored clamped.
template <Stored S, class V>
void WriteStored(ByteWriter& w, V v) {
    if constexpr (S == Stored::I16 && sizeof(V) > 2)
        w.I16(ClampToI16(v));
    else if constexpr (S == Stored::I16)
        w.I16(int16_t(v));
    else if constexpr (S == Stored::U16)
        w.U16(uint16_t(v));
    else if constexpr (S == Stored::I32)
        w.I32(int32_t(v));
    else
        w.U32(uint32_t(v));
}

template <class F, class R>
void ReadField(ByteReader& r, R& record, const F&) {
    if constexpr (F::kKind == Kind::Int) {
        for (size_t i = 0; i < F::kCount; ++i)
            F::Ref(record, i) = typename F::Value(ReadStored<F::kStored>(r));
    } else if constexpr (F::kKind == Kind::Raw) {
        r.Bytes(F::Data(record), F::kBytes);
    } else if constexpr (F::kKind == Kind::Group) {
        for (size_t i = 0; i < F::kCount; ++i) ReadFields(r, F::Ref(record, i), F::Fields());
    } else {
        r.Skip(F::kBytes);
    }
}

template <class F, class R>
void WriteField(ByteWriter& w, const R& record, const F&) {
    if constexpr (F::kKind == Kind::Int) {
        for (size_t i = 0; i < F::kCount; ++i) WriteStored<F::kStored>(w, F::Ref(record, i));
    } else if constexpr (F::kKind == Kind::Raw) {
        w.Bytes(F::Data(record), F::kBytes);
    } else if constexpr (F::kKind == Kind::Group) {
        for (size_t i = 0; i < F::kCount; ++i) WriteFields(w, F::Ref(record, i), F::Fields());
    } else {
        w.Zeros(F::kBytes);
    }
}

template <class Tuple, class R>
void ReadFields(ByteReader& r, R& record, const Tuple& layout) {
    std::apply([&](const auto&... f) { (ReadField(r, record, f), ...); }, layout);
}

template <class Tuple, class R>
void WriteFields(ByteWriter& w, const R& record, const Tuple& layout) {
    std::apply([&](const auto&... f) { (WriteField(w, record, f), ...); }, layout);
}

// Most chunks store a record's fields in table order.
template <class R>
void Read(ByteReader& r, R& record) {
    ReadFields(r, record, Table<R>::fields);
}
template <class R>
void Write(ByteWriter& w, const R& record) {
    WriteFields(w, record, Table<R>::fields);
}

// The two point chunks store a selection of the point's fields in an order of
// their own; the extended one leaves room for the engine's transformed
// position.
constexpr const auto& kPoint = Table<MapPoint>::fields;
constexpr auto kPointLayout = std::tuple{std::get<0>(kPoint), std::get<1>(kPoint)};
constexpr auto kExtendedPointLayout =
    std::tuple{std::get<2>(kPoint), std::get<3>(kPoint), std::get<4>(kPoint), std::get<0>(kPoint),
               std::get<1>(kPoint), fields::Gap<4>{},    std::get<5>(kPoint)};

// The short mission record has no name extension.
constexpr auto kShortMissionLayout = [] {
    constexpr const auto& m = Table<MissionInfo>::fields;
    return std::tuple{std::get<0>(m), std::get<1>(m), std::get<2>(m), std::get<3>(m),
                      std::get<4>(m), std::get<5>(m), std::get<6>(m), std::get<8>(m)};
}();

static_assert(fields::RecordBytes(kPointLayout) == kPointSize);
static_assert(fields::RecordBytes(kExtendedPointLayout) == kExtendedPointSize);
static_assert(fields::RecordBytes(Table<MapLine>::fields) == kLineSize);
static_assert(fields::RecordBytes(Table<MapSide>::fields) == kSideSize);
static_assert(fields::RecordBytes(Table<MapPolygon>::fields) == kPolygonSize);
static_assert(fields::RecordBytes(Table<MapObject>::fields) == kObjectSize);
static_assert(fields::RecordBytes(Table<Annotation>::fields) == kAnnotationSize);
static_assert(fields::RecordBytes(Table<LightSource>::fields) == kLightSize);
static_assert(fields::RecordBytes(Table<Medium>::fields) == kMediumSize);
static_assert(fields::RecordBytes(Table<Platform>::fields) == kPlatformSize);
static_assert(fields::RecordBytes(Table<ItemPlacement>::fields) == kPlacementSize);
static_assert(fields::RecordBytes(Table<MissionInfo>::fields) == kMissionInfoSize);
static_assert(fields::RecordBytes(kShortMissionLayout) == kShortMissionInfoSize);

}  // namespace

void ReadPoint(ByteReader& r, MapPoint& p) {
    ReadFields(r, p, kPointLayout);
}
void WritePoint(ByteWriter& w, const MapPoint& p) {
    WriteFields(w, p, kPointLayout);
}
void ReadExtendedPoint(ByteReader& r, MapPoint& p) {
    ReadFields(r, p, kExtendedPointLayout);
}
void WriteExtendedPoint(ByteWriter& w, const MapPoint& p) {
    WriteFields(w, p, kExtendedPointLayout);
}
void ReadLine(ByteReader& r, MapLine& l) {
    Read(r, l);
}
void WriteLine(ByteWriter& w, const MapLine& l) {
    Write(w, l);
}
void ReadSide(ByteReader& r, MapSide& s) {
    Read(r, s);
}
void WriteSide(ByteWriter& w, const MapSide& s) {
    Write(w, s);
}
void ReadPolygon(ByteReader& r, MapPolygon& p) {
    Read(r, p);
}
void WritePolygon(ByteWriter& w, const MapPolygon& p) {
    Write(w, p);
}
void ReadObject(ByteReader& r, MapObject& o) {
    Read(r, o);
}
void WriteObject(ByteWriter& w, const MapObject& o) {
    Write(w, o);
}
void ReadAnnotation(ByteReader& r, Annotation& a) {
    Read(r, a);
}
void WriteAnnotation(ByteWriter& w, const Annotation& a) {
    Write(w, a);
}
void ReadLight(ByteReader& r, LightSource& l) {
    Read(r, l);
}
void WriteLight(ByteWriter& w, const LightSource& l) {
    Write(w, l);
}
void ReadMedium(ByteReader& r, Medium& m) {
    Read(r, m);
}
void WriteMedium(ByteWriter& w, const Medium& m) {
    Write(w, m);
}
void ReadPlatform(ByteReader& r, Platform& p) {
    Read(r, p);
}
void WritePlatform(ByteWriter& w, const Platform& p) {
    Write(w, p);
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
    Read(r, p);
}
void WritePlacement(ByteWriter& w, const ItemPlacement& p) {
    Write(w, p);
}

void ReadMissionInfo(ByteReader& r, MissionInfo& m, bool withNameExtension) {
    if (withNameExtension) {
        Read(r, m);
    } else {
        ReadFields(r, m, kShortMissionLayout);
        m.nameExtension = 0;
    }
}
void WriteMissionInfo(ByteWriter& w, const MissionInfo& m) {
    Write(w, m);
}

}  // namespace vask::layout
