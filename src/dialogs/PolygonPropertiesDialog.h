// "Polygon Properties": one polygon's type and permutation, its floor and
// ceiling surfaces, media, sounds and layer, and through "Edit Platform
// Settings" the Platform of a platform polygon. Everything the user changes
// is written in one undo step when the dialog is confirmed.
#pragma once

#include <QDialog>
#include <optional>
#include <vector>

#include "dialogs/WorkingCopy.h"
#include "model/MapPolygon.h"
#include "model/Platform.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace vask {

class Edit;
class Level;
class MapDocument;
class MappingModeControl;
class NumberEdit;
class TextureButton;

// Type names by value; the game also knows the five types after them.
extern const char* const kPolygonTypeNames[19];
extern const char* const kPolygonPermutationLabels[19];
extern const char* const kPolygonExtraTypeNames[5];

class PolygonPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    PolygonPropertiesDialog(const Level& level, int polygonIndex, QWidget* parent = nullptr);

    // Writes what the user changed into the polygon of `edit`'s level; false
    // when nothing changed.
    bool Apply(Edit& edit) const;

    void accept() override;
    void SetToDefault();
    bool SetAsDefault();
    void EditPlatformSettings();

    // Controls, for keyboard users' accessible names and for tests.
    QComboBox* typeCombo = nullptr;
    QComboBox* layerCombo = nullptr;
    QPushButton* platformButton = nullptr;
    QGroupBox* permutationFrame = nullptr;
    NumberEdit* permutation = nullptr;
    TextureButton* ceilingButton = nullptr;
    TextureButton* floorButton = nullptr;
    NumberEdit* ceilingTexture = nullptr;
    NumberEdit* floorTexture = nullptr;
    NumberEdit* ceilingHeight = nullptr;
    NumberEdit* floorHeight = nullptr;
    NumberEdit* ceilingLight = nullptr;
    NumberEdit* floorLight = nullptr;
    NumberEdit* ceilingOriginX = nullptr;
    NumberEdit* ceilingOriginY = nullptr;
    NumberEdit* floorOriginX = nullptr;
    NumberEdit* floorOriginY = nullptr;
    MappingModeControl* ceilingMode = nullptr;
    MappingModeControl* floorMode = nullptr;
    NumberEdit* media = nullptr;
    NumberEdit* mediaLight = nullptr;
    NumberEdit* soundSource = nullptr;
    NumberEdit* ambientSound = nullptr;
    NumberEdit* randomSound = nullptr;
    QLabel* indexText = nullptr;
    QLabel* flagsText = nullptr;

    const WorkingCopy<MapPolygon>& Copy() const { return copy_; }
    int Layer() const { return layer_; }
    // The platform as the dialog will write it, if the polygon has or gets one.
    const std::optional<WorkingCopy<Platform>>& PlatformCopy() const { return platform_; }

private:
    void TransferIn();
    bool TransferOut();
    void ApplyTypeRules();
    void EnsurePlatform();

    const Level& level_;
    int index_;
    WorkingCopy<MapPolygon> copy_;
    int originalLayer_ = 0;
    int layer_ = 0;
    std::optional<WorkingCopy<Platform>> platform_;
    bool hadPlatform_ = false;
    struct Binding {
        NumberEdit* edit;
        const char* field;
    };
    std::vector<Binding> bindings_;
};

// Opens the dialog on a polygon of the document's current level and writes
// it back on OK. False when cancelled or nothing changed.
bool EditPolygon(QWidget* parent, MapDocument& document, int polygonIndex);

}  // namespace vask
