/*
 * Shows the phase and progress of a running load or save. The work occupies the UI thread, so
 * Phase and Progress update the widgets and then let Refresh process events from inside the call.
 */
#include "dialogs/ProgressDialog.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace vask {

ProgressDialog::ProgressDialog(QWidget* parent)
    : QDialog(parent), first_(new QLabel(this)), second_(new QLabel(this)), bar_(new QProgressBar(this)) {
    setWindowTitle("Accessing SCE2 Map...");
    setModal(false);
    // Asking for the title alone leaves out the close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    bar_->setRange(0, 1);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(first_);
    layout->addWidget(second_);
    layout->addWidget(bar_);
    setMinimumWidth(320);
}

void ProgressDialog::Phase(const std::string& line1, const std::string& line2) {
    first_->setText(QString::fromStdString(line1));
    second_->setText(QString::fromStdString(line2));
    Refresh(false);
}

// Raising total to 1 avoids the range 0 to 0, which QProgressBar draws as a busy indicator.
// Progress(7, 5) shows 5 of 5, and completion forces a repaint.
void ProgressDialog::Progress(int done, int total) {
    if (total < 1) total = 1;
    if (done < 0) done = 0;
    if (done > total) done = total;
    bar_->setRange(0, total);
    bar_->setValue(done);
    Refresh(done == total);
}

// Unforced calls within 30 ms of the last one are skipped; the first passes because the timer is
// not yet valid.
void ProgressDialog::Refresh(bool force) {
    if (!isVisible()) return;
    if (!force && sinceRefresh_.isValid() && sinceRefresh_.elapsed() < 30) return;
    sinceRefresh_.restart();
    // Only paint events: input must not reach the document while it loads.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString ProgressDialog::FirstLine() const {
    return first_->text();
}
QString ProgressDialog::SecondLine() const {
    return second_->text();
}
int ProgressDialog::Value() const {
    return bar_->value();
}
int ProgressDialog::Maximum() const {
    return bar_->maximum();
}

}  // namespace vask
