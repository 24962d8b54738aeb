#pragma once

#include <QDialog>
#include <mutex>

#include "model/Reporting.h"

class QListWidget;

namespace vask {

// "Debug Results": the level check's report, at most the last 500 lines.
// A line with the show flag brings the window up. Lines stay until the
// program ends.
class DebugResultsWindow : public QDialog, public ReportSink {
    Q_OBJECT
public:
    static constexpr int kMaxLines = 500;

    explicit DebugResultsWindow(QWidget* parent = nullptr);
    void ReportLine(const std::string& text, bool bringUp) override;
    void AddLine(const QString& text, bool bringUp);

    int LineCount() const;
    QString Line(int position) const;
    QListWidget* List() const { return list_; }

private:
    QListWidget* list_;
    std::recursive_mutex lock_;
};

}  // namespace vask
