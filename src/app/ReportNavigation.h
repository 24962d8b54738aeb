// From the Debug Results window to the map: a double-clicked finding selects
// its element on its level and brings it into view; the window's Auto-fix
// runs the repair command on the current document.
#pragma once

#include "checker/ReportTarget.h"

class QObject;

namespace vask {

class CMainFrame;
class DebugResultsWindow;

// Makes `level` of `document` current in one of its windows, selects what the
// target names (no undo step) and centres the view on it. Does nothing when
// the document is no longer open; a target the level no longer has shows a
// note in the status bar.
void ShowReportedElement(CMainFrame& frame, QObject* document, int level, const ReportTarget& target);

// Connects the window's requests to the frame.
void ConnectReportNavigation(CMainFrame& frame, DebugResultsWindow& results);

}  // namespace vask
