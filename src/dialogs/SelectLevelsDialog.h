#pragma once

#include <QDialog>
#include <QStringList>
#include <vector>

class QListWidget;

namespace vask {

// "Select Levels to Load": one line per directory entry, none selected at
// first. "Done" accepts, "Cancel" rejects; the selection is kept either way.
class SelectLevelsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SelectLevelsDialog(const QStringList& lines, QWidget* parent = nullptr);
    std::vector<bool> Selection() const;
    QListWidget* List() const { return list_; }

private:
    QListWidget* list_;
};

}  // namespace vask
