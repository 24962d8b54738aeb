/*
 * Lets the user mark any number of levels and returns the marks as one flag per line. The
 * selection can be read after Cancel as well, so the caller must check the dialog's result first.
 */
#include "dialogs/SelectLevelsDialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vask {

SelectLevelsDialog::SelectLevelsDialog(const QStringList& lines, QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)) {
    setWindowTitle("Select Levels to Load");
    // In this mode a click toggles one line and leaves the others as they are.
    list_->setSelectionMode(QAbstractItemView::MultiSelection);
    list_->addItems(lines);
    list_->clearSelection();

    auto* selectAll = new QPushButton("Select All", this);
    auto* deselectAll = new QPushButton("Deselect All", this);
    auto* done = new QPushButton("Done", this);
    auto* cancel = new QPushButton("Cancel", this);
    selectAll->setObjectName("selectAll");
    deselectAll->setObjectName("deselectAll");
    done->setObjectName("done");
    cancel->setObjectName("cancel");
    // Enter then triggers Done.
    done->setDefault(true);
    connect(selectAll, &QPushButton::clicked, list_, &QListWidget::selectAll);
    connect(deselectAll, &QPushButton::clicked, list_, &QListWidget::clearSelection);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QVBoxLayout;
    for (auto* b : {selectAll, deselectAll, done, cancel}) buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    resize(420, 300);
}

// The result has one entry per line in the order given to the constructor, even when nothing is
// selected. With three lines and the first and last selected it is true, false, true.
std::vector<bool> SelectLevelsDialog::Selection() const {
    std::vector<bool> marks(size_t(list_->count()), false);
    for (int i = 0; i < list_->count(); ++i) marks[size_t(i)] = list_->item(i)->isSelected();
    return marks;
}

}  // namespace vask
