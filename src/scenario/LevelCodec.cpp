#include "scenario/LevelCodec.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <optional>
#include <type_traits>
#include <unordered_map>

#include "model/DefaultRecords.h"
#include "model/FormatLimits.h"
#include "model/LineSides.h"
#include "model/PlatformPairing.h"
#include "scenario/ByteReader.h"
#include "scenario/ChunkLayouts.h"
#include "scenario/OldFormat.h"
#include "scenario/SavePreparation.h"
#include "scenario/TerminalCodec.h"

namespace vask {

namespace {

namespace tag {
constexpr uint32_t PNTS = MakeTag("PNTS");
constexpr uint32_t EPNT = MakeTag("EPNT");
constexpr uint32_t LINS = MakeTag("LINS");
constexpr uint32_t SIDS = MakeTag("SIDS");
constexpr uint32_t POLY = MakeTag("POLY");
constexpr uint32_t OBJS = MakeTag("OBJS");
constexpr uint32_t NOTE = MakeTag("NOTE");
constexpr uint32_t LITE = MakeTag("LITE");
constexpr uint32_t medi = MakeTag("medi");
// Case counts in a tag: this one holds 32-byte platform records, while the upper-case one below
// holds the older 140-byte ones.
constexpr uint32_t plat = MakeTag("plat");
constexpr uint32_t PLAT = MakeTag("PLAT");
constexpr uint32_t plac = MakeTag("plac");
constexpr uint32_t Minf = MakeTag("Minf");
constexpr uint32_t term = MakeTag("term");
constexpr uint32_t pict = MakeTag("pict");
constexpr uint32_t clut = MakeTag("clut");
constexpr uint32_t MAPS = MakeTag("MAPS");
constexpr uint32_t ambi = MakeTag("ambi");
constexpr uint32_t bonk = MakeTag("bonk");
constexpr uint32_t iidx = MakeTag("iidx");
constexpr uint32_t door = MakeTag("door");
constexpr uint32_t path = 0x708C7468u;  // 'p', 0x8C, 't', 'h'
}  // namespace tag

// Text longer than 255 characters is cut, not overrun. The arguments pass through C varargs, so a
// std::string must be given as c_str().
std::string Printf(const char* fmt, auto... args) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

// Printable tag for report lines; bytes outside ASCII show as '?'.
std::string TagText(uint32_t t) {
    std::string s = TagToString(t);
    for (char& c : s)
        if (uint8_t(c) < 0x20 || uint8_t(c) > 0x7E) c = '?';
    return s;
}

// Counts one kind of defect found while decoding and reports it once, with
// the first element it was seen on, so a broken file cannot flood the report.
class DefectTally {
public:
    DefectTally(ReportSink& report, std::string what) : report_(report), what_(std::move(what)) {}
    // The line goes out when the tally leaves its scope, so the scope decides its place in the
    // report. Tallies declared together report in reverse order of declaration.
    ~DefectTally() {
        if (count_) report_.ReportLine(Printf("%s: %d (first: %d)", what_.c_str(), count_, first_), false);
    }
    void Add(size_t at) {
        // Only the first call stores its position. The cap keeps a very large index from turning
        // negative in the int that is printed.
        if (count_++ == 0) first_ = int(std::min<size_t>(at, INT32_MAX));
    }

private:
    ReportSink& report_;
    std::string what_;
    int count_ = 0;
    int first_ = 0;
};

// Looks up a stored index without a prior check: a negative one or one past the end gives null.
// The pointer is not owned and lasts as long as the list holds its element.
template <class List>
auto At(const List& list, int index) -> decltype(list[0].get()) {
    if (index < 0 || size_t(index) >= list.size()) return nullptr;
    return list[size_t(index)].get();
}

// Decodes `count` records of `size` bytes each from `r`, one sub-reader per
// record, so a record can never read into the next.
template <class Fn>
void EachRecord(ByteReader& r, size_t count, size_t size, Fn&& fn) {
    // The sub-reader is built from a bare pointer, so the caller must ensure that count * size
    // bytes remain. Counts from Records meet this for a body not yet read from.
    for (size_t i = 0; i < count; ++i) {
        ByteReader rec(r.Here(), size);
        fn(rec);
        // Advances by the full record size whatever `fn` consumed, so one record's reader cannot
        // shift the start of the next.
        r.Skip(size);
    }
}

// Where each element of one list will be: the decoder takes storage for all
// the records of a kind before reading any, so that links to elements not
// yet read are known. Back to back in the run, else (without room) one
// pointer each.
template <class T>
class Places {
public:
    void Make(ElementRun& run, std::vector<std::unique_ptr<T>>& list, size_t count) {
        assert(list.empty() && "a level is decoded into a fresh one");
        run_ = &run;
        count_ = count;
        list.reserve(count);
        base_ = static_cast<char*>(run.TakeArray(sizeof(T), count));
        if (base_) return;
        each_.reserve(count);
        for (size_t i = 0; i < count; ++i) each_.push_back(run.Take(sizeof(T)));
    }
    size_t Count() const { return count_; }
    // Storage of the element at position i (not yet made).
    void* Slot(size_t i) { return base_ ? run_->Claim(base_ + i * kStep) : each_[i]; }

    // The element a stored index names, or null. A loop takes a copy, whose
    // values stay in registers: read from the members, they would be loaded
    // again after every store into an element.
    struct Targets {
        char* base;
        void* const* each;
        size_t count;
        T* operator()(int index) const {
            if (size_t(index) >= count) return nullptr;  // a negative index too
            return static_cast<T*>(base ? static_cast<void*>(base + size_t(index) * kStep)
                                        : each[size_t(index)]);
        }
    };
    Targets Link() const { return {base_, each_.data(), count_}; }

private:
    static constexpr size_t kStep = ElementRun::Footprint(sizeof(T));
    ElementRun* run_ = nullptr;
    char* base_ = nullptr;
    std::vector<void*> each_;
    size_t count_ = 0;
};

class Decoder {
public:
    Decoder(Level& level, const EditorSettings& settings, ReportSink& report, const LevelFormat& format)
        : level_(level), settings_(settings), report_(report), format_(format) {}

