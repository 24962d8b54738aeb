#pragma once

#include <QMdiSubWindow>

namespace vask {

class CMainFrame;
class CVaskDoc;
class CVaskView;

// One window on a document: a maximised MDI child that holds the map view.
class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    CChildFrame(CMainFrame& frame, CVaskDoc& document);
    ~CChildFrame() override;

    CVaskDoc& Document() const { return document_; }
    CVaskView& View() const { return *view_; }
    void UpdateTitle(int number, int count);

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
