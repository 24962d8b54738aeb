#pragma once

#include <QDialog>

class QCheckBox;

namespace vask {

class Document;

// "Remap texture and control panels?": asked after the level's texture set
// or landscape changed. Only its OK button remaps.
class RemapDialog : public QDialog {
    Q_OBJECT
public:
    explicit RemapDialog(QWidget* parent = nullptr);

    QCheckBox* TexturesBox() const { return textures_; }
    QCheckBox* SceneryBox() const { return scenery_; }
    QCheckBox* PanelsBox() const { return panels_; }

private:
    QCheckBox* textures_;
    QCheckBox* scenery_;
    QCheckBox* panels_;
};

struct RemapChoice {
    bool textures = true;
    bool scenery = true;
    bool panels = true;
};

}  // namespace vask
