#pragma once

#include <QMainWindow>
#include <QStringList>
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "app/Commands.h"
#include "app/DocumentHost.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMimeData;
class QToolBar;

namespace vask {

class Autosaver;
class CChildFrame;
class CVaskDoc;
class DebugResultsWindow;
class HeightHelperWindow;
class HistoryDock;

// The editor's main window: menus, the five toolbars, the status bar, the
// Height Helper and Debug Results windows, and the documents with their
// child windows (New, Open, Save, Save As, Close, the recent-file list).
class CMainFrame : public QMainWindow, public DocumentHost {
    Q_OBJECT
public:
    static constexpr int kRecentFiles = 4;
    static constexpr int kPanes = 6;  // pane 0 is the message area

    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Window creation: toolbars, status bar, docking, tool windows.
    bool Create();
    // Shows the window with the size, place, maximised state, toolbars and
    // docks it had when it last closed; maximised the first time.
    void ShowAsLastTime();
    void SaveWindowState() const;

    // Commands
    QAction* Action(int id) const;
    // Runs a command the way a menu click does: only while it is enabled.
    void RunCommand(int id);
    // The current document, window and view the commands work on.
    CommandContext Context() const;
    // The map's context menu, built from the registry.
    void ShowContextMenu(QPoint globalPos);
    QToolBar* Toolbar(int resource) const;
    QMenu* Menu(const QString& title) const;

    // Documents
    CVaskDoc* NewDocument();
    // Opens `path`, or activates it when it is open already. A file that
    // cannot be read is reported and leaves every open document as it was.
    CVaskDoc* OpenDocumentFile(const QString& path);
    bool SaveDocument(CVaskDoc& document);
    bool SaveDocumentAs(CVaskDoc& document, const QString& path);
    // Asks about unsaved changes; false when the user cancels.
    bool CloseDocument(CVaskDoc& document);
    // Asks about every modified document first, then closes them all; false,
    // with every document still open, when the user cancels any question.
    bool CloseAllDocuments();
    // Offers each recovery file a run that did not close left behind:
    // Restore opens it as a modified document, Discard removes it, Later
    // keeps it for the next start.
    void OfferRecovery();
    Autosaver& Autosave() const { return *autosave_; }
    // The document of the current window (the current tab), kept by the
    // frame itself: menus, dialogs and other windows taking the focus do
    // not change it.
    CVaskDoc* ActiveDocument() const;
    CChildFrame* ActiveChild() const;
    std::vector<CVaskDoc*> Documents() const;
    std::vector<CChildFrame*> ChildrenOf(const CVaskDoc& document) const;
    CChildFrame* NewWindow(CVaskDoc& document);
    // Asked by a child that is about to close.
    bool CanCloseChild(CChildFrame& child);
    // Told by a child as it is destroyed (its view already gone).
    void ChildDestroyed(CChildFrame* child);

    QStringList RecentFiles() const { return recent_; }
    void OpenRecentFile(int n);

    // Command handlers of the frame.
    void OnFileOpen();
    void OnSaveAs(CVaskDoc& document);
    void OnEditorSettings();
    // Every action takes its shortcuts as the settings store them now.
    void ApplyShortcuts();
    // Reads the stored shapes file into the texture cache, asking nothing;
    // `ask` offers the file dialog instead ("Set S&hapes File...").
    void SetupTextures(bool ask);
    // Once the window shows at start-up: without textures, the shapes file
    // question the first time, later a hint in the status bar.
    void AskForShapesFileOnce();
    void OnAbout();
    static void ToggleWindow(QWidget* window);
    // Every map view draws anew (textures or settings changed, not the levels).
    void RepaintViews();

    // Status bar
    QString PaneText(int pane) const;
    void SetPaneText(int pane, const QString& text) override;
    void SetPaneNumber(int pane, int value);
    // What any other kind of status notification shows.
    void SetCursorPanesUnknown();

    DebugResultsWindow& DebugResults() const { return *debug_; }
    HeightHelperWindow& HeightHelper() const { return *heights_; }
    HistoryDock& History() const { return *history_; }

    static QString AboutText();

    // DocumentHost
    QWidget* DialogParent() override { return this; }
    ReportSink& Reports() override;
    void ReportsFrom(QObject* document, int level, const QString& heading) override;
    std::unique_ptr<ProgressDialog> OpenProgress() override;
    void RunViewCommand(int id) override;

public slots:
    void UpdateCommands();
    void UpdateTitle();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolbars();
    void CreateStatusBar();
    void DockToolbars();
    CChildFrame* CreateChild(CVaskDoc& document);
    void AddDocument(std::unique_ptr<CVaskDoc> document);
    void ForgetDocument(CVaskDoc* document);
    // Closes the document's windows without asking.
    void DiscardDocument(CVaskDoc& document);
    void RetitleChildren(const CVaskDoc& document);
    void ActivatedChild(QMdiSubWindow* window);
    void MakeCurrent(CChildFrame* child);
    // The window that becomes current when `child` goes.
    CChildFrame* Neighbour(CChildFrame* child) const;
    void ConnectDocument(CVaskDoc& document);
    // A view of the document is mid-gesture (or a mouse button is down).
    bool DocumentBusy(const CVaskDoc& document) const;

    void LoadRecentFiles();
    void StoreRecentFiles() const;
    void AddRecentFile(const QString& path);
    void RemoveRecentFile(const QString& path);
    void RebuildRecentMenu();
    static QStringList DroppedScenarios(const QMimeData* data);

    QMdiArea* mdi_;
    std::map<int, QAction*> actions_;
    std::map<int, QToolBar*> toolbars_;
    std::vector<QMenu*> documentMenus_;
    std::array<QLabel*, kPanes> panes_{};
    DebugResultsWindow* debug_;
    HeightHelperWindow* heights_;
    HistoryDock* history_;
    std::vector<std::unique_ptr<CVaskDoc>> documents_;
    std::unique_ptr<Autosaver> autosave_;
    QStringList recent_;
    int untitledCount_ = 0;
    CChildFrame* current_ = nullptr;
    CChildFrame* dying_ = nullptr;
    bool destroying_ = false;
};

}  // namespace vask
