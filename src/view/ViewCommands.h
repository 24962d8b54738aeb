// Command numbers of the map view, shared by menus, toolbar buttons,
// accelerators and the view's own handlers (CVaskView::OnCommand).
#pragma once

namespace vask::ViewCommand {

// Tools.
inline constexpr int SelectionTool = 32779;
inline constexpr int PolygonTool = 32773;
inline constexpr int ObjectTool = 32775;
inline constexpr int PointTool = 32774;
inline constexpr int PanTool = 32776;
inline constexpr int RotateTool = 32913;
inline constexpr int BendTool = 32927;
inline constexpr int StairsTool = 32928;
inline constexpr int EllipseTool = 32942;

// View.
inline constexpr int ZoomIn = 32780;
inline constexpr int ZoomOut = 32781;
inline constexpr int Snap = 32786;
inline constexpr int DrawGrid = 32788;
inline constexpr int CenterView = 32809;
inline constexpr int GridDouble = 32952;
inline constexpr int GridHalve = 32953;
inline constexpr int NextLevel = 32950;
inline constexpr int PreviousLevel = 32951;
inline constexpr int IndexLabels = 32944;
inline constexpr int TogglePoints = 32810;
inline constexpr int ToggleLines = 32816;
inline constexpr int ToggleSides = 32817;
inline constexpr int TogglePolygons = 32815;
inline constexpr int ToggleObjects = 32818;
inline constexpr int ShadeFloorTextures = 32891;
inline constexpr int ShadeZoneBorders = 32892;
inline constexpr int ShadePlatforms = 32893;
inline constexpr int ShadeSpecial = 32895;
inline constexpr int ShadeHeights = 32934;
// Layer n (1..8) visibility: LayerVisible1 + n - 1; the Shift+n keys use
// LayerKey1 + n - 1 for the same.
inline constexpr int LayerVisible1 = 32859;
inline constexpr int LayerKey1 = 32851;
inline constexpr int AllNoLayers = 32867;
// "Set Default Layer" and "Set Selection Layer": None, then 1 to 8.
inline constexpr int DefaultLayer[9] = {32845, 32839, 32840, 32841, 32842, 32843, 32844, 32849, 32850};
inline constexpr int SelectionLayer[9] = {32846, 32797, 32799, 32800, 32801, 32835, 32836, 32847, 32848};

// Commands the view's context menu and double click hand on to others.
inline constexpr int SelectionProperties = 32793;
inline constexpr int SetSelectionLightsources = 32873;
inline constexpr int SetGroupTextures = 32874;
inline constexpr int SetGroupItemProperties = 32943;
inline constexpr int DeleteSelections = 32794;
inline constexpr int MissionInfo = 32812;
inline constexpr int ItemPlacementInfo = 32825;
inline constexpr int EditorSettings = 32792;
// Handled by the main frame.
inline constexpr int SetShapesFile = 32954;

}  // namespace vask::ViewCommand
