// The texture set-up as the editor runs it at start-up and for "Set
// S&hapes File...", with the settings in a temporary folder and the file
// dialog and message box replaced.
#include <QtTest>

#include "textures/ShapesFileBuilder.h"
#include "textures/TextureCache.h"

using namespace vask;

// Runs one TextureCache through loading, asking and lookup. Qt Test calls initTestCase() once and
// init() before each test and each data row, so the tests share the cache and the folder but start
// with empty settings and the placeholder textures. The replaced dialog returns choice and records
// its arguments, and the replaced message box records its text, so a test can check what the user
// would have seen.
class TextureCacheTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    TextureCache cache;
    QStringList messages;
    QStringList notes;    // of each file dialog
    QStringList folders;  // where each file dialog starts
    // What the replaced file dialog returns; left empty, it acts as Cancel.
    QString choice;

    // Writes a file with one texture in collection 17, white in columns 0 to 63 and black in the
    // rest, and returns its path. The QFile closes when the function returns, so the file is
    // complete by the time a caller loads it.
    QString WriteShapes(const QString& name) {
        test::TestCollection walls;
        walls.colours = {{0, 0, 0}, {255, 255, 255}};
        walls.bitmaps.push_back(test::MakeTexture([](int c, int) { return c < 64 ? 1 : 0; }));
        const auto bytes = test::BuildShapes({{17, walls}}).bytes;
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return path;
    }
    QString Stored() { return QSettings().value(TextureCache::kSettingsKey).toString(); }

