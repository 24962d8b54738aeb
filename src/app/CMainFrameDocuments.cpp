// The frame's document manager: New, Open, Save, Save As, Close, the
// windows of each document and the recent-file list.
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QSettings>

#include "app/Autosave.h"
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CVaskDoc.h"
#include "app/CommandIds.h"
#include "app/FileDialogs.h"
#include "app/HistoryDock.h"
#include "dialogs/SettingsStore.h"
#include "dialogs/UserPrompts.h"
#include "scenario/Scenario.h"
#include "view/CVaskView.h"

namespace vask {

namespace {

// Loading and storing share this group name; a different name would leave existing lists unread.
const char* const kRecentGroup = "Recent File List";

// Resolves links and ".." so that two spellings of one file compare equal. canonicalFilePath is
// empty for a file that does not exist, in which case the absolute path has to do.
QString CanonicalPath(const QString& path) {
    QFileInfo info(path);
    QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

}  // namespace

CVaskDoc* CMainFrame::NewDocument() {
    auto doc = std::make_unique<CVaskDoc>(*this);
    // The first untitled map has no number and the second is "Untitled Map2". The count does not
    // depend on how many are still open, so a title is not reused after a close.
    ++untitledCount_;
    doc->SetTitle(untitledCount_ == 1 ? QString("Untitled Map")
                                      : QString("Untitled Map%1").arg(untitledCount_));
    // The raw pointer is taken before ownership moves into documents_. It stays valid because
    // moving the unique_ptr does not move the document.
    CVaskDoc* raw = doc.get();
    AddDocument(std::move(doc));
    raw->UpdateLevelName();
    return raw;
}

CVaskDoc* CMainFrame::OpenDocumentFile(const QString& path) {
    const QString wanted = CanonicalPath(path);
    for (auto& doc : documents_) {
        // Untitled documents have no path and are passed over. For a match, its oldest window
        // comes to the front and the file is not read again.
        if (!doc->PathName().isEmpty() && CanonicalPath(doc->PathName()) == wanted) {
            auto children = ChildrenOf(*doc);
            if (!children.empty()) {
                mdi_->setActiveSubWindow(children.front());
                MakeCurrent(children.front());
            }
            return doc.get();
        }
    }
    auto doc = std::make_unique<CVaskDoc>(*this);
    QString error;
    // The file is read before the document joins documents_, so a failure destroys just this local
    // object and the other documents are not involved.
    if (!doc->Load(path, error)) {
        UserPrompts().Message(this,
                              QString("Unable to open %1.\n%2").arg(QDir::toNativeSeparators(path), error));
        RemoveRecentFile(path);
        // The document never had a window, and the status bar still shows the
        // active one.
        if (auto* active = ActiveDocument())
            active->UpdateLevelName();
        else
            SetPaneText(1, "No Map");
        UpdateCommands();
        return nullptr;
    }
    doc->SetPathName(path);
    // An untitled scenario nobody has touched gives way to the file.
    std::vector<CVaskDoc*> untouched;
    // All of these conditions must hold: no path, no changes, nothing to undo or redo, and no
    // levels. The list is made before the new document is added, so it cannot contain it.
    for (CVaskDoc* open : Documents())
        if (open->PathName().isEmpty() && !open->IsModified() && !open->CanUndo() && !open->CanRedo() &&
            open->LevelCount() == 0)
            untouched.push_back(open);
    CVaskDoc* raw = doc.get();
    AddDocument(std::move(doc));
    // The empty documents go after the new window exists, so the frame does not pass through a
    // state without any document.
    for (CVaskDoc* open : untouched) DiscardDocument(*open);
    AddRecentFile(path);
    raw->UpdateLevelName();
    return raw;
}

// Ownership is settled first, because creating the window makes the document current and the
// frame's lists must already know it. The signals are connected before that too, so changes from
// then on reach the titles and commands.
void CMainFrame::AddDocument(std::unique_ptr<CVaskDoc> document) {
    CVaskDoc& doc = *document;
    documents_.push_back(std::move(document));
    ConnectDocument(doc);
    autosave_->Track(doc);
    CreateChild(doc);
    UpdateTitle();
    UpdateCommands();
}

void CMainFrame::ConnectDocument(CVaskDoc& doc) {
    // The lambdas refer to the document directly. Qt drops the connections when the document is
    // destroyed, so they are not called with a dead reference.
    connect(&doc, &CVaskDoc::ModifiedChanged, this, [this, &doc] {
        RetitleChildren(doc);
        UpdateTitle();
        UpdateCommands();
    });
    connect(&doc, &CVaskDoc::TitleChanged, this, [this, &doc] {
        RetitleChildren(doc);
        UpdateTitle();
    });
    connect(&doc, &CVaskDoc::CurrentLevelChanged, this, &CMainFrame::UpdateCommands);
    // Command states follow every change (Undo's name, what needs a selection).
    connect(&doc, &CVaskDoc::HistoryChanged, this, &CMainFrame::UpdateCommands);
}

CChildFrame* CMainFrame::CreateChild(CVaskDoc& doc) {
    auto* child = new CChildFrame(*this, doc);
    mdi_->addSubWindow(child);
    child->showMaximized();
    mdi_->setActiveSubWindow(child);
    // Titles are set after addSubWindow because ChildrenOf counts the area's windows. When a
    // second window opens, the first changes from "Town" to "Town:1" here.
    RetitleChildren(doc);
    // The area may not report the activation while the frame is inactive, so the current window is
    // set directly as well.
    MakeCurrent(child);
    child->View().setFocus();
    return child;
}

CChildFrame* CMainFrame::NewWindow(CVaskDoc& document) {
    return CreateChild(document);
}

void CMainFrame::RetitleChildren(const CVaskDoc& document) {
    auto children = ChildrenOf(document);
    // Numbers follow creation order and start at 1, so closing the first of three windows
    // renumbers the others to 1 and 2.
    for (size_t i = 0; i < children.size(); ++i) children[i]->UpdateTitle(int(i) + 1, int(children.size()));
}

// Runs inside the child's destructor, while the MDI area may still list the window. dying_ hides
// it from ChildrenOf, ActiveChild and Neighbour until the bookkeeping is done.
void CMainFrame::ChildDestroyed(CChildFrame* child) {
    if (destroying_) return;
    CVaskDoc* doc = &child->Document();
    dying_ = child;
    const bool wasCurrent = current_ == child;
    // The successor is picked before the document may be forgotten, since ForgetDocument makes
    // ActiveChild current and would otherwise find none.
    if (wasCurrent) current_ = Neighbour(child);
    // The last window of a document has gone: so has the document.
    if (ChildrenOf(*doc).empty())
        ForgetDocument(doc);
    else
        RetitleChildren(*doc);
    dying_ = nullptr;
    if (wasCurrent) {
        if (current_) mdi_->setActiveSubWindow(current_);
        // With no window left this passes null, which resets the panes and the title to their
        // state without a map.
        MakeCurrent(current_);
    }
}

std::vector<CChildFrame*> CMainFrame::ChildrenOf(const CVaskDoc& document) const {
    std::vector<CChildFrame*> children;
    for (auto* window : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        auto* child = qobject_cast<CChildFrame*>(window);
        // A window marked "closing" has agreed to close but may still await its deferred deletion.
        // It no longer counts, so titles and the last-window test are right from the moment of
        // consent.
        if (child && child != dying_ && &child->Document() == &document &&
            !child->property("closing").toBool())
            children.push_back(child);
    }
    return children;
}

std::vector<CVaskDoc*> CMainFrame::Documents() const {
    std::vector<CVaskDoc*> docs;
    for (auto& d : documents_) docs.push_back(d.get());
    return docs;
}

CChildFrame* CMainFrame::ActiveChild() const {
    // current_ can still point at a window that is on its way out; callers then get null instead.
    if (!current_ || current_ == dying_ || current_->property("closing").toBool()) return nullptr;
    return current_;
}

CVaskDoc* CMainFrame::ActiveDocument() const {
    CChildFrame* child = ActiveChild();
    return child ? &child->Document() : nullptr;
}

void CMainFrame::ActivatedChild(QMdiSubWindow* window) {
    // The area reports no window while the frame itself is inactive (a menu
    // or another window has the focus): the current one stays.
    auto* child = qobject_cast<CChildFrame*>(window);
    if (!child || child == dying_ || child->property("closing").toBool()) return;
    MakeCurrent(child);
}

void CMainFrame::MakeCurrent(CChildFrame* child) {
    current_ = child;
    // The document comes from ActiveDocument and not from the argument, so a null or closing child
    // clears the history panel and the panes.
    history_->SetDocument(ActiveDocument());
    if (CVaskDoc* doc = ActiveDocument()) {
        doc->UpdateLevelName();
    } else {
        SetPaneText(1, "No Map");
        SetPaneText(3, "-");
        SetPaneText(5, "-");
    }
    UpdateTitle();
    UpdateCommands();
}

// Looks to the right of the closing window first, then to the left, in creation order. With
// windows A, B, C and D, closing C tries D, then B, then A; closing D goes straight to C.
CChildFrame* CMainFrame::Neighbour(CChildFrame* child) const {
    const auto windows = mdi_->subWindowList(QMdiArea::CreationOrder);
    const qsizetype at = windows.indexOf(child);
    auto usable = [&](QMdiSubWindow* w) {
        auto* c = qobject_cast<CChildFrame*>(w);
        return c && c != child && c != dying_ && !c->property("closing").toBool() ? c : nullptr;
    };
    for (qsizetype i = at + 1; at >= 0 && i < windows.size(); ++i)
        if (auto* c = usable(windows[i])) return c;
    for (qsizetype i = at - 1; i >= 0; --i)
        if (auto* c = usable(windows[i])) return c;
    // Reached with a result only when the child is no longer in the list: indexOf then gives -1,
    // both loops above do nothing, and the first usable window is taken.
    for (QMdiSubWindow* w : windows)
        if (auto* c = usable(w)) return c;
    return nullptr;
}

void CMainFrame::UpdateTitle() {
    CVaskDoc* doc = ActiveDocument();
    if (!doc) {
        setWindowTitle("vask");
        setWindowModified(false);
        return;
    }
    setWindowTitle("vask - " + doc->Title() + "[*]");
    setWindowModified(doc->IsModified());
}

void CMainFrame::OnFileOpen() {
    const CVaskDoc* current = ActiveDocument();
    QString path = UserPrompts().OpenFileName(this, "Open Scenario", kScenarioFilter,
                                              ScenarioFolder(current ? current->PathName() : QString()));
    if (path.isEmpty()) return;
    // The folder is remembered before the file is read, so it becomes the next starting point even
    // if opening fails.
    RememberScenarioFolder(path);
    OpenDocumentFile(path);
}

bool CMainFrame::SaveDocument(CVaskDoc& document) {
    // A file of the oldest format stays as it is: saving writes the newer one.
    if (document.PathName().isEmpty() || document.GetScenario().convertedFromOldFormat) {
        OnSaveAs(document);
        return !document.IsModified() && !document.PathName().isEmpty();
    }
    return SaveDocumentAs(document, document.PathName());
}

void CMainFrame::OnSaveAs(CVaskDoc& document) {
    QString suggested = document.PathName().isEmpty()
                            ? QDir(ScenarioFolder({})).filePath(document.Title() + ".sce2")
                            : document.PathName();
    if (document.GetScenario().convertedFromOldFormat && !document.PathName().isEmpty()) {
        const QFileInfo original(document.PathName());
        // The converted copy is suggested beside the original under its own name: "Town.sce2"
        // becomes "Town (converted).sce2". Accepting the suggestion therefore does not overwrite
        // the old file.
        suggested = original.dir().filePath(original.completeBaseName() + " (converted).sce2");
    }
    QString path = UserPrompts().SaveFileName(this, "Save As", kScenarioFilter, suggested);
    if (path.isEmpty()) return;
    RememberScenarioFolder(path);
    // Only a name without any suffix is completed: "Town" becomes "Town.sce2", while "Town.v2"
    // stays as typed.
    if (QFileInfo(path).suffix().isEmpty()) path += ".sce2";
    SaveDocumentAs(document, path);
}

bool CMainFrame::SaveDocumentAs(CVaskDoc& document, const QString& path) {
    QString error;
    if (!document.Save(path, error)) {
        UserPrompts().Message(this,
                              QString("Unable to save %1.\n%2").arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    // Path, saved mark and recent list change only after the write has succeeded. A failed Save As
    // leaves the document modified and tied to its former file.
    document.SetPathName(path);
    document.MarkSaved();
    AddRecentFile(path);
    UpdateCommands();
    return true;
}

bool CMainFrame::CanCloseChild(CChildFrame& child) {
    CVaskDoc& doc = child.Document();
    // While another window still shows the document nothing can be lost, so there is no question.
    // The mark takes this window out of the count at once, and the remaining ones are renumbered.
    if (ChildrenOf(doc).size() > 1) {
        child.setProperty("closing", true);
        RetitleChildren(doc);
        return true;
    }
    if (doc.IsModified()) {
        switch (UserPrompts().AskSaveChanges(this, doc.Title())) {
            case Prompts::SaveAnswer::Cancel: return false;
            case Prompts::SaveAnswer::Save:
                // A save that fails or is cancelled counts as a refusal, so the window stays.
                if (!SaveDocument(doc)) return false;
                break;
            case Prompts::SaveAnswer::Discard: break;
        }
    }
    child.setProperty("closing", true);
    return true;
}

bool CMainFrame::CloseDocument(CVaskDoc& document) {
    auto children = ChildrenOf(document);
    if (children.empty()) {
        ForgetDocument(&document);
        return true;
    }
    // Only the last window asks about unsaved changes.
    for (size_t i = 0; i + 1 < children.size(); ++i) children[i]->setProperty("closing", true);
    // Of three windows two are marked by now, so CanCloseChild counts one and reaches its
    // question. A refusal clears the marks, and all three count again.
    if (!CanCloseChild(*children.back())) {
        for (auto* c : children) c->setProperty("closing", false);
        return false;
    }
    for (auto* c : children) delete c;  // the last deletion forgets the document
    return true;
}

bool CMainFrame::CloseAllDocuments() {
    // Every question is answered before anything closes: a Cancel on any of
    // them, or a save that does not happen, leaves every document open.
    std::vector<CVaskDoc*> toSave;
    for (CVaskDoc* doc : Documents()) {
        if (!doc->IsModified()) continue;
        // The question is asked with its document in view.
        auto children = ChildrenOf(*doc);
        if (!children.empty()) {
            // The oldest window is brought forward so the user can see which map the question is
            // about.
            mdi_->setActiveSubWindow(children.front());
            MakeCurrent(children.front());
        }
        switch (UserPrompts().AskSaveChanges(this, doc->Title())) {
            case Prompts::SaveAnswer::Cancel: return false;
            case Prompts::SaveAnswer::Save: toSave.push_back(doc); break;
            case Prompts::SaveAnswer::Discard: break;
        }
    }
    // Saving waits until all questions are answered. Documents answered with Discard are not in
    // this list and stay modified until they are closed below.
    for (CVaskDoc* doc : toSave)
        if (!SaveDocument(*doc)) return false;
    while (!documents_.empty()) DiscardDocument(*documents_.back());
    return true;
}

// For callers that have settled any question already, or that know the document is untouched. A
// document without windows has no child to report its end, so it is forgotten directly.
void CMainFrame::DiscardDocument(CVaskDoc& document) {
    auto children = ChildrenOf(document);
    if (children.empty()) {
        ForgetDocument(&document);
        return;
    }
    for (auto* c : children) c->setProperty("closing", true);
    for (auto* c : children) delete c;  // the last deletion forgets the document
}

void CMainFrame::ForgetDocument(CVaskDoc* document) {
    for (auto it = documents_.begin(); it != documents_.end(); ++it) {
        if (it->get() == document) {
            // Ownership moves to a local before the entry is erased, so the frame no longer lists
            // the document while the autosaver and OnClose still receive a live object. It is
            // destroyed on leaving this block.
            std::unique_ptr<CVaskDoc> gone = std::move(*it);
            documents_.erase(it);
            autosave_->Forget(*gone);
            gone->OnClose();
            break;
        }
    }
    MakeCurrent(ActiveChild());
}

// ----- Recent files (kept like the platform's own list: "File1".."File4")

void CMainFrame::LoadRecentFiles() {
    QSettings store(kSettingsOrganisation, kSettingsApplication);
    store.beginGroup(kRecentGroup);
    recent_.clear();
    for (int i = 1; i <= kRecentFiles; ++i) {
        QString path = store.value(QString("File%1").arg(i)).toString();
        // Gaps and repeats are dropped: stored entries a, empty, a, b load as a, b.
        if (!path.isEmpty() && !recent_.contains(path)) recent_ << path;
    }
    store.endGroup();
    RebuildRecentMenu();
}

void CMainFrame::StoreRecentFiles() const {
    QSettings store(kSettingsOrganisation, kSettingsApplication);
    // The whole group is removed first; otherwise a list that shrank from four entries to three
    // would leave the old "File4" behind.
    store.remove(kRecentGroup);
    store.beginGroup(kRecentGroup);
    for (int i = 0; i < recent_.size(); ++i) store.setValue(QString("File%1").arg(i + 1), recent_[i]);
    store.endGroup();
}

void CMainFrame::AddRecentFile(const QString& path) {
    QString absolute = QFileInfo(path).absoluteFilePath();
    // Removing before prepending moves a known file to the front instead of listing it twice.
    // Paths are made absolute so that relative spellings match as well.
    recent_.removeAll(absolute);
    recent_.prepend(absolute);
    while (recent_.size() > kRecentFiles) recent_.removeLast();
    StoreRecentFiles();
    RebuildRecentMenu();
}

void CMainFrame::RemoveRecentFile(const QString& path) {
    // A file that was not listed changes nothing, so neither the settings nor the menu are
    // touched.
    if (recent_.removeAll(QFileInfo(path).absoluteFilePath()) == 0) return;
    StoreRecentFiles();
    RebuildRecentMenu();
}

void CMainFrame::RebuildRecentMenu() {
    for (int i = 0; i < kRecentFiles; ++i) {
        // The command ids of the recent-file lines must be consecutive from FileMru1, as the list
        // index is added to it.
        QAction* action = Action(cmd::FileMru1 + i);
        if (!action) return;
        if (i < recent_.size()) {
            QString name = QFileInfo(recent_[i]).fileName();
            // Ampersands in the name are doubled so Qt shows them instead of making a mnemonic:
            // "A&B.sce2" in first place becomes "&1 A&&B.sce2". The name is filled in last, so a
            // "%1" inside it is left alone.
            action->setText(QString("&%1 %2").arg(i + 1).arg(name.replace('&', "&&")));
            action->setStatusTip(QDir::toNativeSeparators(recent_[i]));
        } else {
            action->setText("Recent File");
        }
        // An empty list still shows its (disabled) first line.
        action->setVisible(i < recent_.size() || i == 0);
    }
}

}  // namespace vask
