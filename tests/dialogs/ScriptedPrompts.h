#pragma once

#include <QStringList>
#include <QWidget>
#include <deque>
#include <vector>

#include "dialogs/UserPrompts.h"

namespace vask::test {

// Answers the editor's questions from a script and records what was asked,
// so tests never sit in a modal loop. Installs itself for its lifetime.
class ScriptedPrompts : public Prompts {
public:
    ScriptedPrompts() { SetUserPrompts(this); }
    ~ScriptedPrompts() override { SetUserPrompts(nullptr); }

    QStringList messages;
    QStringList confirmations;
    QStringList saveQuestions;
    QStringList levelLinesShown;  // lines of the last level selection or choice
    int choiceCurrent = -2;       // the current index handed to the last choice
    struct FileQuestion {
        QString caption, filter, folder, note;
        bool overShownWindow;  // its parent window was on the screen
    };
    QList<FileQuestion> fileQuestions;  // every open-file dialog, in order

    std::deque<bool> confirmAnswers;
    std::deque<SaveAnswer> saveAnswers;
    std::deque<QString> openNames;
    std::deque<QString> saveNames;
    std::deque<int> levelChoices;
    QStringList recoveryQuestions;
    std::deque<RecoveryAnswer> recoveryAnswers;
    struct Selection {
        std::vector<bool> marks;
        bool done;
    };
    std::deque<Selection> selections;

    void Message(QWidget*, const QString& text) override { messages << text; }
    bool Confirm(QWidget*, const QString& question) override {
        confirmations << question;
        return Take(confirmAnswers, false);
    }
    SaveAnswer AskSaveChanges(QWidget*, const QString& name) override {
        saveQuestions << name;
        return Take(saveAnswers, SaveAnswer::Cancel);
    }
    QString OpenFileName(QWidget* parent, const QString& caption, const QString& filter,
                         const QString& folder, const QString& note) override {
        fileQuestions.push_back({caption, filter, folder, note, parent && parent->window()->isVisible()});
        return Take(openNames, QString());
    }
    QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return Take(saveNames, QString());
    }
    bool SelectLevels(QWidget*, const QStringList& lines, std::vector<bool>& selected) override {
        levelLinesShown = lines;
        Selection s = Take(selections, Selection{{}, false});
        selected = s.marks;
        selected.resize(size_t(lines.size()), false);
        return s.done;
    }
    int ChooseLevel(QWidget*, const QStringList& lines, int current) override {
        levelLinesShown = lines;
        choiceCurrent = current;
        return Take(levelChoices, -1);
    }
    RecoveryAnswer AskRecovery(QWidget*, const QString& description) override {
        recoveryQuestions << description;
        return Take(recoveryAnswers, RecoveryAnswer::Later);
    }

private:
    template <class T>
    static T Take(std::deque<T>& queue, T fallback) {
        if (queue.empty()) return fallback;
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};

}  // namespace vask::test
