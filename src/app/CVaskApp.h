#pragma once

#include <QStringList>
#include <memory>

namespace vask {

class CMainFrame;

// Starts the editor: names the settings store, loads the preferences,
// creates the main frame, opens the file named on the command line (or a
// new scenario) and shows the frame maximised.
class CVaskApp {
public:
    CVaskApp();
    ~CVaskApp();

    // `arguments` as QCoreApplication::arguments() gives them. False when
    // start-up fails (the frame could not be made or the named file could
    // not be opened); the application then exits.
    bool InitInstance(const QStringList& arguments);
    CMainFrame* MainFrame() const { return frame_.get(); }

private:
    std::unique_ptr<CMainFrame> frame_;
};

}  // namespace vask
