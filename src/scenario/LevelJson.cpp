/*
 * Builds a JSON tree from a decoded Level and writes such trees as text. LevelToJson first maps
 * the addresses of linkable elements to their list positions, then makes an object for each
 * record: stored fields come from the record's field table, and pointers become positions. A tree
 * node keeps numbers inline and puts strings, items and members in a heap payload created on first
 * write, so reading has to work without one. Members stay in insertion order, which keeps the
 * dump's order fixed. Game text is converted to UTF-8 while the tree is built, before the writer
 * sees it.
 */
#include "scenario/LevelJson.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "model/GameText.h"
#include "model/RecordFields.h"

namespace vask {

// Heap part of a value. The node's type says which of the three members is in use; the others stay
// empty.
struct JsonValue::Payload {
    std::string string;
    std::vector<JsonValue> items;
    std::vector<Member> members;
};

namespace {
// The const accessors return references, so a value without a payload needs a lasting empty object
// to refer to.
const std::string kNoString;
const std::vector<JsonValue> kNoItems;
const std::vector<JsonValue::Member> kNoMembers;
}  // namespace

// Allocates nothing, so null, bool and number nodes stay small even in a dump with many thousands
// of them.
JsonValue::JsonValue(Type t, int64_t i, double d) : type_(t), int_(i), double_(d) {}
JsonValue::JsonValue(std::string s) : JsonValue(Type::String, 0, 0) {
    Own().string = std::move(s);
}
// Deep copy: the payload is owned by one node, so the whole subtree is duplicated. A null payload
// stays null.
JsonValue::JsonValue(const JsonValue& o)
    : type_(o.type_),
      int_(o.int_),
      double_(o.double_),
      payload_(o.payload_ ? std::make_unique<Payload>(*o.payload_) : nullptr) {}
JsonValue& JsonValue::operator=(const JsonValue& o) {
    // The copy is finished before the old payload is released, so assigning a value from one of
    // its own descendants works.
    if (this != &o) *this = JsonValue(o);
    return *this;
}
// The moves and the destructor are defaulted here, where Payload is a complete type, because
// destroying the owned payload needs its definition. A moved-from value keeps its type but has no
// payload, so it reads as an empty string, array or object.
JsonValue::JsonValue(JsonValue&&) noexcept = default;
JsonValue& JsonValue::operator=(JsonValue&&) noexcept = default;
JsonValue::~JsonValue() = default;

JsonValue JsonValue::Array(size_t reserve) {
    JsonValue v(Type::Array, 0, 0);
    // With no reservation the payload stays null, so an empty array costs no allocation and is
    // still written as [].
    if (reserve) v.Own().items.reserve(reserve);
    return v;
}

JsonValue JsonValue::Object(size_t reserve) {
    JsonValue v(Type::Object, 0, 0);
    if (reserve) v.Own().members.reserve(reserve);
    return v;
}

// Every write to a string, item or member list goes through here, which creates the payload on
// first use. Code that only reads should use the const accessors, which never allocate.
JsonValue::Payload& JsonValue::Own() {
    if (!payload_) payload_ = std::make_unique<Payload>();
    return *payload_;
}

const std::string& JsonValue::AsString() const {
    return payload_ ? payload_->string : kNoString;
}
const std::vector<JsonValue>& JsonValue::Items() const {
    return payload_ ? payload_->items : kNoItems;
}
// Calling this on a non-const value allocates a payload even when the caller only reads.
std::vector<JsonValue>& JsonValue::Items() {
    return Own().items;
}
const std::vector<JsonValue::Member>& JsonValue::Members() const {
    return payload_ ? payload_->members : kNoMembers;
}

// The returned reference lasts only until the next Push, since growing the vector moves the items.
JsonValue& JsonValue::Push(JsonValue v) {
    auto& items = Own().items;
    items.push_back(std::move(v));
    return items.back();
}

// Replaces the first member with this key in place, keeping its position, or appends a new one.
// The search is linear, so code that builds an object from keys known to be distinct uses Add
// instead.
JsonValue& JsonValue::Set(const std::string& key, JsonValue v) {
    for (auto& [k, value] : Own().members) {
        if (k == key) return value = std::move(v);
    }
    return Add(key, std::move(v));
}

// Appends without looking for the key. Adding the same key twice keeps both members: both are
// written, but Find sees only the first. The returned reference goes stale at the next Add.
JsonValue& JsonValue::Add(std::string key, JsonValue v) {
    auto& members = Own().members;
    members.emplace_back(std::move(key), std::move(v));
    return members.back().second;
}

const JsonValue* JsonValue::Find(const std::string& key) const {
    for (const auto& [k, value] : Members()) {
        if (k == key) return &value;
    }
    return nullptr;
}

JsonValue* JsonValue::Find(const std::string& key) {
    // Casting const away is sound because this overload is called on a non-const object, whose
    // members are not const either.
    return const_cast<JsonValue*>(static_cast<const JsonValue*>(this)->Find(key));
}

// Removes the first match only and keeps the order of the remaining members. The payload is
// checked directly rather than through Own, so a failed removal allocates nothing.
bool JsonValue::Remove(const std::string& key) {
    if (!payload_) return false;
    auto& members = payload_->members;
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (it->first == key) {
            members.erase(it);
            return true;
        }
    }
    return false;
}