    bool Run(const uint8_t* data, size_t size) {
        level_.moveSet.Drop();
        const std::vector<ChunkAt> chunks = Walk(data, size);
        MakePlaces(chunks);
        {
            DefectTally badLineEnds(report_, "Lines whose endpoint indexes name no point");
            DefectTally badVertexCount(report_, "Polygons whose vertex count is outside 3 to 8");
            DefectTally badVertex(report_, "Polygons whose endpoint indexes name no point");
            badLineEnds_ = &badLineEnds;
            badVertexCount_ = &badVertexCount;
            badVertex_ = &badVertex;
            for (const ChunkAt& c : chunks) {
                if (!c.before.empty()) report_.ReportLine(c.before, false);
                if (c.end) break;
                ByteReader body(data + c.body, c.length);
                Chunk(c, body);
            }
            const Links to = Targets();
            for (size_t k : unlinkedSides_) LinkSide(*level_.sides[k], k, to);
            LinkLocated();
        }
        PairPlatforms();
        if (format_.firstGameRecords) ConvertFirstGameLevel(level_, report_);
        MarkForcedSolidLines();
        return chunks.size() > 1 || size == 0;
    }

private:
    // A chunk as the walk over the headers found it; `before` is a report
    // line to give just before it. The list ends with an `end` entry that
    // carries the report line (if any) of where the walk stopped.
    struct ChunkAt {
        RawChunk header;
        bool end = false;
        size_t body = 0;
        size_t length = 0;
        bool cut = false;
        std::string before;
        // Line chunks up to this one, this one included.
        uint32_t linesSoFar = 0;
    };

    std::vector<ChunkAt> Walk(const uint8_t* data, size_t size) {
        std::vector<ChunkAt> chunks;
        ByteReader r(data, size);
        uint32_t lineChunks = 0;
        std::string stop;
        while (r.Remaining() > 0) {
            if (!r.CanRead(format_.chunkHeaderSize)) {
                stop = Printf("Level data ends inside a chunk header at offset %zu (%zu bytes left)",
                              r.Position(), r.Remaining());
                break;
            }
            const size_t at = r.Position();
            ChunkAt c;
            c.header.tag = r.U32();
            c.header.nextOffset = r.U32();
            c.header.length = r.U32();
            c.header.offsetField = format_.chunkHeaderSize >= kChunkHeaderSize ? r.U32() : 0;
            c.length = c.header.length;
            if (c.length > r.Remaining()) {
                c.before = Printf("Chunk <%s> at offset %zu claims %u bytes but only %zu remain; "
                                  "decoding of the level stops here",
                                  TagText(c.header.tag).c_str(), at, c.header.length, r.Remaining());
                c.length = r.Remaining();
                c.cut = true;
            }
            c.body = r.Position();
            if (c.header.tag == tag::LINS) ++lineChunks;
            c.linesSoFar = lineChunks;
            r.Skip(c.length);
            const bool cut = c.cut;
            chunks.push_back(std::move(c));
            if (cut) break;
        }
        ChunkAt end;
        end.end = true;
        end.before = std::move(stop);
        end.linesSoFar = lineChunks;
        chunks.push_back(std::move(end));
        return chunks;
    }

    // Storage for every point, line, side and polygon the chunks hold, taken
    // before the first is read, so that a record's links can be made as it is
    // read, whatever order the chunks come in.
    void MakePlaces(const std::vector<ChunkAt>& chunks) {
        size_t points = 0, lines = 0, sides = 0, polygons = 0;
        for (const ChunkAt& c : chunks) {
            switch (c.header.tag) {
                case tag::PNTS: points += c.length / layout::kPointSize; break;
                case tag::EPNT: points += c.length / layout::kExtendedPointSize; break;
                case tag::LINS: lines += c.length / layout::kLineSize; break;
                case tag::SIDS: sides += c.length / layout::kSideSize; break;
                case tag::POLY: polygons += c.length / layout::kPolygonSize; break;
                default: break;
            }
        }
        lineChunks_ = chunks.back().linesSoFar;
        run_.emplace(points * ElementRun::Footprint(sizeof(MapPoint)) +
                     lines * ElementRun::Footprint(sizeof(MapLine)) +
                     sides * ElementRun::Footprint(sizeof(MapSide)) +
                     polygons * ElementRun::Footprint(sizeof(MapPolygon)));
        points_.Make(*run_, level_.points, points);
        lines_.Make(*run_, level_.lines, lines);
        sides_.Make(*run_, level_.sides, sides);
        polygons_.Make(*run_, level_.polygons, polygons);
        firstLine_.assign(sides_.Count(), NONE);
        faces_.resize(lines_.Count());
    }

private:
    // Of each line, what the sides it names take from it, so that linking a
    // side does not visit its line.
    struct LineFaces {
        MapPoint* start;  // both ends, or none
        MapPoint* end;
        int16_t cwSide, ccwSide, cwOwner, ccwOwner;
    };
    // Where the stored indexes of one chunk's records point, and the tables
    // that link sides (one entry per line, one per side), for a loop to keep
    // at hand.
    struct Links {
        Places<MapPoint>::Targets point;
        Places<MapLine>::Targets line;
        Places<MapSide>::Targets side;
        Places<MapPolygon>::Targets polygon;
        LineFaces* faces;
        int* firstLine;
    };
    Links Targets() {
        return {points_.Link(),   lines_.Link(), sides_.Link(),
                polygons_.Link(), faces_.data(), firstLine_.data()};
    }

