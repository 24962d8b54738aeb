#pragma once

#include <QDialog>
#include <array>

#include "model/EditorSettings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;
class QTabWidget;

namespace vask {

class Level;

// Element counts of a level for the settings dialog.
struct MapStatistics {
    int points = 0, lines = 0, sides = 0, polygons = 0, objects = 0, platforms = 0, lights = 0, media = 0;
    static MapStatistics Of(const Level& level);
};

// "Editor Settings and Current Map Statistics". Edits a copy of the
// process-wide settings; OK makes them current and writes them to the
// store, Cancel changes nothing. Without a level the grid and snap controls
// are disabled and the caller applies only the settings.
class EditorSettingsDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMinGrid = 16;
    static constexpr int kMaxGrid = 8192;

    explicit EditorSettingsDialog(QWidget* parent = nullptr);

    // Counts and grid size from `level`; nullptr means no level.
    void SetLevel(const Level* level);
    void SetSnapEdges(bool left, bool top);
    bool SnapLeft() const { return snapLeft_; }
    bool SnapTop() const { return snapTop_; }
    int GridSize() const { return gridSize_; }
    bool HasLevel() const { return hasLevel_; }
    const EditorSettings& Settings() const { return settings_; }

    // The controls, named after the stored values ("fixload", ...), for the
    // tests and for callers that need to point at one.
    QCheckBox* Check(const char* name) const;
    QSlider* DragSlider() const { return dragSlider_; }
    QSlider* BitmapSlider() const { return bitmapSlider_; }
    QLineEdit* GridField() const { return gridField_; }
    QCheckBox* SnapLeftBox() const { return snapLeftBox_; }
    QCheckBox* SnapTopBox() const { return snapTopBox_; }
    // The "backups" and "autosave" values, stored on OK beside the others.
    QSpinBox* BackupsBox() const { return backupsBox_; }
    QSpinBox* AutosaveBox() const { return autosaveBox_; }
    QString CountText(int position) const;

    void ResetToDefaults();
    // Another tab beside the settings (the dialog takes `page`); the caller
    // reads it after OK.
    void AddPage(QWidget* page, const QString& title);
    void accept() override;

private:
    void TransferToControls();
    bool TransferFromControls();

    EditorSettings settings_;
    bool snapLeft_ = true;
    bool snapTop_ = true;
    int gridSize_ = 1024;
    bool hasLevel_ = false;
    MapStatistics counts_;

    struct NamedCheck {
        const char* name;
        QCheckBox* box;
    };
    std::array<NamedCheck, 8> checks_{};
    QSlider* dragSlider_;
    QSlider* bitmapSlider_;
    QLineEdit* gridField_;
    QCheckBox* snapLeftBox_;
    QCheckBox* snapTopBox_;
    QSpinBox* backupsBox_;
    QSpinBox* autosaveBox_;
    QTabWidget* pages_;
    std::array<QLabel*, 8> countLabels_{};
};

}  // namespace vask
