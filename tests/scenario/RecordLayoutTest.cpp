// The field tables against the file format's byte offsets: every integer
// field of a record, written through its chunk layout, lands at the offset
// the format gives it, with its width and sign, and reads back unchanged.
// Reading and writing share one table, so a round trip alone would not see a
// field in the wrong place; the offsets here come from the format itself.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model/RecordFields.h"
#include "scenario/ChunkLayouts.h"

namespace vask {
namespace {

// Fills a record with distinct values, writes it through its chunk layout and compares the raw
// bytes with offsets listed by hand in the tests. Pattern chooses the values, CheckLayout writes
// and reads the record, and StoredAt decodes the written bytes without using ByteReader, so an
// error shared by writer and reader still shows. CheckFullLayout adds the demand that the list
// names every field of the table. Byte arrays, which are not in those lists, go through
// CheckRawBytes. The last two tests cover whole-record copying and the mission info form without a
// name extension.
struct Placement {
    size_t offset;  // of element 0
    // Zero for single values, where only element 0 exists. An array given stride 0 by mistake
    // would fail, because each of its elements holds a different value but all would be looked up
    // at one place.
    size_t stride;  // between elements of an array
};
using Offsets = std::map<std::string, Placement>;

// A value for element `n` that only a correct width and sign carry: negative
// for signed fields, above the signed range for unsigned ones.
template <class R>
int64_t Pattern(const fields::FieldInfo<R>& f, int n) {
    // With n = 0 a signed field gets -1000, stored as FC 18, and an unsigned one gets 0x8000.
    // Extending the sign wrongly turns the first into 64536 or the second into -32768.
    if (f.width == 2) return f.isSigned ? -1000 - n : 0x8000 + n;
    // Neither base value fits in 16 bits, so a field cut to two bytes can't read back equal.
    // Stepping by 65537 (0x10001) changes both the upper and the lower half from one signed
    // element to the next.
    return f.isSigned ? -70000 - n * 65537 : 0x80000000LL + n;
}

// Decodes a big-endian value by hand. FC 18 gathers to 64536, and the cast to int16_t makes it
// -1000 when the field is signed. A signed field of any width other than 2 is taken as 32-bit.
// Reading past the end throws through at() instead of returning stray memory.
int64_t StoredAt(const std::vector<uint8_t>& bytes, size_t at, size_t width, bool isSigned) {
    uint64_t v = 0;
    for (size_t i = 0; i < width; ++i) v = (v << 8) | bytes.at(at + i);
    if (!isSigned) return int64_t(v);
    return width == 2 ? int64_t(int16_t(v)) : int64_t(int32_t(v));
}

// The offset list may leave out fields that this layout doesn't store; they are filled but not
// compared. Each listed field is checked twice: its bytes at the listed offset, then its value
// after reading back.
template <class R>
void CheckLayout(const char* what, size_t size, const Offsets& offsets,
                 std::function<void(ByteWriter&, const R&)> write,
                 std::function<void(ByteReader&, R&)> read) {
    SCOPED_TRACE(what);
    R record;
    int n = 0;
    // The counter n runs on across fields and array elements and does not restart per field, so
    // two fields of the same width and sign never hold the same value and swapping them is
    // noticed.
    for (const auto& f : fields::FieldsOf<R>())
        for (size_t i = 0; i < f.count; ++i) f.Set(record, Pattern(f, n++), i);

    ByteWriter w;
    write(w, record);
    const std::vector<uint8_t>& bytes = w.Data();
    // ASSERT rather than EXPECT: with a wrong size the offsets below mean nothing, so this check
    // ends here. It returns from this function only, and the test goes on to its next record.
    ASSERT_EQ(bytes.size(), size);

    // A separate, freshly constructed record, so the filled values can only reach it through the
    // bytes.
    R back;
    ByteReader r(bytes.data(), bytes.size());
    read(r, back);
    EXPECT_FALSE(r.Failed());
    // The reader must consume exactly one record, since the next record in a chunk starts where
    // this one stops.
    EXPECT_EQ(r.Position(), size);

    size_t placed = 0;
    for (const auto& f : fields::FieldsOf<R>()) {
        auto it = offsets.find(f.name);
        if (it == offsets.end()) continue;  // not stored by this layout
        ++placed;
        for (size_t i = 0; i < f.count; ++i) {
            // For "exclusion.x" with offset 22 and stride 4, elements 0 to 3 lie at 22, 26, 30 and
            // 34, with the matching y values two bytes after each.
            const size_t at = it->second.offset + i * it->second.stride;
            EXPECT_EQ(StoredAt(bytes, at, f.width, f.isSigned), f.Get(record, i))
                << f.name << "[" << i << "]";
            EXPECT_EQ(f.Get(back, i), f.Get(record, i)) << f.name << "[" << i << "]";
        }
    }
    // Every offset named here is a field of the table.
    EXPECT_EQ(placed, offsets.size());
}

// Together with the count at the end of CheckLayout this makes the two sets of names equal: a
// field without an offset fails here, an offset without a field fails there. EXPECT lets one run
// report all the missing names.
template <class R>
void CheckFullLayout(const char* what, size_t size, const Offsets& offsets,
                     std::function<void(ByteWriter&, const R&)> write,
                     std::function<void(ByteReader&, R&)> read) {
    // Every integer field of these records is stored.
    for (const auto& f : fields::FieldsOf<R>()) EXPECT_TRUE(offsets.count(f.name)) << what << ": " << f.name;
    CheckLayout<R>(what, size, offsets, write, read);
}

// A field added to one of these tables needs its offset added here too. The names are the strings
// of the field table and must match exactly.
TEST(RecordLayout, EveryFieldLandsAtItsOffset) {
    CheckFullLayout<MapLine>("line", layout::kLineSize,
                             {{"endpointIndexes", {0, 2}},
                              {"flags", {4, 0}},
                              {"length", {6, 0}},
                              {"highestAdjacentFloor", {8, 0}},
                              {"lowestAdjacentCeiling", {10, 0}},
                              {"cwSideIndex", {12, 0}},
                              {"ccwSideIndex", {14, 0}},
                              {"cwPolygonOwner", {16, 0}},
                              {"ccwPolygonOwner", {18, 0}}},
                             layout::WriteLine, layout::ReadLine);
    // The gap between "ambientDelta" at 58 and "reserved" at 62 is there because the delta takes
    // four bytes.
    CheckFullLayout<MapSide>("side", layout::kSideSize,
                             {{"type", {0, 0}},
                              {"flags", {2, 0}},
                              {"primary.x", {4, 0}},
                              {"primary.y", {6, 0}},
                              {"primary.texture", {8, 0}},
                              {"secondary.x", {10, 0}},
                              {"secondary.y", {12, 0}},
                              {"secondary.texture", {14, 0}},
                              {"transparent.x", {16, 0}},
                              {"transparent.y", {18, 0}},
                              {"transparent.texture", {20, 0}},
                              {"exclusion.x", {22, 4}},
                              {"exclusion.y", {24, 4}},
                              {"controlPanelType", {38, 0}},
                              {"controlPanelPermutation", {40, 0}},
                              {"primaryTransferMode", {42, 0}},
                              {"secondaryTransferMode", {44, 0}},
                              {"transparentTransferMode", {46, 0}},
                              {"polygonIndex", {48, 0}},
                              {"lineIndex", {50, 0}},
                              {"primaryLightsource", {52, 0}},
                              {"secondaryLightsource", {54, 0}},
                              {"transparentLightsource", {56, 0}},
                              {"ambientDelta", {58, 0}},
                              {"reserved", {62, 0}}},
                             layout::WriteSide, layout::ReadSide);
    // The index arrays take eight two-byte slots each, for example 8 to 23 for "endpointIndexes".
    // "vertexCount" holds a pattern value here, not a real count, so the layout has to store all
    // the slots whatever the count says.
    CheckFullLayout<MapPolygon>("polygon", layout::kPolygonSize,
                                {{"type", {0, 0}},
                                 {"flags", {2, 0}},
                                 {"permutation", {4, 0}},
                                 {"vertexCount", {6, 0}},
                                 {"endpointIndexes", {8, 2}},
                                 {"lineIndexes", {24, 2}},
                                 {"floorTexture", {40, 0}},
                                 {"ceilingTexture", {42, 0}},
                                 {"floorHeight", {44, 0}},
                                 {"ceilingHeight", {46, 0}},
                                 {"floorLightsource", {48, 0}},
                                 {"ceilingLightsource", {50, 0}},
                                 {"area", {52, 0}},
                                 {"firstObject", {56, 0}},
                                 {"firstExclusionZone", {58, 0}},
                                 {"lineExclusionZoneCount", {60, 0}},
                                 {"pointExclusionZoneCount", {62, 0}},
                                 {"floorTransferMode", {64, 0}},
                                 {"ceilingTransferMode", {66, 0}},
                                 {"adjacentPolygons", {68, 2}},
                                 {"firstNeighbor", {84, 0}},
                                 {"neighborCount", {86, 0}},
                                 {"centerX", {88, 0}},
                                 {"centerY", {90, 0}},
                                 {"sideIndexes", {92, 2}},
                                 {"floorOriginX", {108, 0}},
                                 {"floorOriginY", {110, 0}},
                                 {"ceilingOriginX", {112, 0}},
                                 {"ceilingOriginY", {114, 0}},
                                 {"media", {116, 0}},
                                 {"mediaLightsource", {118, 0}},
                                 {"soundSource", {120, 0}},
                                 {"ambientSound", {122, 0}},
                                 {"randomSound", {124, 0}},
                                 {"reserved", {126, 0}}},
                                layout::WritePolygon, layout::ReadPolygon);
    CheckFullLayout<MapObject>("object", layout::kObjectSize,
                               {{"type", {0, 0}},
                                {"index", {2, 0}},
                                {"facing", {4, 0}},
                                {"polygonIndex", {6, 0}},
                                {"x", {8, 0}},
                                {"y", {10, 0}},
                                {"z", {12, 0}},
                                {"flags", {14, 0}}},
                               layout::WriteObject, layout::ReadObject);
    CheckFullLayout<Annotation>("annotation", layout::kAnnotationSize,
                                {{"type", {0, 0}}, {"x", {2, 0}}, {"y", {4, 0}}, {"polygonIndex", {6, 0}}},
                                layout::WriteAnnotation, layout::ReadAnnotation);
    // The functions are an array of 14-byte structs, so each member is listed with its offset in
    // the first struct and stride 14. The period of the third function is at 8 + 2 * 14 = 36, and
    // six functions fill bytes 6 to 89, up to "tag" at 90.
    CheckFullLayout<LightSource>("light", layout::kLightSize,
                                 {{"type", {0, 0}},
                                  {"flags", {2, 0}},
                                  {"phase", {4, 0}},
                                  {"functions.function", {6, 14}},
                                  {"functions.period", {8, 14}},
                                  {"functions.deltaPeriod", {10, 14}},
                                  {"functions.intensity", {12, 14}},
                                  {"functions.deltaIntensity", {16, 14}},
                                  {"tag", {90, 0}},
                                  {"reserved", {92, 2}}},
                                 layout::WriteLight, layout::ReadLight);
    CheckFullLayout<Medium>("medium", layout::kMediumSize,
                            {{"type", {0, 0}},
                             {"flags", {2, 0}},
                             {"lightIndex", {4, 0}},
                             {"currentDirection", {6, 0}},
                             {"currentMagnitude", {8, 0}},
                             {"low", {10, 0}},
                             {"high", {12, 0}},
                             {"originX", {14, 0}},
                             {"originY", {16, 0}},
                             {"height", {18, 0}},
                             {"minimumLightIntensity", {20, 0}},
                             {"texture", {24, 0}},
                             {"transferMode", {26, 0}},
                             {"reserved", {28, 2}}},
                            layout::WriteMedium, layout::ReadMedium);
    CheckFullLayout<Platform>("platform", layout::kPlatformSize,
                              {{"type", {0, 0}},
                               {"speed", {2, 0}},
                               {"delay", {4, 0}},
                               {"maximumHeight", {6, 0}},
                               {"minimumHeight", {8, 0}},
                               {"staticFlags", {10, 0}},
                               {"polygonIndex", {14, 0}},
                               {"tag", {16, 0}}},
                              layout::WritePlatform, layout::ReadPlatform);
    CheckFullLayout<ItemPlacement>("placement", layout::kPlacementSize,
                                   {{"flags", {0, 0}},
                                    {"initialCount", {2, 0}},
                                    {"minimumCount", {4, 0}},
                                    {"maximumCount", {6, 0}},
                                    {"randomCount", {8, 0}},
                                    {"randomChance", {10, 0}}},
                                   layout::WritePlacement, layout::ReadPlacement);
    // Bytes 10 to 81 hold no integer field and are not compared here. ReadMissionInfo takes a
    // third argument, so a lambda adapts it to the two-argument callback; true selects the form
    // that includes "nameExtension".
    CheckFullLayout<MissionInfo>("mission info", layout::kMissionInfoSize,
                                 {{"environment", {0, 0}},
                                  {"physicsModel", {2, 0}},
                                  {"songIndex", {4, 0}},
                                  {"missionFlags", {6, 0}},
                                  {"environmentFlags", {8, 0}},
                                  {"nameExtension", {82, 0}},
                                  {"entryPointFlags", {84, 0}}},
                                 layout::WriteMissionInfo,
                                 [](ByteReader& r, MissionInfo& m) { layout::ReadMissionInfo(r, m, true); });
}

// The extended layout stores every field of the point's table, while the plain one stores only x
// and y and therefore goes through CheckLayout, which skips the rest.
TEST(RecordLayout, PointChunksStoreTheirOwnSelectionAndOrder) {
    CheckFullLayout<MapPoint>("extended point", layout::kExtendedPointSize,
                              {{"flags", {0, 0}},
                               {"highestAdjacentFloor", {2, 0}},
                               {"lowestAdjacentCeiling", {4, 0}},
                               {"x", {6, 0}},
                               {"y", {8, 0}},
                               {"supportingPolygon", {14, 0}}},
                              layout::WriteExtendedPoint, layout::ReadExtendedPoint);
    CheckLayout<MapPoint>("point", layout::kPointSize, {{"x", {0, 0}}, {"y", {2, 0}}}, layout::WritePoint,
                          layout::ReadPoint);

    // The engine's transformed position is written as zeros, whatever was read.
    MapPoint p(5, 6);
    ByteWriter w;
    layout::WriteExtendedPoint(w, p);
    // These four bytes lie between y at 8 and "supportingPolygon" at 14 and have no entry in the
    // offset list, so CheckLayout doesn't look at them. The OR is zero only when all four are.
    EXPECT_EQ(w.Data()[10] | w.Data()[11] | w.Data()[12] | w.Data()[13], 0);
    // Positions are 32-bit in memory and clamp to the stored 16 bits.
    MapPoint far(70000, -70000);
    ByteWriter w2;
    layout::WritePoint(w2, far);
    // Plain narrowing would wrap 70000 to 4464 and -70000 to -4464, so the limits expected here
    // tell clamping from wrapping.
    EXPECT_EQ(StoredAt(w2.Data(), 0, 2, true), 32767);
    EXPECT_EQ(StoredAt(w2.Data(), 2, 2, true), -32768);
}

// Raw bytes are not numbers: they land and come back in their own order,
// whether a record is copied whole or field by field.
template <class R>
void CheckRawBytes(const char* what, size_t size, size_t at, uint8_t* (*bytes)(R&), size_t count,
                   void (*write)(ByteWriter&, const R&), void (*read)(ByteReader&, R&)) {
    SCOPED_TRACE(what);
    R record;
    // The values differ for each position, so a swapped pair shows. The longest array here has 64
    // bytes and ends at 0xDF, within a byte.
    for (size_t i = 0; i < count; ++i) bytes(record)[i] = uint8_t(0xA0 + i);
    ByteWriter w;
    write(w, record);
    const std::vector<uint8_t>& out = w.Data();
    // Stops before the unchecked indexing below could run past a short output.
    ASSERT_EQ(out.size(), size);
    for (size_t i = 0; i < count; ++i) EXPECT_EQ(out[at + i], 0xA0 + i) << i;
    R back;
    ByteReader r(out.data(), out.size());
    read(r, back);
    for (size_t i = 0; i < count; ++i) EXPECT_EQ(bytes(back)[i], 0xA0 + i) << i;
}

TEST(RecordLayout, RawBytesKeepTheirOrder) {
    CheckRawBytes<MapLine>(
        "line", layout::kLineSize, 20, [](MapLine& l) { return l.reserved.data(); }, 12, layout::WriteLine,
        layout::ReadLine);
    // The text is viewed as uint8_t because a char of 0xA0 or more may be negative and would then
    // not compare equal. The pattern contains no zero byte, so all 64 bytes must be carried, not
    // just those up to a terminator.
    CheckRawBytes<Annotation>(
        "annotation", layout::kAnnotationSize, 8,
        [](Annotation& a) { return reinterpret_cast<uint8_t*>(a.text); }, 64, layout::WriteAnnotation,
        layout::ReadAnnotation);
    CheckRawBytes<Platform>(
        "platform", layout::kPlatformSize, 18, [](Platform& p) { return p.reserved.data(); }, 14,
        layout::WritePlatform, layout::ReadPlatform);
}

// Lines, sides and polygons are most of a level's bytes: their stored fields
// are declared in file order so that a record is one copy and a bulk swap.
// A member moved among them still saves the same bytes, only slower.
TEST(RecordLayout, GeometricRecordsAreCopiedWhole) {
    // GTEST_SKIP returns from the test, so on other hosts the expectations below are not run,
    // though they are still compiled.
    if constexpr (std::endian::native != std::endian::little)
        GTEST_SKIP() << "copied whole on little-endian hosts";
    const layout::RecordCopies whole = layout::RecordsCopiedWhole();
    EXPECT_TRUE(whole.line);
    EXPECT_TRUE(whole.side);
    EXPECT_TRUE(whole.polygon);
}

// The short form is made by cutting the two "nameExtension" bytes at 82 and 83 out of a full
// record, which moves "entryPointFlags" from 84 to 82.
TEST(RecordLayout, ShortMissionInfoHasNoNameExtension) {
    MissionInfo m;
    m.nameExtension = 0x4142;
    m.entryPointFlags = 0x01020304;
    ByteWriter w;
    layout::WriteMissionInfo(w, m);
    std::vector<uint8_t> bytes = w.Data();
    bytes.erase(bytes.begin() + 82, bytes.begin() + 84);
    ASSERT_EQ(bytes.size(), layout::kShortMissionInfoSize);
    MissionInfo back;
    // Starts non-zero to show that the reader sets the field to 0 and doesn't merely leave it
    // alone.
    back.nameExtension = 7;
    ByteReader r(bytes.data(), bytes.size());
    layout::ReadMissionInfo(r, back, false);
    EXPECT_EQ(back.nameExtension, 0);
    // The four bytes of this value all differ, so reading it two bytes too early or too late would
    // give another number.
    EXPECT_EQ(back.entryPointFlags, 0x01020304u);
    EXPECT_EQ(r.Position(), layout::kShortMissionInfoSize);
}

}  // namespace
}  // namespace vask