    // Number of whole records in a chunk body; reports bytes that make none.
    size_t Records(const RawChunk& h, const ByteReader& body, size_t recordSize) {
        // Counts over the whole body, so it belongs before any read from it. A 70-byte body of
        // 32-byte records gives 2 records and 6 surplus bytes.
        size_t n = body.Size() / recordSize;
        size_t surplus = body.Size() % recordSize;
        if (surplus)
            report_.ReportLine(
                Printf("Chunk <%s> has %zu bytes beyond its last whole %zu-byte record; they are "
                       "skipped",
                       TagText(h.tag).c_str(), surplus, recordSize),
                false);
        return n;
    }

    void Chunk(const ChunkAt& c, ByteReader& body) {
        const RawChunk& h = c.header;
        const bool cut = c.cut;
        switch (h.tag) {
            case tag::PNTS: Points(h, body, layout::kPointSize); break;
            case tag::EPNT: Points(h, body, layout::kExtendedPointSize); break;
            case tag::LINS: Lines(h, body); break;
            case tag::SIDS: Sides(h, body, c.linesSoFar == lineChunks_); break;
            case tag::POLY: Polygons(h, body); break;
            case tag::OBJS: Elements(h, body, level_.objects, layout::kObjectSize, layout::ReadObject); break;
            case tag::NOTE:
                Elements(h, body, level_.annotations, layout::kAnnotationSize, layout::ReadAnnotation);
                break;
            case tag::LITE:
                if (format_.firstGameRecords) {
                    OldLights(h, body);
                    break;
                }
                EachRecord(body, Records(h, body, layout::kLightSize), layout::kLightSize,
                           [&](ByteReader& rec) {
                               LightSource l = Defaults().lightsource;
                               layout::ReadLight(rec, l);
                               level_.lightsources.push_back(l);
                           });
                break;
            case tag::medi:
                EachRecord(body, Records(h, body, layout::kMediumSize), layout::kMediumSize,
                           [&](ByteReader& rec) {
                               Medium m = Defaults().media;
                               layout::ReadMedium(rec, m);
                               level_.media.push_back(m);
                           });
                break;
            case tag::plat:
            case tag::PLAT: {
                const bool old = h.tag == tag::PLAT;
                const size_t size = old ? layout::kOldPlatformSize : layout::kPlatformSize;
                EachRecord(body, Records(h, body, size), size, [&](ByteReader& rec) {
                    auto p = NewFromDefault<Platform>();
                    if (old)
                        layout::ReadOldPlatform(rec, *p);
                    else
                        layout::ReadPlatform(rec, *p);
                    level_.platforms.push_back(std::move(p));
                });
                break;
            }
            case tag::plac: {
                size_t n = Records(h, body, layout::kPlacementSize);
                size_t i = 0;
                EachRecord(body, std::min<size_t>(n, kItemPlacementCount), layout::kPlacementSize,
                           [&](ByteReader& rec) { layout::ReadPlacement(rec, level_.itemPlacement[i++]); });
                break;
            }
            case tag::Minf:
                if (!cut && body.Size() == layout::kMissionInfoSize)
                    layout::ReadMissionInfo(body, level_.missionInfo, true);
                else if (!cut && body.Size() == layout::kShortMissionInfoSize)
                    layout::ReadMissionInfo(body, level_.missionInfo, false);
                else
                    report_.ReportLine("Map Information tag appears to be corrupted", true);
                break;
            case tag::MAPS:
                level_.mapsRecord = h;
                level_.mapsRecord.length = uint32_t(body.Size());
                level_.mapsRecord.bytes = body.Bytes(body.Size());
                if (body.Size() != layout::kMapsSize)
                    report_.ReportLine("'MAPS' tag appears to be corrupted", true);
                break;
            case tag::term: Terminals(body); break;
            case tag::pict: Picture(h, body); break;
            case tag::clut: Palette(h, body); break;
            default: Unknown(h, body, cut); break;
        }
    }

    // Each record of the four geometric kinds is made in its place, read and
    // linked at once, so that it is touched once. The file sets every field
    // of the default record (the tables span the records whole), so an element
    // starts as made (unlinked, in the current layer), not as a copy of that
    // record.
    template <class T>
    T& Fresh(Places<T>& places, std::vector<std::unique_ptr<T>>& list, size_t i) {
        T* e = ::new (places.Slot(i)) T();
        list.emplace_back(e);  // reserved by MakePlaces: no reallocation
        e->listPosition = int32_t(i);
        return *e;
    }

    void Points(const RawChunk& h, ByteReader& body, size_t size) {
        const size_t n = Records(h, body, size);
        const uint8_t* record = body.Here();
        const size_t first = level_.points.size();
        for (size_t j = 0; j < n; ++j, record += size) {
            const size_t i = first + j;
            MapPoint* p = ::new (points_.Slot(i)) MapPoint();
            level_.points.emplace_back(p);
            if (size == layout::kExtendedPointSize)
                layout::ReadExtendedPointBytes(record, *p);
            else
                layout::ReadPointBytes(record, *p);
            p->listPosition = int32_t(i);
        }
    }

    void Lines(const RawChunk& h, ByteReader& body) {
        const size_t n = Records(h, body, layout::kLineSize);
        const Links to = Targets();
        const uint8_t* record = body.Here();
        const size_t first = level_.lines.size();
        for (size_t j = 0; j < n; ++j, record += layout::kLineSize) {
            const size_t i = first + j;
            MapLine& l = Fresh(lines_, level_.lines, i);
            layout::ReadLineBytes(record, l);
            LinkLine(l, i, to);
        }
    }

