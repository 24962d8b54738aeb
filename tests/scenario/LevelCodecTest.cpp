/*
 * Checks that a level turned into a region of tagged chunks and read back keeps its records, links
 * and authored values, and that damaged or odd regions are reported instead of breaking the load.
 * Tests build a level with LevelBuilder or write chunk bodies by hand, pass it through the encode
 * and decode helpers, then compare bytes, links by index, or the lines a sink collected. Several
 * call ResetDefaults first, because new records are copied from shared default records. Where
 * EncodeLevel or DecodeLevel is called directly, RepairPolicy must be run by hand: AfterDecode
 * following a load, BeforeEncode ahead of a save.
 */
#include <gtest/gtest.h>

#include <random>

#include "checker/LevelChecker.h"
#include "document/ScenarioFiles.h"
#include "editing/Edit.h"
#include "editing/ElementRemoval.h"
#include "model/DefaultRecords.h"
#include "scenario/ByteReader.h"
#include "scenario/ChunkLayouts.h"
#include "scenario/LevelCodec.h"
#include "scenario/LevelFixture.h"
#include "scenario/TerminalCodec.h"

using namespace vask;
using namespace vask::testing;

namespace {

// Lists the tags in the order the chunks stand in the region, duplicates included, so comparing
// the result checks the chunk order as well as which chunks are present.
std::vector<std::string> Tags(const std::vector<uint8_t>& region) {
    std::vector<std::string> tags;
    for (const auto& c : ListChunks(region.data(), region.size())) tags.push_back(TagToString(c.tag));
    return tags;
}

// The body of the first chunk with this tag, or nothing.
std::vector<uint8_t> Body(const std::vector<uint8_t>& region, const char (&tag)[5]) {
    // A chunk's offset points at its header, so the payload starts kChunkHeaderSize bytes further
    // on. With the 16-byte header, a chunk at offset 20 has its body at 36.
    for (const auto& c : ListChunks(region.data(), region.size()))
        if (c.tag == MakeTag(tag))
            return std::vector<uint8_t>(region.begin() + c.offset + kChunkHeaderSize,
                                        region.begin() + c.offset + kChunkHeaderSize + c.length);
    // An absent chunk gives the same empty result as a chunk with an empty body. The 'iidx' check
    // with plain points relies on this.
    return {};
}

// Runs one of the layout writers on a single record and returns the bare bytes. There is no chunk
// header, so results can be joined with Concat into a body of several records before Chunk wraps
// them.
template <class T, class Write>
std::vector<uint8_t> Record(const T& record, Write write) {
    ByteWriter w;
    write(w, record);
    return w.Take();
}

// Builds a 'PNTS' body of two 16-bit values per point, 4 bytes each, so three points give 12
// bytes. Values are narrowed to 16 bits, so coordinates must lie within -32768 to 32767.
std::vector<uint8_t> Points(std::initializer_list<std::pair<int, int>> xy) {
    ByteWriter w;
    for (auto [x, y] : xy) {
        w.I16(int16_t(x));
        w.I16(int16_t(y));
    }
    return w.Take();
}

// Matches part of a line in the whole report, whether or not the line is marked to be shown. Tests
// that care about visibility look at the show flag themselves.
bool Reported(const CollectingSink& sink, const std::string& part) {
    for (const auto& l : sink.lines)
        if (l.text.find(part) != std::string::npos) return true;
    return false;
}

// Makes a raw chunk as a load would have kept it. The length is taken before the bytes are moved,
// since the vector has given up its contents afterwards. The tag must be a literal of exactly four
// characters, as the parameter is an array of five with the closing zero.
RawChunk Kept(const char (&tag)[5], std::vector<uint8_t> bytes) {
    RawChunk c;
    c.tag = MakeTag(tag);
    c.length = uint32_t(bytes.size());
    c.bytes = std::move(bytes);
    return c;
}

// A level with a bit of everything, linked as the editor links it.
void BuildSampleLevel(Level& level) {
    LevelBuilder b(level);
    // The squares become polygons 0, 1 and 2 in this order, and the round trip test refers to them
    // by those numbers. Neighbours share an edge: the hall ends at x = 1024 where the step begins,
    // and the lift stands on the step's edge at y = 1024.
    MapPolygon* hall = b.Square(0, 0, 1024);
    MapPolygon* step = b.Square(1024, 0, 1024, 128, 900);
    MapPolygon* lift = b.Square(1024, 1024, 1024, 0, 900);
    lift->type = PolygonPlatform;
    auto platform = NewFromDefault<Platform>();
    platform->polygon = lift;
    // The level will own the platform, while polygon and platform point at each other with plain
    // pointers. The address is taken before the move, which empties the local pointer but leaves
    // the platform itself in place.
    lift->platform = platform.get();
    level.platforms.push_back(std::move(platform));
    // The sides must exist before the lines below change sides 0 and 1 by index, so this comes
    // after the last square and ahead of those edits.
    b.UpdateSides();
    step->floorTexture = 0x1B05;
    // The flags here and the transparent texture on the next line are values the round trip
    // compares field by field, so they stand for what an author set on a side by hand.
    level.sides[0]->flags = 0x0180;
    level.sides[1]->transparent.texture = 0x1107;

    level.lightsources.push_back(Defaults().lightsource);
    level.lightsources[0].phase = 7;
    Medium water;
    water.type = 3;
    water.height = 64;
    level.media.push_back(water);
    // A polygon names its medium by index in the level's list, so 0 is the water just added.
    hall->media = 0;

    auto item = NewFromDefault<MapObject>();
    item->Location().x = 300;
    item->Location().y = 400;
    item->polygon = hall;
    level.Add(std::move(item));
    // No polygon is set for the note, yet the round trip expects polygon 1. Its position (1500,
    // 200) lies in the step, which covers x from 1024 to 2048 and y from 0 to 1024.
    auto note = NewFromDefault<Annotation>();
    note->Location().x = 1500;
    note->Location().y = 200;
    note->SetText("upstairs");
    level.Add(std::move(note));

    level.terminals.push_back(NewTerminal());
    level.terminals[0].flags = TerminalFlags::Encrypted;
    level.itemPlacement[3].initialCount = 4;
    level.missionInfo.SetLevelName("Sample");
    level.missionInfo.environment = 2;
    level.keptChunks.push_back(Kept("ambi", std::vector<uint8_t>(32, 1)));
    // An odd number of bytes under a tag the codec does not know: all 5 must come back, with no
    // padding added and none lost.
    level.keptChunks.push_back(Kept("abcd", {1, 2, 3, 4, 5}));
}

}  // namespace

// Kinds with an empty list get no chunk at all, so a new level has no points, lines or polygons in
// its region. Mission info, item placement and 'MAPS' are written regardless, and the placement
// table takes its full 128 records of 12 bytes, 1536 in all.
TEST(LevelCodec, FreshLevelWritesMissionInfoPlacementAndMapsOnly) {
    Level level;
    auto bytes = Encode(level);
    EXPECT_EQ(Tags(bytes), (std::vector<std::string>{"Minf", "plac", "MAPS"}));
    auto chunks = ListChunks(bytes.data(), bytes.size());
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].length, 88u);
    EXPECT_EQ(chunks[1].length, 128u * 12u);
    EXPECT_EQ(chunks[2].length, 14u);
    EXPECT_EQ(Body(bytes, "MAPS"), level.mapsRecord.bytes);
}

