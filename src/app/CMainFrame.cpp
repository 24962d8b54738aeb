/*
 * Builds the main window around a registry of commands and keeps its menus, toolbars, context menu
 * and status bar in step with the current document. Each registry entry becomes one QAction, which
 * the bars and menus share by id. A click or shortcut goes through RunCommand, which refreshes the
 * states, ends any gesture in the view, runs the command on a fresh Context and refreshes again.
 * Create must run before the window is shown, because the saved layout is applied to bars and
 * docks that already exist. Closing the window closes the documents first and stores the layout
 * only when that succeeds.
 */
#include "app/CMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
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
#include "app/Autosave.h"
#include "app/CChildFrame.h"
#include "app/CVaskDoc.h"
#include "app/CommandIds.h"
#include "app/CommandLayout.h"
#include "app/DebugResultsWindow.h"
#include "app/HeightHelperWindow.h"
#include "app/HistoryDock.h"
#include "app/ReportNavigation.h"
#include "app/SelectionClipboard.h"
#include "app/Shortcuts.h"
#include "app/ToolbarIcons.h"
#include "dialogs/EditorSettingsDialog.h"
#include "dialogs/ProgressDialog.h"
#include "dialogs/SettingsStore.h"
#include "dialogs/UserPrompts.h"
#include "textures/TextureCache.h"
#include "view/CVaskView.h"