    // A side is linked through the first line that names it, so it waits
    // until every line is read when a line chunk follows its chunk.
    void Sides(const RawChunk& h, ByteReader& body, bool linesRead) {
        const size_t n = Records(h, body, layout::kSideSize);
        const Links to = Targets();
        const uint8_t* record = body.Here();
        const size_t first = level_.sides.size();
        for (size_t j = 0; j < n; ++j, record += layout::kSideSize) {
            const size_t k = first + j;
            MapSide& s = Fresh(sides_, level_.sides, k);
            layout::ReadSideBytes(record, s);
            if (linesRead)
                LinkSide(s, k, to);
            else
                unlinkedSides_.push_back(k);
        }
    }

    void Polygons(const RawChunk& h, ByteReader& body) {
        const size_t n = Records(h, body, layout::kPolygonSize);
        const Links to = Targets();
        const uint8_t* record = body.Here();
        const size_t first = level_.polygons.size();
        for (size_t j = 0; j < n; ++j, record += layout::kPolygonSize) {
            const size_t i = first + j;
            MapPolygon& p = Fresh(polygons_, level_.polygons, i);
            layout::ReadPolygonBytes(record, p);
            LinkPolygon(p, i, to);
        }
    }

    // The elements linked here are fresh: they list no points yet.
    void LinkLine(MapLine& l, size_t i, const Links& to) {
        // The ends as set here, not read back from the list just written
        // (which would wait for those writes to land).
        MapPoint* start = nullptr;
        MapPoint* end = nullptr;
        MapPoint* a = to.point(l.endpointIndexes[0]);
        MapPoint* b = to.point(l.endpointIndexes[1]);
        if (a && b) {
            l.points = {a, b};
            start = a;
            end = b;
        } else {
            badLineEnds_->Add(i);
        }
        l.cwPolygon = to.polygon(l.cwPolygonOwner);
        l.ccwPolygon = to.polygon(l.ccwPolygonOwner);
        l.cwSide = to.side(l.cwSideIndex);
        l.ccwSide = to.side(l.ccwSideIndex);
        l.forceSolid = (l.flags & LineFlags::Solid) && (l.flags & LineFlags::Transparent) ? 1 : 0;
        if (l.cwPolygon && l.ccwPolygon && (l.flags & LineFlags::Solid)) solidBetween_.push_back(&l);
        // The first line that names each side, and what its sides need of it.
        for (int16_t s : {l.cwSideIndex, l.ccwSideIndex})
            if (size_t(s) < to.side.count && to.firstLine[size_t(s)] == NONE)
                to.firstLine[size_t(s)] = int(i);
        to.faces[i] = {start, end, l.cwSideIndex, l.ccwSideIndex, l.cwPolygonOwner, l.ccwPolygonOwner};
    }

    void LinkSide(MapSide& s, size_t k, const Links& to) {
        const int first = to.firstLine[k];
        MapLine* l = to.line(first);
        s.lineIndex = layout::ClampToI16(first);
        s.line = l;
        if (l) {
            const LineFaces& f = to.faces[size_t(first)];
            if (f.start) s.points = {f.start, f.end};
            // A side that both faces name (a damaged file) goes with the face
            // that has a polygon: a save turns that face clockwise, and the
            // side must name the same polygon when the save is read back.
            const bool cwFace = f.cwSide == int16_t(k);
            s.polygonIndex = cwFace ? f.cwOwner : f.ccwOwner;
            if (cwFace && f.ccwSide == int16_t(k) && !to.polygon(s.polygonIndex)) s.polygonIndex = f.ccwOwner;
        }
        s.polygon = to.polygon(s.polygonIndex);
    }

    void LinkPolygon(MapPolygon& p, size_t i, const Links& to) {
        int n = p.vertexCount;
        if (n < 3 || n > kMaxPolygonVertices) {
            badVertexCount_->Add(i);
            n = std::clamp(n, 0, kMaxPolygonVertices);
        }
        MapPoint* vertices[kMaxPolygonVertices];
        bool all = true;
        for (int k = 0; k < n; ++k) {
            vertices[k] = to.point(p.endpointIndexes[k]);
            all = all && vertices[k];
        }
        if (all)
            p.points.assign(vertices, vertices + n);
        else
            badVertex_->Add(i);
        for (int k = 0; k < n; ++k) {
            p.lines[k] = to.line(p.lineIndexes[k]);
            p.sides[k] = to.side(p.sideIndexes[k]);
        }
        if (p.type == PolygonPlatform) platformPolygons_.push_back(int(i));
    }

    void OldLights(const RawChunk& h, ByteReader& body) {
        DefectTally badType(report_, "First-game lights of an unknown type, taken as normal lights");
        EachRecord(body, Records(h, body, kOldLightSize), kOldLightSize, [&](ByteReader& rec) {
            OldLight old;
            ReadOldLight(rec, old);
            // Taken before the push, so the reported position is the index of this light. An
            // unknown type is counted but the light is still converted, which keeps the indexes of
            // later lights right.
            if (old.type < 0 || old.type >= kOldLightTypeCount) badType.Add(level_.lightsources.size());
            level_.lightsources.push_back(ConvertOldLight(old));
        });
    }

    // Appends to the list directly: the decoder holds the guard and the new
    // level has no move to drop.
    template <class T, class Read>
    void Elements(const RawChunk& h, ByteReader& body, std::vector<std::unique_ptr<T>>& list, size_t size,
                  Read read) {
        size_t n = Records(h, body, size);
        list.reserve(list.size() + n);
        EachRecord(body, n, size, [&](ByteReader& rec) {
            // The reader then overlays the stored fields on the defaults, so fields outside the
            // layout start with default values.
            auto e = NewFromDefault<T>();
            read(rec, *e);
            e->listPosition = int32_t(list.size());
            list.push_back(std::move(e));
        });
    }