private slots:
    // These calls must come before the first QSettings() in init(), which takes its names, format
    // and folder from them. Pointing the INI files at the temporary folder keeps the user's own
    // settings out of the tests.
    void initTestCase() {
        QVERIFY(dir.isValid());
        QCoreApplication::setOrganizationName("Kestrove");
        QCoreApplication::setApplicationName("vask-test");
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    }
    void init() {
        QSettings().clear();
        messages.clear();
        notes.clear();
        folders.clear();
        choice.clear();
        // The cache outlives each test, so textures loaded by the one before must be dropped here.
        cache.UsePlaceholder();
        cache.chooseFile = [this](QWidget*, const QString& note, const QString& folder) {
            notes << note;
            folders << folder;
            return choice;
        };
        cache.showMessage = [this](QWidget*, const QString& t) { messages << t; };
    }

    // With a usable stored file, AskAtStartUp() returns false and opens no dialog.
    void startUpWithTheStoredFile() {
        QSettings().setValue(TextureCache::kSettingsKey, WriteShapes("good.shp2"));
        QVERIFY(cache.LoadStoredFile());
        QVERIFY(!cache.AskAtStartUp(nullptr));
        QVERIFY(notes.isEmpty());
        QVERIFY(messages.isEmpty());
        QVERIFY(cache.HasTrueTextures());
        // The sheet is 6 cells of 128 pixels wide and 20 high, whatever the file holds; the
        // palette likewise has 231 entries although this file defines two.
        QCOMPARE(cache.Sheet().size(), QSize(768, 2560));
        QCOMPARE(cache.Sheet().pixel(10, 10), qRgb(254, 254, 254));
        QCOMPARE(cache.Sheet().pixel(100, 10), qRgb(0, 0, 0));
        QCOMPARE(cache.Palette().size(), 231);
        QCOMPARE(cache.Palette()[1], qRgb(254, 254, 254));
        // The 8 x 8 pattern of texture 0: its left half white, right half black.
        QCOMPARE(cache.Pattern(0).size(), QSize(8, 8));
        // Each pattern pixel stands for 16 texture columns: pixel 1 for columns 16 to 31, in the
        // white half, and pixel 6 for 96 to 111, in the black half.
        QCOMPARE(cache.Pattern(0).pixel(1, 4), qRgb(254, 254, 254));
        QCOMPARE(cache.Pattern(0).pixel(6, 4), qRgb(0, 0, 0));
    }

    // The old default path is removed from the settings and reported as no problem, so the
    // question carries only the general text. AskAtStartUp() returns true because it asked, even
    // though the user cancelled.
    void firstStartAsksOnceAndCancelStoresNoPath() {
        // What older versions stored for "nothing chosen" counts as nothing.
        QSettings().setValue(TextureCache::kSettingsKey, TextureCache::kOldDefaultPath);
        QVERIFY(!cache.LoadStoredFile());
        QVERIFY(!QSettings().contains(TextureCache::kSettingsKey));
        QVERIFY(cache.StoredProblem().isEmpty());
        QVERIFY(cache.AskAtStartUp(nullptr));
        QCOMPARE(notes, QStringList{QString(TextureCache::kPurpose) + "\n" + TextureCache::kLater});
        QVERIFY(messages.isEmpty());
        QVERIFY(!cache.HasTrueTextures());
        QVERIFY(!QSettings().contains(TextureCache::kSettingsKey));
        QCOMPARE(cache.Sheet().pixel(64, 64), qRgb(0, 0, 0));
        QCOMPARE(cache.Sheet().pixel(0, 64), qRgb(255, 0, 0));
        // The next start asks nothing.
        QVERIFY(!cache.LoadStoredFile());
        // No path is stored at this point, so the fact that the question was put has to be
        // remembered apart from the path.
        QVERIFY(!cache.AskAtStartUp(nullptr));
        QCOMPARE(notes.size(), 1);
    }

    // Unlike the old default path, a real path that fails to load stays in the settings, and its
    // problem becomes the first line of the question.
    void aStoredFileThatHasGoneIsNamedInTheQuestion() {
        const QString gone = dir.filePath("moved/shapes.shp2");
        QSettings().setValue(TextureCache::kSettingsKey, gone);
        QVERIFY(!cache.LoadStoredFile());
        QCOMPARE(cache.StoredProblem(),
                 QString("The shapes file %1 cannot be used: there is no such file.").arg(gone));
        QVERIFY(cache.AskAtStartUp(nullptr));
        // Reading with value(0) gives an empty string when no dialog was opened, so the check
        // fails instead of indexing an empty list.
        QVERIFY2(notes.value(0).startsWith(cache.StoredProblem() + "\n"), qPrintable(notes.value(0)));
        // Cancel leaves the setting as it was: the file may come back.
        QCOMPARE(Stored(), gone);
    }

    void theChosenFileIsStored() {
        choice = WriteShapes("chosen.shp2");
        QVERIFY(!cache.LoadStoredFile());
        QVERIFY(cache.AskAtStartUp(nullptr));
        QCOMPARE(Stored(), choice);
        QVERIFY(cache.HasTrueTextures());
        QVERIFY(messages.isEmpty());
        // "Set Shapes File" starts in that file's folder.
        cache.AskForFile(nullptr);
        QCOMPARE(folders.last(), dir.path());
    }

    // AskForFile() returns true here and also after a rejected file, so its result does not tell
    // whether the textures changed. The generation number does: it must stay the same when nothing
    // was loaded.
    void setShapesFileCancelKeepsEverything() {
        const QString good = WriteShapes("good.shp2");
        QSettings().setValue(TextureCache::kSettingsKey, good);
        QVERIFY(cache.LoadStoredFile());
        const int generation = cache.Generation();
        QVERIFY(cache.AskForFile(nullptr));
        QCOMPARE(notes, QStringList{TextureCache::kPurpose});
        QCOMPARE(Stored(), good);
        QCOMPARE(cache.Generation(), generation);
        QVERIFY(cache.HasTrueTextures());
    }

    // Supplies the rows for the test of the same name without _data. The column names must match
    // the QFETCH names there.
    void aRejectedFileIsNamedAndTheWorkingOneStays_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a shapes file")
            << "notes.txt"
            << "it holds none of the game's wall textures, so it is not a shapes file";
        QTest::newRow("no such file") << "absent.shp2"
                                      << "there is no such file";
        QTest::newRow("a folder") << "folder.shp2"
                                  << "it is not a file";
    }
    void aRejectedFileIsNamedAndTheWorkingOneStays() {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        // A working file is loaded first, so that there is something to keep when the next one is
        // rejected.
        const QString good = WriteShapes("good.shp2");
        QSettings().setValue(TextureCache::kSettingsKey, good);
        QVERIFY(cache.LoadStoredFile());
        QFile text(dir.filePath("notes.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(QByteArray(5000, 'x'));
        text.close();
        // The folder exists already when a later row runs; mkpath() returns true for that too.
        QVERIFY(QDir(dir.path()).mkpath("folder.shp2"));

        choice = dir.filePath(name);
        QVERIFY(cache.AskForFile(nullptr));
        // The two-string form of arg() fills both places in one pass, so a percent sign in the
        // path is not taken for a place marker.
        QCOMPARE(messages,
                 QStringList{QString("The file %1 cannot be used as the shapes file: %2.\nThe textures "
                                     "stay as they were.")
                                 .arg(choice, reason)});
        QCOMPARE(Stored(), good);
        QVERIFY(cache.HasTrueTextures());
        QCOMPARE(cache.Sheet().pixel(10, 10), qRgb(254, 254, 254));
    }

    // Runs on the placeholder sheet, so valid indexes give a brush even with no file loaded.
    // Brushes are compared by address: environments 2 and 3 must share the same object, not merely
    // look alike.
    void patternLookup() {
        QVERIFY(cache.PatternBrush(0, 0));
        QVERIFY(!cache.PatternBrush(5, 0));
        QVERIFY(!cache.PatternBrush(0, 30));
        QCOMPARE(cache.PatternBrush(3, 7), cache.PatternBrush(2, 7));  // environment 3 uses row 2
        QVERIFY(cache.PatternBrush(4, 7) != cache.PatternBrush(3, 7));
    }

    // The high byte of a texture number is the collection and the low byte the bitmap, so 0x152C
    // is collection 21, bitmap 44, beyond the 30 bitmaps per environment that PatternBrush()
    // accepts.
    void wallTexturesBeyondTheSheet() {
        // Collection 21 with 50 bitmaps: bitmap b white in its first b columns.
        test::TestCollection goo;
        goo.colours = {{0, 0, 0}, {255, 255, 255}};
        for (int b = 0; b < 50; ++b)
            goo.bitmaps.push_back(test::MakeTexture([b](int c, int) { return c < 2 * b ? 1 : 0; }));
        const auto bytes = test::BuildShapes({{21, goo}}).bytes;
        const QString path = dir.filePath("goo.shp2");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        // The QFile is still in scope, so it must be closed here for LoadFile() to find all the
        // bytes.
        f.close();
        QVERIFY(cache.LoadFile(path));

        const QImage t44 = cache.TextureImage(0x152C);
        QCOMPARE(t44.size(), QSize(128, 128));
        // Bitmap 44 is white where c < 2 * 44 = 88, so column 87 is the last white one. The
        // colours come out right although the file has no collection 17.
        QCOMPARE(t44.pixel(87, 10), qRgb(254, 254, 254));
        QCOMPARE(t44.pixel(88, 10), qRgb(0, 0, 0));
        // A bitmap the file lacks is the placeholder; other collections none.
        QCOMPARE(cache.TextureImage(0x1532).pixel(64, 64), qRgb(0, 0, 0));
        QCOMPARE(cache.TextureImage(0x1532).pixel(0, 64), qRgb(255, 0, 0));
        // 0x1032 is collection 16, bitmap 50, which gives a null image, whereas 0x1532 asks for
        // bitmap 50 of a collection that ends at 49.
        QVERIFY(cache.TextureImage(0x1032).isNull());

        // The map's floor brushes: one per bitmap, then the sheet's patterns.
        const QBrush* b44 = cache.TextureBrush(0x152C, 4);
        QVERIFY(b44);
        // For a number in collection 21 the environment makes no difference; for 0x0007 below it
        // picks the row of patterns.
        QCOMPARE(b44, cache.TextureBrush(0x152C, 0));
        QVERIFY(b44 != cache.TextureBrush(0x152B, 4));
        QCOMPARE(b44->textureImage().size(), QSize(8, 8));
        QCOMPARE(cache.TextureBrush(0x0007, 1), cache.PatternBrush(1, 7));
        QVERIFY(!cache.TextureBrush(0xFFFF, 0));
        QVERIFY(!cache.TextureBrush(0x0807, 0));
    }
};

// Q_OBJECT in a .cpp file needs the generated moc file included after the class, as the next line
// does.
QTEST_MAIN(TextureCacheTest)
#include "TextureCacheTest.moc"
