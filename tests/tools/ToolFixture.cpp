#include "ToolFixture.h"

#include "checker/LevelChecker.h"
#include "scenario/DirectoryEntry.h"
#include "scenario/LevelCodec.h"

namespace vask::testing {

class TestEdit : public ToolEdit {
public:
    TestEdit(TestHost& host, std::string name, bool recorded)
        : host_(host), name_(std::move(name)), recorded_(recorded) {
        ++host_.open;
    }
    ~TestEdit() override {
        if (!done_) Cancel();
    }
    Level& level() override { return *host_.level_; }
    void Preview() override {}
    void Commit() override {
        End();
        if (recorded_)
            host_.steps.push_back(name_);
        else
            ++host_.unrecordedCommits;
    }
    void Cancel() override {
        End();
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
    bool recorded_;
    bool done_ = false;
};

TestHost::TestHost() : level_(std::make_unique<Level>()) {
    for (int i = 0; i < 4; ++i) level_->lightsources.push_back(Defaults().lightsource);
}

TestHost::~TestHost() = default;

std::unique_ptr<ToolEdit> TestHost::BeginEdit(const std::string& name, bool recorded) {
    EXPECT_EQ(open, 0) << "a second edit opened while one is open: " << name;
    return std::make_unique<TestEdit>(*this, name, recorded);
}

std::vector<uint8_t> TestHost::Bytes() {
    EditorSettings settings;
    settings.fixsave = 0;
    NullSink quiet;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(EncodeLevel(*level_, DirectoryEntry{}, settings, quiet, bytes, error)) << error;
    return bytes;
}

void ToolTest::Drag(Tool& tool, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t keys, int moves) {
    tool.LButtonDown(At(x0, y0, keys | KeyFlags::Left));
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
    for (const auto& l : sink.lines)
        if ((l.text.rfind("Side ", 0) == 0 || l.text.rfind("Polygon ", 0) == 0) && !IsPropertyFinding(l.text))
            out.push_back(l.text);
    return out;
}

}  // namespace vask::testing
