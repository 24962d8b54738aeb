#include "dialogs/GameTextField.h"

#include <QToolTip>

#include "model/GameText.h"

namespace vask {

QString GameTextToQString(std::string_view bytes) {
    return QString::fromStdString(GameTextToUtf8(bytes));
}

bool QStringToGameText(const QString& text, std::string& bytes, QString* message) {
    char32_t refused = 0;
    if (Utf8ToGameText(text.normalized(QString::NormalizationForm_C).toStdString(), bytes, &refused))
        return true;
    if (message) *message = QString::fromStdString(RefusedCharacterMessage(refused));
    return false;
}

GameTextValidator::GameTextValidator(int maxBytes, QObject* parent)
    : QValidator(parent), maxBytes_(maxBytes) {}

QValidator::State GameTextValidator::validate(QString& input, int& pos) const {
    const QString composed = input.normalized(QString::NormalizationForm_C);
    if (composed != input) {
        pos -= int(input.size() - composed.size());
        if (pos < 0) pos = 0;
        input = composed;
    }
    std::string bytes;
    QString message;
    if (!QStringToGameText(input, bytes, &message)) {
        // validate() is const by Qt's contract; the signal changes nothing here.
        emit const_cast<GameTextValidator*>(this)->refused(message);
        return Invalid;
    }
    if (maxBytes_ > 0 && bytes.size() > size_t(maxBytes_)) {
        emit const_cast<GameTextValidator*>(this)->refused(
            tr("The text can hold at most %1 characters.").arg(maxBytes_));
        return Invalid;
    }
    return Acceptable;
}

GameTextEdit::GameTextEdit(int maxBytes, QWidget* parent) : QLineEdit(parent) {
    auto* validator = new GameTextValidator(maxBytes, this);
    setValidator(validator);
    connect(validator, &GameTextValidator::refused, this, [this](const QString& message) {
        lastRefusal_ = message;
        QToolTip::showText(mapToGlobal(QPoint(0, height())), message, this);
        emit refused(message);
    });
}

void GameTextEdit::SetGameText(std::string_view bytes) {
    setText(GameTextToQString(bytes));
}

bool GameTextEdit::GameText(std::string& bytes, QString* message) const {
    return QStringToGameText(text(), bytes, message);
}

}  // namespace vask
