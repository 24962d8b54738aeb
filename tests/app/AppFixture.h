#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/ScriptedPrompts.h"
#include "dialogs/TestEnvironment.h"

namespace vask {
class CMainFrame;
class CVaskApp;
class Scenario;
}  // namespace vask

namespace vask::test {

// What every main-window test needs: settings in a temporary folder, the
// prompts answered from a script, default editor settings and a folder for
// the files the test makes.
class AppFixture {
public:
    // With `shapes` a small shapes file of our own is stored as the
    // settings' "shapes", so start-up finds textures and asks nothing.
    explicit AppFixture(bool shapes = true);
    ~AppFixture();

    // Starts the editor as the command line would.
    bool Start(const QStringList& arguments = {});
    CMainFrame& Frame() const;
    // Opens `menu` from the menu bar as a user does and clicks the line of
    // command `id`. False (with the reason in `why`) when the menu does not
    // show the command enabled.
    bool ClickMenu(const QString& menu, int id, QString* why = nullptr) const;
    // The focus goes to the Height Helper and comes back to the frame.
    void MoveFocusAwayAndBack() const;
    CVaskApp& App() const { return *app_; }

    // A scenario file with one level per name; level i has i + 1
    // lightsources so the levels differ.
    QString MakeScenario(const QString& fileName, const QStringList& names) const;
    QString TempPath(const QString& fileName) const;

    // One JSON dump per level of what a file keeps: plain point records
    // store no flags or heights and need no point index table, level
    // numbers are written in order and terminal text positions are laid
    // out by each save.
    static std::vector<std::string> StoredRecords(const Scenario& scenario);

    // The corpus folder, empty when it is not there.
    static QString CorpusDir();

    TemporarySettings settings;
    ScriptedPrompts prompts;

private:
    QTemporaryDir files_;
    std::unique_ptr<CVaskApp> app_;
};

}  // namespace vask::test
