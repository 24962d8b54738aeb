// Where the engine is for "Test in Engine": its program and its arguments,
// one a line, kept in the user's settings ("engine", "engineargs").
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QLineEdit;
class QPlainTextEdit;

namespace vask {

QString EngineProgram();
QStringList EngineArguments();
void SetEngineCommand(const QString& program, const QStringList& arguments);

class EngineSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit EngineSettingsDialog(QWidget* parent = nullptr);

    QLineEdit& ProgramField() { return *program_; }
    QPlainTextEdit& ArgumentsField() { return *arguments_; }

    // Stores the fields and closes.
    void accept() override;

private:
    void Browse();

    QLineEdit* program_;
    QPlainTextEdit* arguments_;
};

}  // namespace vask
