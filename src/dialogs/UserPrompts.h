#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace vask {

// Every question the editor puts to the user goes through one Prompts object,
// so that tests can answer them without a modal loop. The default answers
// with real dialogs and message boxes.
class Prompts {
public:
    enum class SaveAnswer { Save, Discard, Cancel };
    enum class RecoveryAnswer { Restore, Discard, Later };

    virtual ~Prompts() = default;
    // A message box with an OK button.
    virtual void Message(QWidget* parent, const QString& text) = 0;
    // The "Are You Sure?" dialog; true for OK.
    virtual bool Confirm(QWidget* parent, const QString& question) = 0;
    // "Save changes to NAME?" before a modified document closes.
    virtual SaveAnswer AskSaveChanges(QWidget* parent, const QString& documentName) = 0;
    // File dialogs; an empty string means cancelled. `filter` uses Qt's
    // "Name (*.ext);;All Files (*)" form. The open dialog starts in `folder`
    // (the platform's choice when empty) and shows `note`, when given, as a
    // line of explanation.
    virtual QString OpenFileName(QWidget* parent, const QString& caption, const QString& filter,
                                 const QString& folder = {}, const QString& note = {}) = 0;
    virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                                 const QString& suggested) = 0;
    // "Select Levels to Load": `selected` comes back with one mark per line
    // whatever the button; the result is true for "Done".
    virtual bool SelectLevels(QWidget* parent, const QStringList& lines, std::vector<bool>& selected) = 0;
    // "Scenario Maps": the chosen line's position, or -1 for Cancel.
    virtual int ChooseLevel(QWidget* parent, const QStringList& lines, int current) = 0;
    // A recovery file left by a run that did not close: `description` says
    // which scenario it belongs to and when it was written.
    virtual RecoveryAnswer AskRecovery(QWidget* parent, const QString& description) = 0;
};

// The installed prompts (the dialog-based ones unless a test installed others).
Prompts& UserPrompts();
// Installs `prompts` (not owned); nullptr restores the dialog-based ones.
void SetUserPrompts(Prompts* prompts);

// The dialog-based implementation.
class DialogPrompts : public Prompts {
public:
    void Message(QWidget* parent, const QString& text) override;
    bool Confirm(QWidget* parent, const QString& question) override;
    SaveAnswer AskSaveChanges(QWidget* parent, const QString& documentName) override;
    QString OpenFileName(QWidget* parent, const QString& caption, const QString& filter,
                         const QString& folder = {}, const QString& note = {}) override;
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                         const QString& suggested) override;
    bool SelectLevels(QWidget* parent, const QStringList& lines, std::vector<bool>& selected) override;
    int ChooseLevel(QWidget* parent, const QStringList& lines, int current) override;
    RecoveryAnswer AskRecovery(QWidget* parent, const QString& description) override;
};

}  // namespace vask
