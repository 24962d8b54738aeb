/*
 * Builds the fixed tables that place commands in the menu bar, the toolbars and the map's context
 * menu. Each function fills a function-local static on its first call and hands out a reference to
 * it, so later calls return the same table and references stay valid until the program ends.
 * Entries hold only command numbers, texts and placement; handlers and enabled rules come from the
 * command registry under the same numbers.
 */
#include "app/CommandLayout.h"

#include "app/CommandIds.h"

namespace vask {

const std::vector<MenuBarEntry>& MenuBarLayout() {
    static const std::vector<MenuBarEntry> menus = {
        {"&File", false},     {"&Edit", true},   {"&View", false}, {"&Scenario", true},
        {"&Utilities", true}, {"&Window", true}, {"&Help", false},
    };
    return menus;
}

const std::vector<ToolbarLayout>& ToolbarLayouts() {
    using namespace cmd;
    static const std::vector<ToolbarLayout> bars = [] {
        std::vector<int> layers = {AllLayersVisible, 0};
        // Counts on the layer numbers being consecutive: n = 0 gives 32859 and n = 7 gives 32866.
        // The 0 placed before them puts a separator after the all-layers button.
        for (int n = 0; n < 8; ++n) layers.push_back(Layer1Visible + n);
        return std::vector<ToolbarLayout>{
            {128,
             "Standard Toolbar",
             Qt::TopToolBarArea,
             {FileNew, 0, FileOpen, FileSave, 0, EditCut, EditCopy, EditPaste, 0, FilePrint, AppAbout}},
            {135,
             "Map Tools",
             Qt::TopToolBarArea,
             {ToolSelect, ToolRotate, 0, ToolPolygon, ToolEllipse, ToolPoint, ToolStairs, ToolBend,
              ToolObject, ToolPan, 0, ZoomIn, ZoomOut, 0, SnapToGrid, CenterView, FindByIndex, 0, View3D}},
            {154,
             "Map Visibilities",
             Qt::BottomToolBarArea,
             {DrawGrid, ShowPolygons, ShowPoints, ShowLines, ShowSides, ShowObjects, 0, ShadeFloors,
              ShadeZones, ShadePlatforms, ShadeSpecial, ShadeHeights}},
            {206, "Layer Visibilities", Qt::BottomToolBarArea, layers},
            {200,
             "Elevation Modifiers",
             Qt::BottomToolBarArea,
             {RaiseCeiling, LowerCeiling, 0, RaiseFloor, LowerFloor, 0, RaisePolygon, LowerPolygon}},
        };
    }();
    return bars;
}

const std::vector<ContextMenuItem>& ContextMenuLayout() {
    using namespace cmd;
    static const std::vector<ContextMenuItem> items = [] {
        // Builds one submenu from nine numbers, where index 0 is None and index n is layer n. The
        // numbers have gaps, so they are looked up rather than computed: in SelectionLayer layer 4
        // is 32801 but layer 5 is 32835.
        auto layers = [](const int(&ids)[9]) {
            std::vector<ContextMenuItem> sub;
            static const char* const kNames[9] = {"None", "1", "2", "3", "4", "5", "6", "7", "8"};
            for (int n = 0; n <= 8; ++n) sub.push_back({ids[n], kNames[n]});
            return sub;
        };
        return std::vector<ContextMenuItem>{
            {SelectionProperties, "Selection Properties"},
            {0, "Set Selection Layer", layers(SelectionLayer)},
            {SetSelectionLightsources, "Set Selection Lightsources..."},
            {SetGroupTextures, "Set Group Texture/Heights..."},
            {SetGroupItemProperties, "Set Group Item Properties..."},
            {DeleteSelection, "Delete Selections"},
            {0, ""},
            {MissionInfo, "Mission Info..."},
            {ItemPlacement, "Item Placement Info..."},
            {0, "Set Default Layer", layers(DefaultLayer)},
            {OpenEditorSettings, "Editor Settings"},
        };
    }();
    return items;
}

}  // namespace vask
