/*
 * Converts a level between its stream of tagged chunks and the in-memory model. Decoding gives
 * each chunk body a bounded reader, appends the records to the level's lists and, once the chunks
 * are read, turns stored indexes into pointers, pairs platforms and settles which lines are forced
 * solid. Encoding checks the limits and encodes the terminals first, then prepares the level and
 * writes the chunks in a fixed order, patching each header after its body. Chunks that are not
 * decoded pass through keptChunks if the settings preserve them. Both directions hold the level's
 * guard throughout, and damage met while decoding is reported rather than ending in an exception
 * here.
 */
#include "scenario/LevelCodec.h"

#include <algorithm>
#include <cstdio>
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

// Fills one level from one stream. Most handlers append to the level's lists, so a tag that occurs
// twice adds to what the first chunk gave. The references must outlive the decoder, which
// DecodeLevel creates and drops within one call.
class Decoder {
public:
    Decoder(Level& level, const EditorSettings& settings, ReportSink& report, const LevelFormat& format)
        : level_(level), settings_(settings), report_(report), format_(format) {}

    // Fails only when there are bytes but not even one whole chunk header. Other damage goes to
    // the report and what was decoded stays. Zero bytes count as an empty level and succeed.
    bool Run(const uint8_t* data, size_t size) {
        level_.moveSet.Drop();
        ByteReader r(data, size);
        int chunks = 0;
        while (r.Remaining() > 0) {
            if (!r.CanRead(format_.chunkHeaderSize)) {
                report_.ReportLine(
                    Printf("Level data ends inside a chunk header at offset %zu (%zu bytes left)",
                           r.Position(), r.Remaining()),
                    false);
                break;
            }
            const size_t at = r.Position();
            RawChunk header;
            header.tag = r.U32();
            // Kept with the header but not followed: the walk moves by chunk length, so a wrong
            // link cannot send it elsewhere.
            header.nextOffset = r.U32();
            header.length = r.U32();
            // A shorter header has no fourth word; reading one would swallow the first four bytes
            // of the body.
            header.offsetField = format_.chunkHeaderSize >= kChunkHeaderSize ? r.U32() : 0;
            size_t length = header.length;
            bool cut = false;
            // The header is already consumed here, so the comparison is with body bytes alone. If
            // a line chunk claims 96 bytes and 60 remain, its body becomes 60 bytes: one whole
            // 32-byte line is decoded and 28 bytes are reported as surplus.
            if (length > r.Remaining()) {
                report_.ReportLine(Printf("Chunk <%s> at offset %zu claims %u bytes but only %zu remain; "
                                          "decoding of the level stops here",
                                          TagText(header.tag).c_str(), at, header.length, r.Remaining()),
                                   false);
                length = r.Remaining();
                cut = true;
            }
            ++chunks;
            ByteReader body(r.Here(), length);
            Chunk(header, body, cut);
            // `r` stood still while the body was read through its own reader. Skipping the full
            // length finds the next header even when a handler stopped early.
            r.Skip(length);
            if (cut) break;
        }
        // Linking waits until here because chunks may come in any order and a line can name a
        // point that is decoded later. The solid marks come last: they need the polygon links and
        // replace a value that BuildLinks sets.
        BuildLinks();
        PairPlatforms();
        if (format_.firstGameRecords) ConvertFirstGameLevel(level_, report_);
        MarkForcedSolidLines();
        return chunks > 0 || size == 0;
    }

private:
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

