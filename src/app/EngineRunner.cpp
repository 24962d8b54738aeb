/*
 * Runs an external engine on a temporary copy of a scenario, one run at a time. Start checks the
 * program, writes the copy, expands the arguments and launches the process, and it stores the
 * process and folder in the members only once the launch has succeeded. When the process ends,
 * OnFinished turns its output into report lines for the results window and then emits Finished.
 */
#include "app/EngineRunner.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <string>
#include <vector>

#include "app/DebugResultsWindow.h"
#include "document/EngineTest.h"
#include "model/EditorSettings.h"
#include "model/Reporting.h"
#include "scenario/Scenario.h"

namespace vask {

namespace {

// The copy's save report goes where every save report goes.
class ResultsSink : public ReportSink {
public:
    explicit ResultsSink(DebugResultsWindow& w) : window_(w) {}
    void ReportLine(const std::string& text, bool bringUp) override { window_.ReportLine(text, bringUp); }

private:
    DebugResultsWindow& window_;
};

// A name with a slash is taken as a path and must be an executable file; a bare name is searched
// for in the system's executable path. An empty result means not found in both cases.
QString FindProgram(const QString& program) {
    if (program.contains('/')) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

}  // namespace

QStringList EngineReport(const QString& program, int exitCode, bool crashed, const QByteArray& output,
                         int keep) {
    QStringList lines;
    lines << (crashed ? QString("The engine (%1) stopped abnormally.").arg(program)
                      : QString("The engine (%1) ended with exit status %2.").arg(program).arg(exitCode));
    // Output ending in a newline splits into a last empty string: "a\nb\n" gives "a", "b" and "".
    // Trailing blanks go first so they don't use up the kept lines.
    QStringList printed = QString::fromLocal8Bit(output).split('\n');
    while (!printed.isEmpty() && printed.back().trimmed().isEmpty()) printed.removeLast();
    // With 25 lines and keep at 20, mid(5) drops the first five.
    if (printed.size() > keep) printed = printed.mid(printed.size() - keep);
    for (const QString& l : printed) lines << "  " + l;
    return lines;
}

EngineRunner::EngineRunner(DebugResultsWindow& results, QObject* parent)
    : QObject(parent), results_(results) {}

EngineRunner::~EngineRunner() {
    if (process_ && process_->state() != QProcess::NotRunning) {
        // Disconnecting first keeps the kill from calling OnFinished on an object being destroyed.
        process_->disconnect(this);
        process_->kill();
        // Waits at most three seconds, before the members, and with them the copy's folder, are
        // destroyed.
        process_->waitForFinished(3000);
    }
}

bool EngineRunner::IsRunning() const {
    // process_ is null before the first run and stays set after a run has ended, so both checks
    // are needed.
    return process_ && process_->state() != QProcess::NotRunning;
}

bool EngineRunner::Start(const Scenario& scenario, int level, const QString& program,
                         const QStringList& arguments, QString& error) {
    if (IsRunning()) {
        error = tr("The engine is still running the last test.");
        return false;
    }
    if (program.trimmed().isEmpty()) {
        error = tr("No engine program is set.\nChoose it under Edit > Engine Settings...");
        return false;
    }
    const QString found = FindProgram(program.trimmed());
    if (found.isEmpty()) {
        error = tr("The engine program \"%1\" was not found.\nCheck it under Edit > Engine Settings...")
                    .arg(program);
        return false;
    }
    // Held locally until the engine has started; an early return deletes the folder and any copy
    // in it.
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid()) {
        error = tr("Unable to make a folder for the test copy: %1").arg(folder->errorString());
        return false;
    }
    const QString copy = folder->filePath("test.sce2");
    ResultsSink report(results_);
    std::string why;
    if (!WriteTestCopy(scenario, QFile::encodeName(copy).toStdString(), CurrentSettings(), report, why)) {
        error = tr("Unable to save the test copy: %1").arg(QString::fromStdString(why));
        return false;
    }
    std::vector<std::string> args;
    for (const QString& a : arguments) args.push_back(a.toStdString());
    QStringList expanded;
    for (const std::string& a : ExpandEngineArguments(args, copy.toStdString(), level))
        expanded << QString::fromStdString(a);

    auto process = std::make_unique<QProcess>();
    // Merges standard error into standard output, so the single readAll in OnFinished gets both.
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setWorkingDirectory(QFileInfo(found).absolutePath());
    connect(process.get(), &QProcess::finished, this, &EngineRunner::OnFinished);
    process->start(found, expanded);
    if (!process->waitForStarted(5000)) {
        error = tr("The engine program \"%1\" could not be started: %2").arg(found, process->errorString());
        return false;
    }
    // Replacing folder_ deletes the previous test's copy. The IsRunning check at the top ensures
    // that the earlier engine has ended by then.
    folder_ = std::move(folder);
    process_ = std::move(process);
    copyPath_ = copy;
    program_ = found;
    results_.AddLine(tr("Testing in the engine: %1").arg(found), false);
    return true;
}

void EngineRunner::OnFinished(int exitCode, QProcess::ExitStatus status) {
    const QByteArray output = process_->readAll();
    for (const QString& line : EngineReport(program_, exitCode, status == QProcess::CrashExit, output))
        results_.AddLine(line, true);
    // Emitted last, so listeners find the report already in the results window.
    emit Finished(exitCode);
}

}  // namespace vask
