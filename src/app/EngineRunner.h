// "Test in Engine": saves a copy of the document's scenario in a folder of
// its own and starts the engine on it without waiting for it; when the
// engine ends, its exit status and last lines of output go to Debug Results.
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace vask {

class DebugResultsWindow;
class Scenario;

class EngineRunner : public QObject {
    Q_OBJECT
public:
    explicit EngineRunner(DebugResultsWindow& results, QObject* parent = nullptr);
    ~EngineRunner() override;

    bool IsRunning() const;
    // Starts `program` with `arguments` (after "%f" and "%l" are replaced)
    // on a copy of `scenario`. False with a message for the user when the
    // program is not set or not found, the copy cannot be written, or the
    // program does not start.
    bool Start(const Scenario& scenario, int level, const QString& program, const QStringList& arguments,
               QString& error);
    // The copy the engine plays, for tests; empty before a start.
    QString CopyPath() const { return copyPath_; }

signals:
    void Finished(int exitCode);

private:
    void OnFinished(int exitCode, QProcess::ExitStatus status);

    DebugResultsWindow& results_;
    std::unique_ptr<QProcess> process_;
    std::unique_ptr<QTemporaryDir> folder_;
    QString copyPath_;
    QString program_;
};

// The lines a finished run leaves in Debug Results: the status, then the
// last `keep` lines of what the engine printed.
QStringList EngineReport(const QString& program, int exitCode, bool crashed, const QByteArray& output,
                         int keep = 20);

}  // namespace vask
