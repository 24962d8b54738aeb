/*
 * Checks the rules that map elements keep about their own data. Points and objects carry a pointer
 * to a location inside themselves, so copying must aim it at the copy and not at the source. The
 * rest covers centroids, selection snapshots and fixed-width text.
 */
#include <gtest/gtest.h>

#include "model/Annotation.h"
#include "model/MapObject.h"
#include "model/MapPolygon.h"
#include "model/MissionInfo.h"

using namespace vask;

TEST(MapElement, PointListsItselfEvenWhenCopied) {
    MapPoint p(10, -20);
    ASSERT_EQ(p.VertexCount(), 1);
    EXPECT_EQ(p.points[0], &p);
    MapPoint copy(p);
    EXPECT_EQ(copy.points[0], &copy);
    EXPECT_EQ(copy.x, 10);
    MapPoint assigned;
    assigned = p;
    EXPECT_EQ(assigned.points[0], &assigned);
    EXPECT_EQ(assigned.y, -20);
}

TEST(MapElement, NewPointHasNeutralDerivedFields) {
    MapPoint p;
    EXPECT_EQ(p.flags, 0);
    EXPECT_EQ(p.highestAdjacentFloor, 0);
    EXPECT_EQ(p.lowestAdjacentCeiling, 0);
    EXPECT_EQ(p.supportingPolygon, NONE);
    EXPECT_EQ(p.vertexScratch, 0u);
}

// The centroid is the mean of the vertices in integer arithmetic: x is (0+1+1)/3 = 0, where
// rounding to the nearest would give 1.
TEST(MapElement, CentroidTruncatesTowardZero) {
    MapPoint a(0, 0), b(1, -1), c(1, -2);
    MapPolygon poly;
    poly.points = {&a, &b, &c};
    int32_t x, y;
    poly.Centroid(x, y);
    EXPECT_EQ(x, 0);   // 2/3
    EXPECT_EQ(y, -1);  // -3/3
    EXPECT_EQ(poly.IndexOfPoint(&c), 2);
    MapPoint stranger;
    EXPECT_EQ(poly.IndexOfPoint(&stranger), -1);
}

// Merging adds the saved selection to the current one and never deselects, so after a clear it
// changes nothing.
TEST(MapElement, SnapshotsMergeAndClear) {
    MapPoint p;
    p.Select();
    p.TakeSnapshot();
    p.Deselect();
    p.MergeSnapshot();
    EXPECT_TRUE(p.IsSelected());
    p.ClearSnapshot();
    p.Deselect();
    p.MergeSnapshot();
    EXPECT_FALSE(p.IsSelected());
}

TEST(MapElement, ObjectOwnsItsLocationAcrossCopies) {
    MapObject o;
    o.Location().x = 40;
    o.x = 1;  // stored position stays until save
    MapObject copy(o);
    EXPECT_NE(&copy.Location(), &o.Location());
    EXPECT_EQ(copy.points[0], &copy.Location());
    EXPECT_EQ(copy.Location().x, 40);
    copy.Location().x = 50;
    EXPECT_EQ(o.Location().x, 40);
    EXPECT_EQ(o.x, 1);

    Annotation a;
    // The source is a temporary, so a pointer copied from it would dangle as soon as this
    // statement ends.
    a = Annotation();
    EXPECT_EQ(a.points[0], &a.Location());
}

TEST(MapElement, FixedTextFieldsStopAtTheirWidth) {
    MissionInfo m;
    const std::string name64(64, 'x');
    m.SetLevelName(name64);
    // A full field has no terminator, so reading must stop at 64 characters.
    EXPECT_EQ(m.LevelName(), name64);  // no NUL inside the field
    m.SetLevelName(name64 + "overflow");
    EXPECT_EQ(m.LevelName(), name64);
    m.SetLevelName("short");
    EXPECT_EQ(m.LevelName(), "short");

    Annotation a;
    a.SetText(std::string(70, 'y'));
    EXPECT_EQ(a.Text().size(), 64u);
}
