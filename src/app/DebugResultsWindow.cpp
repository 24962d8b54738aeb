#include "app/DebugResultsWindow.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vask {

DebugResultsWindow::DebugResultsWindow(QWidget* parent) : QDialog(parent), list_(new QListWidget(this)) {
    setWindowTitle("Debug Results");
    setWindowFlags(Qt::Tool);
    setModal(false);
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* hide = new QPushButton("Hide", this);
    hide->setObjectName("hide");
    hide->setAutoDefault(false);
    connect(hide, &QPushButton::clicked, this, &QWidget::hide);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(hide);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    resize(560, 300);
    list_->clear();
}

void DebugResultsWindow::ReportLine(const std::string& text, bool bringUp) {
    AddLine(QString::fromStdString(text), bringUp);
}

void DebugResultsWindow::AddLine(const QString& text, bool bringUp) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (bringUp && !isVisible()) show();
    list_->addItem(text);
    while (list_->count() > kMaxLines) delete list_->takeItem(0);
    list_->scrollToBottom();
}

int DebugResultsWindow::LineCount() const {
    return list_->count();
}

QString DebugResultsWindow::Line(int position) const {
    auto* item = list_->item(position);
    return item ? item->text() : QString();
}

}  // namespace vask
