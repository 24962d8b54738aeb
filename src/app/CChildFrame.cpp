/*
 * Binds one map view to one document in an MDI child window and hands what the view cannot do
 * itself (messages, menus, properties, dialogs) to the main frame through callbacks set in the
 * constructor. Document signals go straight to the view. Closing first asks the frame for consent;
 * destruction then removes the view and reports to the frame, which may release the document
 * during that call.
 */
#include "app/CChildFrame.h"

#include <QAction>
#include <QCloseEvent>

#include "app/CMainFrame.h"
#include "app/CVaskDoc.h"
#include "app/CommandIds.h"
#include "app/Shortcuts.h"
#include "dialogs/EditorSettingsDialog.h"
#include "dialogs/GeneratorDialogs.h"
#include "dialogs/UserPrompts.h"
#include "model/Level.h"
#include "view/CVaskView.h"

namespace vask {

CChildFrame::CChildFrame(CMainFrame& frame, CVaskDoc& document)
    : frame_(frame), document_(document), view_(new CVaskView(&document)) {
    // An accepted close leads to deferred deletion, so the frame learns that the window has gone
    // from the destructor, not from closeEvent.
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view_);
    view_->showMessage = [this](const QString& text) { UserPrompts().Message(&frame_, text); };
    view_->openContextMenu = [this](QPoint globalPos) { frame_.ShowContextMenu(globalPos); };
    view_->openProperties = [this] { frame_.RunCommand(cmd::SelectionProperties); };
    view_->stateChanged = [this] { frame_.UpdateCommands(); };
    view_->askShape = [this](ShapeSettings& s) {
        ShapePropertiesDialog dialog(s, &frame_);
        return dialog.exec() == QDialog::Accepted;
    };
    view_->askStairs = [this](StairSettings& s) {
        AutoPolymakerDialog dialog(s, &frame_);
        return dialog.exec() == QDialog::Accepted;
    };
    connect(&document_, &CVaskDoc::Changed, view_, &CVaskView::OnDocumentChange);
    connect(&document_, &CVaskDoc::StoreViewStates, view_, &CVaskView::StoreViewState);
}

CChildFrame::~CChildFrame() {
    // The view goes before the frame may release the document it shows.
    setWidget(nullptr);
    delete view_;
    frame_.ChildDestroyed(this);
}

// The second of two windows on "Town" reads "Town:2"; a lone window has no number. Qt replaces
// "[*]" with the modified mark.
void CChildFrame::UpdateTitle(int number, int count) {
    QString title = document_.Title();
    if (count > 1) title += QString(":%1").arg(number);
    setWindowTitle(title + "[*]");
    setWindowModified(document_.IsModified());
}

void CChildFrame::OnEditorSettings() {
    // The dialog shows the grid the view uses now.
    view_->StoreViewState();
    const Level* level = document_.CurrentLevel();
    EditorSettingsDialog dialog(&frame_);
    dialog.SetSnapEdges(view_->SnapLeftEdge(), view_->SnapTopEdge());
    dialog.SetLevel(level);
    if (RunEditorSettings(frame_, dialog) != QDialog::Accepted) return;
    view_->SetSnapEdges(dialog.SnapLeft(), dialog.SnapTop());
    // Without a current level there is no grid to give back, so only the snap edges apply.
    if (level) view_->SetGridSpacing(uint32_t(dialog.GridSize()));
    view_->repaint();
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    if (!frame_.CanCloseChild(*this)) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

}  // namespace vask