bool JsonValue::operator==(const JsonValue& o) const {
    // Types must match exactly: the Int 1 and the Double 1.0 differ, although both are written as
    // 1.
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::Null: return true;
        case Type::Bool:
        case Type::Int: return int_ == o.int_;
        case Type::Double: return double_ == o.double_;
        // Comparing through the accessors makes a value without a payload equal to one whose
        // payload is empty.
        case Type::String: return AsString() == o.AsString();
        case Type::Array: return Items() == o.Items();
        // Members are compared in order, so two objects with the same keys in a different order
        // are unequal.
        case Type::Object: return Members() == o.Members();
    }
    return false;
}

namespace {

// Strings are UTF-8 (texts of the level are converted from the game's set
// before they get here); a byte that is not part of a well-formed sequence is
// written as the code point of its value so the dump stays valid.
void WriteString(std::string& out, const std::string& s) {
    out += '"';
    size_t run = 0;  // plain characters waiting to be copied in one go
    for (size_t i = 0; i < s.size(); ++i) {
        // Unsigned, so that bytes from 0x80 up compare as such and format as two hex digits where
        // plain char is signed.
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const bool plain = c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
        if (plain) continue;
        if (c >= 0x80) {
            if (const size_t n = Utf8SequenceAt(s, i)) {
                // The whole sequence stays in the pending run. One less than its length is skipped
                // because the loop adds the last step.
                i += n - 1;
                continue;
            }
        }
        // Flushes the run before the byte that needs escaping and restarts it just after. For a,
        // quote, b the quote at index 1 copies one byte from 0 and sets run to 2; the append after
        // the loop then copies the b.
        out.append(s, run, i - run);
        run = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            }
        }
    }
    out.append(s, run, s.size() - run);
    out += '"';
}

void Indent(std::string& out, int depth) {
    out.append(size_t(depth) * 2, ' ');
}

}  // namespace

