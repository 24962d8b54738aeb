/*
 * Takes a finding from the results window back to the map. The signal handlers pass the request to
 * the frame, which looks up the document, its window and the level in turn, then replaces the
 * selection through the document's Apply and centres the view.
 */
#include "app/ReportNavigation.h"

#include <QMdiArea>

#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CVaskDoc.h"
#include "app/CommandIds.h"
#include "app/DebugResultsWindow.h"
#include "document/Transaction.h"
#include "editing/Edit.h"
#include "editing/Selection.h"
#include "view/CVaskView.h"

namespace vask {

namespace {

void SelectOnly(Edit& edit, const ReportTarget& target) {
    DeselectAll(edit);
    for (MapElement* e : TargetElements(edit.level(), target)) SelectWithVertices(edit, *e);
}

}  // namespace

void ShowReportedElement(CMainFrame& frame, QObject* document, int level, const ReportTarget& target) {
    CVaskDoc* doc = nullptr;
    // The pointer is only compared with the open documents and not dereferenced, because the
    // document may have been closed since the report was made.
    for (CVaskDoc* d : frame.Documents())
        if (d == document) doc = d;
    if (!doc || level < 0 || level >= doc->LevelCount()) return;
    const auto children = frame.ChildrenOf(*doc);
    if (children.empty()) return;
    // Prefers the active window if it shows this document, otherwise takes the document's first
    // one.
    CChildFrame* child =
        frame.ActiveDocument() == doc && frame.ActiveChild() ? frame.ActiveChild() : children.front();
    if (auto* area = frame.findChild<QMdiArea*>()) area->setActiveSubWindow(child);
    if (doc->CurrentLevelIndex() != level) doc->SetCurrentLevelIndex(level);
    const Level* current = doc->CurrentLevel();
    // Checked before Apply, so a missing target leaves the present selection as it was.
    if (!current || TargetElements(*current, target).empty()) {
        frame.SetPaneText(
            0,
            QString("%1 is not in this level any more").arg(QString::fromStdString(DescribeTarget(target))));
        return;
    }
    EditOptions options;
    options.recorded = false;  // selecting is no undo step
    doc->Apply(
        "Select", [&](Edit& edit) { SelectOnly(edit, target); }, options);
    child->View().CenterView();
    child->View().setFocus();
}

void ConnectReportNavigation(CMainFrame& frame, DebugResultsWindow& results) {
    QObject::connect(&results, &DebugResultsWindow::ElementRequested, &frame,
                     [&frame](QObject* document, int level, ReportTarget target) {
                         ShowReportedElement(frame, document, level, target);
                     });
    QObject::connect(&results, &DebugResultsWindow::AutoFixRequested, &frame,
                     [&frame] { frame.RunCommand(cmd::AutoFixBugs); });
}

}  // namespace vask
