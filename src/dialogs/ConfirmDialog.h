#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace vask {

// "Are You Sure?": a read-only question with OK and Cancel, asked before
// operations that cannot be undone.
class ConfirmDialog : public QDialog {
    Q_OBJECT
public:
    explicit ConfirmDialog(QWidget* parent = nullptr);
    void SetQuestion(const QString& question);
    QString Question() const;

private:
    QPlainTextEdit* text_;
};

}  // namespace vask
