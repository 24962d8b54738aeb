#include "app/CMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>

#include "Version.h"
#include "app/CChildFrame.h"
#include "app/CVaskDoc.h"
#include "app/CommandIds.h"
#include "app/CommandTable.h"
#include "app/DebugResultsWindow.h"
#include "app/HeightHelperWindow.h"
#include "app/ToolbarIcons.h"
#include "dialogs/EditorSettingsDialog.h"
#include "dialogs/ProgressDialog.h"
#include "dialogs/SettingsStore.h"
#include "dialogs/UserPrompts.h"
#include "textures/TextureCache.h"

namespace vask {

namespace {

constexpr int kSeparator = 0;

struct PaneInfo {
    const char* text;
    int width;
};
// Pane 0 is the stretching message area.
const PaneInfo kPaneInfo[CMainFrame::kPanes] = {
    {"", 0}, {"No Map", 100}, {"x = ", 10}, {"-", 40}, {"y =", 10}, {"-", 40},
};

}  // namespace

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent),
      mdi_(new QMdiArea(this)),
      debug_(new DebugResultsWindow(this)),
      heights_(new HeightHelperWindow(this)) {
    setWindowTitle("vask");
    setObjectName("mainFrame");
    setCentralWidget(mdi_);
    mdi_->setViewMode(QMdiArea::TabbedView);
    mdi_->setTabsClosable(true);
    mdi_->setTabsMovable(true);
    mdi_->setDocumentMode(true);
    setAcceptDrops(true);
    connect(mdi_, &QMdiArea::subWindowActivated, this, &CMainFrame::ActivatedChild);
}

CMainFrame::~CMainFrame() {
    // Children refer to their documents: the windows go first, including
    // closed ones still waiting for their deferred deletion.
    destroying_ = true;
    for (auto* child : findChildren<CChildFrame*>()) delete child;
    documents_.clear();
    TextureCache& textures = TextureCache::Instance();
    textures.chooseFile = nullptr;
    textures.showMessage = nullptr;
    textures.changed = nullptr;
}

bool CMainFrame::Create() {
    CreateActions();
    CreateMenus();
    using namespace cmd;
    CreateToolbar(128, "Standard Toolbar",
                  {FileNew, kSeparator, FileOpen, FileSave, kSeparator, EditCut, EditCopy, EditPaste,
                   kSeparator, FilePrint, AppAbout});
    CreateToolbar(135, "Map Tools",
                  {ToolSelect, ToolRotate, kSeparator, ToolPolygon, ToolEllipse, ToolPoint, ToolStairs,
                   ToolBend, ToolObject, ToolPan, kSeparator, ZoomIn, ZoomOut, kSeparator, SnapToGrid,
                   CenterView, FindByIndex, kSeparator, View3D});
    CreateToolbar(154, "Map Visibilities",
                  {DrawGrid, ShowPolygons, ShowPoints, ShowLines, ShowSides, ShowObjects, kSeparator,
                   ShadeFloors, ShadeZones, ShadePlatforms, ShadeSpecial, ShadeHeights});
    std::vector<int> layers = {AllLayersVisible, kSeparator};
    for (int n = 0; n < 8; ++n) layers.push_back(Layer1Visible + n);
    CreateToolbar(206, "Layer Visibilities", layers);
    CreateToolbar(200, "Elevation Modifiers",
                  {RaiseCeiling, LowerCeiling, kSeparator, RaiseFloor, LowerFloor, kSeparator, RaisePolygon,
                   LowerPolygon});
    CreateStatusBar();
    DockToolbars();
    SetupTextures(false);
    debug_->hide();
    heights_->hide();
    LoadRecentFiles();
    UpdateCommands();
    return true;
}

