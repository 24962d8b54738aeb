// Writes a one-level scenario with known faults, for the end-to-end tests of
// `vask-cli check`: two sides that no line names (side 7 names polygon 0,
// side 8 nothing), faults that survive storing and that the repair mends by
// deleting them. With "--property" polygon 0 also names a lightsource that
// does not exist, which the repair only reports.
#include <cstdio>
#include <filesystem>
#include <string>

#include "checker/TestLevel.h"
#include "document/ScenarioFiles.h"
#include "scenario/Scenario.h"

int main(int argc, char** argv) {
    const bool property = argc == 3 && std::string(argv[2]) == "--property";
    if (argc != 2 && !property) {
        std::fprintf(stderr, "usage: make_broken_scenario OUT.sce2 [--property]\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(argv[1]).parent_path(), ec);
    vask::ResetDefaults();
    vask::Scenario scenario;
    scenario.AddLevel();
    vask::test::TwoRooms rooms;
    rooms.InsertStraySide(7)->polygon = rooms.A;
    rooms.InsertStraySide(8);
    if (property) rooms.A->floorLightsource = 3;
    scenario.levels[0] = std::move(rooms.owned);
    scenario.entries[0].SetLevelName("Broken");

    vask::EditorSettings settings;
    settings.fixsave = 0;  // keep the faults
    vask::NullSink quiet;
    vask::ScenarioSinks sinks{nullptr, &quiet, &quiet, nullptr};
    std::string error;
    if (!vask::SaveScenario(scenario, argv[1], settings, sinks, error)) {
        std::fprintf(stderr, "make_broken_scenario: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
