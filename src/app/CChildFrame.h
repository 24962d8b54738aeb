#pragma once

#include <QMdiSubWindow>

#include "app/CommandTarget.h"

namespace vask {

class CMainFrame;
class CVaskDoc;
class CVaskView;

// One window on a document: a maximised MDI child that holds the map view.
// Commands reach the view through it before they reach the document.
class CChildFrame : public QMdiSubWindow, public CommandTarget {
    Q_OBJECT
public:
    CChildFrame(CMainFrame& frame, CVaskDoc& document);
    ~CChildFrame() override;

    CVaskDoc& Document() const { return document_; }
    CVaskView& View() const { return *view_; }
    void UpdateTitle(int number, int count);

    bool OnCommand(int id) override;
    bool UpdateCommand(int id, CommandState& state) override;

    // "&Editor Settings..." with a view: snap edges from the view, grid and
    // counts from the current level; OK gives both back and repaints.
    void OnEditorSettings();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CMainFrame& frame_;
    CVaskDoc& document_;
    CVaskView* view_;
};

}  // namespace vask
