/*
 * Runs a dialog in its own modal loop or, when a driver is installed, shows it and lets the driver
 * work it.
 */
#include "dialogs/DialogRunner.h"

#include <QDialog>

namespace vask {

namespace {
DialogDriver& Driver() {
    static DialogDriver driver;
    return driver;
}
}  // namespace

int RunDialog(QDialog& dialog) {
    if (!Driver()) return dialog.exec();
    // A driver that presses neither button thereby counts as Cancel.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    DialogDriver driver = Driver();  // a nested dialog may replace it
    driver(dialog);
    dialog.hide();
    return dialog.result();
}

void SetDialogDriver(DialogDriver driver) {
    Driver() = std::move(driver);
}

}  // namespace vask
