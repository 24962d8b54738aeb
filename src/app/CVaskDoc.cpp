#include "app/CVaskDoc.h"

#include <QFile>
#include <QFileInfo>

#include "app/CommandIds.h"
#include "app/DocumentHost.h"
#include "checker/LevelChecker.h"
#include "dialogs/ProgressDialog.h"
#include "dialogs/UserPrompts.h"
#include "document/ScenarioFiles.h"
#include "model/EditorSettings.h"
#include "model/GameText.h"
#include "scenario/BitmapImport.h"
#include "scenario/Scenario.h"
#include "view/CDialog3D.h"

namespace vask {

namespace {

// Notices about a file go to message boxes.
class PromptMessages : public MessageSink {
public:
    explicit PromptMessages(QWidget* parent) : parent_(parent) {}
    void Message(const std::string& text) override {
        UserPrompts().Message(parent_, QString::fromStdString(text));
    }

private:
    QWidget* parent_;
};

// Runs a load or save with the progress window open for just that long,
// report lines going to the host and notices to `messages`.
template <class Run>
bool WithProgress(DocumentHost& host, MessageSink& messages, LevelSelector* selector, Run run) {
    auto progress = host.OpenProgress();
    ScenarioSinks sinks;
    sinks.progress = progress.get();
    sinks.report = &host.Reports();
    sinks.messages = &messages;
    sinks.selector = selector;
    return run(sinks);
}

QString EntryLine(const DirectoryEntry& entry) {
    QString line = QString("ID# %1    %2")
                       .arg(entry.index)
                       .arg(QString::fromStdString(GameTextToUtf8(entry.LevelName())));
    if (entry.nameExtension == DirectoryEntry::kImageMarker) line += " (Image)";
    return line;
}

// Asks which levels of the appended file to take.
class PromptSelector : public LevelSelector {
public:
    explicit PromptSelector(QWidget* parent) : parent_(parent) {}
    bool SelectLevels(std::vector<DirectoryEntry>& entries) override {
        QStringList lines;
        for (const auto& e : entries) lines << EntryLine(e);
        std::vector<bool> marks;
        bool done = UserPrompts().SelectLevels(parent_, lines, marks);
        for (size_t i = 0; i < entries.size(); ++i) entries[i].selected = i < marks.size() && marks[i];
        return done;
    }

private:
    QWidget* parent_;
};

std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace

CVaskDoc::CVaskDoc(DocumentHost& host, QObject* parent)
    : QObject(parent), host_(host), scenario_(std::make_unique<Scenario>(false)) {}

CVaskDoc::~CVaskDoc() = default;

QString CVaskDoc::NoMapsMessage() {
    return "There are no maps in the current scenario.\nUse 'Add New Level' in the Scenario menu to create a "
           "new level";
}

bool CVaskDoc::Load(const QString& path, QString& error) {
    // Load into a scenario of its own: a file that fails leaves nothing behind.
    auto loaded = std::make_unique<Scenario>(false);
    host_.ReportsFrom(this, DocumentHost::kEachLevel);
    PromptMessages messages(host_.DialogParent());
    std::string problem;
    const bool ok = WithProgress(host_, messages, nullptr, [&](const ScenarioSinks& sinks) {
        return OpenScenario(*loaded, LocalPath(path), CurrentSettings(), sinks, problem);
    });
    if (!ok) {
        error = QString::fromStdString(problem);
        return false;
    }
    scenario_ = std::move(loaded);
    SetCurrent(scenario_->levels.empty() ? -1 : 0);
    emit CurrentLevelChanged();
    return true;
}

bool CVaskDoc::Save(const QString& path, QString& error) {
    PromptMessages messages(host_.DialogParent());
    std::string problem;
    const bool ok = WithProgress(host_, messages, nullptr, [&](const ScenarioSinks& sinks) {
        return SaveScenario(*scenario_, LocalPath(path), CurrentSettings(), sinks, problem);
    });
    // The save's repairs may have changed what the views show.
    UpdateAllViews();
    if (!ok) error = QString::fromStdString(problem);
    // Saved once in the newer format, the file on disk is that format.
    if (ok) scenario_->convertedFromOldFormat = false;
    return ok;
}

void CVaskDoc::SetPathName(const QString& path) {
    path_ = path;
    SetTitle(QFileInfo(path).fileName());
}

void CVaskDoc::SetTitle(const QString& title) {
    if (title == title_) return;
    title_ = title;
    emit TitleChanged();
}

Level* CVaskDoc::CurrentLevel() {
    return HasLevel() ? scenario_->levels[size_t(currentIndex_)].get() : nullptr;
}

int CVaskDoc::LevelCount() const {
    return int(scenario_->levels.size());
}

const DirectoryEntry* CVaskDoc::CurrentEntry() const {
    return HasLevel() ? &scenario_->entries[size_t(currentIndex_)] : nullptr;
}

void CVaskDoc::SetCurrent(int index) {
    currentIndex_ = index >= 0 && index < LevelCount() ? index : -1;
}

void CVaskDoc::SetCurrentLevelIndex(int index) {
    if (index < 0 || index >= LevelCount()) return;
    SetCurrent(index);
    UpdateLevelName();
    emit CurrentLevelChanged();
}

void CVaskDoc::SetModified(bool modified) {
    if (modified == modified_) return;
    modified_ = modified;
    emit ModifiedChanged(modified_);
}

void CVaskDoc::UpdateAllViews() {
    emit ViewsNeedUpdate();
}

void CVaskDoc::ShowStatusNumber(int pane, int value) {
    host_.SetPaneText(pane, QString::asprintf("%d", value));
}

void CVaskDoc::ShowStatusText(int pane, const std::string& text) {
    host_.SetPaneText(pane, QString::fromStdString(text));
}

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

void CVaskDoc::ChooseLevel(int index) {
    if (index < 0 || index >= LevelCount()) return;
    SetCurrent(index);
    UpdateLevelName();
    SetModified(true);
    emit CurrentLevelChanged();
    UpdateAllViews();
}

QStringList CVaskDoc::LevelLines() const {
    QStringList lines;
    for (const auto& entry : scenario_->entries) lines << EntryLine(entry);
    return lines;
}

void CVaskDoc::OnCheckLevel(bool repair) {
    Level* level = CurrentLevel();
    if (!level) {
        UserPrompts().Message(host_.DialogParent(), NoMapsMessage());
        return;
    }
    host_.ReportsFrom(this, currentIndex_);
    int32_t fixed = CheckLevel(*level, CurrentSettings(), host_.Reports(), repair, true);
    if (fixed != 0) {
        SetModified(true);
        UpdateAllViews();
    }
}

void CVaskDoc::OnAppendLevels() {
    QString path = UserPrompts().OpenFileName(host_.DialogParent(), "Append Levels",
                                              "Scenario Files (*.sce2);;All Files (*)");
    if (path.isEmpty()) return;
    AppendLevelsFrom(path);
}

void CVaskDoc::AppendLevelsFrom(const QString& path) {
    QWidget* parent = host_.DialogParent();
    QFile probe(path);
    if (!QFileInfo(path).isFile() || !probe.open(QIODevice::ReadOnly)) {
        UserPrompts().Message(parent, "Unable to open selected file");
        return;
    }
    probe.close();

    Scenario other(true);
    PromptSelector selector(parent);
    PromptMessages messages(parent);
    std::string problem;
    const bool ok = WithProgress(host_, messages, &selector, [&](const ScenarioSinks& sinks) {
        return OpenScenario(other, LocalPath(path), CurrentSettings(), sinks, problem);
    });
    if (!ok) {
        // Nothing was read, so nothing changes.
        UserPrompts().Message(parent, QString::fromStdString(problem));
        return;
    }
    // Entries keep their stored numbers; the next save numbers them in order.
    for (size_t i = 0; i < other.levels.size(); ++i) {
        scenario_->levels.push_back(std::move(other.levels[i]));
        scenario_->entries.push_back(other.entries[i]);
    }
    other.levels.clear();
    other.entries.clear();
    scenario_->header.entryCount = int16_t(scenario_->levels.size());
    if (LevelCount() > 0) SetCurrent(LevelCount() - 1);
    UpdateLevelName();
    emit CurrentLevelChanged();
    SetModified(true);
}

void CVaskDoc::OnImportBitmap() {
    QString path = UserPrompts().OpenFileName(host_.DialogParent(), "Import Bitmap",
                                              "Bitmap Files (*.bmp);;All Files (*.*)");
    if (path.isEmpty()) return;
    ImportBitmapFrom(path);
}

bool CVaskDoc::ImportBitmapFrom(const QString& path) {
    QWidget* parent = host_.DialogParent();
    struct Boxes : MessageSink {
        QWidget* parent;
        explicit Boxes(QWidget* p) : parent(p) {}
        void Message(const std::string& text) override {
            UserPrompts().Message(parent, QString::fromStdString(text));
        }
    } boxes(parent);
    Scenario picture;
    bool playable = false;
    const int16_t index = scenario_->entries.empty() ? 0 : int16_t(scenario_->entries.back().index + 1);
    if (!ReadPictureLevel(LocalPath(path), index, &boxes, picture, playable)) return false;
    scenario_->levels.push_back(std::move(picture.levels.front()));
    scenario_->entries.push_back(picture.entries.front());
    scenario_->header.entryCount = int16_t(scenario_->levels.size());
    SetCurrent(LevelCount() - 1);
    UpdateLevelName();
    emit CurrentLevelChanged();
    SetModified(true);
    UpdateAllViews();
    if (playable) boxes.Message(bitmap::kPlayableWarning);
    return true;
}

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
    if (walkthrough_) walkthrough_->close();
    auto* w = new CDialog3D(*level, parent);
    walkthrough_ = w;
    connect(this, &CVaskDoc::ViewsNeedUpdate, w, [w] { w->FollowEdit(); });
    connect(this, &CVaskDoc::LevelChanged, w, [w](const Change& change) { w->FollowEdit(&change); });
    connect(this, &CVaskDoc::CurrentLevelChanged, w, [this, w] { w->FollowLevel(CurrentLevel()); });
    connect(this, &QObject::destroyed, w, [w] { w->FollowLevel(nullptr); });
    w->show();
    w->activateWindow();
}

void CVaskDoc::OnChooseLevel() {
    if (!HasLevel()) {
        UserPrompts().Message(host_.DialogParent(), NoMapsMessage());
        return;
    }
    int chosen = UserPrompts().ChooseLevel(host_.DialogParent(), LevelLines(), currentIndex_);
    if (chosen < 0 || chosen >= LevelCount() || chosen == currentIndex_) return;
    SetCurrent(chosen);
    UpdateLevelName();
    emit CurrentLevelChanged();
}

void CVaskDoc::OnAddNewLevel() {
    scenario_->AddLevel();
    ChooseLevel(LevelCount() - 1);
    host_.RunViewCommand(cmd::CenterView);
}

void CVaskDoc::OnDeleteCurrentLevel() {
    QWidget* parent = host_.DialogParent();
    if (!HasLevel()) {
        UserPrompts().Message(parent, NoMapsMessage());
        return;
    }
    if (!UserPrompts().Confirm(parent, "Are you sure you want to delete this level?")) return;
    const int i = currentIndex_;
    int next = i == LevelCount() - 1 ? i - 1 : i;
    // Views must not keep the level while it is released.
    currentIndex_ = -1;
    emit CurrentLevelChanged();
    scenario_->levels.erase(scenario_->levels.begin() + i);
    scenario_->entries.erase(scenario_->entries.begin() + i);
    scenario_->header.entryCount = int16_t(scenario_->levels.size());
    SetCurrent(next);
    UpdateLevelName();
    emit CurrentLevelChanged();
    SetModified(true);
}

}  // namespace vask