namespace vask {

namespace {

struct PaneInfo {
    // The text a pane shows before anything is written to it, and its least width in pixels.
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
      heights_(new HeightHelperWindow(this)),
      history_(new HistoryDock(this)),
      autosave_(std::make_unique<Autosaver>()) {
    setWindowTitle("vask");
    // saveState and restoreState need object names, here and on the toolbars, to match stored
    // entries to widgets.
    setObjectName("mainFrame");
    setCentralWidget(mdi_);
    mdi_->setViewMode(QMdiArea::TabbedView);
    mdi_->setTabsClosable(true);
    mdi_->setTabsMovable(true);
    mdi_->setDocumentMode(true);
    setAcceptDrops(true);
    connect(mdi_, &QMdiArea::subWindowActivated, this, &CMainFrame::ActivatedChild);
    // The autosaver asks this before writing, so a document is not stored halfway through a
    // gesture in one of its views.
    autosave_->isBusy = [this](const CVaskDoc& doc) { return DocumentBusy(doc); };
    connect(autosave_.get(), &Autosaver::Failed, this, [this](const QString& text) { SetPaneText(0, text); });
    ConnectReportNavigation(*this, *debug_);
}

CMainFrame::~CMainFrame() {
    // Children refer to their documents: the windows go first, including
    // closed ones still waiting for their deferred deletion.
    destroying_ = true;
    // Each child's destructor calls ChildDestroyed, which returns at once because destroying_ is
    // set. No document is released until the list is cleared below, when no view refers to it.
    for (auto* child : findChildren<CChildFrame*>()) delete child;
    documents_.clear();
    TextureCache& textures = TextureCache::Instance();
    // The texture cache is a shared instance that outlives this frame, and its changed callback
    // captures the frame. Left in place, it would call into a destroyed window.
    textures.chooseFile = nullptr;
    textures.showMessage = nullptr;
    textures.changed = nullptr;
}

// The order matters: menus and toolbars look their actions up with at(), which throws when
// CreateActions has not run, and DockToolbars does the same with the bars. The recent-file list
// relabels existing actions, so it also comes later.
bool CMainFrame::Create() {
    CreateActions();
    CreateMenus();
    CreateToolbars();
    CreateStatusBar();
    DockToolbars();
    addDockWidget(Qt::RightDockWidgetArea, history_);
    history_->hide();
    SetupTextures(false);
    debug_->hide();
    heights_->hide();
    LoadRecentFiles();
    // Paste follows what any program puts on the clipboard.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        // What was remembered of the old clipboard is dropped before the states are worked out
        // again.
        ForgetClipboardContents();
        UpdateCommands();
    });
    UpdateCommands();
    return true;
}

void CMainFrame::CreateActions() {
    auto shortcuts = EffectiveShortcuts();
    for (const Command& info : CommandRegistry::Instance().All()) {
        auto* action = new QAction(info.text, this);
        action->setData(info.id);
        action->setStatusTip(info.prompt);
        // An empty tooltip falls back to the menu text without its mnemonic mark, so "&Undo" gives
        // "Undo".
        action->setToolTip(*info.tooltip ? info.tooltip : QString(info.text).remove('&'));
        action->setShortcuts(shortcuts[info.id]);
        action->setCheckable(info.checkable);
        // Actions start disabled; the UpdateCommands call at the end of Create gives them their
        // first real state.
        action->setEnabled(false);
        if (info.icon) action->setIcon(CommandIcon(info.id));
        // Check marks follow the state; a click only runs the command.
        connect(action, &QAction::triggered, this, [this, id = info.id] { RunCommand(id); });
        actions_[info.id] = action;
        addAction(action);  // shortcuts work while menus or bars are hidden
    }
}

// The registry is walked once for each menu, so commands appear in registry order within the menu
// whose title they name. The title must match exactly, mnemonic mark included.
void CMainFrame::CreateMenus() {
    auto* bar = menuBar();
    for (const MenuBarEntry& entry : MenuBarLayout()) {
        QMenu* menu = bar->addMenu(entry.title);
        for (const Command& c : CommandRegistry::Instance().All()) {
            if (!c.menu || QString(c.menu) != entry.title) continue;
            // A separator asked for by the first command in a menu is dropped, so no menu opens
            // with a line.
            if (c.separatorBefore && !menu->isEmpty()) menu->addSeparator();
            menu->addAction(actions_.at(c.id));
        }
        // UpdateCommands hides these menus while there is no current document.
        if (entry.needsDocument) documentMenus_.push_back(menu);
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
    }
}

void CMainFrame::CreateToolbars() {
    for (const ToolbarLayout& layout : ToolbarLayouts()) {
        auto* bar = new QToolBar(layout.title, this);
        bar->setObjectName(QString("toolbar%1").arg(layout.resource));
        bar->setMovable(true);
        bar->setAllowedAreas(Qt::AllToolBarAreas);
        bar->setIconSize(QSize(16, 16));
        for (int id : layout.buttons) {
            // An id of 0 stands for a separator in the layout.
            if (id == 0)
                bar->addSeparator();
            else
                bar->addAction(actions_.at(id));
        }
        toolbars_[layout.resource] = bar;
    }
}

void CMainFrame::DockToolbars() {
    // In layout order on their sides: Standard and Map Tools side by side at
    // the top, the three others in a row at the bottom.
    for (const ToolbarLayout& layout : ToolbarLayouts())
        addToolBar(layout.area, toolbars_.at(layout.resource));
}

// Pane 0 is the status bar's own message area and gets no label, so panes_[0] stays null and the
// loop starts at 1. PaneText and SetPaneText treat pane 0 separately for this reason.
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

// Titles are compared without mnemonic marks: a menu shown as "&File" is found as "File". The
// result is null when no menu matches.
QMenu* CMainFrame::Menu(const QString& title) const {
    for (QAction* action : menuBar()->actions())
        if (action->menu() && action->text().remove('&') == title) return action->menu();
    return nullptr;
}

// Commands act on the frame through a non-const reference, hence the cast. Without an active
// child, the document and view are null too, so commands have to allow for that.
CommandContext CMainFrame::Context() const {
    CommandContext c{const_cast<CMainFrame&>(*this)};
    c.child = ActiveChild();
    c.document = c.child ? &c.child->Document() : nullptr;
    c.view = c.child ? &c.child->View() : nullptr;
    return c;
}

void CMainFrame::RunCommand(int id) {
    // A shortcut can arrive when no menu has just refreshed the states, so the enabled test below
    // would otherwise use an old answer.
    UpdateCommands();
    const Command* command = CommandRegistry::Instance().Find(id);
    QAction* action = Action(id);
    if (!command || !action || !action->isEnabled()) return;
    // A gesture in progress ends before any command runs.
    if (CVaskView* view = Context().view) view->BringToRest();
    // The context is built anew here, after the gesture has ended, and asked for once more
    // afterwards, because a command such as Close can remove the view it started with.
    command->run(Context());
    // The map takes the keys again once a command or its dialog is done, so
    // the keypad and the one-letter keys work without a click.
    if (CVaskView* view = Context().view; view && !QApplication::activeModalWidget()) view->setFocus();
    UpdateCommands();
}

void CMainFrame::RunViewCommand(int id) {
    RunCommand(id);
}

// All states are worked out from one context, so they agree with each other. Every registered
// command must have its action by now, since at() throws for an unknown id.
void CMainFrame::UpdateCommands() {
    const CommandContext context = Context();
    for (const Command& c : CommandRegistry::Instance().All()) {
        QAction* action = actions_.at(c.id);
        const CommandState state = CommandRegistry::StateOf(c, context);
        action->setEnabled(state.enabled);
        // setChecked does not emit triggered, so bringing a check mark up to date does not run the
        // command.
        if (action->isCheckable()) action->setChecked(state.checked);
        if (c.label) action->setText(c.label(context));
    }
    for (QMenu* menu : documentMenus_) menu->menuAction()->setVisible(context.document != nullptr);
}

void CMainFrame::ShowContextMenu(QPoint globalPos) {
    UpdateCommands();
    QMenu menu(this);
    // The context menu names some commands its own way; each line mirrors
    // its command's state and runs it.
    std::function<void(QMenu*, const std::vector<ContextMenuItem>&)> fill =
        [&](QMenu* into, const std::vector<ContextMenuItem>& items) {
            for (const ContextMenuItem& item : items) {
                if (!item.submenu.empty()) {
                    // A submenu is filled by the same function, so the layout can nest to any
                    // depth.
                    fill(into->addMenu(item.text), item.submenu);
                } else if (item.id == 0) {
                    into->addSeparator();
                } else {
                    QAction* source = actions_.at(item.id);
                    QAction* line = into->addAction(item.text);
                    line->setEnabled(source->isEnabled());
                    line->setCheckable(source->isCheckable());
                    line->setChecked(source->isChecked());
                    line->setStatusTip(source->statusTip());
                    // The id is copied into the lambda because the click comes during exec, after
                    // the loop variable has gone.
                    connect(line, &QAction::triggered, this, [this, id = item.id] { RunCommand(id); });
                }
            }
        };
    fill(&menu, ContextMenuLayout());
    // exec returns only when the menu has closed, which is why the menu can live on the stack.
    menu.exec(globalPos);
}

void CMainFrame::OpenRecentFile(int n) {
    // An index outside the list is ignored, for instance the placeholder line of an empty list.
    if (n >= 0 && n < recent_.size()) OpenDocumentFile(recent_[n]);
}

void CMainFrame::SetupTextures(bool ask) {
    TextureCache& textures = TextureCache::Instance();
    // The callbacks are set before the file is read or asked for, so the cache can already reach
    // the user and the views while it does so.
    textures.chooseFile = [](QWidget* parent, const QString& note, const QString& folder) {
        return UserPrompts().OpenFileName(parent, "Please specify location of the 'shapes' file",
                                          "Shapes Files (*.shp2);;All Files (*)", folder, note);
    };
    textures.showMessage = [](QWidget* parent, const QString& text) { UserPrompts().Message(parent, text); };
    textures.changed = [this] { RepaintViews(); };
    if (ask)
        textures.AskForFile(this);
    else
        textures.LoadStoredFile();
}

void CMainFrame::AskForShapesFileOnce() {
    TextureCache& textures = TextureCache::Instance();
    // The hint is left out when the question was just put or when real textures are loaded.
    if (textures.AskAtStartUp(this) || textures.HasTrueTextures()) return;
    // Asked before: a hint that does not stand in the way.
    const QString problem = textures.StoredProblem();
    statusBar()->showMessage((problem.isEmpty()
                                  ? QString("No shapes file: plain patterns stand in for the textures.")
                                  : problem + " Plain patterns stand in for the textures.") +
                             " View > Set Shapes File chooses one.");
}

void CMainFrame::RepaintViews() {
    // update only schedules painting, so several calls in a row cost one redraw for each view.
    for (auto* child : findChildren<CChildFrame*>()) child->View().update();
}

void CMainFrame::ToggleWindow(QWidget* window) {
    window->setVisible(!window->isVisible());
}

QString CMainFrame::AboutText() {
    return QString("vask\nVersion %1").arg(VASK_VERSION);
}

void CMainFrame::OnAbout() {
    QMessageBox box(this);
    box.setWindowTitle("About vask");
    box.setText(AboutText());
    box.setIconPixmap(windowIcon().pixmap(48, 48));
    box.setStandardButtons(QMessageBox::Ok);
    // A message box is only as wide as its text, which left window managers
    // room for just part of the title.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // The width is the title's plus 160 pixels: a title of 70 pixels gives 230. An empty
        // spacer in an extra row across all columns then forces the box to at least that width.
        const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 160;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(),
                      0, 1, grid->columnCount());
    }
    box.exec();
}

