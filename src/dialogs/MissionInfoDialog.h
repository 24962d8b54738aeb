#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "dialogs/RemapDialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace vask {

class Document;
class Edit;
class GameTextEdit;
class Level;
struct DirectoryEntry;

// What "Mission Information" shows and returns. The three lists hold codes,
// -1 for a stored value that no entry stands for.
struct MissionValues {
    std::string name;  // stored bytes
    int index = 0;
    int environment = 0;
    int landscape = 0;
    int physics = 0;
    int song = 0;
    uint32_t entryPointFlags = 0;
    uint16_t missionFlags = 0;
    uint16_t environmentFlags = 0;
};

MissionValues MissionValuesOf(const Level& level, const DirectoryEntry& entry);

// The flag bits that have a check box; the others are kept as stored.
inline constexpr uint32_t kEntryPointBoxes = 0x1F;
inline constexpr uint16_t kMissionBoxes = 0x1F;
inline constexpr uint16_t kEnvironmentBoxes = 0x0F;

class MissionInfoDialog : public QDialog {
    Q_OBJECT
public:
    MissionInfoDialog(const MissionValues& values, QWidget* parent = nullptr);

    // Valid after OK.
    const MissionValues& Values() const { return values_; }

    GameTextEdit* NameField() const { return name_; }
    QLineEdit* IndexField() const { return index_; }
    QLineEdit* SongField() const { return song_; }
    QComboBox* EnvironmentList() const { return environment_; }
    QComboBox* LandscapeList() const { return landscape_; }
    QComboBox* PhysicsList() const { return physics_; }
    QPushButton* PurgeButton() const { return purge_; }
    // Entry point bits 0-4, then mission bits 0-4, then environment bits 0-3.
    const std::array<QCheckBox*, 14>& FlagBoxes() const { return boxes_; }

    void accept() override;

signals:
    void purgeRequested();

private:
    bool Transfer();

    MissionValues values_;
    GameTextEdit* name_;
    QLineEdit* index_;
    QLineEdit* song_;
    QComboBox* environment_;
    QComboBox* landscape_;
    QComboBox* physics_;
    QPushButton* purge_;
    std::array<QCheckBox*, 14> boxes_{};
};

// Asks which remaps to run; false skips them. The default shows RemapDialog.
using RemapAsker = std::function<bool(QWidget* parent, RemapChoice& choice)>;
// nullptr restores the default.
void SetRemapAsker(RemapAsker asker);

// Writes what the user changed between `shown` and `chosen` into the level
// and its entry; remaps when the texture set or landscape changed.
void ApplyMissionValues(Edit& edit, DirectoryEntry& entry, const MissionValues& shown,
                        const MissionValues& chosen, QWidget* parent);

// The Scenario menu's "Mission Info" command on the current level: the OK
// is one undo step, "Purge bad textures" another.
void RunMissionInfoEditor(QWidget* parent, Document& document);

}  // namespace vask
