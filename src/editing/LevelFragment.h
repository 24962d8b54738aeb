// Copy and paste of part of a level. A fragment is a Level of its own holding
// copies of the selected polygons (with their points, lines and the sides
// facing them), lines, points, objects and annotations, plus the
// lightsources, media, platforms and terminals they use. Its links point
// inside it, and every field that holds a list position names a record of
// the fragment: lightsources, media, terminals, the polygons that platform
// switches, platform triggers, teleporters and teleport pages aim at. A
// position that named something left behind becomes NONE, so a copy never
// aims at an unrelated record of the level it lands in. Tags are numbers,
// not positions: they stay, and a paste renumbers only those that the
// copied platforms and lights carry and that the target already uses.
//
// A line that was shared with a polygon left behind becomes a wall of the
// copy (its sides rebuilt as the deletion of that neighbour would).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editing/Edit.h"
#include "model/Geometry.h"
#include "model/Level.h"

namespace vask {

// Whether the selection holds a polygon, line, point, object or annotation
// (a side alone is not copied: it belongs to its polygon).
bool HasCopyableSelection(const Level& level);

// A fragment of the level's selection, or nullptr when nothing copyable is
// selected. The fragment keeps the level's mission info (its environment
// gives new walls their textures); nothing of the level changes.
std::unique_ptr<Level> CopySelection(const Level& level);

// The smallest rectangle holding every point and location of the fragment
// (right and bottom exclusive); empty for an empty fragment.
MapRect FragmentBounds(const Level& fragment);

// Why the fragment cannot be pasted (links that disagree, a polygon of
// fewer than 3 vertices...), or an empty string. A fragment from
// CopySelection always passes; bytes from outside may not.
std::string FragmentProblem(const Level& fragment);

struct PasteResult {
    bool pasted = false;
    std::string error;  // why nothing was pasted
    // The offset used: the one asked for, limited so the copy stays inside the map.
    int32_t dx = 0;
    int32_t dy = 0;
    // The new selection: the pasted polygons, lines, points, objects and annotations.
    std::vector<MapElement*> elements;
};

// Appends a copy of the fragment moved by (dx, dy), on `layer`, and makes it
// the only selection; its positions, light, media, terminal and polygon
// references follow the records' new places. Nothing changes when the
// fragment is unsound or a list would pass what the format can index.
PasteResult PasteFragment(Edit& edit, const Level& fragment, int32_t dx, int32_t dy, int32_t layer);

}  // namespace vask
