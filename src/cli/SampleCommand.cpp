// vask-cli sample OUT.sce2: writes the example scenario that ships with vask.
// The level is drawn through the same editing operations the editor's tools
// use, so the file is an honest picture of what vask makes.
#include <cstdio>

#include "cli/CliCommand.h"
#include "document/ScenarioFiles.h"
#include "editing/LevelBuilder.h"
#include "model/DefaultRecords.h"
#include "model/EditorSettings.h"
#include "scenario/Scenario.h"
#include "scenario/TerminalCodec.h"

namespace vask::cli {

namespace {

// Wall, floor and ceiling bitmaps of the water texture set (collection 17).
constexpr uint16_t kWaterSet = 0x1100;
uint16_t WaterTexture(int bitmap) {
    return uint16_t(kWaterSet | bitmap);
}

void Annotate(Level& level, LevelBuilder& builder, const char* text, int32_t x, int32_t y) {
    auto note = NewFromDefault<Annotation>();
    note->Location().x = x;
    note->Location().y = y;
    note->x = int16_t(x);
    note->y = int16_t(y);
    note->polygon = builder.PolygonAt(x, y);
    note->SetText(text);
    level.Add(std::move(note));
}

// Five rooms: an entry room, a door, a tall hall, a pool room a step down
// and an alcove a step up, with lights, water, items, monsters, a terminal
// and two notes.
bool BuildSampleLevel(Level& level, DirectoryEntry& entry, std::string& problem) {
    Edit edit(level);
    LevelGuard::Scope hold(level.Guard());
    LevelBuilder builder(edit);
    MapPolygon* entryRoom = builder.Room(-3072, -1536, -1024, 1536, 0, 1024);
    MapPolygon* door = builder.Door(-1024, -512, -512, 512, 0, 1024);
    MapPolygon* hall = builder.Room(-512, -2048, 2048, 2048, 0, 2048);
    MapPolygon* pool = builder.Room(2048, -1024, 4096, 1024, -512, 1024);
    MapPolygon* alcove = builder.Room(-512, 2048, 2048, 3072, 128, 1280);
    if (!entryRoom || !door || !hall || !pool || !alcove || !builder.Messages().empty()) {
        problem = builder.Messages().empty() ? "a room could not be drawn" : builder.Messages().front();
        return false;
    }

    // A steady light everywhere, a flickering one over the pool.
    level.lightsources.push_back(*NewFromDefault<LightSource>());
    LightSource flicker = *NewFromDefault<LightSource>();
    flicker.functions[LightFunctionSlot::PrimaryActive].function = 3;
    flicker.functions[LightFunctionSlot::PrimaryActive].intensity = 45000;
    flicker.functions[LightFunctionSlot::SecondaryActive].function = 3;
    level.lightsources.push_back(flicker);

    Medium water = *NewFromDefault<Medium>();
    water.type = 0;
    water.lightIndex = 1;
    water.low = -512;
    water.high = -256;
    water.height = -384;
    water.texture = WaterTexture(19);
    level.media.push_back(water);

    const int floors[] = {5, 5, 8, 2, 5};
    const int ceilings[] = {11, 11, 13, 11, 13};
    MapPolygon* rooms[] = {entryRoom, door, hall, pool, alcove};
    for (int i = 0; i < 5; ++i) {
        rooms[i]->floorTexture = WaterTexture(floors[i]);
        rooms[i]->ceilingTexture = WaterTexture(ceilings[i]);
    }
    pool->floorLightsource = pool->ceilingLightsource = pool->mediaLightsource = 1;
    pool->media = 0;
    for (auto& side : level.sides) {
        side->primary.texture = WaterTexture(side->polygon == pool ? 14 : 0);
        side->secondary.texture = WaterTexture(3);
    }

    builder.PlaceObject(ObjectPlayer, 0, -2560, 0);
    builder.PlaceObject(ObjectItem, 2, -2560, -1024);  // a weapon
    builder.PlaceObject(ObjectItem, 7, -2560, 1024);   // ammunition
    builder.PlaceObject(ObjectItem, 10, 1536, 2560);   // in the alcove
    builder.PlaceObject(ObjectMonster, 8, 1024, -1024);
    builder.PlaceObject(ObjectMonster, 3, 1024, 1024);
    builder.PlaceObject(ObjectMonster, 13, 3072, 0);  // in the pool

    Terminal terminal = NewTerminal();
    for (auto& page : terminal.pages) {
        if (page.type == 12)
            page.SetText("Welcome to the vask sample level.\r\nThe pool lies east of the hall.");
    }
    level.terminals.push_back(terminal);

    Annotate(level, builder, "Entry", -2048, -1280);
    Annotate(level, builder, "Pool", 3072, -768);

    entry.SetLevelName("vask Sample");
    level.missionInfo.SetLevelName("vask Sample");
    level.missionInfo.environment = 0;
    // Opens one zoom step in, with the whole level in sight.
    level.gridSpacing = 512;
    level.viewScale = 384;
    level.viewOriginX = -800;
    level.viewOriginY = -560;
    return true;
}

int Run(const Args& args) {
    if (args.size() != 1 || args[0].starts_with('-')) {
        std::fprintf(stderr, "Usage: vask-cli sample OUT.sce2\n");
        return 2;
    }
    ResetDefaults();
    SetCurrentLayer(1);
    Scenario scenario;
    Level& level = scenario.AddLevel();
    std::string problem;
    if (!BuildSampleLevel(level, scenario.entries.back(), problem)) {
        std::fprintf(stderr, "vask-cli sample: %s\n", problem.c_str());
        return 2;
    }
    EditorSettings settings = EditorSettings::Defaults();
    CollectingSink report;
    ScenarioSinks sinks;
    sinks.report = &report;
    sinks.messages = &report;
    if (!SaveScenario(scenario, args[0], settings, sinks, problem)) {
        std::fprintf(stderr, "vask-cli sample: %s\n", problem.c_str());
        return 2;
    }
    std::printf("%s: 1 level, %zu polygons, %zu objects\n", args[0].c_str(), level.polygons.size(),
                level.objects.size());
    return 0;
}

}  // namespace

VASK_CLI_COMMAND(sample, "sample", "Write the example scenario (OUT.sce2)", Run);

}  // namespace vask::cli
