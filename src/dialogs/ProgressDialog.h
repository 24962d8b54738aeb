#pragma once

#include <QDialog>
#include <QElapsedTimer>

#include "model/Reporting.h"

class QLabel;
class QProgressBar;

namespace vask {

// "Accessing SCE2 Map...": modeless, no buttons, two lines and a bar, fed by
// the scenario's load and save. Paints itself while the work runs on the UI
// thread, at most every few milliseconds so the work is not slowed down.
class ProgressDialog : public QDialog, public ProgressSink {
    Q_OBJECT
public:
    explicit ProgressDialog(QWidget* parent = nullptr);
    void Phase(const std::string& line1, const std::string& line2) override;
    void Progress(int done, int total) override;

    QString FirstLine() const;
    QString SecondLine() const;
    int Value() const;
    int Maximum() const;

private:
    void Refresh(bool force);

    QLabel* first_;
    QLabel* second_;
    QProgressBar* bar_;
    QElapsedTimer sinceRefresh_;
};

}  // namespace vask
