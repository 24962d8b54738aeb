#include "scenario/ChunkLayouts.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <tuple>
#include <type_traits>

#include "model/RecordFields.h"

namespace vask::layout {

namespace {

using fields::Kind;
using fields::Stored;
using fields::Table;

// A whole record's bytes, already known to lie inside the buffer: big-endian
// reads and writes at fixed offsets without a check per field.
struct RecordCursor {
    // Write position. A cursor serves one direction: ReadRecord leaves this null and WriteRecord
    // leaves `in` null.
    uint8_t* at;
    const uint8_t* in;

    uint16_t U16() {
        // The bytes are promoted to int before the shift, so the high one is not lost: 0x12 and
        // 0x34 give 0x1234.
        const uint16_t v = uint16_t(in[0] << 8 | in[1]);
        in += 2;
        return v;
    }
    int16_t I16() { return int16_t(U16()); }
    uint32_t U32() {
        // Each of the shifted bytes is widened to unsigned first; as an int, a first byte of 0x80
        // or more would be shifted into the sign bit.
        const uint32_t v = uint32_t(in[0]) << 24 | uint32_t(in[1]) << 16 | uint32_t(in[2]) << 8 | in[3];
        in += 4;
        return v;
    }
    int32_t I32() { return int32_t(U32()); }
    bool Bytes(void* out, size_t n) {
        std::memcpy(out, in, n);
        in += n;
        return true;
    }
    bool Skip(size_t n) {
        in += n;
        return true;
    }

