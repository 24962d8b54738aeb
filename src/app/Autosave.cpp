/*
 * Writes recovery files for open, modified documents at a set interval and finds those left by
 * runs that ended without removing them. Each Autosaver is a session with its own name, and a lock
 * file of that name, held from the first autosave on, tells other runs that it is alive. Track
 * starts watching a document; its signals mark it dirty or remove its file, and AutosaveNow writes
 * the ones that are due. LeftOvers lists files whose session lock it can take, and holds those
 * locks until ReleaseLeftOvers.
 */
#include "app/Autosave.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSysInfo>
#include <set>

#include "app/CVaskDoc.h"
#include "dialogs/SettingsStore.h"
#include "document/Recovery.h"

namespace vask {

namespace {

std::string Local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Runs of the editor alive in this process (tests make several).
std::set<QString>& LiveSessions() {
    static std::set<QString> sessions;
    return sessions;
}

// Process number, count within the process and time in base 36: process 1234 starts its first name
// with p1234n1t. The count separates sessions of one process, the time separates processes that
// were given the same number.
QString NewSession() {
    static int made = 0;
    return QString("p%1n%2t%3")
        .arg(QCoreApplication::applicationPid())
        .arg(++made)
        .arg(QString::number(QDateTime::currentMSecsSinceEpoch(), 36));
}

// Only makes the lock object; the caller has to take it.
std::unique_ptr<QLockFile> SessionLock(const QString& session) {
    auto lock = std::make_unique<QLockFile>(Autosaver::Folder() + "/" + session + ".lock");
    // A run can last for days: only a lock whose process is gone is stale.
    lock->setStaleLockTime(0);
    return lock;
}

constexpr int kBusyRetryMs = 15'000;

}  // namespace

// The session is registered before the timer can start, so LeftOvers never takes this run's files
// for abandoned ones.
Autosaver::Autosaver(QObject* parent) : QObject(parent), session_(NewSession()) {
    LiveSessions().insert(session_);
    connect(&timer_, &QTimer::timeout, this, &Autosaver::AutosaveNow);
    SetMinutes(AutosaveMinutes());
}

Autosaver::~Autosaver() {
    ReleaseLeftOvers();
    // The files of documents still open stay: the run did not close them.
    if (lock_) lock_->unlock();
    LiveSessions().erase(session_);
}

QString Autosaver::Folder() {
    QSettings store(kSettingsOrganisation, kSettingsApplication);
    return QFileInfo(store.fileName()).absolutePath() + "/vask-recovery";
}

QString Autosaver::Question(const RecoveryInfo& info) {
    const QString title = QString::fromStdString(info.title);
    // The path is kept in the system's file name encoding, the title in UTF-8, hence the different
    // conversions.
    const QString original = QFile::decodeName(QByteArray::fromStdString(info.originalPath));
    const QString name = title.isEmpty() ? QString("an unnamed scenario") : "\"" + title + "\"";
    const QString where = original.isEmpty() ? QString("never saved") : QDir::toNativeSeparators(original);
    const QString when = QDateTime::fromSecsSinceEpoch(info.writtenAt).toString("yyyy-MM-dd hh:mm:ss");
    return QString(
               "The editor did not close normally. A recovery file of %1 (%2) was written on %3.\n"
               "Restore it, discard it, or decide later?")
        .arg(name, where, when);
}

void Autosaver::SetMinutes(int minutes) {
    // 0 or less turns autosave off. The upper limit of 999 minutes is 59,940,000 ms, which fits
    // the timer's int.
    minutes_ = std::clamp(minutes, 0, 999);
    if (minutes_ > 0)
        timer_.start(minutes_ * 60'000);
    else
        timer_.stop();
}

void Autosaver::Track(CVaskDoc& document) {
    Tracked& t = tracked_[&document];
    t.number = nextNumber_++;
    t.dirty = document.IsModified();
    connect(&document, &CVaskDoc::Changed, this, [this, &document] {
        auto it = tracked_.find(&document);
        if (it != tracked_.end()) it->second.dirty = true;
    });
    // Saved (or undone to the saved state): the file on disk has it all.
    connect(&document, &CVaskDoc::ModifiedChanged, this, [this, &document](bool modified) {
        auto it = tracked_.find(&document);
        if (!modified && it != tracked_.end()) Remove(document, it->second);
    });
    // By now only the QObject part of the document is left, so its address serves as a key and
    // nothing is called on it. Its recovery file stays; Forget is the way to remove both.
    connect(&document, &QObject::destroyed, this, [this, &document] { tracked_.erase(&document); });
}

void Autosaver::Forget(CVaskDoc& document) {
    auto it = tracked_.find(&document);
    if (it == tracked_.end()) return;
    // Must come before the erase: the file's path is built from the number in the tracked entry.
    Remove(document, it->second);
    tracked_.erase(it);
    disconnect(&document, nullptr, this, nullptr);
}

QString Autosaver::RecoveryFileOf(const CVaskDoc& document) const {
    auto it = tracked_.find(&document);
    if (it == tracked_.end()) return {};
    return QFile::decodeName(
        QByteArray::fromStdString(RecoveryPath(Local(Folder()), Local(session_), it->second.number)));
}

void Autosaver::Remove(CVaskDoc& document, Tracked& tracked) {
    RemoveRecovery(Local(RecoveryFileOf(document)));
    // If the document is modified again, AutosaveNow sees that no file exists and writes one.
    tracked.written = false;
}

// Taken on the first write, not at the start, so a run that never autosaves leaves no lock file.
// The folder has to exist before the lock can be created in it.
bool Autosaver::TakeLock() {
    if (lock_ && lock_->isLocked()) return true;
    QDir().mkpath(Folder());
    lock_ = SessionLock(session_);
    return lock_->tryLock(0);
}

bool Autosaver::AutosaveDocument(CVaskDoc& document, QString& error) {
    auto it = tracked_.find(&document);
    if (it == tracked_.end()) {
        error = "the document is not kept by autosave";
        return false;
    }
    // The lock comes before the file, so another run never sees a recovery file of this session
    // without its lock.
    if (!TakeLock()) {
        error = QString("the recovery folder %1 cannot be locked").arg(QDir::toNativeSeparators(Folder()));
        return false;
    }
    if (!document.WriteRecovery(RecoveryFileOf(document), error)) return false;
    it->second.written = true;
    // Cleared after the write, which may itself signal a change. A failed write returns earlier
    // and leaves the flags alone, so the document stays due.
    it->second.dirty = false;
    return true;
}

void Autosaver::AutosaveNow() {
    bool waiting = false;
    // Writing a document can tell of a change; walk a copy of the list.
    std::vector<CVaskDoc*> documents;
    for (auto& entry : tracked_) documents.push_back(const_cast<CVaskDoc*>(entry.first));
    for (CVaskDoc* document : documents) {
        // Looked up again because an earlier write in this loop may have led to the document being
        // dropped.
        auto it = tracked_.find(document);
        if (it == tracked_.end()) continue;
        Tracked& t = it->second;
        if (!document->IsModified()) {
            if (t.written) Remove(*document, t);
            continue;
        }
        if (t.written && !t.dirty) continue;
        // Without an isBusy callback no document counts as busy.
        if (isBusy && isBusy(*document)) {
            waiting = true;
            continue;
        }
        QString error;
        if (!AutosaveDocument(*document, error))
            emit Failed(QString("Autosave of %1 failed: %2").arg(document->Title(), error));
    }
    // At most one retry is outstanding, however many documents are busy; it goes through all of
    // them again after 15 seconds.
    if (waiting && !retryPending_) {
        retryPending_ = true;
        QTimer::singleShot(kBusyRetryMs, this, [this] {
            retryPending_ = false;
            AutosaveNow();
        });
    }
}

QStringList Autosaver::LeftOvers() {
    QStringList files;
    for (const RecoveryFile& file : ListRecoveryFiles(Local(Folder()))) {
        const QString session = QString::fromStdString(file.session);
        if (LiveSessions().count(session)) continue;
        // Each session is tested once and the answer kept, a null lock meaning that its run is
        // still alive. Holding the lock also keeps other runs of the editor from offering the same
        // files.
        auto known = leftOverLocks_.find(session);
        if (known == leftOverLocks_.end()) {
            auto lock = SessionLock(session);
            bool over = lock->tryLock(0);
            qint64 pid = 0;
            QString host, application;
            // After a restart this process may have the number of the run
            // that wrote the lock; that run is not this one.
            if (!over && lock->error() == QLockFile::LockFailedError &&
                lock->getLockInfo(&pid, &host, &application) && pid == QCoreApplication::applicationPid() &&
                host == QSysInfo::machineHostName())
                over = lock->removeStaleLockFile() && lock->tryLock(0);
            known = leftOverLocks_.emplace(session, over ? std::move(lock) : nullptr).first;
        }
        if (known->second) files << QFile::decodeName(QByteArray::fromStdString(file.path));
    }
    return files;
}

void Autosaver::ReleaseLeftOvers() {
    for (auto& [session, lock] : leftOverLocks_)
        if (lock) lock->unlock();
    // Forgets the answers too, so the next LeftOvers tests each session afresh.
    leftOverLocks_.clear();
}

}  // namespace vask
