// Paints levels built in code and looks at the pixels where the mapping
// says each element must appear.
#include <QtTest>
#include <atomic>
#include <random>
#include <thread>

#include "model/EditorSettings.h"
#include "textures/ShapesFileBuilder.h"
#include "textures/TextureCache.h"
#include "view/MapIcons.h"
#include "view/MapPainter.h"
#include "view/TestLevel.h"

using namespace vask;

namespace {

// Scale 1024: one logical unit (4 map units) a pixel; map (0, 0) at pixel (50, 50).
ViewMapping TestMapping() {
    // The 400 by 400 window reaches from map -200 to just short of 1400 on both axes, as (400 -
    // 50) * 4 = 1400, so what a test wants to see has to lie in that range.
    return ViewMapping::Make(400, 400, 1024.0, -50, -50);
}

// Integer division drops the remainder: map 470 gives 470 / 4 = 117, so pixel 167. Multiples of 4
// map exactly.
QPoint Px(int32_t mapX, int32_t mapY) {
    return QPoint(50 + mapX / 4, 50 + mapY / 4);
}

QImage Render(Level* level, uint32_t flags = Display::Initial, bool grid = false) {
    return RenderMapImage(level, nullptr, TestMapping(),
                          ViewPaintState{flags, grid, level ? level->gridSpacing : 1024});
}

// The area includes its last row and column: a QRect built from Px(40, 40) and Px(470, 470) spans
// pixels 60 to 167, 108 a side. It must lie inside the image. The masks leave alpha out of the
// comparison.
int CountColour(const QImage& img, const QRect& area, QRgb colour) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

int CountNotWhite(const QImage& img, const QRect& area) {
    return area.width() * area.height() - CountColour(img, area, qRgb(255, 255, 255));
}

QRgb Rgb(const QColor& c) {
    return c.rgb();
}

}  // namespace

// Qt Test runs the private slots as separate tests, with init before each. A typical test builds a
// small level, renders it to an image with no widget involved and counts or compares pixels, often
// in areas set back from corners and outlines so that neighbouring marks do not spoil the count.
class MapPainterTest : public QObject {
    Q_OBJECT

private slots:
    // Defaults, settings and the texture cache are shared by the whole process. QVERIFY and
    // QCOMPARE return from a test as soon as they fail, so its own tidying may be skipped;
    // resetting here keeps one test's state out of the next.
    void init() {
        ResetDefaults();
        CurrentSettings() = EditorSettings::Defaults();
        TextureCache::Instance().UsePlaceholder();
    }

    void emptyScenarioShowsOnlyTheNotice() {
        // Without a level the view is at the default scale.
        QImage img =
            RenderMapImage(nullptr, nullptr, ViewMapping::Make(400, 400, 256.0, 0, 0), ViewPaintState{});
        // The notice has to stay at the top left: below row 60 and right of column 300 the picture
        // must be blank. Rows 40 to 59 under it are not checked, so a taller font may reach into
        // them.
        QVERIFY(CountNotWhite(img, QRect(0, 0, 300, 40)) > 20);
        QCOMPARE(CountNotWhite(img, QRect(0, 60, 400, 340)), 0);
        QCOMPARE(CountNotWhite(img, QRect(300, 0, 100, 60)), 0);
    }

    void pictureEntryShowsItsNoticeAtMapOrigin() {
        test::TestLevel t;
        DirectoryEntry entry;
        entry.nameExtension = DirectoryEntry::kImageMarker;
        entry.SetLevelName("Title");
        QImage img = RenderMapImage(&t.level, &entry, TestMapping(), ViewPaintState{Display::Initial, false});
        QVERIFY(CountNotWhite(img, QRect(50, 50, 300, 40)) > 20);
        // Map (0, 0) is at pixel (50, 50) here, so a notice drawn at the window's corner instead
        // would ink this square.
        QCOMPARE(CountNotWhite(img, QRect(0, 0, 50, 50)), 0);
    }

