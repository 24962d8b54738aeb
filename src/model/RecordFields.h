// The stored fields of every record kind, each written once: its name, the
// member that holds it, its width and signedness in the file, the values it
// may take, and whether "Set AS default" copies it. The chunk layouts, the
// JSON dump, the default records and the property dialogs all read these
// tables.
//
// Two views of one table:
//
// - Compile time: Table<R>::fields is a std::tuple of descriptors in file
//   order. Each descriptor's type carries its member pointer and stored
//   width, so code that walks the tuple (the codec) compiles to the same
//   straight sequence of reads and writes one would write by hand.
// - Run time: FieldsOf<R>() lists the integer fields with names, widths,
//   ranges and get/set as int64, for code that picks fields by name or
//   shows them in a list (dialogs, tools). Nested records are flattened
//   with dotted names ("primary.texture", "functions.intensity").
//
// Editor-only state (links, layer, selection, the private location point)
// is not in the tables: it is not stored in a level's chunks.
//
// Use from a dialog:
//   const auto* f = fields::FindField<MapPolygon>("floorHeight");
//   if (f && f->InRange(value)) f->Set(polygon, value);
//   constexpr const auto& h = fields::FieldFor<&MapPolygon::floorHeight>();
//   spin->setRange(h.min, h.max);
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "model/Annotation.h"
#include "model/ItemPlacement.h"
#include "model/LightSource.h"
#include "model/MapLine.h"
#include "model/MapObject.h"
#include "model/MapPoint.h"
#include "model/MapPolygon.h"
#include "model/MapSide.h"
#include "model/Medium.h"
#include "model/MissionInfo.h"
#include "model/Platform.h"
#include "model/Terminal.h"

namespace vask::fields {

// Width and signedness of a field in the file (big-endian there).
enum class Stored : uint8_t { I16, U16, I32, U32 };

constexpr size_t WidthOf(Stored s) {
    return s == Stored::I16 || s == Stored::U16 ? 2 : 4;
}
constexpr bool IsSigned(Stored s) {
    return s == Stored::I16 || s == Stored::I32;
}
constexpr int64_t StoredMin(Stored s) {
    switch (s) {
        case Stored::I16: return INT16_MIN;
        case Stored::I32: return INT32_MIN;
        default: return 0;
    }
}
constexpr int64_t StoredMax(Stored s) {
    switch (s) {
        case Stored::I16: return INT16_MAX;
        case Stored::U16: return UINT16_MAX;
        case Stored::I32: return INT32_MAX;
        default: return UINT32_MAX;
    }
}

// Which way the dialogs' default buttons copy a field: "Set AS default"
// (record to default) and "Set to default" (default to record).
enum DefaultUse : uint8_t {
    kNoDefault = 0,
    kToDefault = 1,
    kFromDefault = 2,
    kDefaultBoth = kToDefault | kFromDefault,
};

// How the dump shows a field that is not a plain number.
enum class Show : uint8_t {
    Plain,
    Hex,     // bytes as lowercase hex digits
    Text,    // a NUL-padded text field, up to its first NUL
    Object,  // a nested record as an object (an array of them: of objects)
    Tuple,   // a nested record as an array of its values
};

enum class Kind : uint8_t { Int, Raw, Group, Gap };

template <class T>
struct MemberTraits;
template <class R, class T>
struct MemberTraits<T R::*> {
    using Record = R;
    using Type = T;
};

// Specialised below for every record kind and nested record.
template <class R>
struct Table;

// An integer field, or a fixed array of them (count > 1).
template <auto M, Stored S>
struct Int {
    static constexpr Kind kKind = Kind::Int;
    using Record = typename MemberTraits<decltype(M)>::Record;
    using Type = typename MemberTraits<decltype(M)>::Type;
    using Value = std::remove_all_extents_t<Type>;
    static_assert(std::is_integral_v<Value>);
    static constexpr size_t kCount = std::is_array_v<Type> ? std::extent_v<Type> : 1;
    static constexpr Stored kStored = S;
    static constexpr size_t kBytes = WidthOf(S) * kCount;
    static constexpr auto kMember = M;

    std::string_view name;
    int64_t min = StoredMin(S);
    int64_t max = StoredMax(S);
    uint8_t defaults = kNoDefault;

