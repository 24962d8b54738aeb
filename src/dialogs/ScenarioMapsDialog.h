#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace vask {

// "Scenario Maps": picks one level of the scenario. OK or a double click
// accepts the selected line.
class ScenarioMapsDialog : public QDialog {
    Q_OBJECT
public:
    ScenarioMapsDialog(const QStringList& lines, int current, QWidget* parent = nullptr);
    // The selected line's position, -1 when none is selected.
    int ChosenPosition() const;
    QListWidget* List() const { return list_; }

private:
    QListWidget* list_;
};

}  // namespace vask
