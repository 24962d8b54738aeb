/*
 * Lists the undo steps of one document and jumps to the step that is clicked. SetDocument moves
 * the HistoryChanged connection to the new document, and Refresh rebuilds the rows from its
 * history.
 */
#include "app/HistoryDock.h"

#include <QListWidget>

#include "app/CVaskDoc.h"

namespace vask {

HistoryDock::HistoryDock(QWidget* parent) : QDockWidget("History", parent), list_(new QListWidget(this)) {
    setObjectName("historyDock");
    list_->setAccessibleName("Undo history");
    setWidget(list_);
    // itemClicked comes only from the user, so setCurrentRow in Refresh cannot trigger a jump.
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Clicked(list_->row(item)); });
}

void HistoryDock::SetDocument(CVaskDoc* document) {
    if (document == document_) return;
    disconnect(connection_);
    document_ = document;
    if (document_) connection_ = connect(document_, &CVaskDoc::HistoryChanged, this, &HistoryDock::Refresh);
    Refresh();
}

void HistoryDock::Refresh() {
    list_->clear();
    if (!document_) return;
    const History& history = document_->Core().GetHistory();
    list_->addItem("Opened");
    for (const std::string& name : history.StepNames()) list_->addItem(QString::fromStdString(name));
    const int position = history.Position();
    // Row 0 is "Opened", so a row equals a history position. At position 3 of 5 steps, rows 4 and
    // 5 turn gray.
    for (int row = position + 1; row < list_->count(); ++row) list_->item(row)->setForeground(Qt::gray);
    list_->setCurrentRow(position);
}

void HistoryDock::Clicked(int row) {
    if (!document_ || row < 0) return;
    if (row != document_->Core().GetHistory().Position()) document_->JumpTo(row);
    Refresh();
}

}  // namespace vask