    // Terminals vary in length and are packed one after another, so the start of each is known
    // only from the size of the one before. After a failure the next start cannot be found and the
    // rest is given up.
    void Terminals(ByteReader& body) {
        while (body.Remaining() > 0) {
            Terminal t;
            std::string why;
            size_t used = DecodeTerminal(body.Here(), body.Remaining(), t, &why);
            if (used == 0) {
                report_.ReportLine(
                    Printf("Terminal %zu cannot be read (%s); the %zu bytes after it are skipped",
                           level_.terminals.size(), why.c_str(), body.Remaining()),
                    false);
                return;
            }
            level_.terminals.push_back(std::move(t));
            body.Skip(used);
        }
    }

    // Reads the 10-byte header, then as many whole pixel rows as the body can supply.
    void Picture(const RawChunk& h, ByteReader& body) {
        auto image = std::make_unique<LevelImage>();
        image->top = body.I16();
        image->left = body.I16();
        image->height = body.I16();
        image->width = body.I16();
        image->bitsPerPixel = body.I16();
        // One test after five reads is enough because a failed reader stays failed. Negative sizes
        // are refused before the casts below would turn them into huge unsigned values.
        if (body.Failed() || image->width < 0 || image->height < 0 || image->bitsPerPixel != 8) {
            report_.ReportLine(
                Printf("Picture chunk of %zu bytes is not an 8-bit picture; it is kept as it is",
                       body.Size()),
                false);
            KeepRaw(h, body);
            return;
        }
        size_t rowBytes = size_t(image->width);
        // One byte per pixel, so a row is as long as the width. A 100 x 50 picture needs 5000
        // bytes; with 4230 it keeps 42 rows and 4200 bytes, and with 5100 it keeps its 50 rows and
        // leaves the surplus.
        size_t need = rowBytes * size_t(image->height);
        if (need != body.Remaining()) {
            // A width of 0 would divide by zero; such a picture keeps its height and has no
            // pixels.
            size_t rows =
                rowBytes ? std::min<size_t>(image->height, body.Remaining() / rowBytes) : image->height;
            report_.ReportLine(
                Printf("Picture of %d x %d pixels has %zu bytes of pixels instead of %zu; %zu rows "
                       "are kept",
                       image->width, image->height, body.Remaining(), need, rows),
                false);
            image->height = int16_t(rows);
            need = rowBytes * rows;
        }
        image->pixels = body.Bytes(need);
        level_.picture = std::move(image);
    }

    void Palette(const RawChunk& h, ByteReader& body) {
        auto palette = std::make_unique<LevelPalette>();
        palette->colourCount = body.I16();
        palette->reserved = body.I16();
        palette->imageEntry = body.I16();
        if (body.Failed()) {
            report_.ReportLine("Picture colours chunk is too short to hold its header; it is kept as it is",
                               false);
            KeepRaw(h, body);
            return;
        }
        size_t fits = body.Remaining() / layout::kColourSize;
        // A negative count is taken as 0 before it is compared as an unsigned number.
        size_t count = palette->colourCount < 0 ? 0 : size_t(palette->colourCount);
        if (count != fits) {
            report_.ReportLine(Printf("Picture colours chunk names %d colours but holds %zu; %zu are kept",
                                      palette->colourCount, fits, std::min(count, fits)),
                               false);
            // The smaller number wins: 256 named with room for 100 keeps 100, and 10 named with
            // room for 100 keeps 10. The stored count then matches the list, and it still fits 16
            // bits because it did not grow.
            count = std::min(count, fits);
            palette->colourCount = int16_t(count);
        }
        palette->colours.resize(count);
        for (auto& c : palette->colours) {
            c.red = body.U16();
            c.green = body.U16();
            c.blue = body.U16();
        }
        level_.pictureColours = std::move(palette);
    }

    // Stores a chunk's bytes for the next save. The header comes by value because it is changed
    // and moved into the list. Without the preserve setting the chunk is dropped here without a
    // report.
    void KeepRaw(RawChunk h, ByteReader& body) {
        if (!settings_.preserve) return;
        // Callers may have read part of the body already, so it is rewound to keep the bytes
        // whole.
        body.Seek(0);
        h.pendingWrite = 1;
        h.length = uint32_t(body.Size());
        h.bytes = body.Bytes(body.Size());
        level_.keptChunks.push_back(std::move(h));
    }

    void Unknown(const RawChunk& h, ByteReader& body, bool cut) {
        if (cut) {
            // A cut chunk would go back into the file with bytes missing.
            report_.ReportLine(Printf("Discarding <%s> data, %zu of %u bytes, (cut short)",
                                      TagText(h.tag).c_str(), body.Size(), h.length),
                               true);
            return;
        }
        if (!settings_.preserve) {
            report_.ReportLine(
                Printf("Discarding <%s> data, %u bytes, (unknown type)", TagText(h.tag).c_str(), h.length),
                true);
            return;
        }
        KeepRaw(h, body);
    }

    void LinkLocated() {
        for (auto& o : level_.objects) {
            o->Location().x = o->x;
            o->Location().y = o->y;
            o->polygon = At(level_.polygons, o->polygonIndex);
        }
        for (auto& a : level_.annotations) {
            a->Location().x = a->x;
            a->Location().y = a->y;
            a->polygon = At(level_.polygons, a->polygonIndex);
        }
    }

    // Platforms pair as the engine pairs them; what the stored permutations
    // said otherwise is told once per kind.
    void PairPlatforms() {
        const LoadedPairing found = PairPlatformsAsLoaded(level_, platformPolygons_);
        auto tell = [&](const char* what, const std::vector<int>& polygons) {
            DefectTally tally(report_, what);
            for (int i : polygons) tally.Add(size_t(i));
        };
        tell("Platform polygons whose permutation names another platform than the one naming them",
             found.stalePermutation);
        tell("Platform polygons that no platform names, paired by their permutation", found.byPermutation);
        tell("Platform polygons without a platform (the game gives each a default one)",
             found.withoutPlatform);
    }