    // Sends a body to the code for its tag. `cut` tells that the body is shorter than its header
    // claims; record lists still use the whole records in it, while mission info and unknown
    // chunks refuse it.
    void Chunk(const RawChunk& h, ByteReader& body, bool cut) {
        switch (h.tag) {
            // Both point tags fill the same list and differ in record size and layout, so either
            // form gives the indexes that lines and polygons use.
            case tag::PNTS:
            case tag::EPNT: {
                const bool extended = h.tag == tag::EPNT;
                size_t n = Records(h, body, extended ? layout::kExtendedPointSize : layout::kPointSize);
                level_.points.reserve(level_.points.size() + n);
                EachRecord(body, n, extended ? layout::kExtendedPointSize : layout::kPointSize,
                           [&](ByteReader& rec) {
                               auto p = std::make_unique<MapPoint>();
                               if (extended)
                                   layout::ReadExtendedPoint(rec, *p);
                               else
                                   layout::ReadPoint(rec, *p);
                               // Taken before the push, so it equals the index the point is about
                               // to get.
                               p->listPosition = int32_t(level_.points.size());
                               level_.points.push_back(std::move(p));
                           });
                break;
            }
            case tag::LINS: Elements(h, body, level_.lines, layout::kLineSize, layout::ReadLine); break;
            case tag::SIDS: Elements(h, body, level_.sides, layout::kSideSize, layout::ReadSide); break;
            case tag::POLY:
                Elements(h, body, level_.polygons, layout::kPolygonSize, layout::ReadPolygon);
                break;
            case tag::OBJS: Elements(h, body, level_.objects, layout::kObjectSize, layout::ReadObject); break;
            case tag::NOTE:
                Elements(h, body, level_.annotations, layout::kAnnotationSize, layout::ReadAnnotation);
                break;
            case tag::LITE:
                // First-game lights come under the same tag with another record size, so the
                // format, not the tag, has to tell them apart.
                if (format_.firstGameRecords) {
                    OldLights(h, body);
                    break;
                }
                EachRecord(body, Records(h, body, layout::kLightSize), layout::kLightSize,
                           [&](ByteReader& rec) {
                               // Starting from the default record gives a defined value to
                               // whatever the layout does not store.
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
                // The count is capped because `i` indexes a table of fixed length. Surplus records
                // are ignored, and with fewer records the later entries keep their values.
                EachRecord(body, std::min<size_t>(n, kItemPlacementCount), layout::kPlacementSize,
                           [&](ByteReader& rec) { layout::ReadPlacement(rec, level_.itemPlacement[i++]); });
                break;
            }
            case tag::Minf:
                // The exact size tells the two variants apart, so a cut chunk must be refused
                // first: an 88-byte record that lost its last two bytes would pass for the 86-byte
                // form.
                if (!cut && body.Size() == layout::kMissionInfoSize)
                    layout::ReadMissionInfo(body, level_.missionInfo, true);
                else if (!cut && body.Size() == layout::kShortMissionInfoSize)
                    layout::ReadMissionInfo(body, level_.missionInfo, false);
                else
                    report_.ReportLine("Map Information tag appears to be corrupted", true);
                break;
            case tag::MAPS:
                level_.mapsRecord = h;
                // The header may claim more than was present; the length is set to the bytes held.
                // They are stored even when the size is wrong and the warning is given.
                level_.mapsRecord.length = uint32_t(body.Size());
                level_.mapsRecord.bytes = body.Bytes(body.Size());
                if (body.Size() != layout::kMapsSize)
                    report_.ReportLine("'MAPS' tag appears to be corrupted", true);
                break;
            case tag::term: Terminals(body); break;
            case tag::pict: Picture(h, body); break;
            case tag::clut: Palette(h, body); break;
            // Ambient sounds, random sounds and other tags named above but without a case here
            // also arrive at this branch; their names serve the write order in the encoder.
            default: Unknown(h, body, cut); break;
        }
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

    // Turns stored indexes into pointers, leaving null where an index names nothing. Lines go
    // first: sides take their points and their polygon index from the line that names them. The
    // tallies report when the function ends.
    void BuildLinks() {
        DefectTally badLineEnds(report_, "Lines whose endpoint indexes name no point");
        DefectTally badVertexCount(report_, "Polygons whose vertex count is outside 3 to 8");
        DefectTally badVertex(report_, "Polygons whose endpoint indexes name no point");

        for (size_t i = 0; i < level_.lines.size(); ++i) {
            MapLine& l = *level_.lines[i];
            if (l.points.empty()) {
                MapPoint* a = At(level_.points, l.endpointIndexes[0]);
                MapPoint* b = At(level_.points, l.endpointIndexes[1]);
                // Both ends or neither: one bad index leaves the list empty, so the side pass
                // below can rely on a size of 2 meaning a complete line.
                if (a && b)
                    l.points = {a, b};
                else
                    badLineEnds.Add(i);
            }
            l.cwPolygon = At(level_.polygons, l.cwPolygonOwner);
            l.ccwPolygon = At(level_.polygons, l.ccwPolygonOwner);
            l.cwSide = At(level_.sides, l.cwSideIndex);
            l.ccwSide = At(level_.sides, l.ccwSideIndex);
            // A first value from the flags. It lasts for lines without a polygon on both faces;
            // MarkForcedSolidLines sets it anew for the others.
            l.forceSolid = (l.flags & LineFlags::Solid) && (l.flags & LineFlags::Transparent) ? 1 : 0;
        }

        // The first line that names each side, found in one pass.
        std::vector<int> firstLine(level_.sides.size(), NONE);
        // Lines are visited in index order and a filled slot is not overwritten, so the lowest
        // line index wins. Searching the lines once per side would take time proportional to their
        // product.
        for (size_t i = 0; i < level_.lines.size(); ++i) {
            for (int16_t s : {level_.lines[i]->cwSideIndex, level_.lines[i]->ccwSideIndex})
                if (s >= 0 && size_t(s) < firstLine.size() && firstLine[size_t(s)] == NONE)
                    firstLine[size_t(s)] = int(i);
        }
        for (size_t k = 0; k < level_.sides.size(); ++k) {
            MapSide& s = *level_.sides[k];
            MapLine* l = At(level_.lines, firstLine[k]);
            s.lineIndex = layout::ClampToI16(firstLine[k]);
            s.line = l;
            if (l) {
                // The points are shared with the line. A side whose line has no complete pair of
                // ends stays without points.
                if (s.points.empty() && l->points.size() == 2) s.points = l->points;
                // A side that both faces name (a damaged file) goes with the face
                // that has a polygon: a save turns that face clockwise, and the
                // side must name the same polygon when the save is read back.
                const bool cwFace = l->cwSideIndex == int16_t(k);
                // The owner named by the line replaces the index stored in the side. A side that
                // no line names keeps its stored index, which is looked up below.
                s.polygonIndex = cwFace ? l->cwPolygonOwner : l->ccwPolygonOwner;
                // Example: both faces name side 2, the clockwise owner is -1 and the other is 4.
                // The clockwise face is tried first, names no polygon, and the side ends with
                // polygon 4.
                if (cwFace && l->ccwSideIndex == int16_t(k) && !At(level_.polygons, s.polygonIndex))
                    s.polygonIndex = l->ccwPolygonOwner;
            }
            s.polygon = At(level_.polygons, s.polygonIndex);
        }

        for (size_t i = 0; i < level_.polygons.size(); ++i) {
            MapPolygon& p = *level_.polygons[i];
            int n = p.vertexCount;
            if (n < 3 || n > kMaxPolygonVertices) {
                badVertexCount.Add(i);
                // Only the local count is clamped, to stay inside the fixed arrays: 12 becomes 8
                // and -1 becomes 0. The stored count is left as it was read.
                n = std::clamp(n, 0, kMaxPolygonVertices);
            }
            if (p.points.empty()) {
                MapPoint* vertices[kMaxPolygonVertices];
                bool all = true;
                for (int k = 0; k < n; ++k) {
                    vertices[k] = At(level_.points, p.endpointIndexes[k]);
                    all = all && vertices[k];
                }
                // The points are assigned together or not at all, so a polygon does not end up
                // with gaps in its outline. A count of 0 passes with an empty list and is not
                // tallied as a bad vertex.
                if (all)
                    p.points.assign(vertices, vertices + n);
                else
                    badVertex.Add(i);
            }
            // Lines and sides are linked even when the points could not be. Slots from `n` on are
            // not touched.
            for (int k = 0; k < n; ++k) {
                p.lines[k] = At(level_.lines, p.lineIndexes[k]);
                p.sides[k] = At(level_.sides, p.sideIndexes[k]);
            }
        }

        // Objects and annotations hold their position twice, in the stored fields and in
        // Location(); the second copy is filled here from the first.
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
        // The pairing itself happens in this call; the rest of the method just reports what it
        // found.
        const LoadedPairing found = PairPlatformsAsLoaded(level_);
        auto tell = [&](const char* what, const std::vector<int>& polygons) {
            // The tally lives for one call of the lambda, so its line is out before the next kind
            // starts and the report follows the order of the calls below.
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
        for (auto& l : level_.lines)
            if (l->cwPolygon && l->ccwPolygon)
                l->forceSolid = (l->flags & LineFlags::Solid) && !RebuildLeavesSolid(*l) ? 1 : 0;
    }

    Level& level_;
    const EditorSettings& settings_;
    ReportSink& report_;
    LevelFormat format_;
};

// Writes one level into its own buffer: call Run once, then Take. It expects the whole-level
// preparation to be done already and changes the level as it goes, through record preparation,
// kept-chunk flags and palette fields.
class Encoder {
public:
    // `terminals` holds the level's terminals as stored.
    Encoder(Level& level, const DirectoryEntry& entry, const EditorSettings& settings, ReportSink& report,
            const std::vector<uint8_t>& terminals)
        : level_(level),
          entry_(entry),
          settings_(settings),
          ctx_(level, settings, &report),
          terminals_(terminals) {}

    // The sequence of calls is the chunk order in the file. Empty lists give no chunk, and a level
    // entered as an image gets no mission info, item placement or 'MAPS' chunk.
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
            level_.points.size() * layout::kExtendedPointSize + layout::kMissionInfoSize +
            kItemPlacementCount * layout::kPlacementSize + level_.mapsRecord.bytes.size();
        for (auto& c : level_.keptChunks) {
            // Marks the kept chunks afresh for this save. Raw clears the flag as it writes, so
            // without this a second save would leave out what the first one wrote.
            c.pendingWrite = 1;
            estimate += kChunkHeaderSize + c.bytes.size();
        }
        w_.Reserve(estimate);

        List(tag::LINS, level_.lines, layout::WriteLine);
        List(tag::POLY, level_.polygons, layout::WritePolygon);
        // Each side's exclusion zone just before its record, while it is at hand.
        List(tag::SIDS, level_.sides, layout::WriteSide, [](MapSide& s) { ComputeExclusionZone(s); });
        Plain(tag::LITE, level_.lightsources, layout::WriteLight);
        List(tag::OBJS, level_.objects, layout::WriteObject);
        if (!image) Single(tag::Minf, [&] { layout::WriteMissionInfo(w_, level_.missionInfo); });
        List(tag::NOTE, level_.annotations, layout::WriteAnnotation);
        List(tag::plat, level_.platforms, layout::WritePlatform);
        if (!image)
            Single(tag::plac, [&] {
                for (const auto& p : level_.itemPlacement) layout::WritePlacement(w_, p);
            });
        Plain(tag::medi, level_.media, layout::WriteMedium);
        // Kept chunks with a known tag are written at a fixed place; those with other tags wait
        // for the sweep at the end.
        Kept(tag::ambi);
        Kept(tag::bonk);
        if (!image) Single(tag::MAPS, [&] { w_.Bytes(level_.mapsRecord.bytes); });
        // The engine takes 'iidx' as the sign of precomputed 'EPNT' points and
        // refuses it beside plain ones.
        if (settings_.epnt) Kept(tag::iidx);
        if (!level_.points.empty()) {
            const bool extended = settings_.epnt != 0;
            // One setting picks both the tag and the record layout. They must agree, since the
            // decoder chooses the record size by the tag.
            Single(extended ? tag::EPNT : tag::PNTS, [&] {
                for (const auto& p : level_.points)
                    extended ? layout::WriteExtendedPoint(w_, *p) : layout::WritePoint(w_, *p);
            });
        }
        Kept(tag::PLAT);
        if (!level_.terminals.empty()) Terminals();
        Kept(tag::path);
        Kept(tag::door);
        if (level_.picture) Single(tag::pict, [&] { Picture(*level_.picture); });
        if (level_.pictureColours) Single(tag::clut, [&] { Palette(*level_.pictureColours); });
        // Writes kept chunks that have not had their turn, in list order. An 'iidx' chunk held
        // back above is passed over again here and stays in the level's list.
        for (auto& c : level_.keptChunks)
            if (c.pendingWrite && (c.tag != tag::iidx || settings_.epnt)) Raw(c);
        // Single pointed this header at the end of the buffer, where no chunk follows, so the link
        // is set to 0. With no chunk written there is no header to patch.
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

    // Writes a list of owned elements as one chunk. The hook and PrepareRecord may change the
    // element, so they run before `write` for what they set to reach the file.
    template <class T, class Write, class Before = void (*)(T&)>
    void List(
        uint32_t t, std::vector<std::unique_ptr<T>>& list, Write write, Before before = [](T&) {}) {
        if (list.empty()) return;
        Single(t, [&] {
            constexpr size_t kAhead = 8;
            for (size_t i = 0; i < list.size(); ++i) {
                // Stays inside the list: with 20 elements, i = 11 asks for the links of element 19
                // and from i = 12 on nothing is asked for.
                if (i + kAhead < list.size()) Prefetch(*list[i + kAhead]);
                T& e = *list[i];
                before(e);
                PrepareRecord(ctx_, e);
                write(w_, e);
            }
        });
    }

    // What preparing a record will read, asked for a few records ahead: the
    // linked elements lie anywhere in memory.
    static void Ahead(const void* p) {
        if (p) __builtin_prefetch(p);
    }
    // A point's position lies past its list of points, on the next cache line.
    static void Ahead(const MapPoint* p) {
        // The early return is needed because the address of a member must not be formed from a
        // null pointer.
        if (!p) return;
        __builtin_prefetch(p);
        __builtin_prefetch(&p->x);
    }
    static void Prefetch(const MapLine& l) {
        for (const MapPoint* p : l.points) Ahead(p);
        Ahead(l.cwPolygon);
        Ahead(l.ccwPolygon);
        Ahead(l.cwSide);
        Ahead(l.ccwSide);
    }
    static void Prefetch(const MapPolygon& p) {
        for (const MapPoint* v : p.points) Ahead(v);
        // Limited to the polygon's own slots, so entries beyond them are not looked at.
        for (int k = 0; k < p.SlotCount(); ++k) {
            Ahead(p.lines[k]);
            Ahead(p.sides[k]);
        }
    }
    static void Prefetch(const MapSide& s) {
        Ahead(s.line);
        Ahead(s.polygon);
        for (const MapPoint* p : s.points) Ahead(p);
    }
    // Catches the element types with no links worth fetching. For lines, polygons and sides the
    // plain overloads above match exactly and win over a template.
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

// On success the chunks are in `out`. On refusal it returns false with the reason in `error`, and
// `out` is empty because it was cleared at the start.
bool EncodeLevel(Level& level, const DirectoryEntry& entry, const EditorSettings& settings,
                 ReportSink& report, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    LevelGuard::Scope hold(level.Guard());
    // The same refusals as LevelStorageProblem, with each terminal encoded
    // once, before anything of the level changes.
    std::vector<uint8_t> terminals;
    std::string tooBig = BreachText(level);
    // Terminals are tried only when the limits hold. Their bytes are kept and passed to the
    // encoder, which saves encoding them a second time.
    if (tooBig.empty()) tooBig = EncodeTerminals(level.terminals, terminals);
    if (!tooBig.empty()) {
        error = tooBig;
        return false;
    }
    // Work on the level as a whole comes before the encoder is built; preparation of single
    // records follows while their chunks are written.
    PrepareLevel(level, &report);
    Encoder encoder(level, entry, settings, report, terminals);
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
