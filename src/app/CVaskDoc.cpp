/*
 * Joins one scenario document to its windows: menu commands ask the user what they need, the work
 * goes to core_, and signals tell the views what came of it. Changes made in core_ come back
 * through OnChange, which turns them into signals and keeps lastModified_ in step. Loading, saving
 * and appending share WithProgress for their progress window, reports and notices. StoreViewStates
 * goes out before a save, a level switch or a step through the history, so that the views can hand
 * over their state first.
 */
#include "app/CVaskDoc.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <exception>

#include "app/CommandIds.h"
#include "app/DocumentHost.h"
#include "app/FileDialogs.h"
#include "checker/LevelChecker.h"
#include "dialogs/ProgressDialog.h"
#include "dialogs/SettingsStore.h"
#include "dialogs/UserPrompts.h"
#include "document/Document.h"
#include "document/PictureImport.h"
#include "document/Recovery.h"
#include "document/ScenarioFiles.h"
#include "document/Transaction.h"
#include "model/EditorSettings.h"
#include "model/GameText.h"
#include "scenario/BitmapImport.h"
#include "scenario/Scenario.h"
#include "view/CDialog3D.h"

namespace vask {

namespace {

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Notices about a file go to message boxes, each naming the file.
class PromptMessages : public MessageSink {
public:
    // The two-argument arg() fills both places in one pass, so a path or notice that itself holds
    // "%2" is shown as it is.
    PromptMessages(QWidget* parent, const QString& path) : parent_(parent), path_(path) {}
    void Message(const std::string& text) override {
        UserPrompts().Message(parent_, QString("%1:\n%2").arg(Native(path_), QString::fromStdString(text)));
    }

private:
    QWidget* parent_;
    QString path_;
};

// Runs a load or save with the progress window open for just that long,
// report lines going to the host and notices to `messages`.
template <class Run>
bool WithProgress(DocumentHost& host, MessageSink& messages, LevelSelector* selector, Run run) {
    // The window lives in this local, so it is gone by the time the caller looks at the result and
    // shows an error. The sinks hold bare pointers and are good only until run returns.
    auto progress = host.OpenProgress();
    ScenarioSinks sinks;
    sinks.progress = progress.get();
    sinks.report = &host.Reports();
    sinks.messages = &messages;
    sinks.selector = selector;
    return run(sinks);
}

// Numbered by position, which is what choosing a line picks; the stored
// index values repeat and leave gaps after appends and deletes.
QString EntryLine(int position, const DirectoryEntry& entry) {
    // The name goes in last, so a level name containing "%1" is not taken for a place to fill.
    // Position 2 with the name Harbour gives "ID# 2    Harbour".
    QString line =
        QString("ID# %1    %2").arg(position).arg(QString::fromStdString(GameTextToUtf8(entry.LevelName())));
    if (entry.nameExtension == DirectoryEntry::kImageMarker) line += " (Image)";
    return line;
}

// Asks which levels of the appended file to take.
class PromptSelector : public LevelSelector {
public:
    explicit PromptSelector(QWidget* parent) : parent_(parent) {}
    bool SelectLevels(std::vector<DirectoryEntry>& entries) override {
        QStringList lines;
        for (const auto& e : entries) lines << EntryLine(int(lines.size()), e);
        std::vector<bool> marks;
        bool done = UserPrompts().SelectLevels(parent_, lines, marks);
        // Marks missing at the end count as not chosen: three entries with marks {true} become
        // true, false, false. With no marks at all, every entry is deselected, whatever it held
        // before.
        for (size_t i = 0; i < entries.size(); ++i) entries[i].selected = i < marks.size() && marks[i];
        return done;
    }

private:
    QWidget* parent_;
};

// The first line of a run in Debug Results: what ran on which file.
QString RunHeading(const QString& what, const QString& file) {
    return QString("===== %1 %2").arg(what, QFileInfo(file).fileName());
}

// The scenario and recovery functions take paths as std::string, so the name is put into the bytes
// the file system uses. LoadRecovery undoes this with decodeName; the two must stay a pair.
std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace

CVaskDoc::CVaskDoc(DocumentHost& host, QObject* parent)
    : QObject(parent), host_(host), core_(std::make_unique<Document>()) {
    core_->AddObserver(this);
}

// Members are destroyed after this body, so core_ is still alive here and can drop its pointer to
// this object before the object goes.
CVaskDoc::~CVaskDoc() {
    core_->RemoveObserver(this);
}

QString CVaskDoc::NoMapsMessage() {
    return "There are no maps in the current scenario.\nUse 'Add New Level' in the Scenario menu to create a "
           "new level";
}

const Scenario& CVaskDoc::GetScenario() const {
    return core_->GetScenario();
}

bool CVaskDoc::IsModified() const {
    return core_->IsModified();
}

// Views hear of the content first, then of a new level list, then of the modified state.
// ModifiedChanged is sent only when the state differs from lastModified_, so ten edits in a row to
// a saved document send it once, while HistoryChanged follows every notice.
void CVaskDoc::OnChange(const Change& change) {
    emit Changed(change);
    if (change.kinds.Has(ChangeKind::LevelList)) {
        UpdateLevelName();
        emit CurrentLevelChanged();
    }
    const bool modified = core_->IsModified();
    if (modified != lastModified_) {
        lastModified_ = modified;
        emit ModifiedChanged(modified);
    }
    emit HistoryChanged();
}

// On failure only error is filled and the current scenario stays. On success path_ and title_ are
// still the old ones; giving the document its new name is left to SetPathName.
bool CVaskDoc::Load(const QString& path, QString& error) {
    // Load into a scenario of its own: a file that fails leaves nothing behind.
    auto loaded = std::make_unique<Scenario>(false);
    host_.ReportsFrom(this, DocumentHost::kEachLevel, RunHeading("Opening", path));
    PromptMessages messages(host_.DialogParent(), path);
    std::string problem;
    const bool ok = WithProgress(host_, messages, nullptr, [&](const ScenarioSinks& sinks) {
        return OpenScenario(*loaded, LocalPath(path), CurrentSettings(), sinks, problem);
    });
    if (!ok) {
        error = QString::fromStdString(problem);
        return false;
    }
    core_->ReplaceScenario(std::move(loaded));
    return true;
}

// Writes to the path given without adopting it: path_ and title_ stay as they are, whether the
// save succeeds or not.
bool CVaskDoc::Save(const QString& path, QString& error) {
    // The side file keeps each view's zoom, pan and grid.
    emit StoreViewStates();
    host_.ReportsFrom(this, DocumentHost::kEachLevel, RunHeading("Saving", path));
    PromptMessages messages(host_.DialogParent(), path);
    std::string problem;
    const bool ok = WithProgress(host_, messages, nullptr, [&](const ScenarioSinks& sinks) {
        // Marks the saved point and tells the views what the save's repairs changed.
        return SaveDocument(*core_, LocalPath(path), CurrentSettings(), sinks, problem,
                            SaveOptions{BackupCount()});
    });
    if (!ok) error = QString::fromStdString(problem);
    // Saved once in the newer format, the file on disk is that format.
    if (ok) core_->ScenarioForPipeline().convertedFromOldFormat = false;
    return ok;
}

// Saves a recovery copy beside the normal save: neither path_ nor the saved point is touched here,
// so the document still counts as modified. A document without a path stores an empty
// originalPath, and then LoadRecovery falls back on the title.
bool CVaskDoc::WriteRecovery(const QString& path, QString& error) {
    emit StoreViewStates();
    RecoveryInfo info;
    info.originalPath = LocalPath(path_);
    info.title = title_.toStdString();
    info.writtenAt = QDateTime::currentSecsSinceEpoch();
    std::string problem;
    // The vask:: is needed, since inside the class the plain name finds this method and not the
    // free function.
    const bool ok =
        vask::WriteRecovery(LocalPath(path), core_->ScenarioForPipeline(), info, CurrentSettings(), problem);
    if (!ok) error = QString::fromStdString(problem);
    return ok;
}

// Nothing in the document changes until the file has been read in full. The result counts as
// unsaved even when the original file exists, because the restored edits are only in memory and in
// the recovery file.
bool CVaskDoc::LoadRecovery(const QString& path, QString& error) {
    RecoveryInfo info;
    std::unique_ptr<Scenario> restored;
    std::string problem;
    if (!ReadRecovery(LocalPath(path), CurrentSettings(), info, restored, problem)) {
        error = QString::fromStdString(problem);
        return false;
    }
    core_->ReplaceScenario(std::move(restored));
    // Has to follow ReplaceScenario, as it marks the history of the scenario just put in place.
    core_->GetHistory().MarkUnsaved();
    lastModified_ = true;
    const QString original = QFile::decodeName(QByteArray::fromStdString(info.originalPath));
    // If /maps/town.sce2 is still there, the document takes that path and the title "town.sce2".
    // If it is gone, the path stays empty and the title becomes "town", so nothing points at a
    // missing file. With no original path, the stored title is used.
    if (!original.isEmpty() && QFileInfo(original).isFile()) {
        SetPathName(original);
    } else {
        path_.clear();
        SetTitle(original.isEmpty() ? QString::fromStdString(info.title)
                                    : QFileInfo(original).completeBaseName());
    }
    // Sent without comparing, because lastModified_ was set by hand above and OnChange would see
    // no difference to report.
    emit ModifiedChanged(true);
    emit HistoryChanged();
    return true;
}

// Does by hand what OnChange does for edits: ModifiedChanged goes out only if the document counted
// as modified, HistoryChanged in either case.
void CVaskDoc::MarkSaved() {
    core_->MarkSaved();
    if (lastModified_) {
        lastModified_ = false;
        emit ModifiedChanged(false);
    }
    emit HistoryChanged();
}

void CVaskDoc::SetPathName(const QString& path) {
    path_ = path;
    SetTitle(QFileInfo(path).fileName());
}

// An equal title sends no signal, so SetPathName can be called again with the same path without
// disturbing the windows.
void CVaskDoc::SetTitle(const QString& title) {
    if (title == title_) return;
    title_ = title;
    emit TitleChanged();
}

const Level* CVaskDoc::CurrentLevel() const {
    return core_->CurrentLevel();
}

int CVaskDoc::CurrentLevelIndex() const {
    return core_->CurrentLevelIndex();
}

int CVaskDoc::LevelCount() const {
    return core_->LevelCount();
}

const DirectoryEntry* CVaskDoc::CurrentEntry() const {
    return core_->CurrentEntry();
}

void CVaskDoc::SetCurrentLevelIndex(int index) {
    ChooseLevel(index);
}

// With three levels and level 1 current, 0 and 2 go through, while -1, 1 and 3 return false before
// any signal is sent. The view states are stored before the switch, while the old level is still
// current.
bool CVaskDoc::ChooseLevel(int index) {
    if (index < 0 || index >= LevelCount() || index == CurrentLevelIndex()) return false;
    emit StoreViewStates();
    return core_->ChooseLevel(index);
}

// Runs op on one level as a single transaction and returns true only once Commit has finished.
// Without a level the current one is used; otherwise the level is looked up by address, so a copy
// or a level of another document is not found. In that case, or with no current level, the result
// is false, without a message and without op being run.
bool CVaskDoc::Apply(const std::string& name, const std::function<void(Edit&)>& op,
                     const EditOptions& options, const Level* level) {
    int index = CurrentLevelIndex();
    if (level) {
        index = -1;
        for (int i = 0; i < LevelCount(); ++i)
            if (core_->LevelAt(i) == level) index = i;
    }
    if (index < 0) return false;
    TransactionOptions t;
    t.recorded = options.recorded;
    t.mergeKey = options.mergeKey;
    try {
        Transaction transaction(*core_, index, name, t);
        op(transaction.edit());
        transaction.Commit();
        return true;
    } catch (const std::exception& e) {
        // The transaction has put the level back as it was.
        UserPrompts().Message(host_.DialogParent(),
                              QString("%1 failed: %2").arg(QString::fromStdString(name), e.what()));
        return false;
    }
}

void CVaskDoc::ShowStatusNumber(int pane, int value) {
    host_.SetPaneText(pane, QString::asprintf("%d", value));
}

void CVaskDoc::ShowStatusText(int pane, const std::string& text) {
    host_.SetPaneText(pane, QString::fromStdString(text));
}

// Without a current entry the pane reads "No Map", the same text that OnClose leaves behind.
void CVaskDoc::UpdateLevelName() {
    const DirectoryEntry* entry = CurrentEntry();
    host_.SetPaneText(1,
                      entry ? QString::fromStdString(GameTextToUtf8(entry->LevelName())) : QString("No Map"));
}

void CVaskDoc::OnClose() {
    host_.SetPaneText(1, "No Map");
    host_.SetPaneText(3, "-");
    host_.SetPaneText(5, "-");
}

// The size is read before the line is added, so numbering starts at 0 and a line's number equals
// the index that ChooseLevel expects.
QStringList CVaskDoc::LevelLines() const {
    QStringList lines;
    for (const auto& entry : GetScenario().entries) lines << EntryLine(int(lines.size()), entry);
    return lines;
}

bool CVaskDoc::CanUndo() const {
    return core_->GetHistory().CanUndo();
}

bool CVaskDoc::CanRedo() const {
    return core_->GetHistory().CanRedo();
}

QString CVaskDoc::UndoName() const {
    return QString::fromStdString(core_->GetHistory().UndoName());
}

QString CVaskDoc::RedoName() const {
    return QString::fromStdString(core_->GetHistory().RedoName());
}

// Undo, Redo and JumpTo differ only in the history call; none asks CanUndo or CanRedo first.
void CVaskDoc::Undo() {
    emit StoreViewStates();
    core_->GetHistory().Undo();
}

void CVaskDoc::Redo() {
    emit StoreViewStates();
    core_->GetHistory().Redo();
}

void CVaskDoc::JumpTo(int position) {
    emit StoreViewStates();
    core_->GetHistory().JumpTo(position);
}

void CVaskDoc::OnCheckLevel(bool repair) {
    if (!CurrentLevel()) {
        UserPrompts().Message(host_.DialogParent(), NoMapsMessage());
        return;
    }
    // An unsaved document has no path, so its title stands in the heading. For level 2 of
    // town.sce2, a repair gives: ===== Auto-fix of town.sce2, level 2 "Harbour".
    const DirectoryEntry* entry = CurrentEntry();
    host_.ReportsFrom(
        this, CurrentLevelIndex(),
        RunHeading(repair ? "Auto-fix of" : "Detect bugs in", path_.isEmpty() ? title_ : path_) +
            QString(", level %1 \"%2\"")
                .arg(CurrentLevelIndex())
                .arg(entry ? QString::fromStdString(GameTextToUtf8(entry->LevelName())) : QString()));
    // Detecting changes nothing and makes no step; a repair is one step.
    Apply(repair ? "Auto-fix" : "Detect Bugs", [&](Edit& edit) {
        const int32_t fixed = CheckLevel(edit.level(), CurrentSettings(), host_.Reports(), repair, true);
        // A repair that fixed nothing touches nothing, so the views are not told to redraw a level
        // that stayed the same.
        if (repair && fixed != 0) edit.TouchEverywhere(ChangeKinds::AllOfLevel(), true);
    });
}

void CVaskDoc::OnAppendLevels() {
    QString path = UserPrompts().OpenFileName(host_.DialogParent(), "Append Levels", kScenarioFilter,
                                              ScenarioFolder(path_));
    if (path.isEmpty()) return;
    // Remembered before the file is read, so the folder is kept even if the append then fails.
    RememberScenarioFolder(path);
    AppendLevelsFrom(path);
}

// Reads the other file into a scenario of its own and hands it to core_ only after the whole read
// has succeeded. The opening probe catches a missing or unreadable file before a new report run is
// started.
void CVaskDoc::AppendLevelsFrom(const QString& path) {
    QWidget* parent = host_.DialogParent();
    QFile probe(path);
    if (!QFileInfo(path).isFile() || !probe.open(QIODevice::ReadOnly)) {
        UserPrompts().Message(parent, QString("Unable to open selected file\n%1").arg(Native(path)));
        return;
    }
    probe.close();

    Scenario other(true);
    // The other file's levels are not this document's: their lines link nowhere.
    host_.ReportsFrom(nullptr, -1, RunHeading("Appending levels from", path));
    PromptSelector selector(parent);
    PromptMessages messages(parent, path);
    std::string problem;
    const bool ok = WithProgress(host_, messages, &selector, [&](const ScenarioSinks& sinks) {
        return OpenScenario(other, LocalPath(path), CurrentSettings(), sinks, problem);
    });
    if (!ok) {
        // Nothing was read, so nothing changes.
        UserPrompts().Message(
            parent, QString("Unable to open %1.\n%2").arg(Native(path), QString::fromStdString(problem)));
        return;
    }
    emit StoreViewStates();
    core_->AppendLevels(other);
}

void CVaskDoc::OnImportBitmap() {
    QString path = UserPrompts().OpenFileName(host_.DialogParent(), "Import Bitmap",
                                              "Bitmap Files (*.bmp);;All Files (*.*)");
    if (path.isEmpty()) return;
    ImportBitmapFrom(path);
}

// Notices from the import go to message boxes through boxes; failure itself comes back only as
// false, which OnImportBitmap does not look at.
bool CVaskDoc::ImportBitmapFrom(const QString& path) {
    QWidget* parent = host_.DialogParent();
    PromptMessages boxes(parent, path);
    // One undo step; the picture entry becomes current.
    emit StoreViewStates();
    return ImportBitmap(*core_, LocalPath(path), &boxes);
}

// The static_cast relies on OnWalkthrough storing a CDialog3D in walkthrough_; anything else put
// there would break it. Null stays null.
CDialog3D* CVaskDoc::Walkthrough() const {
    return static_cast<CDialog3D*>(walkthrough_.data());
}

void CVaskDoc::OnWalkthrough() {
    QWidget* parent = host_.DialogParent();
    const Level* level = CurrentLevel();
    if (!level) {
        UserPrompts().Message(parent, NoMapsMessage());
        return;
    }
    if (level->polygons.empty()) {
        UserPrompts().Message(parent, "Walkthrough requires polygons to be present in the current level");
        return;
    }
    // The earlier window is closed before walkthrough_ is pointed at the new one, since afterwards
    // there would be no way to reach it from here.
    if (walkthrough_) walkthrough_->close();
    auto* w = new CDialog3D(*level, parent);
    walkthrough_ = w;
    // Every notice, live previews of a drag included.
    connect(this, &CVaskDoc::Changed, w, [w](const Change& change) { w->FollowEdit(&change); });
    // w is the context object of these connections, so Qt drops them when the window is destroyed
    // and no lambda runs with a dead w. CurrentLevel() may be null here, once the last level has
    // been deleted.
    connect(this, &CVaskDoc::CurrentLevelChanged, w, [this, w] { w->FollowLevel(CurrentLevel()); });
    // QObject sends destroyed after the CVaskDoc part has already been torn down, so this lambda
    // must not use the document: it captures only w and passes a plain null.
    connect(this, &QObject::destroyed, w, [w] { w->FollowLevel(nullptr); });
    w->show();
    w->activateWindow();
}

void CVaskDoc::OnChooseLevel() {
    if (!CurrentLevel()) {
        UserPrompts().Message(host_.DialogParent(), NoMapsMessage());
        return;
    }
    int chosen = UserPrompts().ChooseLevel(host_.DialogParent(), LevelLines(), CurrentLevelIndex());
    // The answer needs no check here, because ChooseLevel ignores an index out of range as well as
    // the level already current.
    ChooseLevel(chosen);
}

// Needs no current level, unlike the other level commands, so it is the way out of an empty
// scenario. The view is centred only after the level has been added.
void CVaskDoc::OnAddNewLevel() {
    emit StoreViewStates();
    core_->AddNewLevel();
    host_.RunViewCommand(cmd::CenterView);
}

void CVaskDoc::OnDeleteCurrentLevel() {
    QWidget* parent = host_.DialogParent();
    if (!CurrentLevel()) {
        UserPrompts().Message(parent, NoMapsMessage());
        return;
    }
    // Uses the same line as the level chooser, so the number in the question matches the one in
    // that list.
    const QString line = LevelLines().value(CurrentLevelIndex());
    if (!UserPrompts().Confirm(parent, QString("Are you sure you want to delete this level?\n%1").arg(line)))
        return;
    emit StoreViewStates();
    core_->DeleteCurrentLevel();
}

}  // namespace vask
