/*
 * Converts between Qt strings and the game's stored bytes, and builds a field and a dialog that
 * refuse unstorable text while it is edited. QStringToGameText is the shared check: the validator
 * runs it on each edit, and the field runs it again when its bytes are fetched. A refusal travels
 * by signal from the validator to the field, which shows it as a tip, and on to the dialog's
 * label.
 */
#include "dialogs/GameTextField.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QToolTip>
#include <QVBoxLayout>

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
        // Moves the cursor back by the code units that composing removed: "e" plus a combining
        // accent is two units and "é" is one, so position 2 becomes 1.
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
    // The limit is compared with the converted bytes, not with the length of the QString, so this
    // has to follow the conversion. The result is never Intermediate: an edit is either taken or
    // refused outright.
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
    // The validator does not hold back text set from code, which is why GameText can still fail.
    setText(GameTextToQString(bytes));
}

bool GameTextEdit::GameText(std::string& bytes, QString* message) const {
    return QStringToGameText(text(), bytes, message);
}

GameTextDialog::GameTextDialog(const QString& title, const QString& label, int maxBytes,
                               std::string_view bytes, QWidget* parent)
    : QDialog(parent), field_(new GameTextEdit(maxBytes, this)), refusal_(new QLabel(this)) {
    setWindowTitle(title);
    auto* caption = new QLabel(label, this);
    caption->setBuddy(field_);
    // Strips the shortcut mark and the colon, so "&Text:" is announced as "Text".
    field_->setAccessibleName(QString(label).remove('&').remove(':'));
    field_->SetGameText(bytes);
    refusal_->setObjectName("refusal");
    refusal_->setWordWrap(true);
    refusal_->setStyleSheet("color: #b00020");
    connect(field_, &GameTextEdit::refused, refusal_, &QLabel::setText);
    // A refused edit is undone without textEdited, so the message stays until the next edit that
    // is taken.
    connect(field_, &QLineEdit::textEdited, refusal_, &QLabel::clear);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(field_);
    layout->addWidget(refusal_);
    layout->addWidget(buttons);
}

std::string GameTextDialog::Bytes() const {
    std::string bytes;
    field_->GameText(bytes);
    return bytes;
}

QString GameTextDialog::Refusal() const {
    return refusal_->text();
}

bool AskGameText(QWidget* parent, const QString& title, const QString& label, int maxBytes,
                 std::string& bytes) {
    GameTextDialog dialog(title, label, maxBytes, bytes, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The caller's string is touched only after OK; it also supplied the text first shown.
    bytes = dialog.Bytes();
    return true;
}

}  // namespace vask
