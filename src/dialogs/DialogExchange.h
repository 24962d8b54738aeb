#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace vask {

// Moves numbers between dialog fields and values. Reading refuses text that
// is no integer or lies outside [low, high]: it shows the standard message,
// puts the focus on the field and returns false, leaving `value` alone.
bool ReadIntField(QWidget* dialog, QLineEdit* field, int low, int high, int& value);
void WriteIntField(QLineEdit* field, int value);

QString IntegerMessage();
QString RangeMessage(qint64 low, qint64 high);

}  // namespace vask
