/*
 * Converts between integers and line edits, turning bad input into a message and a focused field
 * so that the calling dialog can stay open.
 */
#include "dialogs/DialogExchange.h"

#include <QLineEdit>

#include "dialogs/UserPrompts.h"

namespace vask {

QString IntegerMessage() {
    return "Please enter an integer.";
}

QString RangeMessage(qint64 low, qint64 high) {
    return QString("Please enter an integer between %1 and %2.").arg(low).arg(high);
}

bool ReadIntField(QWidget* dialog, QLineEdit* field, int low, int high, int& value) {
    bool ok = false;
    // Parsed as 64 bits, so 3000000000 gets the range message although it does not fit an int.
    // Empty text fails the parse.
    qlonglong number = field->text().trimmed().toLongLong(&ok);
    QString problem;
    if (!ok)
        problem = IntegerMessage();
    else if (number < low || number > high)
        problem = RangeMessage(low, high);
    if (!problem.isEmpty()) {
        UserPrompts().Message(dialog, problem);
        field->setFocus();
        field->selectAll();
        return false;
    }
    value = int(number);
    return true;
}

void WriteIntField(QLineEdit* field, int value) {
    field->setText(QString::number(value));
}

}  // namespace vask
