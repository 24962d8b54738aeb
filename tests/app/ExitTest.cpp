// Exit with changed documents: every question comes before anything closes.
#include <QFile>
#include <QtTest>

#include "app/AppFixture.h"
#include "app/CMainFrame.h"
#include "app/CVaskDoc.h"
#include "app/CommandIds.h"
#include "scenario/Scenario.h"

using namespace vask;
using Answer = Prompts::SaveAnswer;

namespace {

// Counts the levels in the file on disk, not in the open document. A file that does not load gives
// -1, which no row expects, so a damaged save fails the test too.
int StoredLevels(const QString& path) {
    Scenario s;
    std::string error;
    if (!s.Load(QFile::encodeName(path).toStdString(), CurrentSettings(), {}, error)) return -1;
    return int(s.levels.size());
}

}  // namespace

// Lets Qt's meta-type system carry the list of answers as a test data column. The macro
// specialises a Qt template, so it stands at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(QList<vask::Prompts::SaveAnswer>)

class ExitTest : public QObject {
    Q_OBJECT

private slots:
    // Each file starts with one level and gains one in memory, so a stored count of 2 means the
    // document was saved and 1 means its file was left alone.
    void exitAsksEveryQuestionFirst_data() {
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<int>("questions");  // how many were asked
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QList<int>>("storedLevels");  // of a.sce2 and b.sce2 afterwards
        QTest::newRow("cancel the first") << QList<Answer>{Answer::Cancel} << 1 << false << QList<int>{1, 1};
        QTest::newRow("discard, then cancel")
            << QList<Answer>{Answer::Discard, Answer::Cancel} << 2 << false << QList<int>{1, 1};
        // The row that proves the order: a.sce2 was answered with Save, yet it still holds one
        // level, because the later Cancel comes before any saving.
        QTest::newRow("save, then cancel")
            << QList<Answer>{Answer::Save, Answer::Cancel} << 2 << false << QList<int>{1, 1};
        QTest::newRow("save and discard")
            << QList<Answer>{Answer::Save, Answer::Discard} << 2 << true << QList<int>{2, 1};
        QTest::newRow("discard both")
            << QList<Answer>{Answer::Discard, Answer::Discard} << 2 << true << QList<int>{1, 1};
    }
    void exitAsksEveryQuestionFirst() {
        QFETCH(QList<Answer>, answers);
        QFETCH(int, questions);
        QFETCH(bool, closed);
        QFETCH(QList<int>, storedLevels);
        test::AppFixture fx;
        const QString a = fx.MakeScenario("a.sce2", {"A"});
        const QString b = fx.MakeScenario("b.sce2", {"B"});
        QVERIFY(fx.Start({a}));
        CMainFrame& frame = fx.Frame();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QString why;
        // Both documents changed, and a third one that did not.
        QVERIFY2(fx.ClickMenu("Scenario", cmd::AddNewLevel, &why), qPrintable(why));
        CVaskDoc* second = frame.OpenDocumentFile(b);
        QVERIFY(second);
        QVERIFY2(fx.ClickMenu("Scenario", cmd::AddNewLevel, &why), qPrintable(why));
        // This third document is opened last and left unchanged. It must raise no question, but it
        // must survive a cancelled exit like the others.
        QVERIFY(frame.OpenDocumentFile(fx.MakeScenario("c.sce2", {"C"})));
        QCOMPARE(frame.Documents().size(), size_t(3));
        fx.MoveFocusAwayAndBack();

        // Answers are given in the order of the questions, first for a.sce2 and then for b.sce2.
        fx.prompts.saveAnswers = {answers.begin(), answers.end()};
        QVERIFY2(fx.ClickMenu("File", cmd::AppExit, &why), qPrintable(why));
        // mid(0, 1) leaves only a.sce2, so a Cancel there must also suppress the question about
        // b.sce2.
        QCOMPARE(fx.prompts.saveQuestions, (QStringList{"a.sce2", "b.sce2"}.mid(0, questions)));
        if (closed) {
            QVERIFY(frame.Documents().empty());
            QVERIFY(!frame.isVisible());
        } else {
            // Nothing closed: every tab is still there and still works.
            QCOMPARE(frame.Documents().size(), size_t(3));
            QVERIFY(frame.isVisible());
            QVERIFY(second->IsModified());
            QVERIFY(frame.ActiveDocument());
            // This further level stays in memory, so the counts read from disk below still show
            // only what the exit did.
            QVERIFY2(fx.ClickMenu("Scenario", cmd::AddNewLevel, &why), qPrintable(why));
        }
        // Read back whether or not the window closed, since a cancelled exit must not have written
        // anything either.
        QCOMPARE((QList<int>{StoredLevels(a), StoredLevels(b)}), storedLevels);
    }

    // Covers a failure after the questions: both are answered without Cancel, and only then does
    // the save of the untitled scenario come to nothing. That has to stop the whole exit, so
    // b.sce2 stays open although its answer was Discard.
    void aSaveThatDoesNotHappenKeepsEverythingOpen() {
        test::AppFixture fx;
        QVERIFY(fx.Start());
        CMainFrame& frame = fx.Frame();
        QString why;
        QVERIFY2(fx.ClickMenu("Scenario", cmd::AddNewLevel, &why), qPrintable(why));
        QVERIFY(frame.OpenDocumentFile(fx.MakeScenario("b.sce2", {"B"})));
        QVERIFY2(fx.ClickMenu("Scenario", cmd::AddNewLevel, &why), qPrintable(why));
        // The untitled one is to be saved, but its Save As is cancelled.
        fx.prompts.saveAnswers = {Answer::Save, Answer::Discard};
        QVERIFY2(fx.ClickMenu("File", cmd::AppExit, &why), qPrintable(why));
        // Two questions show that the second was asked even though the first document's save was
        // not going to succeed.
        QCOMPARE(fx.prompts.saveQuestions.size(), 2);
        QCOMPARE(frame.Documents().size(), size_t(2));
        QVERIFY(frame.isVisible());
    }
};

QTEST_MAIN(ExitTest)
#include "ExitTest.moc"