void CMainFrame::CreateActions() {
    for (const auto& info : CommandTable()) {
        auto* action = new QAction(info.text, this);
        action->setData(info.id);
        action->setStatusTip(info.prompt);
        action->setToolTip(*info.tooltip ? info.tooltip : QString(info.text).remove('&'));
        action->setShortcuts(info.shortcuts);
        action->setCheckable(info.checkable);
        action->setEnabled(false);
        // Check marks follow the state; a click only runs the command.
        connect(action, &QAction::triggered, this, [this, id = info.id] { RunCommand(id); });
        actions_[info.id] = action;
        addAction(action);  // shortcuts work while menus or bars are hidden
    }
    for (int id :
         {cmd::FileNew,      cmd::FileOpen,       cmd::FileSave,     cmd::EditCut,      cmd::EditCopy,
          cmd::EditPaste,    cmd::FilePrint,      cmd::AppAbout,     cmd::ToolSelect,   cmd::ToolRotate,
          cmd::ToolPolygon,  cmd::ToolEllipse,    cmd::ToolPoint,    cmd::ToolStairs,   cmd::ToolBend,
          cmd::ToolObject,   cmd::ToolPan,        cmd::ZoomIn,       cmd::ZoomOut,      cmd::SnapToGrid,
          cmd::CenterView,   cmd::FindByIndex,    cmd::View3D,       cmd::DrawGrid,     cmd::ShowPolygons,
          cmd::ShowPoints,   cmd::ShowLines,      cmd::ShowSides,    cmd::ShowObjects,  cmd::ShadeFloors,
          cmd::ShadeZones,   cmd::ShadePlatforms, cmd::ShadeSpecial, cmd::ShadeHeights, cmd::AllLayersVisible,
          cmd::RaiseCeiling, cmd::LowerCeiling,   cmd::RaiseFloor,   cmd::LowerFloor,   cmd::RaisePolygon,
          cmd::LowerPolygon})
        actions_[id]->setIcon(CommandIcon(id));
    for (int n = 0; n < 8; ++n)
        actions_[cmd::Layer1Visible + n]->setIcon(CommandIcon(cmd::Layer1Visible + n));
}

void CMainFrame::CreateMenus() {
    using namespace cmd;
    auto add = [this](QMenu* menu, std::initializer_list<int> ids) {
        for (int id : ids) {
            if (id == kSeparator)
                menu->addSeparator();
            else
                menu->addAction(actions_.at(id));
        }
    };
    auto* bar = menuBar();
    QMenu* file = bar->addMenu("&File");
    add(file, {FileNew, FileOpen, FileClose, FileSave, FileSaveAs, kSeparator, ImportBitmap, kSeparator,
               FilePrint, FilePrintPreview, kSeparator});
    recentMenu_ = file;
    recentAnchor_ = file->addSeparator();
    add(file, {AppExit});

    QMenu* edit = bar->addMenu("&Edit");
    add(edit, {EditUndo, kSeparator, EditCut, EditCopy, EditPaste, kSeparator, MergePoints,
               SelectionProperties, kSeparator, OpenEditorSettings});

    QMenu* view = bar->addMenu("&View");
    add(view, {ViewStandardToolbar, ViewMapToolsBar, ViewVisibilitiesBar, ViewElevationsBar, ViewLayersBar,
               ViewStatusBar, kSeparator, ViewHeightHelper, ViewDebugWindow, kSeparator, SetShapesFile});

    QMenu* scenario = bar->addMenu("&Scenario");
    add(scenario, {MissionInfo, ItemPlacement, NewAnnotation, kSeparator, Lightsources, Media, Terminals,
                   kSeparator, ChooseLevel, AddNewLevel, DeleteCurrentLevel, AppendLevels});

    QMenu* utilities = bar->addMenu("&Utilities");
    add(utilities, {SelectByTag, SelectByLight, SelectByMedium, SelectByHeight, SelectPolygonSides,
                    SelectOverlappingPoints, kSeparator, DetectBugs, AutoFixBugs});

    QMenu* window = bar->addMenu("&Window");
    add(window, {WindowNew});

    QMenu* help = bar->addMenu("&Help");
    add(help, {AppAbout});

    documentMenus_ = {edit, scenario, utilities, window};
    for (QMenu* menu : {file, edit, view, scenario, utilities, window, help})
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
}

QToolBar* CMainFrame::CreateToolbar(int resource, const QString& title, const std::vector<int>& buttons) {
    auto* bar = new QToolBar(title, this);
    bar->setObjectName(QString("toolbar%1").arg(resource));
    bar->setMovable(true);
    bar->setAllowedAreas(Qt::AllToolBarAreas);
    bar->setIconSize(QSize(16, 16));
    for (int id : buttons) {
        if (id == kSeparator)
            bar->addSeparator();
        else
            bar->addAction(actions_.at(id));
    }
    toolbars_[resource] = bar;
    return bar;
}

