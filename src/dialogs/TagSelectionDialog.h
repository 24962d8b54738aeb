// "Tag selections": selects the platform polygons and tag switches of one tag.
#pragma once

#include <QDialog>

class QCheckBox;

namespace vask {

class MapDocument;
class NumberEdit;

class TagSelectionDialog : public QDialog {
    Q_OBJECT
public:
    explicit TagSelectionDialog(QWidget* parent = nullptr);
    void accept() override;

    NumberEdit* tag = nullptr;
    QCheckBox* platforms = nullptr;
    QCheckBox* controlPanels = nullptr;
    int16_t Tag() const { return int16_t(tag_); }

private:
    int64_t tag_ = 1;
};

// "Select according to tag...": on OK the selection becomes what has the tag
// (no undo step). Each box left off drops its kind from the result. False
// when cancelled or without a level.
bool SelectAccordingToTag(QWidget* parent, MapDocument& document);

}  // namespace vask
