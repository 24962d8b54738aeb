#pragma once

#include <QDockWidget>
#include <QMetaObject>

class QListWidget;

namespace vask {

class CVaskDoc;

// The undo history of the current document: its first line is the state as
// opened, then one line per step; the line of the present state is current
// and lines that can be redone are grey. Clicking a line undoes or redoes
// to it.
class HistoryDock : public QDockWidget {
    Q_OBJECT
public:
    explicit HistoryDock(QWidget* parent = nullptr);

    void SetDocument(CVaskDoc* document);
    QListWidget* List() const { return list_; }
    void Refresh();

private:
    void Clicked(int row);

    QListWidget* list_;
    CVaskDoc* document_ = nullptr;
    QMetaObject::Connection connection_;
};

}  // namespace vask
