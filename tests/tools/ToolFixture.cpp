/*
 * Backs the tool tests with a real document: an edit opened by a tool wraps a Transaction, and its
 * outcome lands in counters on the host that tests read afterwards. BeginEdit raises the open
 * count and a commit or cancel lowers it through End, so an edit left open or ended twice shows
 * up. The remaining helpers play mouse gestures and read the level back as bytes, points, selected
 * elements or checker findings.
 */
#include "ToolFixture.h"

#include "checker/LevelChecker.h"
#include "document/Transaction.h"
#include "model/LevelCopy.h"
#include "scenario/DirectoryEntry.h"
#include "scenario/LevelCodec.h"
#include "scenario/Scenario.h"

namespace vask::testing {

// Counts what the tools do with their edits on top of the transaction.
class TestEdit : public ToolEdit {
public:
    // Members initialise in declaration order, so name_ and merges_ must stay declared before
    // transaction_, which moves from both parameters.
    TestEdit(TestHost& host, std::string name, bool recorded, std::string mergeKey)
        : host_(host),
          name_(name),
          merges_(!mergeKey.empty()),
          transaction_(host.document, std::move(name), {std::move(mergeKey), recorded}) {
        ++host_.open;
    }
    // An edit dropped without an ending is rolled back and counted in cancels.
    ~TestEdit() override {
        if (!done_) Cancel();
    }
    Edit& edit() override { return transaction_.edit(); }
    void Preview() override { transaction_.Preview(); }
    bool Commit() override {
        End();
        const int before = host_.document.GetHistory().Count();
        const bool stepped = transaction_.Commit();
        if (stepped) {
            host_.steps.push_back(name_);
            // With a merge key the step may join the previous one, so the history may keep its
            // length. Without a key it must grow by exactly one.
            if (merges_)
                EXPECT_LE(host_.document.GetHistory().Count(), before + 1);
            else
                EXPECT_EQ(host_.document.GetHistory().Count(), before + 1);
        } else {
            ++host_.unrecordedCommits;
        }
        return stepped;
    }
    void Cancel() override {
        End();
        transaction_.Cancel();
        ++host_.cancels;
    }

private:
    void End() {
        EXPECT_FALSE(done_) << "edit " << name_ << " ended twice";
        done_ = true;
        --host_.open;
    }
    TestHost& host_;
    std::string name_;
    bool merges_;
    Transaction transaction_;
    bool done_ = false;
};

namespace {

std::unique_ptr<Scenario> OneLevel() {
    auto s = std::make_unique<Scenario>(false);
    s->AddLevel();
    return s;
}

}  // namespace

// setup_ is built from the document's level, so document has to be declared before it.
TestHost::TestHost() : document(OneLevel()), setup_(level()) {
    for (int i = 0; i < 4; ++i) level().lightsources.push_back(Defaults().lightsource);
}

TestHost::~TestHost() = default;

std::unique_ptr<ToolEdit> TestHost::BeginEdit(const std::string& name, bool recorded,
                                              const std::string& mergeKey) {
    EXPECT_EQ(open, 0) << "a second edit opened while one is open: " << name;
    return std::make_unique<TestEdit>(*this, name, recorded, mergeKey);
}

std::vector<uint8_t> TestHost::Bytes() {
    EditorSettings settings;
    settings.fixsave = 0;
    NullSink quiet;
    std::vector<uint8_t> bytes;
    std::string error;
    // The encoder works on a clone, so taking the bytes leaves the live level as it was.
    auto copy = CloneLevel(level());
    EXPECT_TRUE(EncodeLevel(*copy, DirectoryEntry{}, settings, quiet, bytes, error)) << error;
    return bytes;
}

void ToolTest::Drag(Tool& tool, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t keys, int moves) {
    tool.LButtonDown(At(x0, y0, keys | KeyFlags::Left));
    // Starting at 1 puts the last move exactly on the end point: 0 to 2000 in 4 moves gives 500,
    // 1000, 1500 and 2000.
    for (int i = 1; i <= moves; ++i)
        tool.MouseMove(At(x0 + (x1 - x0) * i / moves, y0 + (y1 - y0) * i / moves, keys | KeyFlags::Left));
    tool.LButtonUp(At(x1, y1, keys));
}

MapPoint* ToolTest::PointAt(int32_t x, int32_t y) {
    for (auto& p : level().points)
        if (p->x == x && p->y == y) return p.get();
    return nullptr;
}

std::vector<MapElement*> ToolTest::Selected() {
    std::vector<MapElement*> out;
    // The result is grouped by kind in the order of the calls below, not by the order of
    // selection.
    auto add = [&](auto& list) {
        for (auto& e : list)
            if (e->IsSelected()) out.push_back(e.get());
    };
    add(level().lines);
    add(level().sides);
    add(level().polygons);
    add(level().objects);
    add(level().annotations);
    add(level().points);
    return out;
}

namespace {

bool IsPropertyFinding(const std::string& line) {
    static const char* const kProperty[] = {
        "may cause smearing",           "lightsource is invalid",  "(permutation) is invalid",
        "floor is higher than ceiling", "media number is invalid", "permutation is invalid",
        "platform heights are invalid",
    };
    for (const char* p : kProperty)
        if (line.find(p) != std::string::npos) return true;
    return false;
}

}  // namespace

std::vector<std::string> ToolTest::StructuralFindings() {
    CollectingSink sink;
    CheckLevel(level(), EditorSettings::Defaults(), sink, false, false);
    std::vector<std::string> out;
    // rfind from position 0 is a prefix test, so a finding that mentions a side further along its
    // text is left out.
    for (const auto& l : sink.lines)
        if ((l.text.rfind("Side ", 0) == 0 || l.text.rfind("Polygon ", 0) == 0) && !IsPropertyFinding(l.text))
            out.push_back(l.text);
    return out;
}

}  // namespace vask::testing
