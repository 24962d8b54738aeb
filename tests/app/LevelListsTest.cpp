// The level lists of Append Levels and Choose Level, run from the menus.
#include <QDir>
#include <QFile>
#include <QtTest>

#include "app/AppFixture.h"
#include "app/CMainFrame.h"
#include "app/CVaskDoc.h"
#include "app/CommandIds.h"
#include "scenario/Scenario.h"

using namespace vask;

namespace {

// Reads a big-endian value: bytes 01 02 give 0x0102, or 258. The uint8_t casts matter where char
// is signed, as a byte of 0x80 or more would otherwise extend its sign over the high bits.
uint16_t BigU16(const QByteArray& b, int at) {
    return uint16_t(uint8_t(b[at]) << 8 | uint8_t(b[at + 1]));
}
// The high half is widened before the shift, which would otherwise be done in int and could reach
// its sign bit. Bytes 00 01 00 02 give 65538.
uint32_t BigU32(const QByteArray& b, int at) {
    return uint32_t(BigU16(b, at)) << 16 | BigU16(b, at + 2);
}

// Rewrites a scenario file the way files without names in their directory
// are stored: entries of only their base, application data size 0. The
// names then live in each level's 'Minf' alone.
bool DropDirectoryNames(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = file.readAll();
    file.close();
    const uint32_t directory = BigU32(bytes, int(kDirectoryOffsetField));
    const int count = BigU16(bytes, 76);
    // The distance between entries includes the application data, whose size is stored at 78; that
    // is the part cut off below.
    const int stride = BigU16(bytes, 82) + BigU16(bytes, 78);
    // Refuses a file whose entries have no application data, and one whose directory does not end
    // exactly at the end of the file, since the rebuild below would lose whatever followed it.
    if (BigU16(bytes, 78) == 0 || directory + uint32_t(stride * count) != uint32_t(bytes.size()))
        return false;
    QByteArray out = bytes.left(int(directory));
    for (int i = 0; i < count; ++i) out += bytes.mid(int(directory) + i * stride, kDirectoryBaseSize);
    // Both bytes of the size field are cleared, so a reader steps through the shortened entries by
    // their base alone.
    out[78] = 0;
    out[79] = 0;
    // Computed after the other changes, because it has to match the shortened contents.
    const uint32_t crc =
        ScenarioChecksum(reinterpret_cast<const uint8_t*>(out.constData()), size_t(out.size()));
    // Stored high byte first: k = 0 shifts by 24 and k = 3 by 0.
    for (int k = 0; k < 4; ++k) out[int(kChecksumOffset) + k] = char(uint8_t(crc >> (24 - 8 * k)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(out) == out.size();
}

}  // namespace

class LevelListsTest : public QObject {
    Q_OBJECT

private slots:
    // Both rows expect the same lists, so the names must come out alike wherever the file keeps
    // them.
    void appendShowsTheLevelsOwnNamesAndChooseNumbersByPosition_data() {
        QTest::addColumn<bool>("namesInDirectory");
        QTest::newRow("names in the directory") << true;
        QTest::newRow("names only in the levels") << false;
    }
    void appendShowsTheLevelsOwnNamesAndChooseNumbersByPosition() {
        QFETCH(bool, namesInDirectory);
        test::AppFixture fx;
        QVERIFY(fx.Start({fx.MakeScenario("base.sce2", {"Arrival", "Waterworks", "Core"})}));
        CMainFrame& frame = fx.Frame();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        CVaskDoc& doc = *frame.ActiveDocument();
        const QString other = fx.MakeScenario("other.sce2", {"Reactor", "Pit"});
        if (!namesInDirectory) QVERIFY(DropDirectoryNames(other));
        QString why;

        // The middle level goes; its entries keep their stored numbers 0 and 2.
        doc.SetCurrentLevelIndex(1);
        fx.prompts.confirmAnswers = {true};
        QVERIFY2(fx.ClickMenu("Scenario", cmd::DeleteCurrentLevel, &why), qPrintable(why));

        fx.prompts.openNames = {other};
        // Both levels are ticked and the list is accepted, so the count becomes 3 - 1 + 2 = 4.
        fx.prompts.selections = {{{true, true}, true}};
        fx.MoveFocusAwayAndBack();
        QVERIFY2(fx.ClickMenu("Scenario", cmd::AppendLevels, &why), qPrintable(why));
        QCOMPARE(fx.prompts.levelLinesShown, (QStringList{"ID# 0    Reactor", "ID# 1    Pit"}));
        fx.MoveFocusAwayAndBack();
        QCOMPARE(doc.LevelCount(), 4);
        // The last level appended becomes the current one.
        QCOMPARE(frame.PaneText(1), QString("Pit"));

        // A position counted from 0, so 2 picks Reactor.
        fx.prompts.levelChoices = {2};
        QVERIFY2(fx.ClickMenu("Scenario", cmd::ChooseLevel, &why), qPrintable(why));
        // Core was stored as number 2 but is listed as 1, because the numbers follow the present
        // positions after the deletion.
        QCOMPARE(fx.prompts.levelLinesShown,
                 (QStringList{"ID# 0    Arrival", "ID# 1    Core", "ID# 2    Reactor", "ID# 3    Pit"}));
        // The list opens on Pit, which was current before the choice.
        QCOMPARE(fx.prompts.choiceCurrent, 3);
        QCOMPARE(doc.CurrentLevelIndex(), 2);
        QCOMPARE(frame.PaneText(1), QString("Reactor"));
    }

    void corpusFileWithoutDirectoryNames() {
        const QString dir = test::AppFixture::CorpusDir();
        if (dir.isEmpty()) QSKIP("corpus folder ../shared/corpus is not present (VASK_CORPUS_DIR)");
        const QString path = QDir(dir).filePath("c25.sceA");
        if (!QFile::exists(path)) QSKIP("corpus file c25.sceA is missing");
        test::AppFixture fx;
        QVERIFY(fx.Start());
        fx.prompts.openNames = {path};
        // Nothing is ticked and the list is declined, as only the line it shows matters here.
        fx.prompts.selections = {{{}, false}};
        QString why;
        QVERIFY2(fx.ClickMenu("Scenario", cmd::AppendLevels, &why), qPrintable(why));
        QCOMPARE(fx.prompts.levelLinesShown.size(), 1);
        // Compares the beginning only, leaving open what may follow the name.
        QVERIFY2(fx.prompts.levelLinesShown[0].startsWith("ID# 0    Where Giants Have Fallen"),
                 qPrintable(fx.prompts.levelLinesShown[0]));
    }
};

QTEST_MAIN(LevelListsTest)
#include "LevelListsTest.moc"
