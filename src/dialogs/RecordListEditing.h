// What the level-table editors share: a copy of one of the level's lists,
// shown a record at a time. Leaving a record applies its controls to it; a
// record whose controls hold a refused value stays shown.
#pragma once

#include <QListWidget>
#include <functional>
#include <utility>
#include <vector>

#include "dialogs/WorkingCopy.h"
#include "editing/MapLimits.h"
#include "model/DefaultRecords.h"

namespace vask {

template <class Record>
struct RecordListEditing {
    explicit RecordListEditing(std::vector<Record> list) : records(std::move(list)) {}

    std::vector<Record> records;
    int current = -1;
    bool loading = false;  // while the controls are filled, their signals are no edits
    QListWidget* identifiers = nullptr;
    std::function<bool()> apply;   // the shown record's controls into it; false for a refused value
    std::function<void()> load;    // shows records[current]
    std::function<void()> relist;  // refills the identifiers

    bool Select(int index) {
        if (index < 0 || size_t(index) >= records.size()) return false;
        if (index == current) return true;
        if (!apply()) {
            ShowRow(current);
            return false;
        }
        current = index;
        ShowRow(index);
        load();
        return true;
    }
    bool AddNew() {
        if (records.size() >= kMaxElementsPerList || !apply()) return false;
        records.push_back(*NewFromDefault<Record>());
        current = int(records.size()) - 1;
        relist();
        load();
        return true;
    }
    bool SetAsDefault() {
        if (current < 0 || !apply()) return false;
        SetDefaultFields(records[size_t(current)]);
        return true;
    }
    void SetToDefault() {
        if (current < 0) return;
        GetDefaultFields(records[size_t(current)]);
        load();
    }

private:
    void ShowRow(int row) {
        loading = true;
        identifiers->setCurrentRow(row);
        loading = false;
    }
};

// Writes an edited copy of a level list back: field by field where the
// record was there before, so that only what the user changed is written;
// new records are appended. False when nothing changed, or when the list
// no longer has the length the copy was taken at.
template <class Record>
bool WriteEditedList(std::vector<Record>& list, const std::vector<Record>& stored,
                     const std::vector<Record>& edited) {
    if (list.size() != stored.size()) return false;
    bool any = false;
    for (size_t i = 0; i < edited.size(); ++i) {
        if (i < stored.size()) {
            WorkingCopy<Record> copy(stored[i]);
            copy.TakeValues(edited[i]);
            any = copy.WriteChanged(list[i]) || any;
        } else {
            list.push_back(edited[i]);
            any = true;
        }
    }
    return any;
}

}  // namespace vask
