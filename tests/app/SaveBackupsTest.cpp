/*
 * Saves a scenario repeatedly from the main window and checks which earlier contents remain beside
 * it as numbered backup files. The test keeps its own copy of the file's bytes after every save,
 * newest first, and compares these with the backups. It does so once for each backup setting, with
 * a fresh application each time.
 */
#include <QFile>
#include <QtTest>

#include "app/AppFixture.h"
#include "app/CMainFrame.h"
#include "app/CommandIds.h"
#include "dialogs/SettingsStore.h"

using namespace vask;

namespace {

// A file that can't be opened reads as empty.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class SaveBackupsTest : public QObject {
    Q_OBJECT
private slots:
    void SavingFromTheWindowKeepsTheReplacedFiles();
};

void SaveBackupsTest::SavingFromTheWindowKeepsTheReplacedFiles() {
    struct Case {
        int setting;  // -1: not set
        int kept;
    } cases[] = {{-1, 3}, {0, 0}, {1, 1}};
    for (const Case& c : cases) {
        test::AppFixture app;
        // With -1 nothing is stored, so the first case tests the default of 3.
        if (c.setting >= 0) SetBackupCount(c.setting);
        QCOMPARE(BackupCount(), c.kept);
        const QString file = app.MakeScenario("map.sce2", {"One"});
        QVERIFY(app.Start({file}));
        QList<QByteArray> versions{ReadAll(file)};
        for (int i = 0; i < 4; ++i) {
            app.Frame().RunCommand(cmd::AddNewLevel);
            app.Frame().RunCommand(cmd::FileSave);
            QVERIFY2(app.prompts.messages.isEmpty(), qPrintable(app.prompts.messages.join('\n')));
            versions.prepend(ReadAll(file));
            // Two equal versions would let a backup in the wrong place pass unnoticed.
            QVERIFY(versions[0] != versions[1]);
        }
        // After four saves versions[0] is the current file and versions[4] the original. With 3
        // kept, map.sce2.1 to .3 must equal versions[1] to [3], and map.sce2.4 must not exist.
        for (int k = 1; k <= 4; ++k) {
            const QString backup = file + "." + QString::number(k);
            if (k <= c.kept)
                QCOMPARE(ReadAll(backup), versions[k]);
            else
                QVERIFY2(!QFile::exists(backup), qPrintable(backup));
        }
    }
}

QTEST_MAIN(SaveBackupsTest)
#include "SaveBackupsTest.moc"