    void U16(uint16_t v) {
        at[0] = uint8_t(v >> 8);
        at[1] = uint8_t(v);
        at += 2;
    }
    void I16(int16_t v) { U16(uint16_t(v)); }
    void U32(uint32_t v) {
        at[0] = uint8_t(v >> 24);
        at[1] = uint8_t(v >> 16);
        at[2] = uint8_t(v >> 8);
        at[3] = uint8_t(v);
        at += 4;
    }
    void I32(int32_t v) { U32(uint32_t(v)); }
    void Bytes(const void* p, size_t n) {
        std::memcpy(at, p, n);
        at += n;
    }
    void Zeros(size_t n) {
        std::memset(at, 0, n);
        at += n;
    }
};

template <class In, class Tuple, class R>
void ReadFields(In& r, R& record, const Tuple& layout);
template <class Out, class Tuple, class R>
void WriteFields(Out& w, const R& record, const Tuple& layout);
template <class Tuple, class R>
void ReadWhole(const uint8_t* bytes, R& record, const Tuple& layout);

// The result is 64 bits wide so that signed and unsigned 32-bit values both fit: 0xFFFFFFFF read
// as U32 stays 4294967295 until the caller narrows it to the field's type.
template <Stored S, class In>
int64_t ReadStored(In& r) {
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
template <Stored S, class Out, class V>
void WriteStored(Out& w, V v) {
    // A value wider than 16 bits is clamped, so 40000 is stored as 32767 instead of wrapping to
    // -25536. A value already 16 bits wide keeps its bit pattern.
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

// The descriptor's value is not used, just its type, so the branch for the field's kind is picked
// at compile time.
template <class In, class F, class R>
void ReadField(In& r, R& record, const F&) {
    if constexpr (F::kKind == Kind::Int) {
        for (size_t i = 0; i < F::kCount; ++i)
            F::Ref(record, i) = typename F::Value(ReadStored<F::kStored>(r));
    } else if constexpr (F::kKind == Kind::Raw) {
        r.Bytes(F::Data(record), F::kBytes);
    } else if constexpr (F::kKind == Kind::Group) {
        for (size_t i = 0; i < F::kCount; ++i) ReadFields(r, F::Ref(record, i), F::Fields());
    } else {
        // The remaining kind has no place in memory: its bytes are passed over and the record is
        // not touched.
        r.Skip(F::kBytes);
    }
}

template <class Out, class F, class R>
void WriteField(Out& w, const R& record, const F&) {
    if constexpr (F::kKind == Kind::Int) {
        for (size_t i = 0; i < F::kCount; ++i) WriteStored<F::kStored>(w, F::Ref(record, i));
    } else if constexpr (F::kKind == Kind::Raw) {
        w.Bytes(F::Data(record), F::kBytes);
    } else if constexpr (F::kKind == Kind::Group) {
        for (size_t i = 0; i < F::kCount; ++i) WriteFields(w, F::Ref(record, i), F::Fields());
    } else {
        // The gap is filled explicitly so that the fields after it land at their offsets and its
        // bytes are defined.
        w.Zeros(F::kBytes);
    }
}

template <class In, class Tuple, class R>
void ReadFields(In& r, R& record, const Tuple& layout) {
    // A comma fold evaluates from left to right, which is what makes tuple order equal byte order.
    std::apply([&](const auto&... f) { (ReadField(r, record, f), ...); }, layout);
}

template <class Out, class Tuple, class R>
void WriteFields(Out& w, const R& record, const Tuple& layout) {
    std::apply([&](const auto&... f) { (WriteField(w, record, f), ...); }, layout);
}

// Sums the field sizes from the tuple's type alone, as a compile-time constant; an empty tuple
// gives 0.
template <class Tuple>
constexpr size_t kLayoutBytes = []<class... F>(std::type_identity<std::tuple<F...>>) {
    return (size_t(0) + ... + fields::BytesOf<F>());
}(std::type_identity<Tuple>{});

// One bound check for the whole record; a record cut short is read field by
// field, each missing one as 0 with the reader failed.
template <class Tuple, class R>
void ReadRecord(ByteReader& r, R& record, const Tuple& layout) {
    constexpr size_t bytes = kLayoutBytes<Tuple>;
    if (r.Endianness() != Endian::Big || !r.CanRead(bytes)) {
        ReadFields(r, record, layout);
        return;
    }
    ReadWhole(r.Here(), record, layout);
    r.Skip(bytes);
}

// A record whose stored fields lie in memory as in the file (same order and
// widths, nothing between them) is copied whole, swapping every 16-bit word;
// the plan lists what that swap gets wrong: the 32-bit fields, whose halves
// change places too, and the raw bytes, which are not swapped at all.
struct SwapSpot {
    size_t at = 0, bytes = 0;
    bool raw = false;
};
struct SwapPlan {
    static constexpr size_t kMaxSpots = 8;
    bool bulk = std::endian::native == std::endian::little;
    size_t count = 0;
    SwapSpot spots[kMaxSpots]{};
    constexpr void Add(SwapSpot s) {
        if (count == kMaxSpots)
            bulk = false;
        else
            spots[count++] = s;
    }
};

template <class Tuple>
constexpr void PlanSwaps(SwapPlan& plan, size_t& at, const Tuple& layout) {
    fields::ForEach(layout, [&](const auto& f) {
        using F = std::decay_t<decltype(f)>;
        if constexpr (F::kKind == Kind::Int) {
            constexpr size_t width = fields::WidthOf(F::kStored);
            if (sizeof(typename F::Value) != width) plan.bulk = false;
            if (width == 4)
                for (size_t i = 0; i < F::kCount; ++i) plan.Add({at + 4 * i, 4, false});
            at += F::kBytes;
        } else if constexpr (F::kKind == Kind::Raw) {
            if (at % 2 || F::kBytes % 2) plan.bulk = false;
            plan.Add({at, F::kBytes, true});
            at += F::kBytes;
        } else if constexpr (F::kKind == Kind::Group) {
            for (size_t i = 0; i < F::kCount; ++i) PlanSwaps(plan, at, F::Fields());
        } else {
            plan.bulk = false;  // a gap holds nothing in memory
            at += F::kBytes;
        }
    });
}

template <class Tuple>
constexpr SwapPlan kSwapPlan = [] {
    SwapPlan plan;
    size_t at = 0;
    PlanSwaps(plan, at, Tuple{});
    return plan;
}();

// Whether every stored field of `record` starts where the one before ends;
// `next` is where the next one must start (null before the first).
template <class Tuple, class R>
void CheckPlaced(const R& record, const Tuple& layout, const uint8_t*& first, const uint8_t*& next,
                 bool& ok) {
    auto at = [&](const void* p, size_t bytes) {
        const auto* b = static_cast<const uint8_t*>(p);
        if (!first) first = next = b;
        ok = ok && b == next;
        next = b + bytes;
    };
    fields::ForEach(layout, [&](const auto& f) {
        using F = std::decay_t<decltype(f)>;
        if constexpr (F::kKind == Kind::Int) {
            for (size_t i = 0; i < F::kCount; ++i) at(&F::Ref(record, i), fields::WidthOf(F::kStored));
        } else if constexpr (F::kKind == Kind::Raw) {
            at(F::Data(record), F::kBytes);
        } else if constexpr (F::kKind == Kind::Group) {
            for (size_t i = 0; i < F::kCount; ++i)
                CheckPlaced(F::Ref(record, i), F::Fields(), first, next, ok);
        } else {
            ok = false;
        }
    });
}

// Where in an R its stored bytes start, or -1 when they do not lie as in the
// file (found once, on a record made for the purpose).
template <class R, class Tuple>
ptrdiff_t FileOrderOffset() {
    static const ptrdiff_t offset = [] {
        if constexpr (!kSwapPlan<Tuple>.bulk || !std::is_default_constructible_v<R>) {
            return ptrdiff_t(-1);
        } else {
            const R probe{};
            const uint8_t* first = nullptr;
            const uint8_t* next = nullptr;
            bool ok = true;
            CheckPlaced(probe, Tuple{}, first, next, ok);
            if (!ok || !first || size_t(next - first) != kLayoutBytes<Tuple>) return ptrdiff_t(-1);
            return first - reinterpret_cast<const uint8_t*>(&probe);
        }
    }();
    return offset;
}

// Big-endian bytes to native ones or back: the same swap either way.
template <class Tuple>
void SwapCopy(const uint8_t* __restrict from, uint8_t* __restrict to) {
    constexpr size_t bytes = kLayoutBytes<Tuple>;
    static_assert(bytes % 2 == 0);
    for (size_t i = 0; i < bytes; i += 2) {
        uint16_t v;
        std::memcpy(&v, from + i, 2);
        v = __builtin_bswap16(v);
        std::memcpy(to + i, &v, 2);
    }
    constexpr SwapPlan plan = kSwapPlan<Tuple>;
    for (size_t k = 0; k < plan.count; ++k) {
        const SwapSpot& s = plan.spots[k];
        if (s.raw) {
            std::memcpy(to + s.at, from + s.at, s.bytes);
        } else {
            uint32_t v;
            std::memcpy(&v, to + s.at, 4);
            v = v >> 16 | v << 16;
            std::memcpy(to + s.at, &v, 4);
        }
    }
}

template <class Tuple, class R>
void ReadWhole(const uint8_t* bytes, R& record, const Tuple& layout) {
    if constexpr (kSwapPlan<Tuple>.bulk) {
        if (const ptrdiff_t at = FileOrderOffset<R, Tuple>(); at >= 0) {
            SwapCopy<Tuple>(bytes, reinterpret_cast<uint8_t*>(&record) + at);
            return;
        }
    }
    RecordCursor c{nullptr, bytes};
    ReadFields(c, record, layout);
}

// Into `out`, which has room for the whole record.
template <class Tuple, class R>
void WriteWhole(uint8_t* out, const R& record, const Tuple& layout) {
    if constexpr (kSwapPlan<Tuple>.bulk) {
        if (const ptrdiff_t at = FileOrderOffset<R, Tuple>(); at >= 0) {
            SwapCopy<Tuple>(reinterpret_cast<const uint8_t*>(&record) + at, out);
            return;
        }
    }
    RecordCursor c{out, nullptr};
    WriteFields(c, record, layout);
}

template <class Tuple, class R>
void WriteRecord(ByteWriter& w, const R& record, const Tuple& layout) {
    if (w.Endianness() != Endian::Big) {
        WriteFields(w, record, layout);
        return;
    }
    WriteWhole(w.Append(kLayoutBytes<Tuple>), record, layout);
}

// The records of consecutive elements, with room taken once for all.
template <class Tuple, class R>
void WriteAll(ByteWriter& w, std::span<const std::unique_ptr<R>> list, const Tuple& layout) {
    if (w.Endianness() != Endian::Big) {
        for (const auto& e : list) WriteFields(w, *e, layout);
        return;
    }
    constexpr size_t bytes = kLayoutBytes<Tuple>;
    uint8_t* out = w.Append(list.size() * bytes);
    for (const auto& e : list) {
        WriteWhole(out, *e, layout);
        out += bytes;
    }
}

// Most chunks store a record's fields in table order.
template <class R>
void Read(ByteReader& r, R& record) {
    ReadRecord(r, record, Table<R>::fields);
}
template <class R>
void Write(ByteWriter& w, const R& record) {
    WriteRecord(w, record, Table<R>::fields);
}

// The two point chunks store a selection of the point's fields in an order of
// their own; the extended one leaves room for the engine's transformed
// position.
constexpr const auto& kPoint = Table<MapPoint>::fields;
constexpr auto kPointLayout = std::tuple{std::get<0>(kPoint), std::get<1>(kPoint)};
// The offsets follow from this order. The four-byte gap stands before the last field, is skipped
// on reading and is written as zeros.
constexpr auto kExtendedPointLayout =
    std::tuple{std::get<2>(kPoint), std::get<3>(kPoint), std::get<4>(kPoint), std::get<0>(kPoint),
               std::get<1>(kPoint), fields::Gap<4>{},    std::get<5>(kPoint)};

// The short mission record has no name extension.
constexpr auto kShortMissionLayout = [] {
    // Entry 7 is the one left out, so entry 8 follows entry 6 directly and the record shrinks from
    // 88 to 86 bytes.
    constexpr const auto& m = Table<MissionInfo>::fields;
    return std::tuple{std::get<0>(m), std::get<1>(m), std::get<2>(m), std::get<3>(m),
                      std::get<4>(m), std::get<5>(m), std::get<6>(m), std::get<8>(m)};
}();

// A table change that alters a record's size stops the build here. Two fields of equal size that
// swap places would still pass, so order needs checking by hand.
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
    ReadRecord(r, p, kPointLayout);
}
[[gnu::flatten]] void WritePoint(ByteWriter& w, const MapPoint& p) {
    WriteRecord(w, p, kPointLayout);
}
[[gnu::flatten]] void WriteRecords(ByteWriter& w, std::span<const std::unique_ptr<MapLine>> lines) {
    WriteAll(w, lines, Table<MapLine>::fields);
}
[[gnu::flatten]] void WriteRecords(ByteWriter& w, std::span<const std::unique_ptr<MapSide>> sides) {
    WriteAll(w, sides, Table<MapSide>::fields);
}
[[gnu::flatten]] void WriteRecords(ByteWriter& w, std::span<const std::unique_ptr<MapPolygon>> polygons) {
    WriteAll(w, polygons, Table<MapPolygon>::fields);
}
void WriteRecords(ByteWriter& w, std::span<const std::unique_ptr<MapObject>> objects) {
    WriteAll(w, objects, Table<MapObject>::fields);
}
void WriteRecords(ByteWriter& w, std::span<const std::unique_ptr<Annotation>> annotations) {
    WriteAll(w, annotations, Table<Annotation>::fields);
}
void WriteRecords(ByteWriter& w, std::span<const std::unique_ptr<Platform>> platforms) {
    WriteAll(w, platforms, Table<Platform>::fields);
}

void WritePoints(ByteWriter& w, const std::vector<std::unique_ptr<MapPoint>>& points, bool extended) {
    const std::span<const std::unique_ptr<MapPoint>> all(points);
    extended ? WriteAll(w, all, kExtendedPointLayout) : WriteAll(w, all, kPointLayout);
}
void ReadExtendedPoint(ByteReader& r, MapPoint& p) {
    ReadRecord(r, p, kExtendedPointLayout);
}
[[gnu::flatten]] void WriteExtendedPoint(ByteWriter& w, const MapPoint& p) {
    WriteRecord(w, p, kExtendedPointLayout);
}
void ReadLine(ByteReader& r, MapLine& l) {
    Read(r, l);
}
[[gnu::flatten]] void WriteLine(ByteWriter& w, const MapLine& l) {
    Write(w, l);
}
void ReadSide(ByteReader& r, MapSide& s) {
    Read(r, s);
}
[[gnu::flatten]] void WriteSide(ByteWriter& w, const MapSide& s) {
    Write(w, s);
}
void ReadPolygon(ByteReader& r, MapPolygon& p) {
    Read(r, p);
}
[[gnu::flatten]] void WritePolygon(ByteWriter& w, const MapPolygon& p) {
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

[[gnu::flatten]] void ReadPointBytes(const uint8_t* record, MapPoint& p) {
    ReadWhole(record, p, kPointLayout);
}
[[gnu::flatten]] void ReadExtendedPointBytes(const uint8_t* record, MapPoint& p) {
    ReadWhole(record, p, kExtendedPointLayout);
}
[[gnu::flatten]] void ReadLineBytes(const uint8_t* record, MapLine& l) {
    ReadWhole(record, l, Table<MapLine>::fields);
}
[[gnu::flatten]] void ReadSideBytes(const uint8_t* record, MapSide& s) {
    ReadWhole(record, s, Table<MapSide>::fields);
}
[[gnu::flatten]] void ReadPolygonBytes(const uint8_t* record, MapPolygon& p) {
    ReadWhole(record, p, Table<MapPolygon>::fields);
}

RecordCopies RecordsCopiedWhole() {
    return {FileOrderOffset<MapLine, std::decay_t<decltype(Table<MapLine>::fields)>>() >= 0,
            FileOrderOffset<MapSide, std::decay_t<decltype(Table<MapSide>::fields)>>() >= 0,
            FileOrderOffset<MapPolygon, std::decay_t<decltype(Table<MapPolygon>::fields)>>() >= 0};
}

// Reads the first 20 bytes in sequence, then jumps to the tag. Fields of `p` that are not assigned
// here keep what the caller put in them.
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
    // Seeks count from the record's own start, so the function also works when the reader did not
    // begin at this record.
    r.Seek(start + 94);
    p.tag = r.I16();
    // Leaves the reader at the record's end, as the table-driven readers do.
    r.Seek(start + kOldPlatformSize);
    bool fromFloor = p.staticFlags & kFromFloor;
    bool fromCeiling = p.staticFlags & kFromCeiling;
    // With floor 0 to 512 and ceiling 256 to 1024, both flags give 0 to 1024, the floor flag alone
    // gives 0 to 512, and the ceiling flag alone or no flag gives 256 to 1024.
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
        ReadRecord(r, m, kShortMissionLayout);
        // The short layout does not touch this field, so without the reset a value from the
        // caller's record would remain.
        m.nameExtension = 0;
    }
}
// Writes the long form, so a record read from the 86-byte variant goes out as 88 bytes.
void WriteMissionInfo(ByteWriter& w, const MissionInfo& m) {
    Write(w, m);
}

}  // namespace vask::layout
