// The texture set-up as the editor runs it at start-up and for "Set
// S&hapes File...", with the settings in a temporary folder and the file
// dialog and message box replaced.
#include <QtTest>

#include "textures/ShapesFileBuilder.h"
#include "textures/TextureCache.h"

using namespace vask;

class TextureCacheTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    TextureCache cache;
    QStringList messages;
    int dialogs = 0;
    QString choice;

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
        dialogs = 0;
        choice.clear();
        cache.UsePlaceholder();
        cache.chooseFile = [this](QWidget*) {
            ++dialogs;
            return choice;
        };
        cache.showMessage = [this](QWidget*, const QString& t) { messages << t; };
    }

    void startUpWithTheStoredFile() {
        QSettings().setValue(TextureCache::kSettingsKey, WriteShapes("good.shp2"));
        QVERIFY(cache.SetupTextures(false, nullptr));
        QCOMPARE(dialogs, 0);
        QVERIFY(messages.isEmpty());
        QVERIFY(cache.HasTrueTextures());
        QCOMPARE(cache.Sheet().size(), QSize(768, 2560));
        QCOMPARE(cache.Sheet().pixel(10, 10), qRgb(254, 254, 254));
        QCOMPARE(cache.Sheet().pixel(100, 10), qRgb(0, 0, 0));
        QCOMPARE(cache.Palette().size(), 231);
        QCOMPARE(cache.Palette()[1], qRgb(254, 254, 254));
        // The 8 x 8 pattern of texture 0: its left half white, right half black.
        QCOMPARE(cache.Pattern(0).size(), QSize(8, 8));
        QCOMPARE(cache.Pattern(0).pixel(1, 4), qRgb(254, 254, 254));
        QCOMPARE(cache.Pattern(0).pixel(6, 4), qRgb(0, 0, 0));
    }

    void firstStartWithoutAFileAsksAndCancelGivesThePlaceholder() {
        QVERIFY(!cache.SetupTextures(false, nullptr));
        QCOMPARE(dialogs, 1);  // the default path is not there
        QCOMPARE(messages, QStringList({TextureCache::kUnusableMessage}));
        QVERIFY(!cache.HasTrueTextures());
        QCOMPARE(Stored(), QString());
        QCOMPARE(cache.Sheet().pixel(64, 64), qRgb(0, 0, 0));
        QCOMPARE(cache.Sheet().pixel(0, 64), qRgb(255, 0, 0));
    }

    void theChosenFileIsStored() {
        choice = WriteShapes("chosen.shp2");
        QVERIFY(cache.SetupTextures(false, nullptr));
        QCOMPARE(Stored(), choice);
        QVERIFY(messages.isEmpty());
    }

    void setShapesFileAlwaysAsks() {
        const QString good = WriteShapes("good.shp2");
        QSettings().setValue(TextureCache::kSettingsKey, good);
        int rebuilt = 0;
        cache.changed = [&] { ++rebuilt; };
        // Cancel keeps the stored file.
        QVERIFY(cache.SetupTextures(true, nullptr));
        QCOMPARE(dialogs, 1);
        QCOMPARE(Stored(), good);
        QVERIFY(rebuilt >= 1);
        cache.changed = nullptr;
    }

    void aFileThatIsNoShapesFile() {
        const QString path = dir.filePath("notes.txt");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(5000, 'x'));
        f.close();
        choice = path;
        QVERIFY(!cache.SetupTextures(true, nullptr));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(Stored(), QString());
        QCOMPARE(cache.Sheet().pixel(0, 64), qRgb(255, 0, 0));
    }

    void patternLookup() {
        QVERIFY(cache.PatternBrush(0, 0));
        QVERIFY(!cache.PatternBrush(5, 0));
        QVERIFY(!cache.PatternBrush(0, 30));
        QCOMPARE(cache.PatternBrush(3, 7), cache.PatternBrush(2, 7));  // environment 3 uses row 2
        QVERIFY(cache.PatternBrush(4, 7) != cache.PatternBrush(3, 7));
    }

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
        f.close();
        QVERIFY(cache.LoadFile(path));

        const QImage t44 = cache.TextureImage(0x152C);
        QCOMPARE(t44.size(), QSize(128, 128));
        QCOMPARE(t44.pixel(87, 10), qRgb(254, 254, 254));
        QCOMPARE(t44.pixel(88, 10), qRgb(0, 0, 0));
        // A bitmap the file lacks is the placeholder; other collections none.
        QCOMPARE(cache.TextureImage(0x1532).pixel(64, 64), qRgb(0, 0, 0));
        QCOMPARE(cache.TextureImage(0x1532).pixel(0, 64), qRgb(255, 0, 0));
        QVERIFY(cache.TextureImage(0x1032).isNull());

        // The map's floor brushes: one per bitmap, then the sheet's patterns.
        const QBrush* b44 = cache.TextureBrush(0x152C, 4);
        QVERIFY(b44);
        QCOMPARE(b44, cache.TextureBrush(0x152C, 0));
        QVERIFY(b44 != cache.TextureBrush(0x152B, 4));
        QCOMPARE(b44->textureImage().size(), QSize(8, 8));
        QCOMPARE(cache.TextureBrush(0x0007, 1), cache.PatternBrush(1, 7));
        QVERIFY(!cache.TextureBrush(0xFFFF, 0));
        QVERIFY(!cache.TextureBrush(0x0807, 0));
    }
};

QTEST_MAIN(TextureCacheTest)
#include "TextureCacheTest.moc"
