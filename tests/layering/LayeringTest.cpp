// The layering of the sources, read from the files themselves: the core
// includes no Qt, and the layers above it (the Qt layers, the renderers)
// never add to or take from a level's lists; they change a level through
// the editing operations inside a document transaction. Record fields are
// not scanned: a write-back of view state through a transaction looks like
// any other assignment.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Finding {
    std::string file;
    int line;
    std::string text;
};

std::string Describe(const std::vector<Finding>& found) {
    std::ostringstream out;
    for (const auto& f : found) out << f.file << ":" << f.line << ": " << f.text << "\n";
    return out.str();
}

// Every line of the C++ sources under src/<dir> that matches `pattern`,
// skipping files whose name starts with one of `skip`.
std::vector<Finding> Scan(const std::vector<std::string>& dirs, const std::regex& pattern,
                          const std::vector<std::string>& skip = {}) {
    std::vector<Finding> found;
    for (const std::string& dir : dirs) {
        const fs::path root = fs::path(VASK_SOURCE_DIR) / dir;
        if (!fs::is_directory(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            const std::string name = entry.path().filename().string();
            bool skipped = false;
            for (const std::string& s : skip) skipped = skipped || name.rfind(s, 0) == 0;
            if (skipped) continue;
            std::ifstream in(entry.path());
            std::string text;
            for (int n = 1; std::getline(in, text); ++n)
                if (std::regex_search(text, pattern)) found.push_back({dir + "/" + name, n, text});
        }
    }
    return found;
}

const std::vector<std::string> kCore = {"model",    "scenario", "checker", "editing",
                                        "document", "tools",    "render3d"};

TEST(Layering, ScansTheRealSources) {
    // A wrong source folder would make every scan below pass on nothing.
    ASSERT_TRUE(fs::is_regular_file(fs::path(VASK_SOURCE_DIR) / "model" / "Level.h")) << VASK_SOURCE_DIR;
    const std::regex include(R"(^\s*#\s*include\s*[<"])");
    EXPECT_GT(Scan(kCore, include).size(), 50u);
}

TEST(Layering, TheCoreIncludesNoQt) {
    const std::regex qt(R"(^\s*#\s*include\s*[<"](Q[A-Za-z]+|Qt[A-Za-z]*/[^>"]*)[>"])");
    auto found = Scan(kCore, qt);
    // Of the textures folder only the shapes reading is core; the texture
    // cache is built into the view library.
    auto shapes = Scan({"textures"}, qt, {"TextureCache"});
    found.insert(found.end(), shapes.begin(), shapes.end());
    EXPECT_TRUE(found.empty()) << Describe(found);
}

TEST(Layering, OnlyTheCoreChangesTheListsOfALevel) {
    const std::string lists =
        "points|lines|sides|polygons|objects|annotations|platforms|lightsources|media|terminals|keptChunks";
    const std::regex listWrite(
        "(\\.|->)\\s*(" + lists +
        ")\\s*\\.\\s*(push_back|emplace_back|emplace|insert|erase|clear|pop_back|resize|assign|swap)\\s*\\(");
    const std::regex listAssign("(\\.|->)\\s*(" + lists + ")\\s*=\\s*std::move");
    const std::regex added(R"(\b(Add|AddElement)\s*\(\s*(std::make_unique|std::move|NewFromDefault))");
    const std::vector<std::string> upper = {"view", "dialogs", "app", "render3d", "textures"};
    std::vector<Finding> found;
    for (const std::regex* r : {&listWrite, &listAssign, &added}) {
        auto more = Scan(upper, *r);
        found.insert(found.end(), more.begin(), more.end());
    }
    EXPECT_TRUE(found.empty()) << Describe(found);
}

}  // namespace
