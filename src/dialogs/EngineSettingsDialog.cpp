/*
 * Keeps the engine's program and arguments in the user's settings and offers a dialog to edit
 * them. The free functions open the store anew on each call and hold no state of their own. The
 * dialog fills its fields through the getters and writes back through SetEngineCommand on OK;
 * Cancel leaves the store as it was.
 */
#include "dialogs/EngineSettingsDialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "dialogs/SettingsStore.h"

namespace vask {

namespace {

QSettings Store() {
    // QSettings cannot be copied. Returning the temporary directly builds it in the caller's
    // place; a named local returned here would not compile.
    return QSettings(kSettingsOrganisation, kSettingsApplication);
}

QString Key(const char* name) {
    // QSettings takes the slash as a group separator, so both values sit under the same group.
    return QString("%1/%2").arg(kSettingsGroup, name);
}

}  // namespace

QString EngineProgram() {
    return Store().value(Key("engine")).toString();
}

QStringList EngineArguments() {
    // The default applies only while the key is missing, so the scenario copy is passed until the
    // user has stored a list.
    const QVariant v = Store().value(Key("engineargs"), QStringList{"%f"});
    return v.toStringList();
}

void SetEngineCommand(const QString& program, const QStringList& arguments) {
    QSettings s = Store();
    s.setValue(Key("engine"), program);
    s.setValue(Key("engineargs"), arguments);
}

EngineSettingsDialog::EngineSettingsDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Engine Settings"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("Test in Engine saves a copy of the scenario and starts this program on it. "
                                "The arguments are passed as they stand, one a line, without a shell: "
                                "%f is the scenario copy, %l the current level's number."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* form = new QFormLayout;
    auto* row = new QHBoxLayout;
    program_ = new QLineEdit(EngineProgram(), this);
    program_->setAccessibleName(tr("Engine program"));
    auto* browse = new QPushButton(tr("&Browse..."), this);
    browse->setAccessibleName(tr("Browse for the engine program"));
    connect(browse, &QPushButton::clicked, this, &EngineSettingsDialog::Browse);
    row->addWidget(program_);
    row->addWidget(browse);
    form->addRow(tr("&Program:"), row);
    arguments_ = new QPlainTextEdit(EngineArguments().join('\n'), this);
    arguments_->setAccessibleName(tr("Engine arguments, one a line"));
    // Tab moves on to the next control instead of putting a tab character into an argument.
    arguments_->setTabChangesFocus(true);
    form->addRow(tr("&Arguments:"), arguments_);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &EngineSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &EngineSettingsDialog::reject);
    layout->addWidget(buttons);
}

void EngineSettingsDialog::Browse() {
    const QString path = QFileDialog::getOpenFileName(this, tr("Engine Program"), program_->text());
    // A cancelled file dialog returns an empty path, and the program already entered stays.
    if (!path.isEmpty()) program_->setText(path);
}

void EngineSettingsDialog::accept() {
    // Only empty lines at the end are dropped: "-a", "", "%f", "" becomes "-a", "", "%f". An inner
    // empty line stays as an empty argument, and an empty field gives an empty list.
    QStringList arguments = arguments_->toPlainText().split('\n');
    while (!arguments.isEmpty() && arguments.back().isEmpty()) arguments.removeLast();
    SetEngineCommand(program_->text().trimmed(), arguments);
    QDialog::accept();
}

}  // namespace vask