TEST(LevelCodec, RoundTripKeepsRecordsAndLinks) {
    ResetDefaults();
    Level level;
    BuildSampleLevel(level);
    auto bytes = Encode(level);
    // A save rewrites derived fields in the level itself, so the second save starts from different
    // memory than the first. Equal bytes show that deriving those fields again gives the same
    // values.
    EXPECT_EQ(Encode(level), bytes) << "saving twice in a row gives the same bytes";

    Level back;
    Decode(bytes, back);
    EXPECT_EQ(Encode(back), bytes) << "decode then encode is a fixed point";

    ASSERT_EQ(back.points.size(), level.points.size());
    ASSERT_EQ(back.lines.size(), level.lines.size());
    ASSERT_EQ(back.sides.size(), level.sides.size());
    ASSERT_EQ(back.polygons.size(), level.polygons.size());
    // The two levels own separate records, so their pointers can't be compared. Each link is
    // turned into an index in its own level first, which also checks that a face without a polygon
    // or side stays without one.
    for (size_t i = 0; i < level.lines.size(); ++i) {
        const MapLine& a = *level.lines[i];
        const MapLine& b = *back.lines[i];
        EXPECT_EQ(back.IndexOfPoint(b.Start()), level.IndexOfPoint(a.Start()));
        EXPECT_EQ(back.IndexOfPoint(b.End()), level.IndexOfPoint(a.End()));
        EXPECT_EQ(back.IndexOf(b.cwPolygon), level.IndexOf(a.cwPolygon));
        EXPECT_EQ(back.IndexOf(b.ccwPolygon), level.IndexOf(a.ccwPolygon));
        EXPECT_EQ(back.IndexOf(b.cwSide), level.IndexOf(a.cwSide));
        EXPECT_EQ(back.IndexOf(b.ccwSide), level.IndexOf(a.ccwSide));
        EXPECT_EQ(b.flags, a.flags);
    }
    for (size_t i = 0; i < level.sides.size(); ++i) {
        EXPECT_EQ(back.IndexOf(back.sides[i]->line), level.IndexOf(level.sides[i]->line));
        EXPECT_EQ(back.IndexOf(back.sides[i]->polygon), level.IndexOf(level.sides[i]->polygon));
        EXPECT_EQ(back.sides[i]->flags, level.sides[i]->flags);
        EXPECT_EQ(back.sides[i]->transparent.texture, level.sides[i]->transparent.texture);
    }
    for (size_t i = 0; i < level.polygons.size(); ++i) {
        const MapPolygon& a = *level.polygons[i];
        const MapPolygon& b = *back.polygons[i];
        ASSERT_EQ(b.points.size(), a.points.size());
        for (size_t k = 0; k < a.points.size(); ++k) {
            EXPECT_EQ(back.IndexOfPoint(b.points[k]), level.IndexOfPoint(a.points[k]));
            EXPECT_EQ(back.IndexOf(b.lines[k]), level.IndexOf(a.lines[k]));
            EXPECT_EQ(back.IndexOf(b.sides[k]), level.IndexOf(a.sides[k]));
        }
        EXPECT_EQ(b.floorTexture, a.floorTexture);
        EXPECT_EQ(b.media, a.media);
    }
    // The pairing is checked from both ends, because polygon and platform hold separate pointers
    // and a load could set one without the other. Polygon 2 is the lift of the sample level.
    EXPECT_EQ(back.polygons[2]->platform, back.platforms[0].get());
    EXPECT_EQ(back.platforms[0]->polygon, back.polygons[2].get());
    ASSERT_EQ(back.objects.size(), 1u);
    EXPECT_EQ(back.objects[0]->Location().x, 300);
    EXPECT_EQ(back.objects[0]->polygon, back.polygons[0].get());
    EXPECT_EQ(back.annotations[0]->Text(), "upstairs");
    EXPECT_EQ(back.annotations[0]->polygon, back.polygons[1].get());
    EXPECT_EQ(back.lightsources[0].phase, 7);
    EXPECT_EQ(back.media[0].type, 3);
    EXPECT_EQ(back.media[0].height, 64);
    ASSERT_EQ(back.terminals.size(), 1u);
    EXPECT_EQ(back.terminals[0].pages[2].Text(), "Body Page (main text)\r\nCan be several lines long\r\n");
    EXPECT_EQ(back.itemPlacement[3].initialCount, 4);
    EXPECT_EQ(back.missionInfo.LevelName(), "Sample");
    ASSERT_EQ(back.keptChunks.size(), 2u);
    EXPECT_EQ(back.keptChunks[1].bytes, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
}

// Records link to others by index whatever order their chunks come in and
// however many chunks a kind takes: a level whose chunks are shuffled or
// split saves back to the bytes it was written as.
TEST(LevelCodec, LinksDoNotDependOnChunkOrderOrSplitting) {
    // The sample level is written once, its chunks are taken apart, and the pieces are put
    // together in three arrangements. Each must decode without a report line and encode to the
    // original bytes, which holds only if links are resolved after all chunks have been read.
    ResetDefaults();
    Level level;
    BuildSampleLevel(level);
    const auto bytes = Encode(level);
    struct Part {
        uint32_t tag;
        std::vector<uint8_t> body;
    };
    std::vector<Part> parts;
    for (const auto& c : ListChunks(bytes.data(), bytes.size())) {
        const auto at = bytes.begin() + c.offset + kChunkHeaderSize;
        parts.push_back({c.tag, std::vector<uint8_t>(at, at + c.length)});
    }
    // Joins the parts into a new region, giving each a header of its own. The tag number is
    // spelled out as four characters and a closing zero again, because Chunk takes it in that
    // form.
    auto region = [](const std::vector<Part>& in) {
        std::vector<uint8_t> out;
        for (const Part& p : in) {
            const std::string t = TagToString(p.tag);
            char tag[5] = {t[0], t[1], t[2], t[3], 0};
            const auto chunk = Chunk(tag, p.body);
            out.insert(out.end(), chunk.begin(), chunk.end());
        }
        return out;
    };
    // Each geometric chunk in two, the first record alone in front and the
    // rest after every other chunk: sides come before the last lines.
    auto split = [&] {
        // The pieces in front hold the first record of a geometric chunk or another chunk whole;
        // the pieces in back hold the remaining records. A 'PNTS' body of 8 points is 32 bytes, so
        // 4 go to the front and 28 to the back.
        std::vector<Part> front, back;
        const std::pair<uint32_t, size_t> kinds[] = {{MakeTag("PNTS"), layout::kPointSize},
                                                    {MakeTag("LINS"), layout::kLineSize},
                                                    {MakeTag("SIDS"), layout::kSideSize},
                                                    {MakeTag("POLY"), layout::kPolygonSize}};
        for (const Part& p : parts) {
            // A size of 0 marks a kind that isn't split. The same test below sends a body of one
            // record or less to the front whole, so no empty second piece arises.
            size_t size = 0;
            for (const auto& [tag, bytesEach] : kinds)
                if (p.tag == tag) size = bytesEach;
            if (size == 0 || p.body.size() <= size) {
                front.push_back(p);
                continue;
            }
            front.push_back({p.tag, std::vector<uint8_t>(p.body.begin(), p.body.begin() + long(size))});
            back.push_back({p.tag, std::vector<uint8_t>(p.body.begin() + long(size), p.body.end())});
        }
        // The rests follow in the order of their first halves, so the records of each kind still
        // appear in their stored order and keep their indexes. Swapping the halves of a kind would
        // renumber its records and break the links.
        front.insert(front.end(), back.begin(), back.end());
        return front;
    };
    // Reversing the parts puts records ahead of those they refer to, while splitting makes a kind
    // arrive in two chunks that have to be appended to one list.
    const struct {
        const char* name;
        std::vector<Part> parts;
    } cases[] = {
        {"as written", parts},
        {"reversed", std::vector<Part>(parts.rbegin(), parts.rend())},
        {"split", split()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CollectingSink report;
        Level back;
        Decode(region(c.parts), back, PlainSettings(), &report);
        // The streamed text is evaluated only when the expectation fails, and then the list holds
        // at least one line, so taking the front is valid.
        EXPECT_TRUE(report.lines.empty()) << report.lines.front().text;
        EXPECT_EQ(Encode(back), bytes);
    }
}

// The kept chunks are added in a jumbled order, so the expected tags show the codec's own placing
// and not the order of the list. 'ambi' and 'bonk' go before 'MAPS' and 'door' after the points,
// while 'abcd' and 'unwr' close the region.
TEST(LevelCodec, ChunkOrderAndKeptChunks) {
    struct Case {
        int epnt;
        std::vector<std::string> tags;
    };
    const Case cases[] = {
        // With plain points the engine refuses a level that carries 'iidx'.
        {0,
         {"LINS", "POLY", "SIDS", "Minf", "plac", "ambi", "bonk", "MAPS", "PNTS", std::string("p\x8cth"),
          "door", "abcd", "unwr"}},
        {1,
         {"LINS", "POLY", "SIDS", "Minf", "plac", "ambi", "bonk", "MAPS", "iidx", "EPNT",
          std::string("p\x8cth"), "door", "abcd", "unwr"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.epnt);
        Level level;
        LevelBuilder(level).Square(0, 0, 1024);
        level.keptChunks.push_back(Kept("abcd", {9, 9}));
        level.keptChunks.push_back(Kept("door", {1}));
        level.keptChunks.push_back(Kept("iidx", {2, 2, 2}));
        level.keptChunks.push_back(Kept("bonk", std::vector<uint8_t>(32, 3)));
        level.keptChunks.push_back(Kept("unwr", {4}));
        RawChunk path = Kept("path", {5, 5});
        // The tag's second byte is 0x8C, which is not an ASCII character, so it is set as a
        // number: 0x70, 0x8C, 0x74, 0x68. The expected lists above spell the same four bytes with
        // an escape.
        path.tag = 0x708C7468u;
        level.keptChunks.push_back(path);
        level.keptChunks.push_back(Kept("ambi", std::vector<uint8_t>(16, 6)));
        EditorSettings settings = PlainSettings();
        // The setting chooses the form of the points: 0 writes plain 'PNTS' records and 1 the
        // extended 'EPNT' ones. 'iidx' is written only along with the latter.
        settings.epnt = c.epnt;
        auto bytes = Encode(level, settings);
        EXPECT_EQ(Tags(bytes), c.tags);
        EXPECT_EQ(Body(bytes, "abcd"), (std::vector<uint8_t>{9, 9}));
        EXPECT_EQ(Body(bytes, "bonk"), std::vector<uint8_t>(32, 3));
        EXPECT_EQ(Body(bytes, "iidx"), (c.epnt ? std::vector<uint8_t>{2, 2, 2} : std::vector<uint8_t>{}));
        EXPECT_EQ(level.keptChunks.size(), 7u) << "a chunk left out of the file stays with the level";
    }
}

// Walks the raw headers. Each chunk names the offset of the one after it and the last names 0, so
// a reader can follow the chain without adding up lengths.
TEST(LevelCodec, NextOffsetsChainTheChunks) {
    Level level;
    BuildSampleLevel(level);
    auto bytes = Encode(level);
    auto chunks = ListChunks(bytes.data(), bytes.size());
    ASSERT_GT(chunks.size(), 3u);
    for (size_t i = 0; i < chunks.size(); ++i) {
        ByteReader r(bytes.data(), bytes.size());
        // A header holds four 32-bit fields: tag, next offset, length and offset. Seeking 4 bytes
        // in passes the tag, and the skip after the next offset passes the length.
        r.Seek(chunks[i].offset + 4);
        uint32_t next = r.U32();
        r.Skip(4);
        EXPECT_EQ(r.U32(), 0u) << "offset field";
        EXPECT_EQ(next, i + 1 < chunks.size() ? chunks[i + 1].offset : 0u) << TagToString(chunks[i].tag);
    }
    // The last body ends exactly where the region does, so nothing may be appended after it, not
    // even padding.
    EXPECT_EQ(chunks.back().offset + kChunkHeaderSize + chunks.back().length, bytes.size());
}

TEST(LevelCodec, UnknownChunksAreKeptOrDiscardedByPreserve) {
    // The unknown chunk stands in front of the points, so finding the point shows that decoding
    // goes on behind it, whether the chunk was kept or discarded.
    auto region = Concat({Chunk("abcd", {1, 2, 3, 4, 5}), Chunk("PNTS", Points({{1, 2}}))});
    for (int preserve : {1, 0}) {
        SCOPED_TRACE(preserve);
        EditorSettings settings = PlainSettings();
        settings.preserve = preserve;
        CollectingSink report;
        Level level;
        Decode(region, level, settings, &report);
        ASSERT_EQ(level.points.size(), 1u);
        if (preserve) {
            ASSERT_EQ(level.keptChunks.size(), 1u);
            EXPECT_EQ(level.keptChunks[0].bytes, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
            EXPECT_TRUE(report.lines.empty());
        } else {
            EXPECT_TRUE(level.keptChunks.empty());
            ASSERT_EQ(report.lines.size(), 1u);
            EXPECT_EQ(report.lines[0].text, "Discarding <abcd> data, 5 bytes, (unknown type)");
            EXPECT_TRUE(report.lines[0].show);
        }
    }
}

// The marker in the directory entry, not the presence of a picture, is what makes this an image
// entry here. Such an entry gets no mission info, placement or 'MAPS' chunk, unlike a fresh level.
TEST(LevelCodec, ImageEntryWritesOnlyItsPicture) {
    Level level;
    level.picture = std::make_unique<LevelImage>();
    level.picture->width = 3;
    level.picture->height = 2;
    level.picture->pixels = {1, 2, 3, 4, 5, 6};
    level.pictureColours = std::make_unique<LevelPalette>();
    level.pictureColours->colours = {{257, 514, 771}, {0, 65535, 0}};
    DirectoryEntry entry;
    entry.nameExtension = DirectoryEntry::kImageMarker;
    entry.index = 7;
    auto bytes = Encode(level, PlainSettings(), entry);
    EXPECT_EQ(Tags(bytes), (std::vector<std::string>{"pict", "clut"}));
    // The five header words end in height, width and bits per pixel, so height 2 stands before
    // width 3. The 6 pixels follow row by row, one byte each.
    EXPECT_EQ(Body(bytes, "pict"), Concat({Words({0, 0, 2, 3, 8}), {1, 2, 3, 4, 5, 6}}));
    // The palette starts with its colour count, 2, and carries the directory entry's index, 7, as
    // the third word. Three 16-bit components per colour follow.
    EXPECT_EQ(Body(bytes, "clut"), Words({2, 0, 7, 257, 514, 771, 0, 65535, 0}));

    Level back;
    Decode(bytes, back);
    ASSERT_TRUE(back.picture);
    EXPECT_EQ(back.picture->width, 3);
    EXPECT_EQ(back.picture->height, 2);
    EXPECT_EQ(back.picture->pixels, level.picture->pixels);
    ASSERT_TRUE(back.pictureColours);
    EXPECT_EQ(back.pictureColours->imageEntry, 7);
    ASSERT_EQ(back.pictureColours->colours.size(), 2u);
    EXPECT_EQ(back.pictureColours->colours[1].green, 65535);
}

// A picture whose pixel bytes don't fill the stated size is cut to what can be used. One whose
// header makes no sense is not decoded but kept as a raw chunk, so a later save still has its
// bytes.
TEST(LevelCodec, PictureChunksThatDoNotMatchTheirLength) {
    struct Case {
        const char* name;
        std::vector<uint8_t> body;
        bool decoded;
        // The number of rows expected after decoding. In "rows missing" the header states 3 rows
        // of 2 pixels but 5 bytes are present, which makes 2 whole rows and one byte dropped.
        int16_t height;
        bool reported;
    };
    const Case cases[] = {
        {"exact", Concat({Words({0, 0, 2, 2, 8}), {1, 2, 3, 4}}), true, 2, false},
        {"rows missing", Concat({Words({0, 0, 3, 2, 8}), {1, 2, 3, 4, 5}}), true, 2, true},
        {"bytes to spare", Concat({Words({0, 0, 1, 2, 8}), {1, 2, 3}}), true, 1, true},
        {"not 8-bit", Concat({Words({0, 0, 1, 1, 16}), {1, 2}}), false, 0, true},
        {"negative width", Words({0, 0, 1, -4, 8}), false, 0, true},
        {"header cut", Words({0, 0, 1}), false, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CollectingSink report;
        Level level;
        Decode(Chunk("pict", c.body), level, PlainSettings(), &report);
        EXPECT_EQ(!report.lines.empty(), c.reported);
        if (c.decoded) {
            ASSERT_TRUE(level.picture);
            EXPECT_EQ(level.picture->height, c.height);
            // The pixel list must agree with the corrected height, or code that walks the picture
            // by rows would read beyond its end.
            EXPECT_EQ(level.picture->pixels.size(), size_t(c.height) * size_t(level.picture->width));
        } else {
            EXPECT_FALSE(level.picture);
            ASSERT_EQ(level.keptChunks.size(), 1u) << "kept as it was read";
            EXPECT_EQ(level.keptChunks[0].bytes, c.body);
        }
    }
}

TEST(LevelCodec, PaletteCountIsClampedToTheColoursPresent) {
    CollectingSink report;
    Level level;
    // The chunk names 5 colours but has only four words after its three header words. One whole
    // colour (1, 2, 3) fits, the single word 4 is left over, and the count becomes 1.
    Decode(Chunk("clut", Words({5, 0, 0, 1, 2, 3, 4})), level, PlainSettings(), &report);
    ASSERT_TRUE(level.pictureColours);
    EXPECT_EQ(level.pictureColours->colourCount, 1);
    ASSERT_EQ(level.pictureColours->colours.size(), 1u);
    EXPECT_EQ(level.pictureColours->colours[0].blue, 3);
    EXPECT_TRUE(Reported(report, "names 5 colours"));
}

// Mission info exists in two accepted lengths, 88 and 86 bytes. Any other length leaves the
// level's default mission info in force and gives a visible report line, which the 87-byte case
// checks.
TEST(LevelCodec, MissionInfoVariants) {
    MissionInfo stored;
    stored.environment = 4;
    stored.physicsModel = 2;
    stored.songIndex = 3;
    stored.missionFlags = 0x12;
    stored.environmentFlags = 0x09;
    stored.SetLevelName("Pfhor Town");
    stored.nameExtension = 0x1234;
    stored.entryPointFlags = 0x18;
    auto full = Record(stored, layout::WriteMissionInfo);
    ASSERT_EQ(full.size(), 88u);
    // The shorter form lacks bytes 82 and 83, the name extension, and the 4 bytes of entry point
    // flags move up behind byte 81: 82 + 4 = 86. A reader that didn't adjust for this would take
    // the flags from the wrong place.
    std::vector<uint8_t> shortForm(full.begin(), full.begin() + 82);
    shortForm.insert(shortForm.end(), full.begin() + 84, full.end());

    struct Case {
        const char* name;
        std::vector<uint8_t> body;
        bool decoded;
        uint16_t nameExtension;
    };
    const Case cases[] = {
        {"88 bytes", full, true, 0x1234},
        {"86 bytes", shortForm, true, 0},
        {"87 bytes", std::vector<uint8_t>(full.begin(), full.begin() + 87), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A level starts from the shared defaults, and the refused case expects the standard name
        // and entry point flags, so changes left by another test must be undone before the level
        // is made.
        ResetDefaults();
        CollectingSink report;
        Level level;
        Decode(Chunk("Minf", c.body), level, PlainSettings(), &report);
        const MissionInfo& m = level.missionInfo;
        if (c.decoded) {
            EXPECT_TRUE(report.lines.empty());
            EXPECT_EQ(m.environment, 4);
            EXPECT_EQ(m.physicsModel, 2);
            EXPECT_EQ(m.songIndex, 3);
            EXPECT_EQ(m.missionFlags, 0x12);
            EXPECT_EQ(m.environmentFlags, 0x09);
            EXPECT_EQ(m.LevelName(), "Pfhor Town");
            EXPECT_EQ(m.nameExtension, c.nameExtension);
            EXPECT_EQ(m.entryPointFlags, 0x18u);
        } else {
            ASSERT_EQ(report.lines.size(), 1u);
            EXPECT_EQ(report.lines[0].text, "Map Information tag appears to be corrupted");
            EXPECT_TRUE(report.lines[0].show);
            EXPECT_EQ(m.LevelName(), "Untitled Level");
            EXPECT_EQ(m.entryPointFlags, 5u);
        }
    }
}

// The usual record is 14 bytes long. Ten bytes are reported as corrupted but still written back
// unchanged, because the codec carries this record as raw bytes.
TEST(LevelCodec, MapsRecordOfAnotherLengthIsKeptWithAMessage) {
    CollectingSink report;
    Level level;
    Decode(Chunk("MAPS", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), level, PlainSettings(), &report);
    ASSERT_EQ(report.lines.size(), 1u);
    EXPECT_EQ(report.lines[0].text, "'MAPS' tag appears to be corrupted");
    EXPECT_EQ(Body(Encode(level), "MAPS"), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(LevelCodec, ItemPlacementTakesAtMost128Records) {
    // Ten records leave entries 10 to 127 at their defaults, while 130 fill the table and the last
    // two are ignored. Without that limit the extra records would be stored past the table's end.
    for (size_t count : {size_t(10), size_t(130)}) {
        SCOPED_TRACE(count);
        ResetDefaults();
        ByteWriter w;
        for (size_t i = 0; i < count; ++i) {
            ItemPlacement p;
            // Counting from 1 makes the first record differ from a default entry, whose initial
            // count is 0. The chance of 65535 on the next line would turn negative if it were read
            // as a signed 16-bit value.
            p.initialCount = int16_t(i + 1);
            p.randomChance = 65535;
            layout::WritePlacement(w, p);
        }
        Level level;
        Decode(Chunk("plac", w.Data()), level);
        for (size_t i = 0; i < kItemPlacementCount; ++i) {
            if (i < count) {
                EXPECT_EQ(level.itemPlacement[i].initialCount, int16_t(i + 1));
                EXPECT_EQ(level.itemPlacement[i].randomChance, 65535);
            } else {
                EXPECT_EQ(level.itemPlacement[i].initialCount, 0);
                EXPECT_EQ(level.itemPlacement[i].maximumCount, 32000) << "default entry";
            }
        }
    }
}

TEST(LevelCodec, OlderPlatformRecordsTakeTheirHeightsByTheirFlags) {
    struct Case {
        uint32_t flags;
        int16_t min, max;
    };
    // Floor range 10..20, ceiling range 30..40.
    const Case cases[] = {{0xC0, 10, 40}, {0x40, 10, 20}, {0x80, 30, 40}, {0x00, 30, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        ResetDefaults();
        // Builds the 140-byte record field by field. The first five steps and the words make 20
        // bytes, so the first padding adds 74 to bring the tag to offset 94, and the second adds
        // 44 behind it.
        ByteWriter w;
        w.I16(3);  // type
        w.U32(c.flags);
        w.I16(55);  // speed
        w.I16(66);  // delay
        // The four heights are followed by the polygon index, 0, which the last check of the loop
        // expects back.
        w.Bytes(Words({10, 20, 30, 40, 0}));
        w.Zeros(94 - w.Size());
        w.I16(9);  // tag
        w.Zeros(140 - w.Size());
        Level level;
        Decode(Chunk("PLAT", w.Data()), level);
        ASSERT_EQ(level.platforms.size(), 1u);
        const Platform& p = *level.platforms[0];
        EXPECT_EQ(p.type, 3);
        EXPECT_EQ(p.staticFlags, c.flags);
        EXPECT_EQ(p.speed, 55);
        EXPECT_EQ(p.delay, 66);
        EXPECT_EQ(p.tag, 9);
        EXPECT_EQ(p.minimumHeight, c.min);
        EXPECT_EQ(p.maximumHeight, c.max);
        EXPECT_EQ(p.polygonIndex, 0);
    }
}

// A hall (polygon 0) and four platform polygons (1 to 4); platform j is
// polygon j + 1's and carries tag 10 + j, so its settings can be followed.
void BuildPlatformRow(Level& level) {
    // The hall is added first so that it takes polygon 0. This makes polygon and platform numbers
    // differ by one, and a mix-up of the two shows in the tests.
    LevelBuilder b(level);
    b.Square(0, 0, 1024);
    for (int j = 0; j < 4; ++j) {
        MapPolygon* q = b.Square(1024 * (j + 1), 0, 1024);
        q->type = PolygonPlatform;
        auto p = NewFromDefault<Platform>();
        p->tag = int16_t(10 + j);
        // The speed is the platform's tag plus 10, so the pairing test can check a second field of
        // the same record and notice a platform put together from two records.
        p->speed = int16_t(20 + j);
        p->polygon = q;
        q->platform = p.get();
        level.platforms.push_back(std::move(p));
    }
    b.UpdateSides();
}

// Overwrites the 16-bit field at `offset` of record `index` in the first
// chunk with this tag.
void PatchRecord(std::vector<uint8_t>& region, const char (&tag)[5], size_t recordSize, size_t index,
                 size_t offset, int16_t value) {
    for (const auto& c : ListChunks(region.data(), region.size()))
        if (c.tag == MakeTag(tag)) {
            // The address within the region is header offset, header, whole records, then field.
            // For record 3 of the platforms and field offset 14, that is 3 record sizes plus 14
            // bytes into the body.
            const size_t at = c.offset + kChunkHeaderSize + index * recordSize + offset;
            ASSERT_LT(at + 1, region.size());
            // Fields are stored with the high byte first. Going through an unsigned value keeps
            // the bit pattern of negative numbers such as a missing index.
            region[at] = uint8_t(uint16_t(value) >> 8);
            region[at + 1] = uint8_t(value);
            return;
        }
    // A missing chunk must fail the test, since an unpatched region would otherwise pass as if the
    // case had been tried.
    FAIL() << "no chunk " << tag;
}

int16_t RecordField(const std::vector<uint8_t>& region, const char (&tag)[5], size_t recordSize, size_t index,
                    size_t offset) {
    const std::vector<uint8_t> body = Body(region, tag);
    const size_t at = index * recordSize + offset;
    // A field outside the body gives INT16_MIN, which no caller expects, so the comparison fails
    // without a read past the end. A negative index cast to size_t becomes a huge offset and ends
    // here too.
    if (at + 1 >= body.size()) return INT16_MIN;
    return int16_t(body[at] << 8 | body[at + 1]);
}

// Byte offsets within a stored record. In a platform polygon the permutation is the index of its
// platform record, so the two fields point at each other and may disagree in a file.
constexpr size_t kPermutation = 4;       // in a polygon record
constexpr size_t kPlatformPolygon = 14;  // in a platform record

// Stale permutations and records, as other editors leave them; each platform
// polygon must keep the settings of the record that names it, through a load
// and a save with every repair off.
TEST(LevelCodec, PlatformPolygonsPairWithTheRecordThatNamesThem) {
    struct Patch {
        const char* tag;  // "POLY" patches a permutation, "plat" a polygon index
        size_t index;
        int16_t value;
    };
    struct Case {
        const char* name;
        std::vector<Patch> patches;
        int tagOf[4];  // tag of the platform that polygons 1 to 4 end with
    };
    // In a consistent row polygon i has permutation i - 1. In the last case record 1 names polygon
    // 1 although that polygon's permutation says 0, so polygon 1 ends with tag 11 and polygon 2
    // with tag 10: the record's own polygon index wins.
    const Case cases[] = {
        {"consistent", {}, {10, 11, 12, 13}},
        {"last two permutations shifted by one", {{"POLY", 3, 3}, {"POLY", 4, 4}}, {10, 11, 12, 13}},
        {"two permutations swapped", {{"POLY", 1, 1}, {"POLY", 2, 0}}, {10, 11, 12, 13}},
        {"a permutation names another polygon's platform", {{"POLY", 3, 0}}, {10, 11, 12, 13}},
        // Record 3 names the hall: polygon 4, named by no record, pairs by
        // its permutation, and the record takes it as its polygon.
        {"a record names a polygon that is not a platform", {{"plat", 3, 0}}, {10, 11, 12, 13}},
        {"a record names no polygon", {{"plat", 3, NONE}}, {10, 11, 12, 13}},
        {"records name their polygons in another order",
         {{"plat", 0, 2}, {"plat", 1, 1}, {"POLY", 1, 0}, {"POLY", 2, 1}},
         {11, 10, 12, 13}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Level built;
        BuildPlatformRow(built);
        std::vector<uint8_t> region = Encode(built);
        for (const Patch& p : c.patches) {
            if (std::string(p.tag) == "POLY")
                PatchRecord(region, "POLY", layout::kPolygonSize, p.index, kPermutation, p.value);
            else
                PatchRecord(region, "plat", layout::kPlatformSize, p.index, kPlatformPolygon, p.value);
        }
        // The region is loaded, saved and loaded again, so the checks cover both the pairing made
        // from the patched bytes and the permutations the save derives from that pairing.
        Level loaded;
        Decode(region, loaded);
        const std::vector<uint8_t> saved = Encode(loaded);
        Level back;
        Decode(saved, back);
        ASSERT_EQ(back.platforms.size(), 4u);
        for (int i = 1; i <= 4; ++i) {
            const MapPolygon& q = *back.polygons[size_t(i)];
            ASSERT_NE(q.platform, nullptr) << "polygon " << i;
            EXPECT_EQ(q.platform->tag, c.tagOf[i - 1]) << "polygon " << i;
            EXPECT_EQ(q.platform->speed, c.tagOf[i - 1] + 10) << "polygon " << i;
            // The saved bytes must agree in both directions: the permutation written for a polygon
            // leads to a record, and that record names the same polygon. A later load then pairs
            // them whichever field it follows.
            const int16_t written = RecordField(saved, "POLY", layout::kPolygonSize, size_t(i), kPermutation);
            EXPECT_EQ(RecordField(saved, "plat", layout::kPlatformSize, size_t(written), kPlatformPolygon), i)
                << "polygon " << i << " names platform " << written;
        }
    }
}

// A record the engine would ignore stays in memory after a load, the check
// names it, and the save that drops it says so; a platform polygon left
// without a record is written with no platform rather than another's.
TEST(LevelCodec, PlatformsThatNoPolygonPairsWithAreToldBeforeTheyGo) {
    Level built;
    BuildPlatformRow(built);
    std::vector<uint8_t> region = Encode(built);
    // Record 3 names the hall and polygon 4's permutation names platform 0,
    // which polygon 1's record holds.
    PatchRecord(region, "plat", layout::kPlatformSize, 3, kPlatformPolygon, 0);
    // Record 0 is already held by polygon 1, so polygon 4 can't claim it and record 3 can't serve
    // it either. This differs from the earlier case where the stale permutation still named the
    // free record 3.
    PatchRecord(region, "POLY", layout::kPolygonSize, 4, kPermutation, 0);
    Level loaded;
    CollectingSink loadReport;
    Decode(region, loaded, PlainSettings(), &loadReport);
    // All four records are still in memory after the load, although one has no polygon. Dropping
    // it at this point would lose the author's settings before anyone was told.
    ASSERT_EQ(loaded.platforms.size(), 4u);
    EXPECT_EQ(loaded.platforms[3]->polygon, nullptr);
    EXPECT_EQ(loaded.polygons[4]->platform, nullptr);
    EXPECT_EQ(loaded.polygons[4]->permutation, NONE);
    EXPECT_TRUE(Reported(loadReport, "Platform polygons without a platform"));

    CollectingSink check;
    CheckLevel(loaded, PlainSettings(), check, false, false);
    EXPECT_TRUE(Reported(check, "platform 3 is linked to no platform polygon"));
    EXPECT_TRUE(Reported(check, "Polygon 4: platform permutation is invalid"));

    CollectingSink saveReport;
    std::vector<uint8_t> saved;
    std::string error;
    ASSERT_TRUE(EncodeLevel(loaded, DirectoryEntry(), PlainSettings(), saveReport, saved, error)) << error;
    EXPECT_TRUE(Reported(saveReport, "Platform 3 is linked to no platform polygon and is not saved"));
    // Polygon 4 is saved without a platform, while polygons 1 to 3 keep permutations 0 to 2.
    // Leaving out the last record doesn't shift the numbers of those before it.
    EXPECT_EQ(RecordField(saved, "POLY", layout::kPolygonSize, 4, kPermutation), NONE);
    for (size_t i = 1; i <= 3; ++i)
        EXPECT_EQ(RecordField(saved, "POLY", layout::kPolygonSize, i, kPermutation), int16_t(i - 1));
}

// The save's side rebuild (with the editor's usual settings) adds the sides a
// line needs; they draw from the level's wall collection. Descriptors read
// from a file stay as they were, even without a collection.
TEST(LevelCodec, SidesTheSaveAddsDrawFromTheWallCollection) {
    for (int16_t environment = 0; environment < 5; ++environment) {
        SCOPED_TRACE(::testing::Message() << "environment " << environment);
        Level level;
        level.missionInfo.environment = environment;
        LevelBuilder b(level);
        b.Square(0, 0, 1024);
        b.Square(1024, 0, 1024, 128, 900);
        b.UpdateSides();
        // The count from a proper side update is noted first, then all sides are taken away. The
        // save has to bring back exactly this many.
        const size_t needed = level.sides.size();
        // Lines and polygons hold plain pointers to the sides, so both kinds of link are cleared
        // before the list that owns the sides is emptied. The other order would leave them
        // dangling for the save to follow.
        for (auto& l : level.lines) l->cwSide = l->ccwSide = nullptr;
        for (auto& p : level.polygons) std::fill(std::begin(p->sides), std::end(p->sides), nullptr);
        level.sides.clear();
        level.polygons[0]->ceilingTexture = 0x000B;  // as if read so

        Level back;
        Decode(Encode(level, EditorSettings::Defaults()), back);
        ASSERT_EQ(back.sides.size(), needed);
        // The high byte of a texture is its collection and the low byte its number within it.
        // Environment 2 gives collection 19, so added sides must have 0x1300 | 12 = 0x130C.
        const uint16_t collection = uint16_t((17 + environment) << 8);
        for (const auto& side : back.sides) {
            EXPECT_EQ(side->primary.texture, collection | 12);
            EXPECT_EQ(side->secondary.texture, collection | 12);
        }
        EXPECT_EQ(back.polygons[0]->ceilingTexture, 0x000B);

        // A load with the usual settings may rebuild sides, but it must also leave the ceiling's
        // descriptor as it was read, though that has no collection in its high byte.
        Level reloaded;
        Decode(Encode(back), reloaded, EditorSettings::Defaults());
        EXPECT_EQ(reloaded.polygons[0]->ceilingTexture, 0x000B);
    }
}

// Objects a unit outside the slanted edge of the polygon they name (another
// editor snapped them to a grid line) keep that polygon: the game takes the
// stored index as it is. One whose polygon was deleted takes the nearest
// polygon within a grid step; one far from everything is an error of the
// check, and the save names it and stores the nearest polygon.
TEST(LevelCodec, ObjectsOutsideEveryPolygonKeepOrFindTheirPolygon) {
    for (const EditorSettings& settings : {PlainSettings(), EditorSettings::Defaults()}) {
        SCOPED_TRACE(settings.fixsave ? "usual settings" : "every repair off");
        Level level;
        LevelBuilder b(level);
        b.Square(0, 0, 1024);
        MapPolygon* slanted =
            b.Polygon({b.Point(1024, 0), b.Point(2000, 0), b.Point(2100, 1024), b.Point(1024, 1024)});
        // The closet exists only to be deleted below. The object at (2400, 256) lies inside it and
        // is left without a polygon, about 375 units to the right of the slanted edge.
        MapPolygon* closet = b.Square(2200, 0, 512);
        auto place = [&](int32_t x, int32_t y, MapPolygon* in) {
            auto o = NewFromDefault<MapObject>();
            o->Location().x = x;
            o->Location().y = y;
            o->polygon = in;
            level.Add(std::move(o));
        };
        place(2051, 512, slanted);  // the edge passes x = 2050 here
        place(2400, 256, closet);
        place(9000, 9000, nullptr);
        Edit edit(level);
        // Removal goes through the editing code, not a plain erase, so the objects are updated as
        // they are when a user deletes a polygon. Polygons 0 and 1 keep their numbers, as the
        // closet was the last.
        RemovePolygonAt(edit, level.IndexOf(closet));
        ASSERT_EQ(level.polygons.size(), 2u);

        CollectingSink check;
        CheckLevel(level, settings, check, false, false);
        EXPECT_TRUE(Reported(check, "Object 2: lies in no polygon"));
        EXPECT_FALSE(Reported(check, "Object 0:"));
        EXPECT_FALSE(Reported(check, "Object 1:"));

        CollectingSink report;
        std::vector<uint8_t> saved;
        std::string error;
        // EncodeLevel doesn't run the level check itself. The policy does so beforehand when the
        // settings ask for it, which is why the check's own line appears below only with fixsave
        // on.
        RepairPolicy(settings).BeforeEncode(level, report);
        ASSERT_TRUE(EncodeLevel(level, DirectoryEntry(), settings, report, saved, error)) << error;
        EXPECT_TRUE(Reported(
            report, "Object 2 at (9000, 9000) lies in no polygon; it is saved in the nearest, polygon 1"));
        // The check's wording appears only when saving runs the check, while the message above
        // about the nearest polygon comes from the save under both settings.
        EXPECT_EQ(Reported(report, "Object 2: lies in no polygon"), settings.fixsave != 0);
        Level back;
        Decode(saved, back);
        ASSERT_EQ(back.objects.size(), 3u);
        EXPECT_EQ(back.objects[0]->polygonIndex, 1);
        EXPECT_EQ(back.objects[1]->polygonIndex, 1);
        EXPECT_EQ(back.objects[2]->polygonIndex, 1);  // never NONE: the game would refuse the level

        // A second save of what was read keeps them where they are.
        Level again;
        Decode(Encode(back, settings), again);
        EXPECT_EQ(again.objects[0]->polygonIndex, 1);
        EXPECT_EQ(again.objects[1]->polygonIndex, 1);
    }
}

TEST(LevelCodec, ExtendedPointsCarryTheirDerivedFields) {
    Level level;
    LevelBuilder(level).Square(0, 0, 1024, 32, 600);
    EditorSettings settings = PlainSettings();
    settings.epnt = 1;
    auto bytes = Encode(level, settings);
    auto body = Body(bytes, "EPNT");
    // An extended point takes 16 bytes where a plain one takes 4, so a square's four corners make
    // 64.
    ASSERT_EQ(body.size(), 4u * 16u);
    EXPECT_EQ(std::vector<uint8_t>(body.begin(), body.begin() + 16), Words({3, 32, 600, 0, 0, 0, 0, 0}))
        << "flags, heights, x, y, transformed 0, supporting polygon";

    Level extended;
    Decode(bytes, extended, settings);
    EXPECT_EQ(extended.points[1]->x, 1024);
    EXPECT_EQ(extended.points[1]->flags, 3);
    EXPECT_EQ(extended.points[1]->highestAdjacentFloor, 32);
    EXPECT_EQ(extended.points[1]->lowestAdjacentCeiling, 600);
    EXPECT_EQ(extended.points[1]->supportingPolygon, 0);

    Level plain;
    // Saved with plain points, the record has room for x and y only. The derived fields come back
    // as 0 and no polygon, even though the level being saved had them filled in.
    Decode(Encode(extended), plain);
    EXPECT_EQ(plain.points[1]->x, 1024);
    EXPECT_EQ(plain.points[1]->flags, 0);
    EXPECT_EQ(plain.points[1]->highestAdjacentFloor, 0);
    EXPECT_EQ(plain.points[1]->supportingPolygon, NONE);
}

TEST(LevelCodec, SolidLinesBetweenPolygonsStaySolid) {
    // Two rooms sharing one line (or one room); the stored flags of that line
    // and the rooms' heights vary.
    struct Case {
        const char* name;
        uint16_t storedFlags;
        int16_t floor0, ceiling0;
        bool secondRoom;
        int16_t floor1, ceiling1;
        // Whether the load must mark the line to be held solid. That is needed when the file says
        // solid but the geometry alone would make the line passable after a rebuild; if the
        // geometry already makes it solid, the mark stays 0.
        int32_t wantForceSolid;
    };
    // In the first case both rooms run from 0 to 1024, so nothing but the stored flag blocks the
    // way and the mark is needed. In the third, one room ends at height 1024 where the other
    // begins, so the rebuild finds a full step and marks the line solid by itself.
    const Case cases[] = {
        {"solid between flush rooms", 0x4000, 0, 1024, true, 0, 1024, 1},
        {"solid and transparent", 0x6000, 0, 1024, true, 0, 1024, 1},
        {"solid by a step the rebuild keeps", 0x4000, 0, 1024, true, 1024, 2048, 0},
        {"closed, a low wall keeps it solid", 0x6000, 0, 1024, true, 1024, 1024, 0},
        {"closed, but no wall left to make it solid", 0x4000, 512, 512, true, 512, 512, 1},
        {"passable", 0x2000, 0, 1024, true, 0, 1024, 0},
        {"one room: solid by geometry", 0x4000, 0, 1024, false, 0, 0, 0},
        {"one room, solid and transparent", 0x6000, 0, 1024, false, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Level built;
        LevelBuilder b(built);
        b.Square(0, 0, 1024, c.floor0, c.ceiling0);
        if (c.secondRoom) b.Square(1024, 0, 1024, c.floor1, c.ceiling1);
        // These two points are the corners of the first room at x = 1024. The edge exists with one
        // room as well as two, so all the cases patch the same line.
        MapLine* shared = b.LineBetween(built.points[1].get(), built.points[2].get());
        const size_t index = size_t(built.IndexOf(shared));
        auto bytes = Encode(built);
        // The offset below is counted from the start of the region, which is right only while
        // 'LINS' is the first chunk.
        ASSERT_EQ(Tags(bytes).front(), "LINS");
        const size_t at = kChunkHeaderSize + index * layout::kLineSize + 4;
        bytes[at] = uint8_t(c.storedFlags >> 8);
        bytes[at + 1] = uint8_t(c.storedFlags);

        Level loaded;
        Decode(bytes, loaded);
        EXPECT_EQ(loaded.lines[index]->forceSolid, c.wantForceSolid);
        EXPECT_EQ(loaded.sides.size(), built.sides.size()) << "deciding changes nothing else";

        // Through the level check's repair and a save, the line stays as
        // impassable as it was stored, and a second round changes nothing.
        Level repaired;
        // The same patched bytes are decoded a second time with default-constructed settings, so
        // the repair works from the stored flags and not from a level the first load has already
        // handled.
        Decode(bytes, repaired, EditorSettings());
        auto saved = Encode(repaired, EditorSettings());
        Level again;
        Decode(saved, again, EditorSettings());
        EXPECT_EQ(again.lines[index]->flags & LineFlags::Solid, c.storedFlags & LineFlags::Solid);
        EXPECT_EQ(Encode(again, EditorSettings()), saved);
    }
}

TEST(LevelCodec, WithRepairsOffLineFlagsAndSidesComeBackAsAuthored) {
    // Side types that older editors left disagree with the geometry; with
    // every repair off the flags the author stored must decide passability,
    // and deciding which lines to hold solid must leave every other line be.
    ResetDefaults();
    Level built;
    LevelBuilder b(built);
    b.Square(0, 0, 1024, 0, 1024);
    // This room's floor is 512 above its left neighbour's and level with the rooms to its right
    // and above. The level thus has one real step and two flush openings, where the geometry asks
    // for no side.
    MapPolygon* high = b.Square(1024, 0, 1024, 512, 1024);
    b.Square(2048, 0, 1024, 512, 1024);
    b.Square(1024, 1024, 1024, 512, 1024);
    // Finds a corner by position, so the lines below don't depend on the order in which the
    // builder numbers points. If none matches, the failure is recorded and a valid point returned,
    // so the caller has something to work with.
    auto at = [&](int x, int y) {
        for (auto& p : built.points)
            if (p->x == x && p->y == y) return p.get();
        ADD_FAILURE() << "no point at " << x << "," << y;
        return built.points[0].get();
    };
    auto line = [&](int x0, int y0, int x1, int y1) {
        MapLine* l = b.LineBetween(at(x0, y0), at(x1, y1));
        EXPECT_NE(l, nullptr);
        return l;
    };
    // A full side on the face of `own`, where the geometry needs none.
    auto staleFullSide = [&](MapLine* l, MapPolygon* own) {
        // The side is linked from both of the places that name it: the face of the line that
        // belongs to the polygon, and the polygon's slot for that line. If one were left out, the
        // saved indexes would disagree with each other.
        auto side = NewFromDefault<MapSide>();
        side->type = SideFull;
        side->line = l;
        side->polygon = own;
        side->points = l->points;
        MapSide* s = built.Add(std::move(side));
        (l->cwPolygon == own ? l->cwSide : l->ccwSide) = s;
        for (int k = 0; k < kMaxPolygonVertices; ++k)
            if (own->lines[k] == l) own->sides[k] = s;
    };

    MapLine* step = line(1024, 0, 1024, 1024);
    // The low room is on the face that isn't the high room's. Its side must already exist, so that
    // the stale one added next gives this line a side on both faces.
    ASSERT_NE(high == step->cwPolygon ? step->ccwSide : step->cwSide, nullptr)
        << "the low room sees a low wall";
    staleFullSide(step, high);
    // Set after the side was added and without the solid flag, although a full side suggests a
    // wall. The load must believe the flag and not the side.
    step->flags = LineFlags::Transparent | LineFlags::Elevation;
    MapLine* flush = line(2048, 0, 2048, 1024);
    staleFullSide(flush, high);
    flush->flags = LineFlags::Transparent | LineFlags::Elevation;
    MapLine* wall = line(1024, 1024, 2048, 1024);
    wall->flags = LineFlags::Solid;  // an impassable line between flush rooms
    MapLine* outer = line(0, 0, 0, 1024);
    ASSERT_NE(outer->cwSide ? outer->cwSide : outer->ccwSide, nullptr);
    (outer->cwSide ? outer->cwSide : outer->ccwSide)->type = SideHigh;  // still a wall: no room behind it
    // Taken before the save, which rewrites what it derives in place.
    std::vector<uint16_t> authoredFlags, authoredTypes;
    for (const auto& l : built.lines) authoredFlags.push_back(l->flags);
    for (const auto& s : built.sides) authoredTypes.push_back(s->type);

    auto bytes = Encode(built);
    Level loaded;
    Decode(bytes, loaded);
    ASSERT_EQ(loaded.lines.size(), built.lines.size());
    ASSERT_EQ(loaded.sides.size(), built.sides.size());
    ASSERT_EQ(loaded.polygons.size(), built.polygons.size());
    for (size_t i = 0; i < built.lines.size(); ++i) {
        const MapLine& want = *built.lines[i];
        const MapLine& got = *loaded.lines[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(got.flags, authoredFlags[i]);
        // Only the authored wall between flush rooms needs to be held solid. The outer line is
        // solid because no room lies behind it, and the two lines with stale sides were stored as
        // passable.
        EXPECT_EQ(got.forceSolid, &want == wall ? 1 : 0);
        EXPECT_EQ(loaded.IndexOf(got.cwSide), built.IndexOf(want.cwSide));
        EXPECT_EQ(loaded.IndexOf(got.ccwSide), built.IndexOf(want.ccwSide));
    }
    for (size_t i = 0; i < built.sides.size(); ++i) EXPECT_EQ(loaded.sides[i]->type, authoredTypes[i]) << i;
    for (size_t i = 0; i < built.polygons.size(); ++i)
        for (int k = 0; k < kMaxPolygonVertices; ++k)
            EXPECT_EQ(loaded.IndexOf(loaded.polygons[i]->sides[k]),
                      built.IndexOf(built.polygons[i]->sides[k]))
                << i << " slot " << k;
    EXPECT_EQ(Encode(loaded), bytes) << "load and save is a fixed point";
}

TEST(LevelCodec, BrokenIndexesLeaveLinksAbsent) {
    ResetDefaults();
    MapPolygon tooMany, tooFew, badVertex, fine;
    // Each polygon has one kind of fault in its vertices, and the fourth has none there. Counts of
    // 12 and 2 lie outside the valid 3 to 8, while the third has a proper count but is given an
    // endpoint that doesn't exist.
    tooMany.vertexCount = 12;
    tooFew.vertexCount = 2;
    badVertex.vertexCount = 3;
    fine.vertexCount = 3;
    for (auto* p : {&tooMany, &tooFew, &badVertex, &fine})
        for (int k = 0; k < 8; ++k) {
            p->endpointIndexes[k] = int16_t(k % 3);
            p->lineIndexes[k] = int16_t(k == 1 ? 9999 : 0);
            p->sideIndexes[k] = int16_t(k == 0 ? -7 : NONE);
        }
    badVertex.endpointIndexes[1] = 500;
    MapLine good, badEnd;
    good.endpointIndexes[0] = 0;
    good.endpointIndexes[1] = 1;
    // Polygon 3 exists and 30000 doesn't, so one face of the line must be linked and the other
    // left empty. A bad index costs just its own link, not the whole record.
    good.cwPolygonOwner = 3;
    good.ccwPolygonOwner = 30000;
    badEnd.endpointIndexes[0] = 2;
    badEnd.endpointIndexes[1] = -3;
    MapObject object;
    object.polygonIndex = -2;
    ByteWriter polys, lines;
    for (auto* p : {&tooMany, &tooFew, &badVertex, &fine}) layout::WritePolygon(polys, *p);
    layout::WriteLine(lines, good);
    layout::WriteLine(lines, badEnd);
    auto region = Concat({Chunk("PNTS", Points({{0, 0}, {10, 0}, {0, 10}})), Chunk("POLY", polys.Data()),
                          Chunk("LINS", lines.Data()), Chunk("OBJS", Record(object, layout::WriteObject))});
    CollectingSink report;
    Level level;
    Decode(region, level, PlainSettings(), &report);
    ASSERT_EQ(level.polygons.size(), 4u);
    EXPECT_EQ(level.polygons[0]->points.size(), 8u) << "vertex count clamped to 8";
    EXPECT_EQ(level.polygons[1]->points.size(), 2u);
    // One bad vertex empties the whole point list. Skipping only that vertex would move the later
    // ones to other slots, out of step with the polygon's lines and sides.
    EXPECT_TRUE(level.polygons[2]->points.empty()) << "a vertex names no point";
    EXPECT_EQ(level.polygons[3]->points.size(), 3u);
    EXPECT_EQ(level.polygons[3]->lines[1], nullptr);
    EXPECT_EQ(level.polygons[3]->sides[0], nullptr);
    EXPECT_EQ(level.lines[0]->points.size(), 2u);
    EXPECT_EQ(level.lines[0]->cwPolygon, level.polygons[3].get());
    EXPECT_EQ(level.lines[0]->ccwPolygon, nullptr);
    EXPECT_TRUE(level.lines[1]->points.empty());
    EXPECT_EQ(level.objects[0]->polygon, nullptr);
    // A report line gives the number of bad records and the index of the first. Here polygons 0
    // and 1 have a bad count, hence "2 (first: 0)".
    EXPECT_TRUE(Reported(report, "vertex count is outside 3 to 8: 2 (first: 0)"));
    EXPECT_TRUE(Reported(report, "Polygons whose endpoint indexes name no point: 1 (first: 2)"));
    EXPECT_TRUE(Reported(report, "Lines whose endpoint indexes name no point: 1 (first: 1)"));

    // What could be decoded can be stored again.
    std::vector<uint8_t> out;
    std::string error;
    NullSink sink;
    EXPECT_TRUE(EncodeLevel(level, DirectoryEntry(), PlainSettings(), sink, out, error)) << error;
}

// Found by the level fuzz target: one side named by both faces of a line
// whose clockwise face names no polygon. The save turns the line round, and
// the side must come back with the polygon it was saved with.
TEST(LevelCodec, SideThatBothFacesNameKeepsItsPolygonThroughASave) {
    MapPolygon triangle;
    triangle.vertexCount = 3;
    for (int k = 0; k < 3; ++k) {
        triangle.endpointIndexes[k] = int16_t(k);
        triangle.lineIndexes[k] = int16_t(k);
    }
    triangle.sideIndexes[0] = 0;
    std::vector<uint8_t> lines;
    for (int k = 0; k < 3; ++k) {
        MapLine line;
        line.endpointIndexes[0] = int16_t(k);
        line.endpointIndexes[1] = int16_t((k + 1) % 3);
        line.cwPolygonOwner = k == 0 ? 1325 : 0;
        line.ccwPolygonOwner = k == 0 ? 0 : NONE;
        line.cwSideIndex = line.ccwSideIndex = k == 0 ? 0 : NONE;
        lines = Concat({lines, Record(line, layout::WriteLine)});
    }
    const auto region = Concat({Chunk("PNTS", Points({{0, 0}, {1024, 0}, {0, 1024}})), Chunk("LINS", lines),
                                Chunk("POLY", Record(triangle, layout::WritePolygon)),
                                Chunk("SIDS", Record(MapSide(), layout::WriteSide))});
    Level first;
    Decode(region, first);
    ASSERT_EQ(first.sides.size(), 1u);
    EXPECT_EQ(first.sides[0]->polygon, first.polygons[0].get());
    const auto saved = Encode(first);
    Level second;
    Decode(saved, second);
    EXPECT_EQ(second.sides[0]->polygon, second.polygons[0].get());
    // The bytes are compared too, since a side that changed its polygon on the second load would
    // be written with another polygon index.
    EXPECT_EQ(Encode(second), saved) << "a save loads back to the same records";
}

TEST(LevelCodec, DecodingStopsAtAChunkThatRunsPastTheRegion) {
    MapLine line;
    line.endpointIndexes[1] = 1;
    auto lins = Chunk("LINS", Concat({Record(line, layout::WriteLine), Record(line, layout::WriteLine)}));
    // Two records of 32 bytes make the 64 that the header goes on claiming. After the cut 44
    // remain: one whole record and 12 bytes of the second, which are dropped.
    lins.resize(lins.size() - 20);  // the second record is cut
    auto region = Concat({Chunk("PNTS", Points({{0, 0}, {5, 5}})), lins});
    CollectingSink report;
    Level level;
    Decode(region, level, PlainSettings(), &report);
    EXPECT_EQ(level.points.size(), 2u);
    EXPECT_EQ(level.lines.size(), 1u) << "the whole record before the cut is kept";
    EXPECT_TRUE(Reported(report, "claims 64 bytes but only 44 remain"));

    auto cutUnknown = Concat({Chunk("PNTS", Points({{0, 0}})), Chunk("abcd", {1, 2, 3, 4})});
    // The body now has 3 of its 4 bytes. Unlike a list of records, an unknown chunk can't be cut
    // at a sensible place, so it isn't kept at all.
    cutUnknown.pop_back();
    Level other;
    Decode(cutUnknown, other);
    EXPECT_TRUE(other.keptChunks.empty()) << "a cut chunk would be written back with bytes missing";
}

TEST(LevelCodec, ImplausibleLengthsAndCountsAreHarmless) {
    // Each claims more than the region holds: decoding takes what is there,
    // says what it left, and never reads beyond the bytes it was given (the
    // region is copied to a buffer of exactly its size for the sanitizers).
    struct Case {
        const char* name;
        std::vector<uint8_t> region;
        // The expected return value of DecodeLevel. An empty region counts as usable and gives an
        // empty level, while one too short for a single header does not.
        bool usable;
        size_t lines;
        const char* reported;  // part of a report line, or nullptr for none
    };
    ByteWriter huge;
    huge.U32(MakeTag("LINS"));
    huge.U32(0xFFFFFFFF);
    // The claimed length is 4294967280, so adding it to an offset in 32 bits would wrap round and
    // seem to fit. Only 40 bytes follow the header: one whole line of 32 bytes, with 8 left over.
    huge.U32(0xFFFFFFF0);
    huge.U32(0);
    huge.Zeros(40);
    const Case cases[] = {
        {"empty region", {}, true, 0, nullptr},
        {"less than a header", {'P', 'N', 'T', 'S', 0, 0}, false, 0, "ends inside a chunk header"},
        {"length near 4 GB", huge.Data(), true, 1, "claims 4294967280 bytes but only 40 remain"},
        {"zero-length chunks", Concat({Chunk("LINS", {}), Chunk("term", {}), Chunk("Minf", {})}), true, 0,
         "Map Information tag appears to be corrupted"},
        {"terminal with huge page count", Chunk("term", Words({60, 0, 22, 32767, 32767})), true, 0,
         "Terminal 0 cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CollectingSink report;
        Level level;
        // At least one byte is allocated, so the empty case also passes a real address along with
        // its size of 0.
        auto exact = std::make_unique<uint8_t[]>(std::max<size_t>(c.region.size(), 1));
        std::copy(c.region.begin(), c.region.end(), exact.get());
        EXPECT_EQ(DecodeLevel(exact.get(), c.region.size(), DirectoryEntry(), level, PlainSettings(), report),
                  c.usable);
        EXPECT_EQ(level.lines.size(), c.lines);
        EXPECT_TRUE(level.terminals.empty());
        if (c.reported)
            EXPECT_TRUE(Reported(report, c.reported));
        else
            EXPECT_TRUE(report.lines.empty());
    }
}

TEST(LevelCodec, TerminalChunkKeepsTheTerminalsBeforeABrokenOne) {
    std::vector<uint8_t> terms;
    std::string error;
    for (int i = 0; i < 2; ++i) {
        Terminal t = NewTerminal();
        ASSERT_TRUE(EncodeTerminal(t, terms, error));
    }
    // The first word of a terminal is its total length, and this third one claims 9000 bytes where
    // 10 are present. The two terminals before it are complete and must survive.
    auto body = Concat({terms, Words({9000, 0, 22, 1, 0})});
    CollectingSink report;
    Level level;
    Decode(Chunk("term", body), level, PlainSettings(), &report);
    EXPECT_EQ(level.terminals.size(), 2u);
    EXPECT_TRUE(Reported(report, "Terminal 2 cannot be read"));
}

TEST(LevelCodec, FixsoundsKeepsSoundsThatTheKeptChunksHold) {
    MapPolygon polygon;
    // The polygon needs no geometry here, as only its two sound indexes are of interest. Both are
    // 1, the second record of their chunk.
    polygon.vertexCount = 0;
    polygon.ambientSound = 1;
    polygon.randomSound = 1;
    auto region =
        Concat({Chunk("POLY", Record(polygon, layout::WritePolygon)),
                Chunk("ambi", std::vector<uint8_t>(32, 0)), Chunk("bonk", std::vector<uint8_t>(32, 0))});
    // With fixsounds on, an index is kept only if the kept chunk has a record for it. The same 32
    // bytes hold two ambient records of 16 bytes but a single random one of 32, so index 1 is
    // valid for the first and cleared for the second.
    EditorSettings settings = PlainSettings();
    settings.fixsounds = 1;
    Level level;
    Decode(region, level, settings);
    Level back;
    Decode(Encode(level, settings), back, settings);
    EXPECT_EQ(back.polygons[0]->ambientSound, 1) << "'ambi' holds two records";
    EXPECT_EQ(back.polygons[0]->randomSound, NONE) << "'bonk' holds one";
}

TEST(LevelCodec, LevelCheckRunsOnLoadAndSaveWhenAsked) {
    Level sample;
    BuildSampleLevel(sample);
    const auto bytes = Encode(sample);
    for (int fix : {0, 1}) {
        SCOPED_TRACE(fix);
        EditorSettings settings = PlainSettings();
        // One value drives both settings, so the check runs on load and on save in one round and
        // on neither in the other.
        settings.fixload = settings.fixsave = fix;
        CollectingSink load, save;
        Level level;
        Decode(bytes, level, settings, &load);
        EXPECT_EQ(Reported(load, "Debugging map <Sample>"), fix == 1);
        for (const auto& l : load.lines) EXPECT_FALSE(l.show) << "loading keeps the results window hidden";
        std::vector<uint8_t> out;
        std::string error;
        // The save side of the check lives in the policy, so it has to run before EncodeLevel with
        // the same sink. Its lines are marked to be shown, while those of the load are not.
        RepairPolicy(settings).BeforeEncode(level, save);
        ASSERT_TRUE(EncodeLevel(level, DirectoryEntry(), settings, save, out, error)) << error;
        EXPECT_EQ(Reported(save, "Debugging map <Sample>"), fix == 1);
        for (const auto& l : save.lines) EXPECT_TRUE(l.show) << "saving shows the results window";
    }
}

// A position the file cannot hold is neither wrapped nor silently clamped:
// the level is refused, naming each element.
TEST(LevelCodec, PositionsBeyondTheFileRangeAreRefused) {
    Level level;
    level.points.push_back(std::make_unique<MapPoint>(40000, -40000));
    auto object = NewFromDefault<MapObject>();
    object->Location().x = -70000;
    // One more than the largest signed 16-bit value, so the limit itself is tested along with
    // positions far beyond it.
    object->Location().y = 32768;
    level.Add(std::move(object));
    // The output starts with bytes in it, so the check below shows that a refused save empties the
    // buffer and leaves nothing a caller could mistake for a level.
    std::vector<uint8_t> out{1, 2, 3};
    std::string error;
    NullSink report;
    EXPECT_FALSE(EncodeLevel(level, DirectoryEntry(), PlainSettings(), report, out, error));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(
        error,
        "Point 0: lies at (40000, -40000), outside the map's -32768 to 32767; Object 0: lies at (-70000, "
        "32768), outside the map's -32768 to 32767, so it cannot be saved");
}

TEST(LevelCodec, RefusesListsTheEngineCannotIndex) {
    Level level;
    // The coordinates stay within 0 to 99 and 0 to 327, well inside the file's range, so the
    // number of points is the only reason to refuse the level.
    for (int i = 0; i < 32768; ++i) level.points.push_back(std::make_unique<MapPoint>(i % 100, i / 100));
    std::vector<uint8_t> out = {1};
    std::string error;
    NullSink sink;
    EXPECT_FALSE(EncodeLevel(level, DirectoryEntry(), PlainSettings(), sink, out, error));
    EXPECT_EQ(error, "The level has 32768 points; a level can hold at most 32767, so it cannot be saved");
    EXPECT_TRUE(out.empty());
    // Without one point the level has exactly 32767, the most allowed, and the same call succeeds.
    // This fixes the limit from both sides.
    level.points.pop_back();
    EXPECT_TRUE(EncodeLevel(level, DirectoryEntry(), PlainSettings(), sink, out, error)) << error;
}

TEST(LevelCodec, RefusesATerminalTooLongToStore) {
    Level level;
    level.terminals.push_back(NewTerminal());
    // The text alone is longer than 32767, the largest value a signed 16-bit length can hold, so
    // the terminal is refused and not stored with a wrong length.
    level.terminals[0].pages[2].SetText(std::string(33000, 'x'));
    std::vector<uint8_t> out;
    std::string error;
    NullSink sink;
    EXPECT_FALSE(EncodeLevel(level, DirectoryEntry(), PlainSettings(), sink, out, error));
    EXPECT_NE(error.find("Terminal 0 cannot be stored"), std::string::npos) << error;
    EXPECT_TRUE(out.empty());
}

TEST(LevelCodec, ListChunksStopsAtTheFirstCutChunk) {
    auto region = Concat({Chunk("PNTS", Points({{1, 1}})), Chunk("LINS", std::vector<uint8_t>(32))});
    // The zero added next is cut off again by the last resize, so the region ends up 3 bytes
    // short: 65 of 68, with 29 of the second chunk's 32 body bytes left.
    region.resize(region.size() - 1);
    region.push_back(0);
    region.resize(region.size() - 3);
    auto chunks = ListChunks(region.data(), region.size());
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].offset, 0u);
    EXPECT_EQ(chunks[0].length, 4u);
    EXPECT_EQ(chunks[1].tag, MakeTag("LINS"));
    EXPECT_EQ(chunks[1].offset, 20u);
    // The cut chunk is still listed, as the last entry and with the 32 bytes its header states. A
    // listed length is therefore what the header claims and not proof that the region holds that
    // much.
    EXPECT_EQ(chunks[1].length, 32u);
}

TEST(LevelCodecRobustness, TruncatedAndFlippedRegionsNeverBreakTheCodec) {
    // Whatever a damaged region decodes to, with the usual repairs, can be
    // saved, and what is saved reads back with every list as written.
    Level sample;
    BuildSampleLevel(sample);
    sample.picture = std::make_unique<LevelImage>();
    sample.picture->width = 4;
    sample.picture->height = 4;
    sample.picture->pixels.assign(16, 7);
    const auto bytes = Encode(sample);
    const EditorSettings settings = EditorSettings::Defaults();
    NullSink sink;
    int decoded = 0;
    // Takes a damaged region through load, repair, save and a second load. A failed ASSERT leaves
    // only this lambda, so the loops below look at HasFatalFailure to stop at the first broken
    // case.
    auto roundTrip = [&](const std::vector<uint8_t>& region, const std::string& what) {
        SCOPED_TRACE(what);
        Level level;
        // The result is merely counted. Even when decoding gives up, whatever is in the level by
        // then must pass the repairs and the save.
        if (DecodeLevel(region.data(), region.size(), DirectoryEntry(), level, settings, sink)) ++decoded;
        RepairPolicy repairs(settings);
        // The direct codec calls skip the repairs, so both are run here in the order of a real
        // session: after the load, then before the save. Damaged records must be put right before
        // EncodeLevel judges them.
        repairs.AfterDecode(level, sink);
        repairs.BeforeEncode(level, sink);
        std::vector<uint8_t> out;
        std::string error;
        ASSERT_TRUE(EncodeLevel(level, DirectoryEntry(), settings, sink, out, error)) << error;
        Level back;
        EXPECT_TRUE(DecodeLevel(out.data(), out.size(), DirectoryEntry(), back, PlainSettings(), sink));
        EXPECT_EQ(back.points.size(), level.points.size());
        EXPECT_EQ(back.lines.size(), level.lines.size());
        EXPECT_EQ(back.sides.size(), level.sides.size());
        EXPECT_EQ(back.polygons.size(), level.polygons.size());
        EXPECT_EQ(back.objects.size(), level.objects.size());
        EXPECT_EQ(back.terminals.size(), level.terminals.size());
    };
    // A step of 7 shares no factor with the 16-byte header or the 2- and 4-byte fields, so the
    // cuts fall at changing places within headers, records and single values.
    for (size_t cut = 0; cut <= bytes.size() && !HasFatalFailure(); cut += 7)
        roundTrip(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)),
                  "cut at " + std::to_string(cut));
    // The seed is fixed and the numbers are reduced with a plain remainder, so the same bytes are
    // damaged in each run and a failing round can be repeated by its number.
    std::mt19937 rng(20261218);
    for (int round = 0; round < 300 && !HasFatalFailure(); ++round) {
        auto flipped = bytes;
        int flips = 1 + int(rng() % 8);
        // The mask lies between 1 and 255 and is never 0, so each flip really changes the byte it
        // hits.
        for (int f = 0; f < flips; ++f) flipped[rng() % flipped.size()] ^= uint8_t(1 + rng() % 255);
        roundTrip(flipped, "flip round " + std::to_string(round));
    }
    // Guards against a run in which each region was rejected outright, when the size comparisons
    // would have little to compare.
    EXPECT_GT(decoded, 0);
}

TEST(LevelCodecCorpus, EveryLevelDecodesAndReencodesToAFixedPoint) {
    auto levels = CorpusLevels();
    if (levels.empty()) GTEST_SKIP() << "corpus not found (VASK_CORPUS_DIR)";
    for (const auto& c : levels) {
        SCOPED_TRACE(c.file + " level " + std::to_string(c.position));
        CollectingSink report;
        Level level;
        ASSERT_TRUE(
            DecodeLevel(c.region.data(), c.region.size(), DirectoryEntry(), level, EditorSettings(), report));
        // The repairs report to the same sink as the decoding, so the loop below covers both. Only
        // lines marked to be shown count as failures; quiet notes about corpus levels are allowed.
        RepairPolicy(EditorSettings()).AfterDecode(level, report);
        for (const auto& l : report.lines)
            if (l.show) ADD_FAILURE() << l.text;
        auto first = Encode(level, EditorSettings());
        // The second save works on a level whose derived fields the first has already rewritten.
        // The load that follows tests the other half: that the saved bytes alone lead to the same
        // level.
        EXPECT_EQ(Encode(level, EditorSettings()), first);
        Level again;
        Decode(first, again, EditorSettings());
        EXPECT_EQ(Encode(again, EditorSettings()), first);
    }
}
