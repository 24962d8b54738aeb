// The frame's side of autosave: which documents may be written now, and the
// offer at start-up of what a run that did not close left behind.
#include <QApplication>
#include <QDir>
#include <QFile>

#include "app/Autosave.h"
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CVaskDoc.h"
#include "dialogs/UserPrompts.h"
#include "document/Recovery.h"
#include "view/CVaskView.h"
#include "view/MapTool.h"

namespace vask {

bool CMainFrame::DocumentBusy(const CVaskDoc& document) const {
    if (QApplication::mouseButtons() != Qt::NoButton) return true;
    for (CChildFrame* child : ChildrenOf(document)) {
        const MapTool* tool = child->View().CurrentTool();
        if (tool && tool->busy) return true;
    }
    return false;
}

void CMainFrame::OfferRecovery() {
    for (const QString& file : autosave_->LeftOvers()) {
        const std::string local = QFile::encodeName(file).toStdString();
        RecoveryInfo info;
        std::string problem;
        // A file that cannot be read is still offered, so that it can be discarded.
        const QString question =
            ReadRecoveryInfo(local, info, problem)
                ? Autosaver::Question(info)
                : QString(
                      "The editor did not close normally and left the recovery file %1, which cannot be "
                      "read: %2\nRestore it, discard it, or decide later?")
                      .arg(QDir::toNativeSeparators(file), QString::fromStdString(problem));
        switch (UserPrompts().AskRecovery(this, question)) {
            case Prompts::RecoveryAnswer::Restore: {
                auto doc = std::make_unique<CVaskDoc>(*this);
                QString error;
                if (!doc->LoadRecovery(file, error)) {
                    UserPrompts().Message(
                        this,
                        QString("Unable to restore %1.\n%2").arg(QDir::toNativeSeparators(file), error));
                    break;
                }
                CVaskDoc* restored = doc.get();
                AddDocument(std::move(doc));
                restored->UpdateLevelName();
                // The old file goes only once this run's file holds the edits.
                if (autosave_->AutosaveDocument(*restored, error))
                    RemoveRecovery(local);
                else
                    SetPaneText(0, QString("Autosave of %1 failed: %2").arg(restored->Title(), error));
                break;
            }
            case Prompts::RecoveryAnswer::Discard: RemoveRecovery(local); break;
            case Prompts::RecoveryAnswer::Later: break;
        }
    }
    autosave_->ReleaseLeftOvers();
}

}  // namespace vask
