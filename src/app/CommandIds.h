#pragma once

// Command numbers shared by menus, toolbar buttons, shortcuts and tests.
// The framework's own commands keep their customary numbers.
namespace vask::cmd {

enum : int {
    // File
    FileNew = 57600,
    FileOpen = 57601,
    FileClose = 57602,
    FileSave = 57603,
    FileSaveAs = 57604,
    FilePrint = 57607,
    FilePrintDirect = 57608,
    FilePrintPreview = 57609,
    FileMru1 = 57616,
    FileMru2 = 57617,
    FileMru3 = 57618,
    FileMru4 = 57619,
    AppExit = 57665,
    AppAbout = 57664,
    ImportBitmap = 32941,

    // Edit
    EditUndo = 57643,
    EditRedo = 57644,
    EditCut = 57635,
    EditCopy = 57634,
    EditPaste = 57637,
    EditDuplicate = 32980,
    MergePoints = 32791,
    OpenEditorSettings = 32792,
    SelectionProperties = 32793,
    DeleteSelection = 32794,
    SetSelectionLightsources = 32873,
    SetGroupTextures = 32874,
    SetGroupItemProperties = 32943,

    // View (frame)
    ViewStandardToolbar = 59392,
    ViewStatusBar = 59393,
    ViewMapToolsBar = 32876,
    ViewVisibilitiesBar = 32877,
    ViewElevationsBar = 32887,
    ViewLayersBar = 32910,
    ViewHeightHelper = 32932,
    ViewDebugWindow = 32936,
    SetShapesFile = 32954,
    ViewHistory = 32961,
    ZoomToFit = 33201,

    // Window
    WindowNew = 57648,

    // Scenario (document)
    AppendLevels = 32955,
    ChooseLevel = 32805,
    AddNewLevel = 32827,
    DeleteCurrentLevel = 32925,
    Lightsources = 32956,
    Media = 32957,
    Terminals = 32958,
    MissionInfo = 32812,
    ItemPlacement = 32825,
    NewAnnotation = 32940,

    // Tools
    ToolSelect = 32779,
    ToolPolygon = 32773,
    ToolObject = 32775,
    ToolPoint = 32774,
    ToolPan = 32776,
    ToolRotate = 32913,
    ToolBend = 32927,
    ToolStairs = 32928,
    ToolEllipse = 32942,

    // View commands of the map
    ZoomIn = 32780,
    ZoomOut = 32781,
    SnapToGrid = 32786,
    DrawGrid = 32788,
    CenterView = 32809,
    GridDouble = 32952,
    GridHalve = 32953,
    NextLevel = 32950,
    PreviousLevel = 32951,
    IndexLabels = 32944,
    ShowPoints = 32810,
    ShowLines = 32816,
    ShowSides = 32817,
    ShowPolygons = 32815,
    ShowObjects = 32818,
    ShadeFloors = 32891,
    ShadeZones = 32892,
    ShadePlatforms = 32893,
    ShadeSpecial = 32895,
    ShadeHeights = 32934,
    Layer1Visible = 32859,  // ... Layer8Visible = 32866
    Layer1Key = 32851,      // ... Layer8Key = 32858: the same from Shift+1 to Shift+8
    AllLayersVisible = 32867,
    FindByIndex = 32824,
    View3D = 32939,

    // Elevation modifiers
    RaiseCeiling = 32880,
    RaiseFloor = 32881,
    RaisePolygon = 32882,
    LowerFloor = 32883,
    LowerCeiling = 32884,
    LowerPolygon = 32885,

    // Utilities
    SelectByTag = 32920,
    SelectByLight = 32921,
    SelectByMedium = 32922,
    SelectByHeight = 32923,
    SelectPolygonSides = 32924,
    SelectOverlappingPoints = 32938,
    DetectBugs = 32935,
    AutoFixBugs = 32937,

    // Playing the scenario in the engine
    TestInEngine = 33101,
    EngineSettings = 33102,
};

// "Set Default Layer" and "Set Selection Layer": None, then 1 to 8.
inline constexpr int DefaultLayer[9] = {32845, 32839, 32840, 32841, 32842, 32843, 32844, 32849, 32850};
inline constexpr int SelectionLayer[9] = {32846, 32797, 32799, 32800, 32801, 32835, 32836, 32847, 32848};

}  // namespace vask::cmd
