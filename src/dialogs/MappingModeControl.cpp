/*
 * Keeps a number field and a combo of named modes showing the same transfer mode. Typing runs
 * SelectFor, and a pick in the combo writes its number into the field. Both connections use
 * signals that Qt sends for user actions only, so neither update sets off the other.
 */
#include "dialogs/MappingModeControl.h"

#include <QComboBox>
#include <QHBoxLayout>

#include "dialogs/NumberEdit.h"

namespace vask {

MappingModeControl::MappingModeControl(const QString& name, QWidget* parent) : QWidget(parent) {
    field_ = new NumberEdit(INT16_MIN, INT16_MAX, this);
    field_->setAccessibleName(name + " transfer mode");
    field_->setMaximumWidth(60);
    combo_ = new QComboBox(this);
    combo_->setAccessibleName(name + " mapping mode");
    for (const MappingMode& m : kMappingModes) combo_->addItem(m.name, m.transferMode);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(field_);
    row->addWidget(combo_, 1);
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& t) { SelectFor(t); });
    connect(combo_, &QComboBox::activated, this, [this](int position) {
        if (position >= 0) field_->setText(QString::number(kMappingModes[position].transferMode));
    });
}

void MappingModeControl::SelectFor(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    combo_->setCurrentIndex(ok ? combo_->findData(v) : -1);
}

void MappingModeControl::SetValue(int64_t transferMode) {
    field_->SetValue(transferMode);
    SelectFor(field_->text());
}

// Plain setText leaves the remembered value alone, so a different number counts as edited, unlike
// after SetValue.
void MappingModeControl::Choose(int transferMode) {
    field_->setText(QString::number(transferMode));
    SelectFor(field_->text());
}

}  // namespace vask