// Containers at a depth below breakDepth put each element on its own line; deeper ones stay on one
// line. With breakDepth 1, an object holding a: [1, 2] gets a line for the member a, but the array
// is written inline as [1, 2]. With 0 there are no line breaks at all.
void JsonValue::Write(std::string& out, int depth, int breakDepth) const {
    const bool breakLines = depth < breakDepth;
    switch (type_) {
        case Type::Null: out += "null"; break;
        case Type::Bool: out += int_ ? "true" : "false"; break;
        case Type::Int: out += std::to_string(int_); break;
        case Type::Double: {
            // JSON has no notation for infinity or NaN.
            if (!std::isfinite(double_)) {
                out += "null";
            } else if (double_ == std::trunc(double_) && std::fabs(double_) < 1e15) {
                // Whole values are written without a fraction, so 2.0 becomes 2. The 1e15 limit
                // keeps the cast well inside the range of int64_t.
                out += std::to_string(int64_t(double_));
            } else {
                char buf[32];
                // Seventeen significant digits are enough to read back the identical double, at
                // the price of forms such as 0.10000000000000001 for 0.1.
                std::snprintf(buf, sizeof buf, "%.17g", double_);
                out += buf;
            }
            break;
        }
        case Type::String: WriteString(out, AsString()); break;
        case Type::Array: {
            const auto& items_ = Items();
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
            const auto& members_ = Members();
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

// Ends with a newline, as a text file does; DumpCompact adds none, so its result can be embedded
// in a line.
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
    // With a null buffer zlib returns the starting value for a checksum. Empty input therefore
    // gives 0.
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GiB per call; chunks never come near that.
    return uint32_t(crc32(crc, bytes.data(), uInt(bytes.size())));
}

template <class T>
JsonValue IntArray(const T* values, size_t n) {
    JsonValue a = JsonValue::Array(n);
    for (size_t i = 0; i < n; ++i) a.Push(values[i]);
    return a;
}

// Positions of the records that links point at.
class Positions {
public:
    // One pass over each list makes a lookup constant time on average instead of a search for
    // every link. The maps hold raw addresses and positions, so the level's lists must not change
    // while this object is in use.
    explicit Positions(const Level& level) {
        Fill(points_, level.points);
        Fill(lines_, level.lines);
        Fill(sides_, level.sides);
        Fill(polygons_, level.polygons);
        Fill(platforms_, level.platforms);
    }
    // The maps are keyed by untyped addresses; the overload chosen by the pointer's type is what
    // picks the right list.
    int Of(const MapPoint* p) const { return Find(points_, p); }
    int Of(const MapLine* p) const { return Find(lines_, p); }
    int Of(const MapSide* p) const { return Find(sides_, p); }
    int Of(const MapPolygon* p) const { return Find(polygons_, p); }
    int Of(const Platform* p) const { return Find(platforms_, p); }

    JsonValue PointList(const MapElement& e) const {
        JsonValue a = JsonValue::Array(e.points.size());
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
        // A null link and a pointer to an element outside the level's list both give -1, so the
        // dump does not tell them apart.
        if (!p) return -1;
        auto it = map.find(p);
        return it == map.end() ? -1 : it->second;
    }
    std::unordered_map<const void*, int> points_, lines_, sides_, polygons_, platforms_;
};

// Declared ahead because GroupJson and AddFields call each other: a group's fields can be groups
// themselves.
template <class Tuple, class R>
void AddFields(JsonValue& o, const R& record, const Tuple& fields);

// A nested record as the dump shows it: an object, or an array of its values.
template <class G>
JsonValue GroupJson(const typename G::Value& v, fields::Show show) {
    if (show == fields::Show::Tuple) {
        // The array form drops the field names and takes element 0 of each field, so it suits
        // groups of single values. Their order is that of the field table.
        JsonValue a = JsonValue::Array();
        fields::ForEach(G::Fields(), [&](const auto& f) { a.Push(f.Get(v, 0)); });
        return a;
    }
    JsonValue o = JsonValue::Object();
    AddFields(o, v, G::Fields());
    return o;
}

// Adds one member per table entry, with the shape chosen at compile time from the field's kind.
// The branches must stay if constexpr: a discarded one is not instantiated, so a field type needs
// only the accessors of its own kind.
template <class Tuple, class R>
void AddFields(JsonValue& o, const R& record, const Tuple& fields) {
    fields::ForEach(fields, [&](const auto& f) {
        using F = std::decay_t<decltype(f)>;
        if constexpr (F::kKind == fields::Kind::Int) {
            if constexpr (F::kCount == 1)
                o.Add(std::string(f.name), F::Ref(record, 0));
            else
                o.Add(std::string(f.name), IntArray(&F::Ref(record, 0), F::kCount));
        } else if constexpr (F::kKind == fields::Kind::Raw) {
            const uint8_t* data = F::Data(record);
            if (f.show == fields::Show::Text) {
                // The text ends at the first zero byte or at the end of the field, so a completely
                // filled field without a terminator is read correctly. Bytes after the zero do not
                // appear in the dump.
                size_t n = 0;
                while (n < F::kBytes && data[n] != 0) ++n;
                o.Add(std::string(f.name),
                      GameTextToUtf8(std::string(reinterpret_cast<const char*>(data), n)));
            } else {
                o.Add(std::string(f.name), Hex(data, F::kBytes));
            }
        } else if constexpr (F::kKind == fields::Kind::Group) {
            if constexpr (F::kCount == 1) {
                o.Add(std::string(f.name), GroupJson<F>(F::Ref(record, 0), f.show));
            } else {
                JsonValue a = JsonValue::Array();
                for (size_t i = 0; i < F::kCount; ++i) a.Push(GroupJson<F>(F::Ref(record, i), f.show));
                o.Add(std::string(f.name), std::move(a));
            }
        }
    });
}

// The record's stored fields, in table order.
template <class R>
void AddStored(JsonValue& o, const R& record) {
    AddFields(o, record, fields::Table<R>::fields);
}

JsonValue PointJson(const MapPoint& p) {
    // The number given to Object is only a reservation. Having more members than that costs a
    // reallocation, nothing else.
    JsonValue o = JsonValue::Object(7);
    AddStored(o, p);
    o.Add("layer", p.layer);
    return o;
}

JsonValue LineJson(const MapLine& l, const Positions& at) {
    JsonValue o = JsonValue::Object(17);
    // Links are written as list positions next to the stored fields. Names added by hand must
    // differ from those in the field table, because Add does not check for duplicates.
    o.Add("points", at.PointList(l));
    o.Add("cwPolygon", at.Of(l.cwPolygon));
    o.Add("ccwPolygon", at.Of(l.ccwPolygon));
    o.Add("cwSide", at.Of(l.cwSide));
    o.Add("ccwSide", at.Of(l.ccwSide));
    AddStored(o, l);
    o.Add("forceSolid", l.forceSolid);
    o.Add("layer", l.layer);
    return o;
}

JsonValue SideJson(const MapSide& s, const Positions& at) {
    JsonValue o = JsonValue::Object(24);
    AddStored(o, s);
    o.Add("points", at.PointList(s));
    o.Add("polygon", at.Of(s.polygon));
    o.Add("line", at.Of(s.line));
    o.Add("layer", s.layer);
    return o;
}

JsonValue PolygonJson(const MapPolygon& p, const Positions& at) {
    constexpr size_t n = kMaxPolygonVertices;
    JsonValue o = JsonValue::Object(40);
    AddStored(o, p);
    o.Add("points", at.PointList(p));
    // Lines and sides are written for all kMaxPolygonVertices slots, with -1 for a null one, while
    // points has just as many entries as the polygon's point list.
    JsonValue lines = JsonValue::Array(n), sides = JsonValue::Array(n);
    for (size_t i = 0; i < n; ++i) {
        lines.Push(at.Of(p.lines[i]));
        sides.Push(at.Of(p.sides[i]));
    }
    o.Add("lines", std::move(lines));
    o.Add("sides", std::move(sides));
    o.Add("platform", at.Of(p.platform));
    o.Add("layer", p.layer);
    return o;
}

JsonValue Location(const LocatedElement& e) {
    JsonValue a = JsonValue::Array();
    a.Push(e.Location().x);
    a.Push(e.Location().y);
    return a;
}

JsonValue ObjectJson(const MapObject& m, const Positions& at) {
    JsonValue o = JsonValue::Object(11);
    AddStored(o, m);
    o.Add("location", Location(m));
    o.Add("polygon", at.Of(m.polygon));
    o.Add("layer", m.layer);
    return o;
}

JsonValue AnnotationJson(const Annotation& a, const Positions& at) {
    JsonValue o = JsonValue::Object();
    AddStored(o, a);
    o.Add("location", Location(a));
    o.Add("polygon", at.Of(a.polygon));
    o.Add("layer", a.layer);
    return o;
}

JsonValue PlatformJson(const Platform& p, const Positions& at) {
    JsonValue o = JsonValue::Object();
    o.Add("polygon", at.Of(p.polygon));
    AddStored(o, p);
    return o;
}

template <class R>
JsonValue RecordJson(const R& record) {
    JsonValue o = JsonValue::Object();
    AddStored(o, record);
    return o;
}

// The counts are the terminal's own fields, not the sizes of the lists below them, so a pageCount
// of 3 beside two pages shows up as a difference in the dump.
JsonValue TerminalJson(const Terminal& t) {
    JsonValue o = JsonValue::Object();
    o.Add("totalLength", t.totalLength);
    o.Add("flags", t.flags);
    o.Add("linesPerPage", t.linesPerPage);
    o.Add("pageCount", t.pageCount);
    o.Add("fontChangeCount", t.fontChangeCount);
    JsonValue pages = JsonValue::Array();
    for (const TerminalPage& p : t.pages) {
        JsonValue po = JsonValue::Object();
        po.Add("flags", p.flags);
        po.Add("type", p.type);
        po.Add("permutation", p.permutation);
        po.Add("startIndex", p.startIndex);
        po.Add("length", p.length);
        po.Add("maximumLineCount", p.maximumLineCount);
        JsonValue lines = JsonValue::Array();
        // The lines are in the game's character set and must be converted here, since WriteString
        // takes its input as UTF-8.
        for (const std::string& line : p.lines) lines.Push(GameTextToUtf8(line));
        po.Add("lines", std::move(lines));
        pages.Push(std::move(po));
    }
    o.Add("pages", std::move(pages));
    JsonValue fonts = JsonValue::Array();
    for (const TerminalFontChange& f : t.fontChanges) {
        JsonValue fo = JsonValue::Object();
        fo.Add("index", f.index);
        fo.Add("face", f.face);
        fo.Add("colour", f.colour);
        fonts.Push(std::move(fo));
    }
    o.Add("fontChanges", std::move(fonts));
    return o;
}

// The checksum stands in for the contents: a changed byte shows up in a comparison of two dumps
// without the chunk being printed. The length comes from the chunk's own field, not from the
// number of bytes held.
JsonValue ChunkJson(const RawChunk& c) {
    JsonValue o = JsonValue::Object();
    o.Add("tag", GameTextToUtf8(TagToString(c.tag)));
    o.Add("length", c.length);
    o.Add("crc32", Crc(c.bytes));
    return o;
}

// Keeps list order, so an element's place in the array is the same number that Positions gives for
// links to it.
template <class List, class Fn>
JsonValue ListJson(const List& list, Fn fn) {
    JsonValue a = JsonValue::Array(list.size());
    for (const auto& item : list) a.Push(fn(item));
    return a;
}

}  // namespace

JsonValue LevelToJson(const Level& level, const DirectoryEntry* entry) {
    // Built before any record, since the lambdas below capture it by reference. It is only looked
    // up, never iterated, so the unspecified order of its hash maps does not reach the output.
    const Positions at(level);
    JsonValue o = JsonValue::Object();
    // Without a directory entry the member is left out altogether, not written as null; the
    // picture and its colours are treated the same way.
    if (entry) {
        JsonValue e = JsonValue::Object();
        e.Add("index", entry->index);
        e.Add("levelName", GameTextToUtf8(entry->LevelName()));
        e.Add("missionFlags", entry->missionFlags);
        e.Add("environmentFlags", entry->environmentFlags);
        e.Add("entryPointFlags", entry->entryPointFlags);
        e.Add("nameExtension", entry->nameExtension);
        // Nested objects are finished first and then moved in, which avoids holding a reference
        // into o while it grows.
        o.Add("entry", std::move(e));
    }
    JsonValue view = JsonValue::Object();
    view.Add("gridSpacing", level.gridSpacing);
    view.Add("scale", level.viewScale);
    view.Add("originX", level.viewOriginX);
    view.Add("originY", level.viewOriginY);
    o.Add("view", std::move(view));
    o.Add("missionInfo", RecordJson(level.missionInfo));
    // Elements held through pointers need a lambda to dereference them; the lists further down
    // hold plain records, so the converter is passed directly.
    o.Add("points", ListJson(level.points, [](const auto& p) { return PointJson(*p); }));
    o.Add("lines", ListJson(level.lines, [&](const auto& l) { return LineJson(*l, at); }));
    o.Add("sides", ListJson(level.sides, [&](const auto& s) { return SideJson(*s, at); }));
    o.Add("polygons", ListJson(level.polygons, [&](const auto& p) { return PolygonJson(*p, at); }));
    o.Add("objects", ListJson(level.objects, [&](const auto& m) { return ObjectJson(*m, at); }));
    o.Add("annotations", ListJson(level.annotations, [&](const auto& a) { return AnnotationJson(*a, at); }));
    o.Add("platforms", ListJson(level.platforms, [&](const auto& p) { return PlatformJson(*p, at); }));
    o.Add("lightsources", ListJson(level.lightsources, RecordJson<LightSource>));
    o.Add("media", ListJson(level.media, RecordJson<Medium>));
    o.Add("itemPlacement", ListJson(level.itemPlacement, RecordJson<ItemPlacement>));
    o.Add("terminals", ListJson(level.terminals, TerminalJson));
    o.Add("mapsRecord", Hex(level.mapsRecord.bytes.data(), level.mapsRecord.bytes.size()));
    o.Add("keptChunks", ListJson(level.keptChunks, ChunkJson));
    if (level.picture) {
        const LevelImage& img = *level.picture;
        JsonValue p = JsonValue::Object();
        p.Add("top", img.top);
        p.Add("left", img.left);
        p.Add("width", img.width);
        p.Add("height", img.height);
        p.Add("bitsPerPixel", img.bitsPerPixel);
        // Pixels appear only as a checksum, which reveals a change without filling the dump with
        // image data.
        p.Add("pixelsCrc32", Crc(img.pixels));
        o.Add("picture", std::move(p));
    }
    if (level.pictureColours) {
        const LevelPalette& pal = *level.pictureColours;
        JsonValue p = JsonValue::Object();
        p.Add("colourCount", pal.colourCount);
        p.Add("reserved", pal.reserved);
        p.Add("imageEntry", pal.imageEntry);
        // Each colour becomes a three-element array in the order red, green, blue.
        p.Add("colours", ListJson(pal.colours, [](const PaletteColour& c) {
                  JsonValue rgb = JsonValue::Array();
                  rgb.Push(c.red);
                  rgb.Push(c.green);
                  rgb.Push(c.blue);
                  return rgb;
              }));
        o.Add("pictureColours", std::move(p));
    }
    return o;
}

}  // namespace vask
