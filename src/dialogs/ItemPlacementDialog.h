// "Item Placement Information": for each of the 64 item and 64 monster kinds
// of the current level, how many it starts with, the minimum, maximum and
// random counts, the random chance and whether it reappears at random. The
// dialog edits a working copy of the whole table; OK writes the fields the
// user changed as one undo step, Cancel writes nothing.
#pragma once

#include <QDialog>
#include <array>

#include "dialogs/WorkingCopy.h"
#include "model/ItemPlacement.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vask {

class Level;
class MapDocument;
class NumberEdit;

// The list's text of table entry `entry` (0 to 127).
QString ItemPlacementName(int entry);

class ItemPlacementDialog : public QDialog {
    Q_OBJECT
public:
    explicit ItemPlacementDialog(const Level& level, QWidget* parent = nullptr);

    // Writes the changed fields into `table`; true when there were any.
    bool WriteChanged(ItemPlacementTable& table) const;
    int CurrentEntry() const { return current_; }

    void accept() override;
    void MatchOccurrences();

    QListWidget* typeList = nullptr;
    NumberEdit* initialCount = nullptr;
    NumberEdit* minimumCount = nullptr;
    NumberEdit* maximumCount = nullptr;
    NumberEdit* randomCount = nullptr;
    NumberEdit* randomChance = nullptr;
    QCheckBox* reappears = nullptr;
    QLineEdit* occurrences = nullptr;
    QPushButton* matchButton = nullptr;

private:
    void TransferIn();
    // The controls into the working copy of the entry shown; false with the
    // message when a field is refused.
    bool TransferOut();
    void Select(int row);

    std::array<WorkingCopy<ItemPlacement>, kItemPlacementCount> copies_;
    std::array<int, kItemPlacementCount> occurrences_{};
    int current_ = 0;
    bool loading_ = false;
};

// The Scenario menu's "Item &Placement Info..." on the current level.
bool EditItemPlacement(QWidget* parent, MapDocument& document);

}  // namespace vask
