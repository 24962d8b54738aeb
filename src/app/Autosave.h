#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

namespace vask {

class CVaskDoc;
struct RecoveryInfo;

// Every few minutes each modified document is written to a recovery file of
// this run of the editor, in a folder beside the user's settings; a document
// that closes, or is saved, loses its file. A lock file marks the run as
// alive, so another run never offers its files back while it is going.
class Autosaver : public QObject {
    Q_OBJECT
public:
    explicit Autosaver(QObject* parent = nullptr);
    ~Autosaver() override;

    // The recovery folder beside the settings file.
    static QString Folder();
    // The question put to the user about one recovery file.
    static QString Question(const RecoveryInfo& info);

    // Minutes between autosaves; 0 stops them.
    void SetMinutes(int minutes);
    int Minutes() const { return minutes_; }
    bool Running() const { return timer_.isActive(); }

    void Track(CVaskDoc& document);
    // The document closed: its recovery file goes.
    void Forget(CVaskDoc& document);
    // Where the document's recovery file is written (whether or not it is there).
    QString RecoveryFileOf(const CVaskDoc& document) const;

    // Writes the file of each modified document changed since its last one
    // and removes those of documents no longer modified. A document one of
    // whose views is mid-gesture is written a little later.
    void AutosaveNow();
    // Writes the document's file now; false with a message when it fails.
    bool AutosaveDocument(CVaskDoc& document, QString& error);

    // The recovery files of runs that are over, their runs' locks held
    // until ReleaseLeftOvers.
    QStringList LeftOvers();
    void ReleaseLeftOvers();

    // True while the document must not be written (a view's tool is busy).
    std::function<bool(const CVaskDoc&)> isBusy;

signals:
    // An autosave failed; for the status bar.
    void Failed(const QString& message);

private:
    struct Tracked {
        int number = 0;
        bool dirty = false;    // changed since its file was written
        bool written = false;  // its file is there
    };
    bool TakeLock();
    void Remove(CVaskDoc& document, Tracked& tracked);

    QString session_;
    std::unique_ptr<QLockFile> lock_;
    std::map<const CVaskDoc*, Tracked> tracked_;
    int nextNumber_ = 1;
    int minutes_ = 0;
    QTimer timer_;
    bool retryPending_ = false;
    std::map<QString, std::unique_ptr<QLockFile>> leftOverLocks_;
};

}  // namespace vask
