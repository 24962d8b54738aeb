#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

#include "editing/Change.h"
#include "view/MapDocument.h"

namespace vask {

class CDialog3D;
class DocumentHost;
class Scenario;

// One open scenario file: owns the Scenario, knows the current level (the
// one every view of the document shows) and carries the scenario-level
// commands. Invariant: CurrentLevel() is nullptr exactly when
// CurrentLevelIndex() is -1.
class CVaskDoc : public QObject, public MapDocument {
    Q_OBJECT
public:
    explicit CVaskDoc(DocumentHost& host, QObject* parent = nullptr);
    ~CVaskDoc() override;

    // Fills the (new, empty) document from a file. On failure the document
    // is left empty and `error` says why.
    bool Load(const QString& path, QString& error);
    // Writes the scenario; the old file stays as it was on failure.
    bool Save(const QString& path, QString& error);

    QString PathName() const { return path_; }
    // Also makes the file name the title.
    void SetPathName(const QString& path);
    QString Title() const { return title_; }
    void SetTitle(const QString& title);
    bool IsModified() const { return modified_; }

    Scenario& GetScenario() { return *scenario_; }
    const Scenario& GetScenario() const { return *scenario_; }

    // MapDocument
    Level* CurrentLevel() override;
    int CurrentLevelIndex() const override { return currentIndex_; }
    int LevelCount() const override;
    const DirectoryEntry* CurrentEntry() const override;
    void SetCurrentLevelIndex(int index) override;
    void SetModified(bool modified) override;
    void UpdateAllViews() override;
    void LevelEdited(const Change& change) override { emit LevelChanged(change); }
    void ShowLevelName() override { UpdateLevelName(); }
    void ShowStatusNumber(int pane, int value) override;
    void ShowStatusText(int pane, const std::string& text) override;

    // Makes the level at `index` current and marks the document modified;
    // ignored for an index outside the scenario.
    void ChooseLevel(int index);
    // Pane 1: the current entry's level name, or "No Map".
    void UpdateLevelName();
    // Clears the status panes as the document goes.
    void OnClose();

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
    // "Detect bugs in current level" and, with `repair`, "Auto-fix detected bugs".
    void OnCheckLevel(bool repair);

    // "ID# %d    %s", with " (Image)" for picture entries.
    QStringList LevelLines() const;

    static QString NoMapsMessage();

signals:
    // What a tool changed in the current level.
    void LevelChanged(const vask::Change& change);
    // The current level changed (or was replaced): views take its view state.
    void CurrentLevelChanged();
    void ViewsNeedUpdate();
    void ModifiedChanged(bool modified);
    void TitleChanged();

private:
    bool HasLevel() const { return currentIndex_ >= 0; }
    void SetCurrent(int index);

    DocumentHost& host_;
    std::unique_ptr<Scenario> scenario_;
    int currentIndex_ = -1;
    bool modified_ = false;
    QString path_;
    QString title_;
    QPointer<QWidget> walkthrough_;  // the open walkthrough, a CDialog3D
};

}  // namespace vask