    void polygonsOutlinesPointsAndFills() {
        test::TestLevel t;
        t.Square(0, 0, 512);                     // pixels 50..178
        t.Square(512, 0, 512, PolygonPlatform);  // 178..306
        t.Square(0, 512, 512, PolygonZoneBorder);
        QImage img = Render(&t.level);
        // Outline along the room's top edge, thin and black.
        QCOMPARE(img.pixel(Px(256, 0)), qRgb(0, 0, 0));
        QCOMPARE(img.pixel(Px(256, 8)), qRgb(255, 255, 255));
        // A normal room is not filled; a platform and a zone border are hatched.
        QCOMPARE(CountNotWhite(img, QRect(Px(40, 40), Px(470, 470))), 0);
        // The area starts 10 pixels in from the platform's corner, 188 against 178, which keeps
        // outlines and point squares out of the count.
        QVERIFY(CountColour(img, QRect(Px(552, 40), Px(980, 470)), Rgb(MapColours::Platform)) > 200);
        QVERIFY(CountColour(img, QRect(Px(40, 552), Px(470, 980)), Rgb(MapColours::Zone)) > 200);
        // Points: a square of 2 x MarkerSize (3 pixels at 96 dpi) drawn over
        // the outlines and filled white.
        QCOMPARE(img.pixel(Px(0, 0) + QPoint(-3, 0)), qRgb(0, 0, 0));
        QCOMPARE(img.pixel(Px(0, 0)), qRgb(255, 255, 255));
        QCOMPARE(img.pixel(Px(0, 0) + QPoint(-5, 0)), qRgb(255, 255, 255));
    }

    void shadingModes() {
        test::TestLevel t;
        MapPolygon* a = t.Square(0, 0, 512);
        MapPolygon* b = t.Square(512, 0, 512);
        a->floorHeight = b->floorHeight = 64;
        const QRect insideA(Px(40, 40), Px(470, 470));
        const QRect insideB(Px(552, 40), Px(980, 470));
        // The other shading flags are cleared so that the hatches counted come from the height
        // shading alone.
        const uint32_t heights = (Display::Initial & ~(Display::ShadePlatforms | Display::ShadeZoneBorders |
                                                       Display::ShadeSpecial)) |
                                 Display::ShadeHeights;
        // All floors at one height: blue hatches everywhere.
        QImage img = Render(&t.level, heights);
        // With both floors at 64 the lowest and the highest are the same and the range has no
        // width; such floors take the colour of the lowest.
        QVERIFY(CountColour(img, insideA, qRgb(0, 0, 255)) > 200);
        QVERIFY(CountColour(img, insideB, qRgb(0, 0, 255)) > 200);
        // Lowest floor blue, highest red.
        b->floorHeight = 1024;
        img = Render(&t.level, heights);
        QVERIFY(CountColour(img, insideA, qRgb(0, 0, 255)) > 200);
        QVERIFY(CountColour(img, insideB, Rgb(HeightColour(1024, 64, 1024))) > 200);
        QCOMPARE(HeightColour(1024, 64, 1024), QColor(255, 0, 0));
        // 544 lies halfway: (544 - 64) / (1024 - 64) = 480 / 960 = 0.5, where the scale from blue
        // to red passes through green.
        QCOMPARE(HeightColour(544, 64, 1024), QColor(128, 255, 127));
        // The range comes from the floors drawn; painting keeps nothing in the level.
        QCOMPARE(t.level.shadingHeightLow, int16_t(-8192));
        QCOMPARE(t.level.shadingHeightHigh, int16_t(8192));
    }

