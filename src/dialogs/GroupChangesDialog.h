// "Group-modification of all selections": floor and ceiling textures and
// heights, medium and media light of the selected polygons, textures of the
// selected sides and their vertical alignment, each applied only when its box
// is ticked.
#pragma once

#include <QDialog>

#include "editing/GroupModification.h"

class QCheckBox;

namespace vask {

class Level;
class MapDocument;
class NumberEdit;
class TextureButton;

class GroupChangesDialog : public QDialog {
    Q_OBJECT
public:
    explicit GroupChangesDialog(const Level& level, QWidget* parent = nullptr);
    void accept() override;

    // In the order the changes are listed.
    enum Row {
        FloorTexture,
        CeilingTexture,
        FloorHeight,
        CeilingHeight,
        Media,
        MediaLight,
        PrimaryTexture,
        SecondaryTexture,
        TransparentTexture,
        Alignment,
        kRows
    };
    QCheckBox* set[kRows] = {};
    NumberEdit* value[kRows] = {};
    // The texture rows' buttons; null for the others.
    TextureButton* texture[kRows] = {};

    const GroupChanges& Changes() const { return changes_; }

private:
    GroupChanges changes_;
};

// "Set Group Texture/Heights...": one undo step; false when cancelled,
// nothing ticked or nothing changed.
bool SetGroupTexturesAndHeights(QWidget* parent, MapDocument& document);

}  // namespace vask