    // A line between two polygons stored as solid stays impassable when the
    // rebuild of its sides (the level check's repair) would make it passable.
    // A line the rebuild leaves solid takes no mark, whatever its transparent
    // bit says: the mark would keep sides that the rebuild removes on the next
    // load, when the saved flags no longer carry that bit.
    void MarkForcedSolidLines() {
        if (format_.firstGameRecords) {
            // The conversion may change flags and links.
            for (auto& l : level_.lines)
                if (l->cwPolygon && l->ccwPolygon)
                    l->forceSolid = (l->flags & LineFlags::Solid) && !RebuildLeavesSolid(*l) ? 1 : 0;
            return;
        }
        // Those between two polygons without the solid flag take no mark.
        for (MapLine* l : solidBetween_) l->forceSolid = RebuildLeavesSolid(*l) ? 0 : 1;
    }

    Level& level_;
    const EditorSettings& settings_;
    ReportSink& report_;
    LevelFormat format_;
    std::optional<ElementRun> run_;
    Places<MapPoint> points_;
    Places<MapLine> lines_;
    Places<MapSide> sides_;
    Places<MapPolygon> polygons_;
    uint32_t lineChunks_ = 0;
    std::vector<int> firstLine_;
    std::vector<LineFaces> faces_;
    std::vector<size_t> unlinkedSides_;
    std::vector<int> platformPolygons_;
    std::vector<MapLine*> solidBetween_;
    DefectTally* badLineEnds_ = nullptr;
    DefectTally* badVertexCount_ = nullptr;
    DefectTally* badVertex_ = nullptr;
};

class Encoder {
public:
    // `terminals` holds the level's terminals as stored; `storage` is written over.
    Encoder(Level& level, const DirectoryEntry& entry, const EditorSettings& settings, ReportSink& report,
            const std::vector<uint8_t>& terminals, std::vector<uint8_t>&& storage)
        : level_(level),
          entry_(entry),
          settings_(settings),
          ctx_(level, settings, &report),
          terminals_(terminals),
          w_(std::move(storage)) {}

    void Run() {
        const bool image = entry_.nameExtension == DirectoryEntry::kImageMarker;
        // Room for the usual chunks up front, so writing never copies the bytes
        // written so far.
        size_t estimate =
            32 * kChunkHeaderSize + level_.lines.size() * layout::kLineSize +
            level_.polygons.size() * layout::kPolygonSize + level_.sides.size() * layout::kSideSize +
            level_.lightsources.size() * layout::kLightSize + level_.objects.size() * layout::kObjectSize +
            level_.annotations.size() * layout::kAnnotationSize +
            level_.platforms.size() * layout::kPlatformSize + level_.media.size() * layout::kMediumSize +
            level_.points.size() * (settings_.epnt ? layout::kExtendedPointSize : layout::kPointSize) +
            layout::kMissionInfoSize + kItemPlacementCount * layout::kPlacementSize +
            level_.mapsRecord.bytes.size() + terminals_.size();
        if (level_.picture)
            estimate += layout::kPictureHeaderSize + size_t(std::max<int16_t>(level_.picture->width, 0)) *
                                                         size_t(std::max<int16_t>(level_.picture->height, 0));
        if (level_.pictureColours)
            estimate += layout::kPaletteHeaderSize + level_.pictureColours->colours.size() * layout::kColourSize;
        for (auto& c : level_.keptChunks) {
            c.pendingWrite = 1;
            estimate += kChunkHeaderSize + c.bytes.size();
        }
        w_.Reserve(estimate);

        List(tag::LINS, level_.lines);
        List(tag::POLY, level_.polygons);
        List(tag::SIDS, level_.sides);
        Plain(tag::LITE, level_.lightsources, layout::WriteLight);
        List(tag::OBJS, level_.objects);
        if (!image) Single(tag::Minf, [&] { layout::WriteMissionInfo(w_, level_.missionInfo); });
        List(tag::NOTE, level_.annotations);
        List(tag::plat, level_.platforms);
        if (!image)
            Single(tag::plac, [&] {
                for (const auto& p : level_.itemPlacement) layout::WritePlacement(w_, p);
            });
        Plain(tag::medi, level_.media, layout::WriteMedium);
        Kept(tag::ambi);
        Kept(tag::bonk);
        if (!image) Single(tag::MAPS, [&] { w_.Bytes(level_.mapsRecord.bytes); });
        // The engine takes 'iidx' as the sign of precomputed 'EPNT' points and
        // refuses it beside plain ones.
        if (settings_.epnt) Kept(tag::iidx);
        if (!level_.points.empty()) {
            const bool extended = settings_.epnt != 0;
            Single(extended ? tag::EPNT : tag::PNTS,
                   [&] { layout::WritePoints(w_, level_.points, extended); });
        }
        Kept(tag::PLAT);
        if (!level_.terminals.empty()) Terminals();
        Kept(tag::path);
        Kept(tag::door);
        if (level_.picture) Single(tag::pict, [&] { Picture(*level_.picture); });
        if (level_.pictureColours) Single(tag::clut, [&] { Palette(*level_.pictureColours); });
        for (auto& c : level_.keptChunks)
            if (c.pendingWrite && (c.tag != tag::iidx || settings_.epnt)) Raw(c);
        if (lastHeader_ != kNoHeader) w_.PatchU32(lastHeader_ + 4, 0);
    }

    std::vector<uint8_t> Take() { return w_.Take(); }

private:
    static constexpr size_t kNoHeader = SIZE_MAX;