    static Value& Ref(Record& r, [[maybe_unused]] size_t i) {
        if constexpr (std::is_array_v<Type>)
            return (r.*M)[i];
        else
            return r.*M;
    }
    static const Value& Ref(const Record& r, [[maybe_unused]] size_t i) {
        if constexpr (std::is_array_v<Type>)
            return (r.*M)[i];
        else
            return r.*M;
    }
    static int64_t Get(const Record& r, size_t i) { return int64_t(Ref(r, i)); }
    static void Set(Record& r, size_t i, int64_t v) { Ref(r, i) = Value(v); }

    constexpr Int Range(int64_t lo, int64_t hi) const {
        Int f = *this;
        f.min = lo;
        f.max = hi;
        return f;
    }
    constexpr Int Defaults(uint8_t use) const {
        Int f = *this;
        f.defaults = use;
        return f;
    }
};

// Bytes carried as they are: reserved areas and fixed text fields.
template <auto M>
struct Raw {
    static constexpr Kind kKind = Kind::Raw;
    using Record = typename MemberTraits<decltype(M)>::Record;
    using Type = typename MemberTraits<decltype(M)>::Type;
    static_assert(sizeof(std::remove_all_extents_t<Type>) == 1 || std::is_class_v<Type>);
    static constexpr size_t kBytes = sizeof(Type);
    static constexpr auto kMember = M;

    std::string_view name;
    Show show = Show::Hex;
    uint8_t defaults = kNoDefault;

    static uint8_t* Data(Record& r) { return reinterpret_cast<uint8_t*>(&(r.*M)); }
    static const uint8_t* Data(const Record& r) { return reinterpret_cast<const uint8_t*>(&(r.*M)); }
};

// A nested record (a texture, an exclusion corner, a lighting function), or
// a fixed array of them; its own fields are in Table<Value>.
template <auto M>
struct Group {
    static constexpr Kind kKind = Kind::Group;
    using Record = typename MemberTraits<decltype(M)>::Record;
    using Type = typename MemberTraits<decltype(M)>::Type;
    using Value = std::remove_all_extents_t<Type>;
    static constexpr size_t kCount = std::is_array_v<Type> ? std::extent_v<Type> : 1;
    static constexpr auto kMember = M;

    std::string_view name;
    Show show = Show::Object;
    uint8_t defaults = kNoDefault;

