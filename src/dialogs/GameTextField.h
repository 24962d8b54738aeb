// Qt side of the game's character set (model/GameText.h): every text field
// that edits a stored string refuses, as it is typed or pasted, a character
// the set cannot hold, and names it, instead of replacing it silently.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QString>
#include <QValidator>
#include <string>
#include <string_view>

class QLabel;

namespace vask {

QString GameTextToQString(std::string_view bytes);
// False, `bytes` unchanged, with the message naming the first character the
// set lacks. The text is composed first (NFC), so "e" + accent counts as "é".
bool QStringToGameText(const QString& text, std::string& bytes, QString* message = nullptr);

// Accepts only text the set can hold, at most `maxBytes` long (0: no limit);
// announces every refusal.
class GameTextValidator : public QValidator {
    Q_OBJECT
public:
    explicit GameTextValidator(int maxBytes = 0, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;

signals:
    void refused(const QString& message);

private:
    int maxBytes_;
};

// A one-line field for a stored string: shows the refusal message as a tip at
// the field and keeps it for the dialog (LastRefusal).
class GameTextEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit GameTextEdit(int maxBytes, QWidget* parent = nullptr);

    void SetGameText(std::string_view bytes);
    // The stored bytes of the text; false with the message when text set
    // from code holds a character the set lacks.
    bool GameText(std::string& bytes, QString* message = nullptr) const;
    const QString& LastRefusal() const { return lastRefusal_; }

signals:
    void refused(const QString& message);

private:
    QString lastRefusal_;
};

// A one-field dialog for a stored string (an annotation's text, a name). The
// field takes only what the set can hold; a refusal's message shows under it.
class GameTextDialog : public QDialog {
    Q_OBJECT
public:
    GameTextDialog(const QString& title, const QString& label, int maxBytes, std::string_view bytes,
                   QWidget* parent = nullptr);
    GameTextEdit* Field() const { return field_; }
    // The stored bytes of the text as it stands.
    std::string Bytes() const;
    QString Refusal() const;

private:
    GameTextEdit* field_;
    QLabel* refusal_;
};

// Runs the dialog; true for OK, with `bytes` replaced.
bool AskGameText(QWidget* parent, const QString& title, const QString& label, int maxBytes,
                 std::string& bytes);

}  // namespace vask
