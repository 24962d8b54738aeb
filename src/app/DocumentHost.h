#pragma once

#include <QString>
#include <memory>

#include "model/Reporting.h"

class QObject;
class QWidget;

namespace vask {

class ProgressDialog;

// What a document needs of the window it lives in: a parent for its
// dialogs, the Debug Results list, the status bar and the progress window.
class DocumentHost {
public:
    virtual ~DocumentHost() = default;
    virtual QWidget* DialogParent() = 0;
    virtual ReportSink& Reports() = 0;
    // The lines that follow in Reports() are about `level` of `document`
    // (kEachLevel: each level checked in turn, from the first), so that they
    // can lead back to it; they are a new run, headed by `heading`.
    static constexpr int kEachLevel = -2;
    virtual void ReportsFrom(QObject* document, int level, const QString& heading) {
        (void)document;
        (void)level;
        (void)heading;
    }
    // Pane 1 level name, 3 cursor x, 5 cursor y.
    virtual void SetPaneText(int pane, const QString& text) = 0;
    // A visible progress window for one load or save; closed when released.
    virtual std::unique_ptr<ProgressDialog> OpenProgress() = 0;
    // Runs a command on the active map view, if there is one.
    virtual void RunViewCommand(int id) = 0;
};

}  // namespace vask