void CMainFrame::OnEditorSettings() {
    // Without a view there is no level to show: only the settings apply.
    EditorSettingsDialog dialog(this);
    dialog.SetLevel(nullptr);
    dialog.SetSnapEdges(true, true);
    if (RunEditorSettings(*this, dialog) != QDialog::Accepted) return;
    RepaintViews();
}

void CMainFrame::ApplyShortcuts() {
    // setShortcuts replaces the whole list, so keys that were taken from a command stop working at
    // once. Ids without an action are skipped.
    for (const auto& [id, keys] : EffectiveShortcuts())
        if (QAction* action = Action(id)) action->setShortcuts(keys);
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
    // repaint draws immediately instead of waiting for the event loop, so the pane is current even
    // during long work.
    panes_[size_t(pane)]->repaint();
}

void CMainFrame::SetPaneNumber(int pane, int value) {
    SetPaneText(pane, QString::asprintf("%d", value));
}

// Only panes 3 and 5 hold the coordinates; panes 2 and 4 are their fixed captions.
void CMainFrame::SetCursorPanesUnknown() {
    SetPaneText(3, "xxx");
    SetPaneText(5, "yyy");
}

ReportSink& CMainFrame::Reports() {
    return *debug_;
}

void CMainFrame::ReportsFrom(QObject* document, int level, const QString& heading) {
    // The host's marker for all levels is translated into the results window's own; any other
    // level number passes through unchanged.
    debug_->SetSource(document, level == kEachLevel ? DebugResultsWindow::kLevelsInTurn : level, heading);
}

