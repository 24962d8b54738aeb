/*
 * Shows a question in a read-only text box above OK and Cancel; the caller sets it with
 * SetQuestion and takes the answer from the dialog's result.
 */
#include "dialogs/ConfirmDialog.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vask {

ConfirmDialog::ConfirmDialog(QWidget* parent) : QDialog(parent), text_(new QPlainTextEdit(this)) {
    setWindowTitle("Are You Sure?");
    text_->setReadOnly(true);
    // Height for about four lines of the current font; a longer question scrolls.
    text_->setFixedHeight(text_->fontMetrics().lineSpacing() * 4);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(buttons);
    // Enter confirms.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    // The size hint is asked for last, when the layout holds its widgets.
    resize(360, sizeHint().height());
}

void ConfirmDialog::SetQuestion(const QString& question) {
    text_->setPlainText(question);
}

QString ConfirmDialog::Question() const {
    return text_->toPlainText();
}

}  // namespace vask
