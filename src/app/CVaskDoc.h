#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

#include "document/Document.h"
#include "editing/Change.h"
#include "view/MapDocument.h"

namespace vask {

class CDialog3D;
class DocumentHost;
class Scenario;

// One open scenario file in the window: wraps the core Document (levels,
// current level, history) and turns each of its change notices into Qt
// signals, which the views, the title and the command states follow.
class CVaskDoc : public QObject, public MapDocument, private DocumentObserver {
    Q_OBJECT
public:
    explicit CVaskDoc(DocumentHost& host, QObject* parent = nullptr);
    ~CVaskDoc() override;

    // Fills the (new, empty) document from a file. On failure the document
    // is left empty and `error` says why.
    bool Load(const QString& path, QString& error);
    // Writes the scenario; the old file stays as it was on failure.
    bool Save(const QString& path, QString& error);
    // The file now matches the present state.
    void MarkSaved();
    // Writes the present state to the recovery file at `path`; the scenario
    // file is not touched and the document stays modified.
    bool WriteRecovery(const QString& path, QString& error);
    // Fills the (new, empty) document from a recovery file. It is modified
    // and takes the scenario's path when that file is still there (else Save
    // asks for a name).
    bool LoadRecovery(const QString& path, QString& error);

    QString PathName() const { return path_; }
    // Also makes the file name the title.
    void SetPathName(const QString& path);
    QString Title() const { return title_; }
    void SetTitle(const QString& title);
    bool IsModified() const;

    const Scenario& GetScenario() const;
    Document& Core() { return *core_; }
    const Document& Core() const { return *core_; }

    // MapDocument
    Document* EditDocument() override { return core_.get(); }
    const Level* CurrentLevel() const override;
    int CurrentLevelIndex() const override;
    int LevelCount() const override;
    const DirectoryEntry* CurrentEntry() const override;
    void SetCurrentLevelIndex(int index) override;
    void LevelEdited(const Change& change) override { emit LevelChanged(change); }
    bool Apply(const std::string& name, const std::function<void(Edit&)>& op, const EditOptions& options = {},
               const Level* level = nullptr) override;
    void ShowLevelName() override { UpdateLevelName(); }
    void ShowStatusNumber(int pane, int value) override;
    void ShowStatusText(int pane, const std::string& text) override;

    // Makes the level at `index` current (an undo step); false for an index
    // outside the scenario or the current one.
    bool ChooseLevel(int index);
    // Pane 1: the current entry's level name, or "No Map".
    void UpdateLevelName();
    // Clears the status panes as the document goes.
    void OnClose();

    bool CanUndo() const;
    bool CanRedo() const;
    QString UndoName() const;
    QString RedoName() const;
    void Undo();
    void Redo();
    // Undoes or redoes until `position` steps are applied.
    void JumpTo(int position);

    void OnAppendLevels();
    void OnImportBitmap();
    // "View map from a 3-D perspective": opens the walkthrough of the current level.
    void OnWalkthrough();
    CDialog3D* Walkthrough() const;
    // Appends the bitmap at `path` as a picture entry and makes it current.
    bool ImportBitmapFrom(const QString& path);
    // Appends the levels the user selects from the scenario at `path`.
    void AppendLevelsFrom(const QString& path);
    void OnChooseLevel();
    void OnAddNewLevel();
    void OnDeleteCurrentLevel();
    // "Detect bugs in current level" and, with `repair`, "Auto-fix detected
    // bugs" (one undo step when it repaired something).
    void OnCheckLevel(bool repair);

    // "ID# %d    %s" with each level's position and name, " (Image)" added
    // for picture entries.
    QStringList LevelLines() const;

    static QString NoMapsMessage();

signals:
    // What a tool changed in the current level.
    void LevelChanged(const vask::Change& change);
    // Every change notice of the document.
    void Changed(const vask::Change& change);
    // The current level changed (or was replaced): views take its view state.
    void CurrentLevelChanged();
    void ModifiedChanged(bool modified);
    void HistoryChanged();
    void TitleChanged();
    // Before the current level is switched or the file saved: each view
    // writes its zoom, pan and grid back to its level.
    void StoreViewStates();

private:
    void OnChange(const Change& change) override;

    DocumentHost& host_;
    std::unique_ptr<Document> core_;
    bool lastModified_ = false;
    QString path_;
    QString title_;
    QPointer<QWidget> walkthrough_;  // the open walkthrough, a CDialog3D
};

}  // namespace vask
