/*
 * Lets the user pick one line from a list of maps and reports its position. Positions match the
 * order of the lines passed in, so the caller can map the result back to its own list.
 */
#include "dialogs/ScenarioMapsDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace vask {

ScenarioMapsDialog::ScenarioMapsDialog(const QStringList& lines, int current, QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)) {
    setWindowTitle("Scenario Maps");
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->addItems(lines);
    // A position outside the list, such as -1, preselects nothing.
    if (current >= 0 && current < list_->count()) {
        list_->setCurrentRow(current);
        list_->scrollToItem(list_->item(current));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        list_->setCurrentItem(item);
        accept();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Select Map to Edit/View:", this));
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);
    resize(420, 320);
}

// Asks for the selection and not the current row, since a row can be current without being
// selected. OK stays available with nothing selected, so expect -1 after acceptance too.
int ScenarioMapsDialog::ChosenPosition() const {
    auto selected = list_->selectedItems();
    if (selected.isEmpty()) return -1;
    return list_->row(selected.first());
}

}  // namespace vask
