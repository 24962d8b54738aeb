// Geometry editing: the operations through which tools, dialogs, the level
// check and the command-line tool change a level.
//
// Every operation works on the in-memory links (stored indexes are rebuilt at
// save), holds the LevelGuard for its whole run and leaves the level's links
// consistent: removing an element clears every link to it, new points stay
// inside the 16-bit map, and each polygon keeps 3 to 8 vertex slots whose
// lines and sides agree with it. Messages meant for a message box go to a
// MessageSink; nothing here talks to the UI or touches files.
#pragma once

#include "editing/ElementRemoval.h"
#include "editing/Generators.h"
#include "editing/GroupModification.h"
#include "editing/LevelBuilder.h"
#include "editing/PointMerging.h"
#include "editing/PolygonConstruction.h"
#include "editing/Selection.h"
#include "editing/SelectionQueries.h"
#include "editing/TextureRemap.h"
#include "model/LineSides.h"
