/*
 * Reads a number field back against a range, except when its text is still what SetValue put
 * there. Peek decides without any message; Read calls it first and, on failure, works out which
 * message fits.
 */
#include "dialogs/NumberEdit.h"

#include "dialogs/DialogExchange.h"
#include "dialogs/UserPrompts.h"

namespace vask {

QString PositiveMessage() {
    return "Please enter a positive integer.";
}

QString TextLengthMessage(int limit) {
    return QString("Please enter no more than %1 characters.").arg(limit);
}

NumberEdit::NumberEdit(int64_t min, int64_t max, QWidget* parent) : QLineEdit(parent), min_(min), max_(max) {
    setMaxLength(12);
}

void NumberEdit::SetRange(int64_t min, int64_t max) {
    min_ = min;
    max_ = max;
}

void NumberEdit::SetValue(int64_t value) {
    // Both are remembered before setText, so handlers of its change signal already see the field
    // as unedited.
    shown_ = value;
    shownText_ = QString::number(value);
    setText(shownText_);
}

bool NumberEdit::Peek(int64_t& value) const {
    if (!Edited()) {
        value = shown_;
        return true;
    }
    bool ok = false;
    const qlonglong n = text().trimmed().toLongLong(&ok);
    if (!ok || n < min_ || n > max_) return false;
    value = n;
    return true;
}

bool NumberEdit::Read(QWidget* dialog, int64_t& value) {
    if (Peek(value)) return true;
    const QString t = text().trimmed();
    bool ok = false;
    t.toLongLong(&ok);
    // With a range of 0 to 10, "-5" and "abc" ask for a positive integer while "11" gets the range
    // message.
    QString problem;
    if (min_ >= 0 && (!ok || t.startsWith('-')))
        problem = PositiveMessage();
    else if (!ok)
        problem = IntegerMessage();
    else
        problem = RangeMessage(min_, max_);
    UserPrompts().Message(dialog, problem);
    setFocus();
    selectAll();
    return false;
}

}  // namespace vask
