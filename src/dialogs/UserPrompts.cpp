/*
 * Puts questions to the user in modal dialogs and turns the way each one closed into a plain
 * answer. Callers reach it through UserPrompts(), which returns the object SetUserPrompts()
 * installed, or else a DialogPrompts that lives until the program ends. The dialogs are built for
 * one question and gone when it is answered, so nothing carries over from one call to the next.
 */
#include "dialogs/UserPrompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "dialogs/ConfirmDialog.h"
#include "dialogs/ScenarioMapsDialog.h"
#include "dialogs/SelectLevelsDialog.h"

namespace vask {

namespace {
Prompts* g_installed = nullptr;
}

Prompts& UserPrompts() {
    static DialogPrompts dialogs;
    return g_installed ? *g_installed : dialogs;
}

void SetUserPrompts(Prompts* prompts) {
    // Whoever installs an object must install nullptr or another one before destroying it, as the
    // next UserPrompts() call follows this pointer.
    g_installed = prompts;
}

void DialogPrompts::Message(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, QApplication::applicationName(), text);
}

bool DialogPrompts::Confirm(QWidget* parent, const QString& question) {
    ConfirmDialog dialog(parent);
    dialog.SetQuestion(question);
    return dialog.exec() == QDialog::Accepted;
}

Prompts::SaveAnswer DialogPrompts::AskSaveChanges(QWidget* parent, const QString& documentName) {
    auto answer = QMessageBox::question(parent, QApplication::applicationName(),
                                        QString("Save changes to %1?").arg(documentName),
                                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes) return SaveAnswer::Save;
    if (answer == QMessageBox::No) return SaveAnswer::Discard;
    // Escape and closing the box end here as well, so dismissing the question does not count as
    // Discard.
    return SaveAnswer::Cancel;
}

QString DialogPrompts::OpenFileName(QWidget* parent, const QString& caption, const QString& filter,
                                    const QString& folder, const QString& note) {
    if (note.isEmpty())
        return QFileDialog::getOpenFileName(parent, caption, folder, filter, nullptr, QFileDialog::ReadOnly);
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The platform's own dialog has no room for a note: Qt's has.
    dialog.setOptions(QFileDialog::ReadOnly | QFileDialog::DontUseNativeDialog);
    auto* label = new QLabel(note, &dialog);
    label->setWordWrap(true);
    // Works only with Qt's own dialog, which lays its widgets out in a grid; the note gets a new
    // last row across all columns. With another layout the row is left out.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

QString DialogPrompts::SaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                                    const QString& suggested) {
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

bool DialogPrompts::SelectLevels(QWidget* parent, const QStringList& lines, std::vector<bool>& selected) {
    SelectLevelsDialog dialog(lines, parent);
    bool done = dialog.exec() == QDialog::Accepted;
    // Read after Cancel too, so callers must go by the result and not by the marks.
    selected = dialog.Selection();
    return done;
}

int DialogPrompts::ChooseLevel(QWidget* parent, const QStringList& lines, int current) {
    ScenarioMapsDialog dialog(lines, current, parent);
    if (dialog.exec() != QDialog::Accepted) return -1;
    return dialog.ChosenPosition();
}

Prompts::RecoveryAnswer DialogPrompts::AskRecovery(QWidget* parent, const QString& description) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), description,
                    QMessageBox::NoButton, parent);
    QPushButton* restore = box.addButton("Restore", QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton("Discard", QMessageBox::DestructiveRole);
    QPushButton* later = box.addButton("Later", QMessageBox::RejectRole);
    box.setDefaultButton(restore);
    // Escape or closing the box counts as Later, not as an answer about the file.
    box.setEscapeButton(later);
    box.exec();
    // Buttons added by text have no standard code for exec() to return, so the clicked button is
    // compared by pointer.
    if (box.clickedButton() == restore) return RecoveryAnswer::Restore;
    if (box.clickedButton() == discard) return RecoveryAnswer::Discard;
    return RecoveryAnswer::Later;
}

}  // namespace vask
