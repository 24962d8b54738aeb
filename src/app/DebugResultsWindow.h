#pragma once

#include <QDialog>
#include <QPointer>
#include <QSet>
#include <mutex>

#include "checker/ReportTarget.h"
#include "model/Reporting.h"

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace vask {

// "Debug Results": the level check's report. Each run (a load, a save, a
// check) starts with a heading naming the file and level; older runs give
// way once the list passes 500 lines, the latest run is kept whole. A line
// with the show flag brings the window up. Lines stay until the program ends. A line that names an element of
// a known level is a link: double-clicking it asks for that element; "Auto-fix" asks for the repair.
class DebugResultsWindow : public QDialog, public ReportSink {
    Q_OBJECT
public:
    static constexpr int kMaxLines = 500;
    // Level number for SetSource: each "Debugging map" header that follows
    // starts the next level, from the first.
    static constexpr int kLevelsInTurn = -2;

    explicit DebugResultsWindow(QWidget* parent = nullptr);
    void ReportLine(const std::string& text, bool bringUp) override;
    void AddLine(const QString& text, bool bringUp);

    // Where the lines that follow come from: a document and the position of
    // the level checked (or kLevelsInTurn). Lines without a source link
    // nowhere; a document that goes takes its links with it. A `heading`
    // starts a new run with that line.
    void SetSource(QObject* document, int level, const QString& heading = {});
    // The position of the latest run's heading; -1 before the first run.
    int RunStart() const { return runStart_; }

    int LineCount() const;
    QString Line(int position) const;
    // Whether the line links, and where to.
    bool IsLink(int position) const;
    QListWidget* List() const { return list_; }
    QPushButton* AutoFixButton() const { return autoFix_; }
    // As a double click on the line does.
    void ActivateLine(int position);

signals:
    void ElementRequested(QObject* document, int level, ReportTarget target);
    void AutoFixRequested();

private:
    void Activate(QListWidgetItem* item);
    void DropLinksOf(QObject* document);
    void Trim();

    QListWidget* list_;
    QPushButton* autoFix_;
    std::recursive_mutex lock_;
    QPointer<QObject> sourceDocument_;
    int sourceLevel_ = -1;
    int headersSeen_ = 0;
    int runStart_ = -1;
    QSet<QObject*> watched_;  // documents whose going drops their links
};

}  // namespace vask