void CMainFrame::DockToolbars() {
    // Standard and Map Tools side by side at the top; the three others in a
    // row at the bottom.
    addToolBar(Qt::TopToolBarArea, toolbars_[128]);
    addToolBar(Qt::TopToolBarArea, toolbars_[135]);
    addToolBar(Qt::BottomToolBarArea, toolbars_[154]);
    addToolBar(Qt::BottomToolBarArea, toolbars_[206]);
    addToolBar(Qt::BottomToolBarArea, toolbars_[200]);
}

void CMainFrame::CreateStatusBar() {
    auto* bar = statusBar();
    for (int pane = 1; pane < kPanes; ++pane) {
        auto* label = new QLabel(kPaneInfo[pane].text, bar);
        label->setObjectName(QString("pane%1").arg(pane));
        // Wide enough for the initial text even where the font is large.
        int width =
            std::max(kPaneInfo[pane].width, label->fontMetrics().horizontalAdvance(kPaneInfo[pane].text));
        label->setMinimumWidth(width + 4);
        label->setAlignment(pane == 1 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
        label->setFrameShape(QFrame::NoFrame);
        bar->addPermanentWidget(label);
        panes_[size_t(pane)] = label;
    }
}

QAction* CMainFrame::Action(int id) const {
    auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

QToolBar* CMainFrame::Toolbar(int resource) const {
    auto it = toolbars_.find(resource);
    return it == toolbars_.end() ? nullptr : it->second;
}

QMenu* CMainFrame::Menu(const QString& title) const {
    for (QAction* action : menuBar()->actions())
        if (action->menu() && action->text().remove('&') == title) return action->menu();
    return nullptr;
}

void CMainFrame::RunCommand(int id) {
    UpdateCommands();
    QAction* action = Action(id);
    if (action && !action->isEnabled()) return;
    bool handled = false;
    if (auto* child = ActiveChild()) handled = child->OnCommand(id);
    if (!handled)
        if (auto* doc = ActiveDocument()) handled = doc->OnCommand(id);
    if (!handled) OnCommand(id);
    UpdateCommands();
}

void CMainFrame::RunViewCommand(int id) {
    if (auto* child = ActiveChild()) child->OnCommand(id);
}

void CMainFrame::UpdateCommands() {
    CChildFrame* child = ActiveChild();
    CVaskDoc* doc = ActiveDocument();
    for (auto& [id, action] : actions_) {
        CommandState state;
        bool handled = (child && child->UpdateCommand(id, state)) || (doc && doc->UpdateCommand(id, state)) ||
                       UpdateCommand(id, state);
        action->setEnabled(handled && state.enabled);
        if (action->isCheckable()) action->setChecked(handled && state.checked);
    }
    for (QMenu* menu : documentMenus_) menu->menuAction()->setVisible(doc != nullptr);
}

bool CMainFrame::UpdateCommand(int id, CommandState& state) {
    using namespace cmd;
    auto visible = [&](QWidget* w) {
        state.checked = w->isVisible();
        return true;
    };
    switch (id) {
        case FileNew:
        case FileOpen:
        case AppExit:
        case AppAbout:
        case OpenEditorSettings:
        case SetShapesFile: return true;
        case FileMru1:
        case FileMru2:
        case FileMru3:
        case FileMru4: state.enabled = id - FileMru1 < recent_.size(); return true;
        case ViewStandardToolbar: return visible(toolbars_.at(128));
        case ViewMapToolsBar: return visible(toolbars_.at(135));
        case ViewVisibilitiesBar: return visible(toolbars_.at(154));
        case ViewLayersBar: return visible(toolbars_.at(206));
        case ViewElevationsBar: return visible(toolbars_.at(200));
        case ViewStatusBar: return visible(statusBar());
        case ViewHeightHelper: return visible(heights_);
        case ViewDebugWindow: return visible(debug_);
        case FileClose:
        case FileSave:
        case FileSaveAs:
        case WindowNew: state.enabled = ActiveDocument() != nullptr; return true;
        default: return false;
    }
}

bool CMainFrame::OnCommand(int id) {
    using namespace cmd;
    CVaskDoc* doc = ActiveDocument();
    switch (id) {
        case FileNew: NewDocument(); return true;
        case FileOpen: OnFileOpen(); return true;
        case FileClose:
            if (doc) CloseDocument(*doc);
            return true;
        case FileSave:
            if (doc) SaveDocument(*doc);
            return true;
        case FileSaveAs:
            if (doc) OnSaveAs(*doc);
            return true;
        case FileMru1:
        case FileMru2:
        case FileMru3:
        case FileMru4:
            if (id - FileMru1 < recent_.size()) OpenDocumentFile(recent_[id - FileMru1]);
            return true;
        case AppExit: close(); return true;
        case AppAbout: OnAbout(); return true;
        case OpenEditorSettings: OnEditorSettings(); return true;
        case SetShapesFile: SetupTextures(true); return true;
        case ViewStandardToolbar: ToggleWindow(toolbars_.at(128)); return true;
        case ViewMapToolsBar: ToggleWindow(toolbars_.at(135)); return true;
        case ViewVisibilitiesBar: ToggleWindow(toolbars_.at(154)); return true;
        case ViewLayersBar: ToggleWindow(toolbars_.at(206)); return true;
        case ViewElevationsBar: ToggleWindow(toolbars_.at(200)); return true;
        case ViewStatusBar: ToggleWindow(statusBar()); return true;
        case ViewHeightHelper: ToggleWindow(heights_); return true;
        case ViewDebugWindow: ToggleWindow(debug_); return true;
        case WindowNew:
            if (doc) NewWindow(*doc);
            return true;
        default: return false;
    }
}

void CMainFrame::SetupTextures(bool ask) {
    TextureCache& textures = TextureCache::Instance();
    textures.chooseFile = [](QWidget* parent) {
        return UserPrompts().OpenFileName(parent, "Please specify location of the 'shapes' file",
                                          "Shapes Files (*.shp2);;All Files (*)");
    };
    textures.showMessage = [](QWidget* parent, const QString& text) { UserPrompts().Message(parent, text); };
    textures.changed = [this] {
        for (auto& doc : documents_) doc->UpdateAllViews();
    };
    textures.SetupTextures(ask, this);
}

void CMainFrame::ToggleWindow(QWidget* window) {
    window->setVisible(!window->isVisible());
}

QString CMainFrame::AboutText() {
    return QString("vask\nVersion %1").arg(VASK_VERSION);
}

void CMainFrame::OnAbout() {
    QMessageBox::about(this, "About vask", AboutText());
}

void CMainFrame::OnEditorSettings() {
    // Without a view there is no level to show: only the settings apply.
    EditorSettingsDialog dialog(this);
    dialog.SetLevel(nullptr);
    dialog.SetSnapEdges(true, true);
    if (dialog.exec() != QDialog::Accepted) return;
    for (auto& doc : documents_) doc->UpdateAllViews();
}

// ----- Status bar

QString CMainFrame::PaneText(int pane) const {
    if (pane == 0) return statusBar()->currentMessage();
    if (pane < 1 || pane >= kPanes) return {};
    return panes_[size_t(pane)]->text();
}

void CMainFrame::SetPaneText(int pane, const QString& text) {
    if (pane == 0) {
        statusBar()->showMessage(text);
        return;
    }
    if (pane < 1 || pane >= kPanes) return;
    panes_[size_t(pane)]->setText(text);
    panes_[size_t(pane)]->repaint();
}

void CMainFrame::SetPaneNumber(int pane, int value) {
    SetPaneText(pane, QString::asprintf("%d", value));
}

void CMainFrame::SetCursorPanesUnknown() {
    SetPaneText(3, "xxx");
    SetPaneText(5, "yyy");
}

ReportSink& CMainFrame::Reports() {
    return *debug_;
}

std::unique_ptr<ProgressDialog> CMainFrame::OpenProgress() {
    auto progress = std::make_unique<ProgressDialog>(this);
    progress->show();
    progress->raise();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return progress;
}

// ----- Closing, dropping

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (!CloseAllDocuments()) {
        event->ignore();
        return;
    }
    debug_->hide();
    heights_->hide();
    event->accept();
}

QStringList CMainFrame::DroppedScenarios(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        QString path = url.toLocalFile();
        if (path.endsWith(".sce2", Qt::CaseInsensitive) && QFileInfo(path).isFile()) paths << path;
    }
    return paths;
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedScenarios(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    QStringList paths = DroppedScenarios(event->mimeData());
    if (paths.isEmpty()) return;
    event->acceptProposedAction();
    activateWindow();
    for (const QString& path : paths) OpenDocumentFile(path);
}

}  // namespace vask