    void floorTexturesUseTheSmallPatterns() {
        using namespace test;
        TestCollection walls;
        // Entry 1 is red and entry 2 blue. The loop below fills bitmap 3 with red and bitmaps 0 to
        // 2 with blue, so picking the wrong bitmap shows as the wrong colour.
        walls.colours = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}};
        for (int i = 0; i < 4; ++i)
            walls.bitmaps.push_back(MakeTexture([i](int, int) { return i == 3 ? 1 : 2; }));
        QTemporaryDir dir;  // other test runs may share the temp folder
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("walls.shp2");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        const auto bytes = BuildShapes({{17, walls}}).bytes;
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        f.close();
        QVERIFY(TextureCache::Instance().LoadFile(path));
        // Removed before the first render, so the pictures below must come from what LoadFile took
        // in, not from a later read of the path.
        QFile::remove(path);

        test::TestLevel t;
        MapPolygon* textured = t.Square(0, 0, 512);
        MapPolygon* landscape = t.Square(512, 0, 512);
        MapPolygon* none = t.Square(0, 512, 512);
        // The high byte names the collection and the low byte the bitmap: (17 << 8) | 3 = 4355 is
        // bitmap 3 of collection 17, the red one.
        textured->floorTexture = (17 << 8) | 3;
        landscape->floorTexture = 0x0800 | 3;
        none->floorTexture = NO_TEXTURE;
        t.level.missionInfo.environment = 0;
        const uint32_t textures = (Display::Initial & ~(Display::ShadePlatforms | Display::ShadeZoneBorders |
                                                        Display::ShadeSpecial)) |
                                  Display::ShadeFloorTextures;
        QImage img = Render(&t.level, textures);
        const QRect insideTextured(Px(40, 40), Px(470, 470));
        QCOMPARE(CountColour(img, insideTextured, qRgb(254, 0, 0)),
                 insideTextured.width() * insideTextured.height());
        QCOMPARE(CountNotWhite(img, QRect(Px(552, 40), Px(980, 470))), 0);
        QCOMPARE(CountNotWhite(img, QRect(Px(40, 552), Px(470, 980))), 0);
        // A texture naming its collection shows that collection's bitmap
        // whatever the environment.
        t.level.missionInfo.environment = 3;
        img = Render(&t.level, textures);
        QCOMPARE(CountColour(img, insideTextured, qRgb(254, 0, 0)),
                 insideTextured.width() * insideTextured.height());
        // One naming no wall collection takes the sheet's pattern: environment
        // 3 from the row of environment 2, which this file does not have, so
        // the placeholder's pattern.
        textured->floorTexture = 3;
        img = Render(&t.level, textures);
        QCOMPARE(CountColour(img, insideTextured, qRgb(254, 0, 0)), 0);
        // The sheet holds 30 patterns a row, so row 2, column 3 is pattern 63.
        const QImage& pattern = TextureCache::Instance().Pattern(2 * 30 + 3);
        QSet<QRgb> patternColours;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) patternColours.insert(pattern.pixel(x, y));
        QVERIFY(patternColours.size() > 1);
        // Steps of 7 and 5 share no factor with 8, so the samples move through the rows and
        // columns of the 8 by 8 tile instead of hitting the same ones. Membership in the colour
        // set is enough; where the tile starts is not assumed.
        for (int y = insideTextured.top(); y <= insideTextured.bottom(); y += 7)
            for (int x = insideTextured.left(); x <= insideTextured.right(); x += 5)
                QVERIFY(patternColours.contains(img.pixel(x, y)));
        TextureCache::Instance().UsePlaceholder();
    }

    void sidesShowWherePolygonsAreHidden() {
        test::TestLevel t;
        t.Square(0, 0, 512);
        QImage shown = Render(&t.level);
        QCOMPARE(shown.pixel(Px(256, 0)), qRgb(0, 0, 0));
        QImage hidden = Render(&t.level, Display::Initial & ~Display::Polygons);
        QCOMPARE(hidden.pixel(Px(256, 0)), Rgb(MapColours::Side));
        // A control panel side is drawn where its polygon is shown too,
        // thicker than the outline that is drawn over it.
        t.level.sides[0]->flags |= SideFlags::ControlPanel;
        shown = Render(&t.level);
        // The band is 7 rows high, centred on the top edge, and starts 16 pixels in from the
        // corner points to miss their squares.
        const QRect band(Px(64, 0) - QPoint(0, 3), Px(448, 0) + QPoint(0, 3));
        // The outline covers the middle of the panel's line, which must still leave at least one
        // row's worth of its own colour beside it.
        QVERIFY(CountColour(shown, band, Rgb(MapColours::PanelSide)) >= band.width());
        QCOMPARE(CountColour(Render(&t.level, Display::Initial & ~Display::Sides), band,
                             Rgb(MapColours::PanelSide)),
                 0);
        // Other side types are dotted.
        t.level.sides[1]->type = SideHigh;
        hidden = Render(&t.level, Display::Initial & ~Display::Polygons);
        const QRect right(Px(512, 40), Px(512, 470));
        const int green = CountColour(hidden, right, Rgb(MapColours::Side));
        // Neither blank nor solid: of 108 pixels, 21 to 87 must be green, which leaves the exact
        // dot pattern free.
        QVERIFY(green > 20);
        QVERIFY(green < right.height() - 20);
    }

    void linesAndTheirFlags() {
        test::TestLevel t;
        t.Point(0, 800);
        t.Point(1024, 800);
        t.Point(0, 1000);
        t.Point(1024, 1000);
        t.LineBetween(t.P(0), t.P(1));
        MapLine* dotted = t.LineBetween(t.P(2), t.P(3));
        dotted->flags |= LineFlags::Transparent;
        QCOMPARE(CountColour(Render(&t.level), QRect(0, 0, 400, 400), Rgb(MapColours::Line)), 0);
        QImage img = Render(&t.level, Display::Initial | Display::Lines);
        const QRect solidRow(Px(100, 800), Px(900, 800));
        const QRect dottedRow(Px(100, 1000), Px(900, 1000));
        QCOMPARE(CountColour(img, solidRow, Rgb(MapColours::Line)), solidRow.width());
        const int dots = CountColour(img, dottedRow, Rgb(MapColours::Line));
        QVERIFY(dots > 20 && dots < dottedRow.width() - 20);
    }

    void polygonOutlinePens() {
        test::TestLevel t;
        MapPolygon* good = t.Square(0, 0, 512);
        // Listed the other way round: fails the convexity test.
        for (auto [x, y] : {std::pair{512, 0}, {512, 512}, {1024, 512}, {1024, 0}}) t.Point(x, y);
        // Square has already made points 0 to 3, so the four added above are 4 to 7.
        t.Polygon({4, 5, 6, 7});
        QImage img = Render(&t.level);
        const QRect badTop(Px(600, 0) - QPoint(0, 1), Px(900, 0) + QPoint(0, 1));
        // The band is 76 pixels wide and 3 high. Asking for 140 pixels calls for close to two full
        // rows, so a one-pixel pen fails, while the second row may fall on either side of the
        // edge.
        QVERIFY(CountColour(img, badTop, Rgb(MapColours::BadPolygon)) >= 2 * 70);
        good->Select();
        img = Render(&t.level);
        QCOMPARE(img.pixel(Px(256, 0)), Rgb(MapColours::PolygonSelected));
        // A missing line makes its edge dotted.
        good->Deselect();
        good->lines[0] = nullptr;
        img = Render(&t.level);
        const QRect top(Px(64, 0), Px(448, 0));
        const int black = CountColour(img, top, qRgb(0, 0, 0));
        QVERIFY(black > 20 && black < top.width() - 20);
    }

    void dottedEdgesBesideAFillShowTheBackgroundInTheirGaps() {
        // Two platforms side by side, hatched; the line between them is
        // transparent, so it is dotted, and its gaps show no hatch.
        test::TestLevel t;
        // Points 0 to 2 run along the top and 3 to 5 back along the bottom, so polygons {0, 1, 4,
        // 5} and {1, 2, 3, 4} both list points 1 and 4, the ends of the shared edge.
        for (auto [x, y] : {std::pair{0, 0}, {512, 0}, {1024, 0}, {1024, 512}, {512, 512}, {0, 512}})
            t.Point(x, y);
        t.Polygon({0, 1, 4, 5}, PolygonPlatform);
        t.Polygon({1, 2, 3, 4}, PolygonPlatform);
        t.LineBetween(t.P(1), t.P(4))->flags |= LineFlags::Transparent;
        const QImage img = Render(&t.level, Display::Initial | Display::ShadePlatforms);
        int black = 0, background = 0;
        for (int y = Px(0, 64).y(); y <= Px(0, 448).y(); ++y) {
            const QRgb c = img.pixel(Px(512, 0).x(), y) & 0xFFFFFF;
            black += c == 0;
            background += c == (Rgb(MapColours::Background) & 0xFFFFFF);
        }
        const int length = Px(0, 448).y() - Px(0, 64).y() + 1;
        QVERIFY2(black > 10 && background > 10,
                 qPrintable(QString("%1 black, %2 background").arg(black).arg(background)));
        // Black and background must account for the whole stretch of 97 pixels; one pixel of hatch
        // colour in a gap breaks the sum.
        QCOMPARE(black + background, length);
        // The hatch itself is there beside the line.
        QVERIFY(CountColour(img, QRect(Px(64, 64), Px(448, 448)), Rgb(MapColours::Platform)) > 100);
    }

    void overlappingPointsCoverEarlierOnesInIndexOrder() {
        // A dense cluster: squares overlap in chains and crowds, one selected.
        test::TestLevel t;
        // The fixed seed makes a run repeatable. The distribution may give other numbers with
        // another standard library, which does no harm, as the expected picture is built from the
        // same points.
        std::mt19937 random(7);
        // 160 map units are 40 pixels, so 300 squares of about 6 pixels crowd into a patch some 46
        // pixels across.
        std::uniform_int_distribution<int> spread(0, 160);
        for (int i = 0; i < 300; ++i) t.Point(spread(random), spread(random));
        for (int i : {3, 150, 299}) t.P(i)->Select();
        const ViewMapping m = TestMapping();
        const QImage img = Render(&t.level);
        // The same squares one by one, each over the ones before it.
        QImage expected(img.size(), QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
            QPainter p(&expected);
            const MarkerSize marker = ComputeMarkerSize(m, 96, 96);
            for (const auto& pt : t.level.points) {
                const int32_t lx = MapToLogical(pt->x), ly = MapToLogical(pt->y);
                // QRect takes its second corner as included, hence the - 1. For a point at map (0,
                // 0) with a 3-pixel marker the square covers pixels 47 to 52, six a side.
                const QRect r(QPoint(int(std::lround(m.LogicalToDeviceX(lx - marker.x))),
                                     int(std::lround(m.LogicalToDeviceY(ly - marker.y)))),
                              QPoint(int(std::lround(m.LogicalToDeviceX(lx + marker.x))) - 1,
                                     int(std::lround(m.LogicalToDeviceY(ly + marker.y))) - 1));
                p.fillRect(r, pt->IsSelected() ? MapColours::PointSelected : QColor(Qt::black));
                p.fillRect(r.adjusted(1, 1, -1, -1), MapColours::Background);
            }
        }
        int differing = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) differing += img.pixel(x, y) != expected.pixel(x, y);
        QCOMPARE(differing, 0);
    }

    void objectsUseTheirIcons() {
        test::TestLevel t;
        MapObject* monster = t.Object(256, 256, ObjectMonster);
        QImage img = Render(&t.level);
        const QRgb centre = img.pixel(Px(256, 256));
        QVERIFY(qRed(centre) > 150 && qGreen(centre) < 100);
        // The icon covers 2H (256 map units, 64 pixels) around the object.
        QVERIFY(CountNotWhite(img, QRect(Px(140, 140), Px(372, 372))) > 500);
        // The icon ends at map 256 + 128 = 384, pixel 146, so from pixel row 150 down nothing may
        // show.
        QCOMPARE(CountNotWhite(img, QRect(Px(0, 400), Px(600, 600))), 0);
        // Far out, the 4-pixel icon keeps its dark strokes.
        const ViewMapping far = ViewMapping::Make(100, 100, 64.0, 0, 0);  // 16 logical units a pixel
        // Map 256 is logical 64, which at 16 units a pixel is pixel 4; the icon's 64 logical units
        // become 4 pixels, 2 to 5, the block the loops read.
        const QImage small = RenderMapImage(&t.level, nullptr, far, ViewPaintState{Display::Initial, false});
        int dark = 0;
        for (int y = 2; y < 6; ++y)
            for (int x = 2; x < 6; ++x) dark += qGray(small.pixel(x, y)) < 128;
        QVERIFY(dark >= 4);
        monster->layer = 2;
        QCOMPARE(
            CountNotWhite(Render(&t.level, Display::Initial & ~Display::LayerBit(2)), QRect(0, 0, 400, 400)),
            0);
        monster->Select();
        QVERIFY(CountNotWhite(Render(&t.level, Display::Initial & ~Display::LayerBit(2)),
                              QRect(0, 0, 400, 400)) > 0);
    }

    void itemsWithoutAnIconUseTheCommonOne() {
        // Builds a fresh level with one object at a fixed place, so two whole images can be
        // compared and differ just where the icons do.
        auto renderItem = [](int16_t type, int16_t index) {
            test::TestLevel t;
            t.Object(256, 256, type, index);
            return Render(&t.level);
        };
        const QImage common = renderItem(ObjectScenery, 0);
        QCOMPARE(renderItem(ObjectItem, 34), common);
        QCOMPARE(renderItem(ObjectItem, 35), common);
        QCOMPARE(renderItem(ObjectItem, -1), common);
        QVERIFY(renderItem(ObjectItem, 33) != common);
        QVERIFY(renderItem(ObjectItem, 5) != renderItem(ObjectItem, 6));
        // Icons are 32 pixels square and laid out by index: 5 * 32 = 160 across, with the true
        // variant one row down at 32.
        QCOMPARE(MapIcons::ItemSource(5, true), QRect(160, 32, 32, 32));
        QVERIFY(MapIcons::ItemSource(34, false).isEmpty());
    }

    void annotationsAreMeasuredAndSelectedOnesHighlighted() {
        test::TestLevel t;
        Annotation* empty = t.Note(0, 1200, "");
        QCOMPARE(MeasuredAnnotationWidth(*empty), MeasureMapText("<Empty Annotation>").width());
        Annotation* a = t.Note(0, 400, "ab");
        QImage img = Render(&t.level);
        // Painting writes nothing into the level.
        QCOMPARE(a->textWidth, 0);
        QCOMPARE(empty->textWidth, 0);
        const int width = MeasuredAnnotationWidth(*a);
        const int height = MeasureMapText("ab").height();
        // About 55 logical units a character.
        QVERIFY(width > 77 && width < 165);
        // Width and height are logical units, worth 4 map units each, hence the 4 *. The box
        // starts 220 map units above the note's position and gives up its last pixel row and
        // column because QRect includes both corners.
        const QRect box(Px(0, 400 - 220), Px(4 * width, 400 - 220 + 4 * height) - QPoint(1, 1));
        QVERIFY(CountColour(img, box, qRgb(0, 0, 0)) > 20);
        QCOMPARE(CountColour(img, box, Rgb(MapColours::AnnotationSelected)), 0);
        a->Select();
        img = Render(&t.level);
        QVERIFY(CountColour(img, box, Rgb(MapColours::AnnotationSelected)) > box.width() * box.height() / 2);
    }

    void indexLabelsOfSelectedElements() {
        test::TestLevel t;
        t.Point(0, 1000);
        t.Point(1024, 1000);
        MapLine* line = t.LineBetween(t.P(0), t.P(1));
        line->Select();
        t.P(1)->Select();
        const uint32_t flags = Display::Initial | Display::IndexLabels;
        QImage img = Render(&t.level, flags);
        // The line's index, magenta, with its top-left 330 units above the line's centre.
        const QRect above(Px(512, 1000 - 330), Px(512 + 200, 1000 - 100));
        QVERIFY(CountColour(img, above, Rgb(MapColours::LineLabel)) > 5);
        QCOMPARE(CountColour(img, QRect(Px(0, 0), Px(400, 600)), Rgb(MapColours::LineLabel)), 0);
        // The selected point shows its index instead of its square.
        QCOMPARE(CountColour(img, QRect(Px(1024, 1000) - QPoint(4, 4), Px(1024, 1000) + QPoint(4, 4)),
                             Rgb(MapColours::PointSelected)),
                 0);
        QVERIFY(CountColour(img, QRect(Px(1024, 1000), Px(1024 + 200, 1000 + 250)), qRgb(0, 0, 0)) > 5);
        QVERIFY(CountColour(Render(&t.level),
                            QRect(Px(1024, 1000) - QPoint(4, 4), Px(1024, 1000) + QPoint(4, 4)),
                            Rgb(MapColours::PointSelected)) > 5);
    }

    void gridLines() {
        test::TestLevel t;
        t.level.gridSpacing = 512;
        QImage img = Render(&t.level, Display::Initial, true);
        // Map x = 1024 is pixel column 306; dotted, so some pixels only.
        const QRect column(306, 100, 1, 200);
        const int grey = CountColour(img, column, Rgb(MapColours::Grid));
        QVERIFY(grey > 20 && grey < 200);
        // Rows 100 to 159 lie between the horizontal grid lines at map 0 and 512, pixels 50 and
        // 178, so the area next to the column has to be free of grid.
        QCOMPARE(CountColour(img, QRect(307, 100, 50, 60), Rgb(MapColours::Grid)), 0);
        QCOMPARE(CountColour(Render(&t.level, Display::Initial, false), column, Rgb(MapColours::Grid)), 0);
    }

    // Repainting part of the window gives the same pixels there as painting
    // all of it: nothing partly inside is culled.
    void partialRepaintMatchesFullPaint() {
        test::TestLevel t;
        // Rooms of 280 at a pitch of 300 leave 5 pixels between them. The first row and column
        // start at -256, beyond the window's edge at -200, so the window cuts some rooms too.
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j)
                t.Square(-256 + 300 * i, -256 + 300 * j, 280,
                         int16_t(i == j ? PolygonPlatform : PolygonNormal));
        t.Object(600, 600, ObjectMonster);
        t.Object(1300, 100, ObjectItem, 3);
        t.Note(100, 1300, "a note");
        t.level.lines[3]->Select();
        t.level.sides[7]->Select();
        const uint32_t flags = Display::Initial | Display::Lines | Display::IndexLabels;
        const ViewMapping m = TestMapping();
        const QImage full = RenderMapImage(&t.level, nullptr, m, ViewPaintState{flags, true});
        // A corner, two patches inside, a strip of full height and one of full width, placed so
        // that they cut through elements.
        for (QRect clip : {QRect(0, 0, 60, 60), QRect(100, 140, 37, 53), QRect(170, 170, 30, 30),
                           QRect(300, 0, 100, 400), QRect(0, 290, 400, 17)}) {
            QImage part(m.width, m.height, QImage::Format_RGB32);
            // 3780 dots a metre is 96 dpi (3780 * 0.0254 = 96.01). Marker sizes depend on the dpi
            // handed to the painter, so another value here would break the comparison.
            part.setDotsPerMeterX(3780);
            part.setDotsPerMeterY(3780);
            part.fill(Qt::white);
            QPainter p(&part);
            p.setClipRect(clip);
            // The clip goes in twice: QPainter cuts the pixels, while MapPainter uses it to leave
            // out elements that cannot touch it. An element left out wrongly shows up as a
            // difference.
            MapPainter painter(p, m, clip, part.logicalDpiX(), part.logicalDpiY());
            painter.PaintView(&t.level, nullptr, ViewPaintState{flags, true});
            p.end();
            QCOMPARE(part.copy(clip), full.copy(clip));
        }
    }

    // Levels with broken links and odd values (as a damaged file or a bug
    // could leave them) paint and answer hit tests without a fault.
    void damagedLevelsPaintAndHitTest() {
        std::mt19937 rng(99);
        // Gives 0 to n - 1. As the seed is fixed, the 30 rounds repeat from run to run and a
        // failure can be reproduced.
        auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
        for (int round = 0; round < 30; ++round) {
            test::TestLevel t;
            for (int i = 0; i < 6; ++i)
                t.Square(pick(4000) - 2000, pick(4000) - 2000, 64 + pick(1000), int16_t(pick(20)));
            for (int i = 0; i < 5; ++i)
                t.Object(pick(60000) - 30000, pick(60000) - 30000, int16_t(pick(8) - 1),
                         int16_t(pick(80) - 20));
            t.Note(pick(100) * 1000, -pick(100) * 1000, std::string(size_t(pick(70)), 'x'));
            Level& l = t.level;
            for (auto& p : l.points) {
                if (pick(5) == 0) p->x = int32_t(rng());
                // The ends of the int32_t range, where adding a marker size or subtracting an
                // origin in 32 bits would overflow.
                if (pick(20) == 0) p->y = pick(2) ? INT32_MAX : INT32_MIN;
                // Layers run from -2 to 9 and so include negative numbers, for which a plain shift
                // to find the layer's flag would be undefined.
                p->layer = pick(12) - 2;
                p->selected = pick(3) == 0;
            }
            for (auto& line : l.lines) {
                if (pick(6) == 0) line->points.resize(size_t(pick(3)));
                if (pick(6) == 0) line->points.push_back(nullptr);
                line->flags = uint16_t(rng());
                line->selected = pick(4) == 0;
            }
            for (auto& side : l.sides) {
                if (pick(5) == 0) side->line = nullptr;
                if (pick(5) == 0) side->polygon = nullptr;
                side->flags = uint16_t(rng());
                side->type = uint16_t(pick(8));
                side->selected = pick(4) == 0;
            }
            for (auto& poly : l.polygons) {
                // Shortens the list to at most two points without touching vertexCount, so the two
                // can disagree.
                if (pick(5) == 0) poly->points.resize(size_t(pick(3)));
                if (pick(5) == 0) poly->lines[pick(8)] = nullptr;
                poly->floorTexture = uint16_t(rng());
                poly->floorHeight = int16_t(rng());
                poly->selected = pick(3) == 0;
            }
            l.missionInfo.environment = int16_t(pick(10) - 3);
            // About a third of the rounds get a spacing of 0, with which a loop stepping by the
            // spacing would not advance.
            l.gridSpacing = uint32_t(pick(3) == 0 ? 0 : pick(20000));
            // Points are switched on in each round, so a random zero in that flag does not skip
            // the point drawing.
            const uint32_t flags = uint32_t(rng()) | Display::Points;
            const ViewMapping m =
                ViewMapping::Make(200, 150, 16.0 + pick(16000), pick(60000) - 30000, pick(60000) - 30000);
            // The image is thrown away: getting back from the call is the test.
            RenderMapImage(&l, nullptr, m, ViewPaintState{flags, pick(2) == 0, l.gridSpacing});
            const HitContext ctx = HitContext::Make(MarkerSize{12, 12}, 1 + pick(128));
            auto owned = [&](const MapElement* e) {
                for (int i = 0; i < l.Count(e->kind); ++i)
                    if (l.ElementAt(e->kind, i) == e) return true;
                return false;
            };
            for (int k = 0; k < 20; ++k) {
                const MapElement* e = FindElementAt(l, pick(8000) - 4000, pick(8000) - 4000, flags, ctx);
                if (e) QVERIFY(owned(e));
            }
        }
    }

    // Painting reads the level under its guard: a paint on another thread
    // waits while an edit holds the guard, paints the level once it may, and
    // lets the guard go when it is done.
    void paintingWaitsForAnEditThatHoldsTheGuard() {
        test::TestLevel t;
        t.Square(0, 0, 512);
        const QImage expected = Render(&t.level);
        // Taken before the thread starts; otherwise the paint could get in first and the test
        // would prove nothing. The expected picture is rendered earlier, while the guard is free.
        t.level.Guard().Acquire();
        std::atomic<bool> started{false}, editDone{false}, painted{false}, paintedAfterEdit{false};
        QImage shown;
        std::thread other([&] {
            started = true;
            shown = Render(&t.level);
            // Read once Render has returned: true means the paint did not finish until after
            // editDone was set below.
            paintedAfterEdit = editDone.load();
            painted = true;
        });
        while (!started) std::this_thread::yield();
        // Long enough for an unguarded paint of one room to finish.
        for (int i = 0; i < 200000 && !painted; ++i) std::this_thread::yield();
        // Set before the release. The other way round, the paint could finish in between and read
        // false although it had waited.
        editDone = true;
        t.level.Guard().Release();
        // The join comes before the checks: it makes the plain QImage written by the other thread
        // readable here, and a failing QVERIFY returns, which with the thread still joinable would
        // end the program.
        other.join();
        QVERIFY(paintedAfterEdit.load());
        QCOMPARE(shown, expected);
        QVERIFY(!t.level.Guard().IsHeld());
    }
};

// QTEST_MAIN supplies main with an application object. The moc output included below holds the
// code Q_OBJECT needs, as the class is defined in a .cpp file.
QTEST_MAIN(MapPainterTest)
#include "MapPainterTest.moc"
