// Shows a property dialog modally. Tests install a driver that works the
// dialog's controls and presses OK or Cancel instead of entering the modal
// loop; the result is then the dialog's own.
#pragma once

#include <functional>

class QDialog;

namespace vask {

using DialogDriver = std::function<void(QDialog& dialog)>;

// QDialog::Accepted or QDialog::Rejected.
int RunDialog(QDialog& dialog);
// Installs a driver (nullptr: real modal loops again). Drivers run nested
// dialogs too, so one driver may see several dialogs in turn.
void SetDialogDriver(DialogDriver driver);

}  // namespace vask
