/*
 * Checks that FindMovingElements names, kind by kind, the same elements whose coordinates
 * MoveSelection really changes. Each case makes a selection, asks for the prediction, then lets
 * ChangedByMove shift the level and compare coordinates from before and after. The cases share one
 * level, so each ends with the opposite move, and the next starts from the same positions.
 */
#include <functional>
#include <map>

#include "ToolFixture.h"
#include "editing/Selection.h"
#include "tools/SelectionMoves.h"

namespace vask::testing {
namespace {

// Three rooms in a row, a and b sharing a wall, c on its own, an object in
// a and a note in c.
class MovingElementsTest : public ToolTest {
protected:
    void SetUp() override {
        // The base class resets the default records first; the note below is made from them.
        ToolTest::SetUp();
        LevelBuilder build(setup());
        a = build.Room(0, 0, 1024, 1024);
        b = build.Room(1024, 0, 2048, 1024);
        c = build.Room(4096, 0, 5120, 1024);
        object = build.PlaceObject(ObjectItem, 1, 512, 512);
        auto note = NewFromDefault<Annotation>();
        note->Location().x = 4600;
        note->Location().y = 500;
        annotation = level().Add(std::move(note));
        DeselectAll(setup());
    }

    // Per kind, the positions of the elements whose points a move changes.
    std::map<ElementKind, std::vector<size_t>> ChangedByMove() {
        // Flattens the level into one list of coordinate lists. The order of the kinds here must
        // match the order of the collect calls below.
        auto places = [&] {
            std::vector<std::vector<int64_t>> all;
            auto add = [&](const MapElement& e, const MapElement* along) {
                std::vector<int64_t> v;
                for (const MapPoint* p : (along ? *along : e).points) v.insert(v.end(), {p->x, p->y});
                all.push_back(v);
            };
            for (auto& p : level().points) add(*p, nullptr);
            for (auto& l : level().lines) add(*l, nullptr);
            // A side is judged by the end points of its line.
            for (auto& s : level().sides) add(*s, s->line);
            for (auto& q : level().polygons) add(*q, nullptr);
            for (auto& o : level().objects) add(*o, nullptr);
            for (auto& n : level().annotations) add(*n, nullptr);
            return all;
        };
        const auto before = places();
        MoveSelection(setup(), 64, 32);
        const auto after = places();
        std::map<ElementKind, std::vector<size_t>> changed;
        size_t at = 0;
        auto collect = [&](ElementKind kind, size_t count) {
            // Creates an empty entry even when nothing of this kind moved, since the test reads
            // the map with at(), which throws on a missing key.
            changed[kind];
            for (size_t i = 0; i < count; ++i, ++at)
                if (before[at] != after[at]) changed[kind].push_back(i);
        };
        collect(ElementKind::Point, level().points.size());
        collect(ElementKind::Line, level().lines.size());
        collect(ElementKind::Side, level().sides.size());
        collect(ElementKind::Polygon, level().polygons.size());
        collect(ElementKind::Object, level().objects.size());
        collect(ElementKind::Annotation, level().annotations.size());
        return changed;
    }

    MapPolygon* a = nullptr;
    MapPolygon* b = nullptr;
    MapPolygon* c = nullptr;
    MapObject* object = nullptr;
    Annotation* annotation = nullptr;
};

TEST_F(MovingElementsTest, NamesExactlyWhatAMoveOfTheSelectionChanges) {
    struct Case {
        const char* name;
        std::function<void()> select;
    };
    const std::vector<Case> cases = {
        {"a room with its vertices, which bends its neighbour", [&] { SelectWithVertices(setup(), *a); }},
        {"a room alone: its vertices move all the same", [&] { a->Select(); }},
        {"one vertex of the shared wall", [&] { PointAt(1024, 0)->Select(); }},
        {"a line alone", [&] { level().lines.back()->Select(); }},
        {"a side alone", [&] { level().sides.front()->Select(); }},
        {"an object and a note",
         [&] {
             object->Select();
             annotation->Select();
         }},
        {"nothing", [] {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DeselectAll(setup());
        k.select();
        // Asked before the move, while the level is still as it was when selected.
        const MovingElements named = FindMovingElements(level());
        const auto changed = ChangedByMove();
        // Whole vectors are compared, so the named indices must be in ascending order and free of
        // duplicates.
        EXPECT_EQ(named.points, changed.at(ElementKind::Point));
        EXPECT_EQ(named.lines, changed.at(ElementKind::Line));
        EXPECT_EQ(named.sides, changed.at(ElementKind::Side));
        EXPECT_EQ(named.polygons, changed.at(ElementKind::Polygon));
        EXPECT_EQ(named.objects, changed.at(ElementKind::Object));
        EXPECT_EQ(named.annotations, changed.at(ElementKind::Annotation));
        // Takes back the (64, 32) of ChangedByMove while the same elements are still selected.
        MoveSelection(setup(), -64, -32);
    }
}

}  // namespace
}  // namespace vask::testing
