// What the property dialog tests share: a document on a corpus scenario (or
// on a small level of our own), the level's encoded bytes, a driver that
// works a dialog instead of a modal loop, and the screenshots for docs/.
#pragma once

#include <QDialog>
#include <QImage>
#include <QTest>
#include <functional>
#include <memory>

#include "common/Corpus.h"
#include "common/LevelChecks.h"
#include "common/Settings.h"
#include "dialogs/DialogRunner.h"
#include "document/Document.h"
#include "document/ScenarioFiles.h"
#include "document/Transaction.h"
#include "model/Level.h"
#include "scenario/Scenario.h"
#include "view/MapDocument.h"

namespace vask::test {

class PropertyDocument : public MapDocument {
public:
    explicit PropertyDocument(std::unique_ptr<Scenario> scenario) : document(std::move(scenario)) {}
    Document document;
    int modifiedCalls = 0;

    const Level* CurrentLevel() const override { return document.CurrentLevel(); }
    int CurrentLevelIndex() const override { return document.CurrentLevelIndex(); }
    int LevelCount() const override { return document.LevelCount(); }
    const DirectoryEntry* CurrentEntry() const override { return document.CurrentEntry(); }
    void SetCurrentLevelIndex(int index) override { document.ChooseLevel(index); }
    bool Apply(const std::string& name, const std::function<void(Edit&)>& op, const EditOptions& options,
               const Level*) override {
        Transaction t(document, name, TransactionOptions{options.mergeKey, options.recorded});
        op(t.edit());
        t.Commit();
        ++modifiedCalls;
        return true;
    }
    void ShowLevelName() override {}
    void ShowStatusNumber(int, int) override {}
    void ShowStatusText(int, const std::string&) override {}
    Document* EditDocument() override { return &document; }

    // For the tests' own set-up and checks.
    Level& level() { return const_cast<Level&>(*document.CurrentLevel()); }
    std::vector<uint8_t> Bytes() { return LevelBytes(level()); }
    bool Undo() { return document.GetHistory().Undo(); }
    // Undo steps made since the test chose its level.
    size_t Steps() const { return document.GetHistory().StepNames().size() - base_; }
    // Makes the first level for which `fits` holds current; false for none.
    bool ChooseLevelWhere(const std::function<bool(const Level&)>& fits) {
        for (int i = 0; i < document.LevelCount(); ++i)
            if (fits(*document.LevelAt(i))) {
                document.ChooseLevel(i);
                base_ = document.GetHistory().StepNames().size();
                return true;
            }
        return false;
    }

private:
    size_t base_ = 0;
};

// The corpus scenario of that name with every repair off; null without a corpus.
inline std::unique_ptr<PropertyDocument> CorpusDocument(const std::string& name = "m01.sce2") {
    const std::string dir = CorpusDir();
    if (dir.empty()) return nullptr;
    auto scenario = std::make_unique<Scenario>();
    NullSink quiet;
    ScenarioSinks sinks{nullptr, &quiet, &quiet, nullptr};
    std::string error;
    if (!scenario->Load(dir + "/" + name, RepairsOff(), sinks, error)) return nullptr;
    return std::make_unique<PropertyDocument>(std::move(scenario));
}

// Installs a driver for the dialogs opened while it lives.
class Driver {
public:
    explicit Driver(DialogDriver d) { SetDialogDriver(std::move(d)); }
    ~Driver() { SetDialogDriver(nullptr); }
};

// Byte positions where two encodings differ (sizes must match).
inline int DifferingBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

// Saves a picture of the dialog into VASK_DOCS_DIR when that is set.
inline void SaveShot(QWidget& dialog, const char* file) {
    const QByteArray out = qgetenv("VASK_DOCS_DIR");
    if (out.isEmpty()) return;
    dialog.adjustSize();
    const QImage shot = dialog.grab().toImage();
    QVERIFY(!shot.isNull());
    QVERIFY(shot.save(QString::fromUtf8(out) + "/" + file));
}

template <class T>
T* Find(QWidget& dialog, const QString& accessibleName) {
    for (T* w : dialog.findChildren<T*>())
        if (w->accessibleName() == accessibleName) return w;
    return nullptr;
}

}  // namespace vask::test

#define SKIP_WITHOUT_CORPUS(doc) \
    if (!(doc)) QSKIP("corpus not found (VASK_CORPUS_DIR unset or without m01.sce2)")
