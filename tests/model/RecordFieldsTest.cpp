/*
 * Checks the table that describes the stored integer fields of each record by name, width, sign,
 * range and count. FindField looks a field up by name at run time and returns null when there is
 * none, while FieldFor names it by member pointer at compile time; both lead to Get and Set on a
 * record. The last test covers which fields travel between a record and its default in each
 * direction.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/RecordFields.h"

namespace vask {
namespace {

using fields::FieldsOf;
using fields::FindField;

TEST(RecordFields, FieldsDescribeWidthSignRangeAndCount) {
    struct Case {
        const char* name;
        size_t width;
        bool isSigned;
        int64_t min, max;
        size_t count;
    };
    // The range normally follows from width and sign, but a field can be narrower: type is a
    // signed 16-bit number limited to 0 to 18. A count above 1 means an array, such as the 8
    // endpoint indexes.
    const Case polygon[] = {
        {"floorHeight", 2, true, -32768, 32767, 1},
        {"floorTexture", 2, false, 0, 65535, 1},
        {"area", 4, true, INT32_MIN, INT32_MAX, 1},
        {"endpointIndexes", 2, true, -32768, 32767, 8},
        {"type", 2, true, 0, 18, 1},
    };
    for (const Case& c : polygon) {
        const auto* f = FindField<MapPolygon>(c.name);
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->width, c.width) << c.name;
        EXPECT_EQ(f->isSigned, c.isSigned) << c.name;
        EXPECT_EQ(f->min, c.min) << c.name;
        EXPECT_EQ(f->max, c.max) << c.name;
        EXPECT_EQ(f->count, c.count) << c.name;
    }
    const Case nested[] = {
        {"primary.texture", 2, false, 0, 65535, 1},
        {"exclusion.y", 2, true, -32768, 32767, 4},
    };
    for (const Case& c : nested) {
        const auto* f = FindField<MapSide>(c.name);
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->width, c.width) << c.name;
        EXPECT_EQ(f->isSigned, c.isSigned) << c.name;
        EXPECT_EQ(f->count, c.count) << c.name;
    }
    // A dotted name can pass through an array of groups, and the count is then the number of
    // groups: 6 functions with one intensity each.
    const auto* intensity = FindField<LightSource>("functions.intensity");
    ASSERT_NE(intensity, nullptr);
    EXPECT_EQ(intensity->width, 4u);
    EXPECT_EQ(intensity->count, 6u);
    const auto* flags = FindField<Platform>("staticFlags");
    ASSERT_NE(flags, nullptr);
    EXPECT_FALSE(flags->isSigned);
    EXPECT_EQ(flags->max, int64_t(UINT32_MAX));
    const auto* facing = FindField<MapObject>("facing");
    ASSERT_NE(facing, nullptr);
    EXPECT_TRUE(facing->InRange(511));
    EXPECT_FALSE(facing->InRange(512));
    EXPECT_FALSE(facing->InRange(-1));
}

// Lookup is case-sensitive and finds only single stored integers, so groups, text and reserved
// bytes all give null.
TEST(RecordFields, UnknownNamesAndByteFieldsAreNotIntegerFields) {
    EXPECT_EQ(FindField<MapPolygon>("floorheight"), nullptr);
    EXPECT_EQ(FindField<MapSide>("primary"), nullptr);  // a group, not a number
    EXPECT_EQ(FindField<Annotation>("text"), nullptr);
    EXPECT_EQ(FindField<MissionInfo>("levelName"), nullptr);
    EXPECT_EQ(FindField<MapLine>("reserved"), nullptr);
    // Editor-only state is not a stored field.
    EXPECT_EQ(FindField<MapLine>("forceSolid"), nullptr);
    EXPECT_EQ(FindField<MapPoint>("vertexScratch"), nullptr);
}

TEST(RecordFields, NamesAreUniqueWithinEachRecord) {
    auto unique = [](auto span) {
        std::set<std::string> seen;
        for (const auto& f : span)
            if (!seen.insert(f.name).second) return false;
        // An empty span counts as a failure, so a record whose fields were never listed cannot
        // pass as having unique names.
        return !seen.empty();
    };
    EXPECT_TRUE(unique(FieldsOf<MapPoint>()));
    EXPECT_TRUE(unique(FieldsOf<MapLine>()));
    EXPECT_TRUE(unique(FieldsOf<MapSide>()));
    EXPECT_TRUE(unique(FieldsOf<MapPolygon>()));
    EXPECT_TRUE(unique(FieldsOf<MapObject>()));
    EXPECT_TRUE(unique(FieldsOf<Annotation>()));
    EXPECT_TRUE(unique(FieldsOf<LightSource>()));
    EXPECT_TRUE(unique(FieldsOf<Medium>()));
    EXPECT_TRUE(unique(FieldsOf<Platform>()));
    EXPECT_TRUE(unique(FieldsOf<ItemPlacement>()));
    EXPECT_TRUE(unique(FieldsOf<MissionInfo>()));
}

TEST(RecordFields, GetAndSetReachTheMemberTheyName) {
    MapSide side;
    FindField<MapSide>("secondary.texture")->Set(side, 0xABCD);
    // The arguments are value, then array index: this puts -5 into element 2. Leaving the index
    // out, as above, means element 0.
    FindField<MapSide>("exclusion.y")->Set(side, -5, 2);
    EXPECT_EQ(side.secondary.texture, 0xABCD);
    // The neighbouring group must keep its default, which shows that the dotted name led to the
    // right offset.
    EXPECT_EQ(side.primary.texture, MapSide().primary.texture);
    EXPECT_EQ(side.exclusion[2].y, -5);
    EXPECT_EQ(side.exclusion[2].x, 0);
    // Unsigned fields read back as their unsigned value.
    EXPECT_EQ(FindField<MapSide>("secondary.texture")->Get(side), 0xABCD);

    LightSource light;
    // 65536 needs more than 16 bits, so a field written at the wrong width would lose it.
    FindField<LightSource>("functions.intensity")->Set(light, 65536, 4);
    EXPECT_EQ(light.functions[4].intensity, 65536);
    EXPECT_EQ(FindField<LightSource>("functions.intensity")->Get(light, 4), 65536);
    EXPECT_EQ(light.functions[3].intensity, LightSource().functions[3].intensity);

    MapPolygon polygon;
    FindField<MapPolygon>("sideIndexes")->Set(polygon, 12, 7);
    EXPECT_EQ(polygon.sideIndexes[7], 12);
    EXPECT_EQ(polygon.sideIndexes[6], NONE);

    MapPoint point;
    // Above 32767, so the value only survives if the point's coordinate is handled at its full
    // width.
    FindField<MapPoint>("x")->Set(point, 40000);  // 32-bit in memory
    EXPECT_EQ(point.x, 40000);

    // The compile-time view names the same field.
    static_assert(fields::FieldFor<&MapPolygon::floorHeight>().name == "floorHeight");
    Platform platform;
    // Here the index comes before the value, the reverse of Set on a field found by name. The
    // value has its top bit set, which must not turn into a sign.
    fields::FieldFor<&Platform::staticFlags>().Set(platform, 0, 0x80000001u);
    EXPECT_EQ(platform.staticFlags, 0x80000001u);
}

TEST(RecordFields, DefaultUseIsPerDirection) {
    // The side's type goes to the default but never comes back from it.
    MapSide from, to;
    from.type = SideLow;
    from.flags = 0x0002;
    from.polygonIndex = 9;
    to.type = SideHigh;
    fields::CopyDefaultFields(from, to, fields::kFromDefault);
    EXPECT_EQ(to.type, SideHigh);
    EXPECT_EQ(to.flags, 0x0002);
    // polygonIndex was 9 in the source but is not copied from a default, so it stays as in a fresh
    // side.
    EXPECT_EQ(to.polygonIndex, MapSide().polygonIndex);
    fields::CopyDefaultFields(from, to, fields::kToDefault);
    EXPECT_EQ(to.type, SideLow);
}

}  // namespace
}  // namespace vask