    static constexpr const auto& Fields() { return Table<Value>::fields; }
    static Value& Ref(Record& r, [[maybe_unused]] size_t i) {
        if constexpr (std::is_array_v<Type>)
            return (r.*M)[i];
        else
            return r.*M;
    }
    static const Value& Ref(const Record& r, [[maybe_unused]] size_t i) {
        if constexpr (std::is_array_v<Type>)
            return (r.*M)[i];
        else
            return r.*M;
    }
};

// Bytes of a layout that no field holds: written as zeros, skipped on reading.
template <size_t N>
struct Gap {
    static constexpr Kind kKind = Kind::Gap;
    static constexpr size_t kBytes = N;
};

template <auto M>
constexpr auto I16(std::string_view name) {
    return Int<M, Stored::I16>{name};
}
template <auto M>
constexpr auto U16(std::string_view name) {
    return Int<M, Stored::U16>{name};
}
template <auto M>
constexpr auto I32(std::string_view name) {
    return Int<M, Stored::I32>{name};
}
template <auto M>
constexpr auto U32(std::string_view name) {
    return Int<M, Stored::U32>{name};
}

template <class F>
constexpr size_t BytesOf() {
    using D = std::decay_t<F>;
    if constexpr (D::kKind == Kind::Group) {
        size_t inner = std::apply([](const auto&... f) { return (size_t(0) + ... + BytesOf<decltype(f)>()); },
                                  D::Fields());
        return inner * D::kCount;
    } else {
        return D::kBytes;
    }
}

// Bytes of one record laid out by `fields`.
template <class Tuple>
constexpr size_t RecordBytes(const Tuple& fields) {
    return std::apply([](const auto&... f) { return (size_t(0) + ... + BytesOf<decltype(f)>()); }, fields);
}

// Calls fn(descriptor) for each descriptor of `fields`, in order.
template <class Tuple, class Fn>
constexpr void ForEach(const Tuple& fields, Fn&& fn) {
    std::apply([&](const auto&... f) { (fn(f), ...); }, fields);
}

// ---- The tables -----------------------------------------------------------

template <>
struct Table<SideTexture> {
    static constexpr auto fields = std::tuple{
        I16<&SideTexture::x>("x"),
        I16<&SideTexture::y>("y"),
        U16<&SideTexture::texture>("texture"),
    };
};

template <>
struct Table<ExclusionPoint> {
    static constexpr auto fields = std::tuple{
        I16<&ExclusionPoint::x>("x"),
        I16<&ExclusionPoint::y>("y"),
    };
};

template <>
struct Table<LightingFunction> {
    static constexpr auto fields = std::tuple{
        I16<&LightingFunction::function>("function").Range(0, 3),
        // The engine reads periods as signed: above 32767 they turn negative.
        I16<&LightingFunction::period>("period").Range(0, INT16_MAX),
        I16<&LightingFunction::deltaPeriod>("deltaPeriod").Range(0, INT16_MAX),
        I32<&LightingFunction::intensity>("intensity"),
        I32<&LightingFunction::deltaIntensity>("deltaIntensity"),
    };
};

// Points: x and y are 32-bit in memory and stored clamped to 16 bits. The
// order is the dump's; the two point chunks lay out a selection of these.
template <>
struct Table<MapPoint> {
    static constexpr auto fields = std::tuple{
        I16<&MapPoint::x>("x"),
        I16<&MapPoint::y>("y"),
        U16<&MapPoint::flags>("flags"),
        I16<&MapPoint::highestAdjacentFloor>("highestAdjacentFloor"),
        I16<&MapPoint::lowestAdjacentCeiling>("lowestAdjacentCeiling"),
        I16<&MapPoint::supportingPolygon>("supportingPolygon"),
    };
};

template <>
struct Table<MapLine> {
    static constexpr auto fields = std::tuple{
        I16<&MapLine::endpointIndexes>("endpointIndexes"),
        U16<&MapLine::flags>("flags"),
        I16<&MapLine::length>("length"),
        I16<&MapLine::highestAdjacentFloor>("highestAdjacentFloor"),
        I16<&MapLine::lowestAdjacentCeiling>("lowestAdjacentCeiling"),
        I16<&MapLine::cwSideIndex>("cwSideIndex"),
        I16<&MapLine::ccwSideIndex>("ccwSideIndex"),
        I16<&MapLine::cwPolygonOwner>("cwPolygonOwner"),
        I16<&MapLine::ccwPolygonOwner>("ccwPolygonOwner"),
        Raw<&MapLine::reserved>{"reserved"},
    };
};

template <>
struct Table<MapSide> {
    static constexpr auto fields = std::tuple{
        U16<&MapSide::type>("type").Range(0, 4).Defaults(kToDefault),
        U16<&MapSide::flags>("flags").Defaults(kDefaultBoth),
        Group<&MapSide::primary>{"primary", Show::Object, kDefaultBoth},
        Group<&MapSide::secondary>{"secondary", Show::Object, kDefaultBoth},
        Group<&MapSide::transparent>{"transparent", Show::Object, kDefaultBoth},
        Group<&MapSide::exclusion>{"exclusion", Show::Tuple},
        I16<&MapSide::controlPanelType>("controlPanelType").Defaults(kDefaultBoth),
        I16<&MapSide::controlPanelPermutation>("controlPanelPermutation").Defaults(kDefaultBoth),
        I16<&MapSide::primaryTransferMode>("primaryTransferMode").Defaults(kDefaultBoth),
        I16<&MapSide::secondaryTransferMode>("secondaryTransferMode").Defaults(kDefaultBoth),
        I16<&MapSide::transparentTransferMode>("transparentTransferMode").Defaults(kDefaultBoth),
        I16<&MapSide::polygonIndex>("polygonIndex"),
        I16<&MapSide::lineIndex>("lineIndex"),
        I16<&MapSide::primaryLightsource>("primaryLightsource").Defaults(kDefaultBoth),
        I16<&MapSide::secondaryLightsource>("secondaryLightsource").Defaults(kDefaultBoth),
        I16<&MapSide::transparentLightsource>("transparentLightsource").Defaults(kDefaultBoth),
        I32<&MapSide::ambientDelta>("ambientDelta").Defaults(kDefaultBoth),
        I16<&MapSide::reserved>("reserved"),
    };
};

template <>
struct Table<MapPolygon> {
    static constexpr auto fields = std::tuple{
        I16<&MapPolygon::type>("type").Range(0, 18).Defaults(kDefaultBoth),
        U16<&MapPolygon::flags>("flags"),
        I16<&MapPolygon::permutation>("permutation").Defaults(kDefaultBoth),
        I16<&MapPolygon::vertexCount>("vertexCount").Range(0, kMaxPolygonVertices),
        I16<&MapPolygon::endpointIndexes>("endpointIndexes"),
        I16<&MapPolygon::lineIndexes>("lineIndexes"),
        U16<&MapPolygon::floorTexture>("floorTexture").Defaults(kDefaultBoth),
        U16<&MapPolygon::ceilingTexture>("ceilingTexture").Defaults(kDefaultBoth),
        I16<&MapPolygon::floorHeight>("floorHeight").Defaults(kDefaultBoth),
        I16<&MapPolygon::ceilingHeight>("ceilingHeight").Defaults(kDefaultBoth),
        I16<&MapPolygon::floorLightsource>("floorLightsource").Defaults(kDefaultBoth),
        I16<&MapPolygon::ceilingLightsource>("ceilingLightsource").Defaults(kDefaultBoth),
        I32<&MapPolygon::area>("area"),
        I16<&MapPolygon::firstObject>("firstObject"),
        I16<&MapPolygon::firstExclusionZone>("firstExclusionZone"),
        I16<&MapPolygon::lineExclusionZoneCount>("lineExclusionZoneCount"),
        I16<&MapPolygon::pointExclusionZoneCount>("pointExclusionZoneCount"),
        I16<&MapPolygon::floorTransferMode>("floorTransferMode").Defaults(kDefaultBoth),
        I16<&MapPolygon::ceilingTransferMode>("ceilingTransferMode").Defaults(kDefaultBoth),
        I16<&MapPolygon::adjacentPolygons>("adjacentPolygons"),
        I16<&MapPolygon::firstNeighbor>("firstNeighbor"),
        I16<&MapPolygon::neighborCount>("neighborCount"),
        I16<&MapPolygon::centerX>("centerX"),
        I16<&MapPolygon::centerY>("centerY"),
        I16<&MapPolygon::sideIndexes>("sideIndexes"),
        I16<&MapPolygon::floorOriginX>("floorOriginX").Defaults(kDefaultBoth),
        I16<&MapPolygon::floorOriginY>("floorOriginY").Defaults(kDefaultBoth),
        I16<&MapPolygon::ceilingOriginX>("ceilingOriginX").Defaults(kDefaultBoth),
        I16<&MapPolygon::ceilingOriginY>("ceilingOriginY").Defaults(kDefaultBoth),
        I16<&MapPolygon::media>("media").Defaults(kDefaultBoth),
        I16<&MapPolygon::mediaLightsource>("mediaLightsource").Defaults(kDefaultBoth),
        I16<&MapPolygon::soundSource>("soundSource"),
        I16<&MapPolygon::ambientSound>("ambientSound").Defaults(kDefaultBoth),
        I16<&MapPolygon::randomSound>("randomSound").Defaults(kDefaultBoth),
        I16<&MapPolygon::reserved>("reserved"),
    };
};

template <>
struct Table<MapObject> {
    static constexpr auto fields = std::tuple{
        I16<&MapObject::type>("type").Defaults(kDefaultBoth),
        I16<&MapObject::index>("index").Defaults(kDefaultBoth),
        I16<&MapObject::facing>("facing").Range(0, 511).Defaults(kDefaultBoth),
        I16<&MapObject::polygonIndex>("polygonIndex"),
        I16<&MapObject::x>("x"),
        I16<&MapObject::y>("y"),
        I16<&MapObject::z>("z").Defaults(kDefaultBoth),
        U16<&MapObject::flags>("flags").Defaults(kDefaultBoth),
    };
};

template <>
struct Table<Annotation> {
    static constexpr auto fields = std::tuple{
        I16<&Annotation::type>("type"),
        I16<&Annotation::x>("x"),
        I16<&Annotation::y>("y"),
        I16<&Annotation::polygonIndex>("polygonIndex"),
        Raw<&Annotation::text>{"text", Show::Text},
    };
};

template <>
struct Table<LightSource> {
    static constexpr auto fields = std::tuple{
        I16<&LightSource::type>("type").Range(0, 2),
        U16<&LightSource::flags>("flags"),
        I16<&LightSource::phase>("phase"),
        Group<&LightSource::functions>{"functions"},
        I16<&LightSource::tag>("tag"),
        I16<&LightSource::reserved>("reserved"),
    };
};

template <>
struct Table<Medium> {
    static constexpr auto fields = std::tuple{
        I16<&Medium::type>("type").Range(0, 3),
        U16<&Medium::flags>("flags"),
        I16<&Medium::lightIndex>("lightIndex"),
        I16<&Medium::currentDirection>("currentDirection").Range(0, 511),
        I16<&Medium::currentMagnitude>("currentMagnitude").Range(0, INT16_MAX),
        I16<&Medium::low>("low"),
        I16<&Medium::high>("high"),
        I16<&Medium::originX>("originX"),
        I16<&Medium::originY>("originY"),
        I16<&Medium::height>("height"),
        I32<&Medium::minimumLightIntensity>("minimumLightIntensity"),
        U16<&Medium::texture>("texture"),
        I16<&Medium::transferMode>("transferMode"),
        I16<&Medium::reserved>("reserved"),
    };
};

template <>
struct Table<Platform> {
    static constexpr auto fields = std::tuple{
        I16<&Platform::type>("type").Range(0, 8).Defaults(kDefaultBoth),
        I16<&Platform::speed>("speed").Defaults(kDefaultBoth),
        I16<&Platform::delay>("delay").Defaults(kDefaultBoth),
        I16<&Platform::maximumHeight>("maximumHeight").Defaults(kDefaultBoth),
        I16<&Platform::minimumHeight>("minimumHeight").Defaults(kDefaultBoth),
        U32<&Platform::staticFlags>("staticFlags").Defaults(kDefaultBoth),
        I16<&Platform::polygonIndex>("polygonIndex"),
        I16<&Platform::tag>("tag").Defaults(kDefaultBoth),
        Raw<&Platform::reserved>{"reserved"},
    };
};

template <>
struct Table<ItemPlacement> {
    static constexpr auto fields = std::tuple{
        I16<&ItemPlacement::flags>("flags"),
        I16<&ItemPlacement::initialCount>("initialCount"),
        I16<&ItemPlacement::minimumCount>("minimumCount"),
        I16<&ItemPlacement::maximumCount>("maximumCount"),
        I16<&ItemPlacement::randomCount>("randomCount"),
        U16<&ItemPlacement::randomChance>("randomChance"),
    };
};

// A terminal's header and one entry of its page table; the text and the
// font changes are the terminal codec's.
template <>
struct Table<Terminal> {
    static constexpr auto fields = std::tuple{
        U16<&Terminal::totalLength>("totalLength"),         U16<&Terminal::flags>("flags"),
        I16<&Terminal::linesPerPage>("linesPerPage"),       I16<&Terminal::pageCount>("pageCount"),
        I16<&Terminal::fontChangeCount>("fontChangeCount"),
    };
};

template <>
struct Table<TerminalPage> {
    static constexpr auto fields = std::tuple{
        U16<&TerminalPage::flags>("flags"),
        I16<&TerminalPage::type>("type"),
        I16<&TerminalPage::permutation>("permutation"),
        I16<&TerminalPage::startIndex>("startIndex"),
        I16<&TerminalPage::length>("length"),
        I16<&TerminalPage::maximumLineCount>("maximumLineCount"),
    };
};

template <>
struct Table<MissionInfo> {
    static constexpr auto fields = std::tuple{
        I16<&MissionInfo::environment>("environment"),
        I16<&MissionInfo::physicsModel>("physicsModel"),
        I16<&MissionInfo::songIndex>("songIndex"),
        U16<&MissionInfo::missionFlags>("missionFlags"),
        U16<&MissionInfo::environmentFlags>("environmentFlags"),
        Raw<&MissionInfo::reserved>{"reserved"},
        Raw<&MissionInfo::levelName>{"levelName", Show::Text},
        U16<&MissionInfo::nameExtension>("nameExtension"),
        U32<&MissionInfo::entryPointFlags>("entryPointFlags"),
    };
};

// ---- Finding one field at compile time ------------------------------------

namespace detail {
template <auto M, class Tuple, size_t I = 0>
constexpr size_t IndexOfMember() {
    if constexpr (I == std::tuple_size_v<Tuple>) {
        return I;
    } else {
        using D = std::tuple_element_t<I, Tuple>;
        if constexpr (requires { D::kMember; }) {
            if constexpr (std::is_same_v<std::remove_cv_t<decltype(D::kMember)>, decltype(M)>) {
                if constexpr (D::kMember == M) return I;
            }
        }
        return IndexOfMember<M, Tuple, I + 1>();
    }
}
}  // namespace detail

// The descriptor of the table field held by member M; a member that is not a
// stored field of its record does not compile.
template <auto M>
constexpr const auto& FieldFor() {
    using R = typename MemberTraits<decltype(M)>::Record;
    using Tuple = std::remove_cvref_t<decltype(Table<R>::fields)>;
    constexpr size_t i = detail::IndexOfMember<M, Tuple>();
    static_assert(i < std::tuple_size_v<Tuple>, "not a stored field of this record");
    return std::get<i>(Table<R>::fields);
}

// ---- Copying the default subset --------------------------------------------

// Copies from `from` to `to` every field whose default use has `use`.
template <class R>
void CopyDefaultFields(const R& from, R& to, DefaultUse use) {
    ForEach(Table<R>::fields, [&](const auto& f) {
        using D = std::decay_t<decltype(f)>;
        if constexpr (D::kKind != Kind::Gap) {
            if (!(f.defaults & use)) return;
            if constexpr (std::is_array_v<typename D::Type>)
                std::copy(std::begin(from.*D::kMember), std::end(from.*D::kMember),
                          std::begin(to.*D::kMember));
            else
                to.*D::kMember = from.*D::kMember;
        }
    });
}

// ---- The run-time view ----------------------------------------------------

// One integer field of record R, for code that works on fields by name.
template <class R>
struct FieldInfo {
    std::string name;  // as in the table; "group.field" for a nested record's field
    size_t width;      // bytes in the file: 2 or 4
    bool isSigned;
    int64_t min;  // the values the field may take (by default its stored range)
    int64_t max;
    size_t count;      // 1, or the length of the field's array
    uint8_t defaults;  // DefaultUse bits
    // Element `index` (below count) as a 64-bit value, and set it. Set stores
    // the value truncated to the member's type; check InRange first.
    int64_t (*get)(const R& record, size_t index);
    void (*set)(R& record, size_t index, int64_t value);