std::unique_ptr<ProgressDialog> CMainFrame::OpenProgress() {
    auto progress = std::make_unique<ProgressDialog>(this);
    progress->show();
    progress->raise();
    // The dialog gets a chance to paint before the caller starts its work. User input is held back
    // so that a click cannot start another command in the meantime. The caller owns the dialog,
    // and it closes when the pointer is released.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return progress;
}

// ----- Closing, dropping

void CMainFrame::closeEvent(QCloseEvent* event) {
    // A Cancel or a failed save keeps the window open, with nothing stored or hidden yet.
    if (!CloseAllDocuments()) {
        event->ignore();
        return;
    }
    // The layout is stored before the tool windows are hidden, so hiding them does not affect what
    // is saved.
    SaveWindowState();
    debug_->hide();
    heights_->hide();
    event->accept();
}

// ----- Window state

namespace {
const char* const kGeometryKey = "Main Window/Geometry";
const char* const kStateKey = "Main Window/State";
}  // namespace

void CMainFrame::ShowAsLastTime() {
    QSettings store(kSettingsOrganisation, kSettingsApplication);
    const QByteArray geometry = store.value(kGeometryKey).toByteArray();
    // The first start and unusable stored geometry are handled alike: the window is maximised and
    // the stored toolbar state is left unread.
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        showMaximized();
        return;
    }
    restoreState(store.value(kStateKey).toByteArray());
    show();
}

void CMainFrame::SaveWindowState() const {
    QSettings store(kSettingsOrganisation, kSettingsApplication);
    store.setValue(kGeometryKey, saveGeometry());
    store.setValue(kStateKey, saveState());
}

// Keeps only local paths that name an existing file ending in .sce2, in either case. "Town.SCE2"
// passes; a web address or a folder called "old.sce2" does not.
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
    // One usable file is enough to accept a mixed drag; dropEvent filters again and passes over
    // the rest.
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
