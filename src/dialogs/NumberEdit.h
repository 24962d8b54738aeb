// A number field of a property dialog, bound to the range of the stored
// field it edits. A field whose text the user left as shown reads back the
// stored value untouched, so values a dialog cannot show (out of its range,
// or outside the names it lists) survive an OK.
#pragma once

#include <QLineEdit>
#include <cstdint>

#include "model/RecordFields.h"

namespace vask {

class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    NumberEdit(int64_t min, int64_t max, QWidget* parent = nullptr);
    template <class R>
    static NumberEdit* For(std::string_view field, QWidget* parent = nullptr) {
        const auto* f = fields::FindField<R>(field);
        return f ? new NumberEdit(f->min, f->max, parent) : new NumberEdit(INT16_MIN, INT16_MAX, parent);
    }

    void SetRange(int64_t min, int64_t max);
    int64_t Min() const { return min_; }
    int64_t Max() const { return max_; }

    // Shows the value and remembers it as the one stored.
    void SetValue(int64_t value);
    // Whether the text differs from what SetValue showed.
    bool Edited() const { return text() != shownText_; }
    // The value, checked against the range unless unedited; on a bad value
    // shows the standard message, takes the focus and returns false.
    bool Read(QWidget* dialog, int64_t& value);
    // Parses without messages; false when the text is no value in range.
    bool Peek(int64_t& value) const;

private:
    int64_t min_;
    int64_t max_;
    int64_t shown_ = 0;
    QString shownText_;
};

QString PositiveMessage();
QString TextLengthMessage(int limit);

}  // namespace vask