    bool InRange(int64_t v) const { return v >= min && v <= max; }
    int64_t Get(const R& record, size_t index = 0) const { return get(record, index); }
    void Set(R& record, int64_t value, size_t index = 0) const { set(record, index, value); }
};

namespace detail {
// Field L of the nested record that group G holds.
template <class G, class L>
struct Nested {
    static int64_t Get(const typename G::Record& r, size_t i) { return L::Get(G::Ref(r, i), 0); }
    static void Set(typename G::Record& r, size_t i, int64_t v) { L::Set(G::Ref(r, i), 0, v); }
};

template <class R>
std::vector<FieldInfo<R>> BuildFieldInfo() {
    std::vector<FieldInfo<R>> out;
    ForEach(Table<R>::fields, [&](const auto& f) {
        using D = std::decay_t<decltype(f)>;
        if constexpr (D::kKind == Kind::Int) {
            out.push_back({std::string(f.name), WidthOf(D::kStored), IsSigned(D::kStored), f.min, f.max,
                           D::kCount, f.defaults, &D::Get, &D::Set});
        } else if constexpr (D::kKind == Kind::Group) {
            ForEach(D::Fields(), [&](const auto& inner) {
                using L = std::decay_t<decltype(inner)>;
                static_assert(L::kKind == Kind::Int && L::kCount == 1);
                out.push_back({std::string(f.name) + "." + std::string(inner.name), WidthOf(L::kStored),
                               IsSigned(L::kStored), inner.min, inner.max, D::kCount, f.defaults,
                               &Nested<D, L>::Get, &Nested<D, L>::Set});
            });
        }
    });
    return out;
}
}  // namespace detail

// The integer fields of R in file order (byte fields such as texts and
// reserved areas are left out).
template <class R>
std::span<const FieldInfo<R>> FieldsOf() {
    static const std::vector<FieldInfo<R>> fields = detail::BuildFieldInfo<R>();
    return fields;
}

// The field of R with this name ("floorHeight", "primary.texture"), or null.
template <class R>
const FieldInfo<R>* FindField(std::string_view name) {
    for (const FieldInfo<R>& f : FieldsOf<R>())
        if (f.name == name) return &f;
    return nullptr;
}

}  // namespace vask::fields