    // Writes a chunk whose body `body` produces, with its header in front.
    template <class Body>
    void Single(uint32_t t, Body&& body) {
        // The link and length are unknown until the body is written, so zeros hold their place. A
        // chunk at offset 200 with two 32-byte lines ends at 280: its next offset becomes 280 and
        // its length 280 - 200 - 16 = 64.
        const size_t at = w_.Size();
        w_.U32(t);
        w_.U32(0);
        w_.U32(0);
        // The fourth header word is written as 0; the offset field read with a kept chunk is not
        // carried over.
        w_.U32(0);
        body();
        const size_t length = w_.Size() - at - kChunkHeaderSize;
        w_.PatchU32(at + 4, uint32_t(w_.Size()));
        w_.PatchU32(at + 8, uint32_t(length));
        lastHeader_ = at;
    }

    template <class T>
    void List(uint32_t t, std::vector<std::unique_ptr<T>>& list) {
        if (list.empty()) return;
        Single(t, [&] {
            // Records are prepared and written a block at a time: the next
            // block is fetched ahead while one is prepared, and a block is
            // written a block behind its preparation, because its fields were
            // just stored one by one and copying a whole record at once would
            // otherwise wait for those stores.
            constexpr size_t kBlock = 16;
            const std::span<const std::unique_ptr<T>> all(list);
            size_t written = 0;
            for (size_t b = 0; b < all.size(); b += kBlock) {
                const size_t n = std::min(kBlock, all.size() - b);
                for (const auto& e : all.subspan(b + n, std::min(kBlock, all.size() - b - n))) Prefetch(*e);
                PrepareRecords(ctx_, all.subspan(b, n));
                if (b >= kBlock) {
                    layout::WriteRecords(w_, all.subspan(written, kBlock));
                    written += kBlock;
                }
            }
            layout::WriteRecords(w_, all.subspan(written));
        });
    }

    // What preparing a record will read, asked for a few records ahead: the
    // linked elements lie anywhere in memory. Positions come from addresses
    // (SavePositions), so only the fields read are asked for.
    static void Ahead(const void* p) {
        if (p) __builtin_prefetch(p);
    }
    // A point's stored fields, past its list of points.
    static void Ahead(const MapPoint* p) {
        if (!p) return;
        __builtin_prefetch(&p->x);
        __builtin_prefetch(&p->supportingPolygon);
    }
    // A line's ends (in its room for points, between its list and its faces)
    // and faces.
    static void Ahead(const MapLine* l) {
        if (!l) return;
        __builtin_prefetch(&l->points);
        __builtin_prefetch(&l->cwPolygon);
        __builtin_prefetch(&l->ccwPolygon);
    }
    // The sides on its faces too: the line gives them their zones.
    static void Ahead(const MapSide* s) {
        if (!s) return;
        __builtin_prefetch(&s->line);
        __builtin_prefetch(&s->exclusion);
    }
    static void Prefetch(const MapLine& l) {
        for (const MapPoint* p : l.points) Ahead(p);
        Ahead(l.cwSide);
        Ahead(l.ccwSide);
    }
    static void Prefetch(const MapPolygon& p) {
        for (const MapPoint* v : p.points) Ahead(v);
        for (int k = 0; k < p.SlotCount(); ++k) Ahead(p.lines[k]);
    }
    static void Prefetch(const MapSide& s) {
        Ahead(s.line);
        for (const MapPoint* p : s.points) Ahead(p);
    }
    template <class T>
    static void Prefetch(const T&) {}

    // For lists that hold their elements by value. These get no per-record preparation and are
    // written as they stand.
    template <class T, class Write>
    void Plain(uint32_t t, const std::vector<T>& list, Write write) {
        if (list.empty()) return;
        Single(t, [&] {
            for (const auto& e : list) write(w_, e);
        });
    }

    void Raw(RawChunk& c) {
        Single(c.tag, [&] { w_.Bytes(c.bytes); });
        // Clearing the flag keeps the final sweep from writing the same chunk twice.
        c.pendingWrite = 0;
    }

    // Writes the pending chunks with this tag in list order, so several with the same tag are kept
    // apart and none is merged.
    void Kept(uint32_t t) {
        for (auto& c : level_.keptChunks)
            if (c.pendingWrite && c.tag == t) Raw(c);
    }

    void Terminals() {
        // The bytes were produced before the encoder was built, so a terminal that cannot be
        // stored is found before writing starts.
        Single(tag::term, [&] { w_.Bytes(terminals_); });
    }

    void Picture(const LevelImage& image) {
        // A negative size is written as 0, which also keeps the product below from becoming a huge
        // unsigned number.
        const int16_t width = std::max<int16_t>(image.width, 0);
        const int16_t height = std::max<int16_t>(image.height, 0);
        w_.I16(image.top);
        w_.I16(image.left);
        w_.I16(height);
        w_.I16(width);
        // The depth is fixed at 8, the one depth the decoder accepts, and matches the single byte
        // per pixel below.
        w_.I16(8);
        std::vector<uint8_t> pixels = image.pixels;
        // Works on a copy, so the level's image is unchanged. The pixels are padded with 0 or cut
        // to match the header: a 4 x 3 picture with 10 bytes goes out with 12.
        pixels.resize(size_t(width) * size_t(height), 0);
        w_.Bytes(pixels);
    }

    void Palette(LevelPalette& palette) {
        // Refreshes the level's own palette as well as the file: the entry number comes from the
        // directory entry and the count from the list.
        palette.imageEntry = entry_.index;
        // The count is a signed 16-bit field, so colours beyond 32767 are not written. The loop
        // below uses the same count, which keeps body and header in agreement.
        palette.colourCount = int16_t(std::min<size_t>(palette.colours.size(), size_t(INT16_MAX)));
        w_.I16(palette.colourCount);
        w_.I16(palette.reserved);
        w_.I16(palette.imageEntry);
        for (size_t i = 0; i < size_t(palette.colourCount); ++i) {
            w_.U16(palette.colours[i].red);
            w_.U16(palette.colours[i].green);
            w_.U16(palette.colours[i].blue);
        }
    }

