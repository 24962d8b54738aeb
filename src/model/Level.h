#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "model/Annotation.h"
#include "model/ItemPlacement.h"
#include "model/LevelGuard.h"
#include "model/LevelImage.h"
#include "model/LightSource.h"
#include "model/MapLine.h"
#include "model/MapObject.h"
#include "model/MapPoint.h"
#include "model/MapPolygon.h"
#include "model/MapSide.h"
#include "model/Medium.h"
#include "model/MissionInfo.h"
#include "model/MoveSet.h"
#include "model/Platform.h"
#include "model/RawChunk.h"
#include "model/Terminal.h"

namespace vask {

// Owns every record of one level. A position in a list is the index the file
// uses for references; removing an element renumbers those behind it (the
// repair of references lives in the editing operations).
class Level {
public:
    Level();
    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    // View state remembered per level (side file).
    uint32_t gridSpacing = 1024;
    double viewScale = 256.0;
    int32_t viewOriginX = 0;
    int32_t viewOriginY = 0;
    // False until a side file or a view gave this level a view of its own;
    // such a level is shown fitted to the window.
    bool viewStored = false;
    int16_t shadingHeightLow = -8192;
    int16_t shadingHeightHigh = 8192;

    MissionInfo missionInfo;
    ItemPlacementTable itemPlacement;
    RawChunk mapsRecord;
    std::vector<RawChunk> keptChunks;

    std::vector<std::unique_ptr<MapPoint>> points;
    std::vector<std::unique_ptr<MapLine>> lines;
    std::vector<std::unique_ptr<MapSide>> sides;
    std::vector<std::unique_ptr<MapPolygon>> polygons;
    std::vector<std::unique_ptr<MapObject>> objects;
    std::vector<std::unique_ptr<Annotation>> annotations;
    std::vector<std::unique_ptr<Platform>> platforms;
    std::vector<LightSource> lightsources;
    std::vector<Medium> media;
    std::vector<Terminal> terminals;

    MoveSet moveSet;
    std::unique_ptr<LevelImage> picture;
    std::unique_ptr<LevelPalette> pictureColours;

    // Readers hold it too, so a const level hands it out.
    LevelGuard& Guard() const { return guard_; }

    // Appends a geometric element to the list of its kind, dropping the
    // MoveSet. Returns its position, or -1 (and leaves it unowned, i.e.
    // destroyed) when the kind has no list.
    int AddElement(std::unique_ptr<MapElement> element);
    template <class T>
    T* Add(std::unique_ptr<T> element) {
        T* raw = element.get();
        return AddElement(std::move(element)) >= 0 ? raw : nullptr;
    }

    MapElement* ElementAt(ElementKind kind, int index) const;
    int Count(ElementKind kind) const;
    int IndexOfPoint(const MapPoint* point) const;
    int IndexOf(const MapLine* line) const;
    int IndexOf(const MapSide* side) const;
    int IndexOf(const MapPolygon* polygon) const;
    int IndexOf(const Platform* platform) const;
    // Objects of the item or monster that an ItemPlacement entry stands for.
    int CountOccurrences(int entry) const;
    MapPoint* FirstSelectedPoint();
    MapObject* FirstObjectOfType(int16_t type) const;
    // Marks the points of every line, side, polygon, object and annotation.
    void SetVertexScratch(uint32_t value);

private:
    mutable LevelGuard guard_;
};

}  // namespace vask