    Level& level_;
    const DirectoryEntry& entry_;
    const EditorSettings& settings_;
    SaveContext ctx_;
    const std::vector<uint8_t>& terminals_;
    ByteWriter w_;
    size_t lastHeader_ = kNoHeader;
};

}  // namespace

namespace {

// Joins the breaches into one sentence, such as "A; B, so it cannot be saved". An empty result
// means that no limit is broken, and callers test for that.
std::string BreachText(const Level& level) {
    const std::vector<LimitBreach> breaches = FindLimitBreaches(level, 3);
    if (breaches.empty()) return {};
    std::string text;
    for (const LimitBreach& b : breaches) text += (text.empty() ? "" : "; ") + b.text;
    return text + ", so it cannot be saved";
}

// Encodes the terminals in turn into `bytes`, rewriting their tables; the
// first that does not fit its fields ends it with the reason.
std::string EncodeTerminals(std::vector<Terminal>& terminals, std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < terminals.size(); ++i) {
        std::string problem;
        // An empty return means success. On failure `bytes` still holds output from earlier
        // terminals, so it is not to be used then.
        if (!EncodeTerminal(terminals[i], bytes, problem))
            return Printf("Terminal %zu cannot be stored: %s", i, problem.c_str());
    }
    return {};
}

}  // namespace

// Tells why a level could not be stored, or returns an empty string. Limits come first; the
// terminals are copied and encoded only when those hold, so the level stays as it is.
std::string LevelStorageProblem(const Level& level) {
    if (std::string text = BreachText(level); !text.empty()) return text;
    std::vector<Terminal> copies = level.terminals;  // encoding rewrites their tables
    std::vector<uint8_t> bytes;
    return EncodeTerminals(copies, bytes);
}

bool DecodeLevel(const uint8_t* data, size_t size, const DirectoryEntry& entry, Level& level,
                 const EditorSettings& settings, ReportSink& report) {
    return DecodeLevel(data, size, entry, level, settings, report, LevelFormat{});
}

bool DecodeLevel(const uint8_t* data, size_t size, const DirectoryEntry& entry, Level& level,
                 const EditorSettings& settings, ReportSink& report, const LevelFormat& format) {
    (void)entry;
    // Held over the whole decode, links and pairing included, because the decoder appends to the
    // lists directly.
    LevelGuard::Scope hold(level.Guard());
    Decoder decoder(level, settings, report, format);
    // A null pointer or a size of 0 both become an empty stream, which Run accepts as an empty
    // level.
    return decoder.Run(size ? data : nullptr, data ? size : 0);
}

bool EncodeLevel(Level& level, const DirectoryEntry& entry, const EditorSettings& settings,
                 ReportSink& report, std::vector<uint8_t>& out, std::string& error) {
    // The bytes of the last save are written over rather than zeroed again.
    std::vector<uint8_t> storage = std::move(out);
    out.clear();
    LevelGuard::Scope hold(level.Guard());
    // The same refusals as LevelStorageProblem, with each terminal encoded
    // once, before anything of the level changes.
    std::vector<uint8_t> terminals;
    std::string tooBig = BreachText(level);
    if (tooBig.empty()) tooBig = EncodeTerminals(level.terminals, terminals);
    if (!tooBig.empty()) {
        error = tooBig;
        return false;
    }
    PrepareLevel(level, &report);
    Encoder encoder(level, entry, settings, report, terminals, std::move(storage));
    encoder.Run();
    out = encoder.Take();
    return true;
}

// Walks the headers without decoding bodies. The offsets are those of the headers, so a body
// starts chunkHeaderSize bytes later.
std::vector<ChunkInfo> ListChunks(const uint8_t* data, size_t size, size_t chunkHeaderSize) {
    std::vector<ChunkInfo> chunks;
    ByteReader r(data, data ? size : 0);
    // The fields read below need at least the old header size. With a smaller value the
    // subtraction further down would wrap to a huge skip.
    chunkHeaderSize = std::max(chunkHeaderSize, kOldChunkHeaderSize);
    while (r.CanRead(chunkHeaderSize)) {
        ChunkInfo c{};
        c.offset = uint32_t(r.Position());
        c.tag = r.U32();
        r.Skip(4);
        c.length = r.U32();
        r.Skip(chunkHeaderSize - kOldChunkHeaderSize);
        chunks.push_back(c);
        // The chunk is already in the list when its length turns out to pass the end, so the last
        // entry may claim more bytes than exist and callers must check it.
        if (!r.Skip(c.length)) break;
    }
    return chunks;
}

bool ReadMissionInfoOnly(const uint8_t* data, size_t size, size_t chunkHeaderSize, MissionInfo& mission) {
    // Raised in the same way as in ListChunks, because the body's offset is worked out from it
    // below.
    chunkHeaderSize = std::max(chunkHeaderSize, kOldChunkHeaderSize);
    for (const ChunkInfo& c : ListChunks(data, size, chunkHeaderSize)) {
        // The first mission chunk decides: if it is cut short or has an odd size the function
        // returns false without looking for a later one, and `mission` is left unchanged.
        if (c.tag != tag::Minf) continue;
        const size_t body = size_t(c.offset) + chunkHeaderSize;
        // The first test must come first: it guarantees that size - body cannot wrap. Comparing
        // the length with that difference also avoids a sum that could overflow.
        if (body > size || c.length > size - body) return false;
        if (c.length != layout::kMissionInfoSize && c.length != layout::kShortMissionInfoSize) return false;
        ByteReader r(data + body, c.length);
        layout::ReadMissionInfo(r, mission, c.length == layout::kMissionInfoSize);
        return true;
    }
    return false;
}

}  // namespace vask
