// Where the real level files of ../shared/corpus are; ctest names the folder
// in VASK_CORPUS_DIR. Tests that need it skip when these come back empty.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace vask::test {

// The corpus folder; empty when VASK_CORPUS_DIR is unset or not a folder.
inline std::string CorpusDir() {
    const char* dir = std::getenv("VASK_CORPUS_DIR");
    std::error_code ec;
    if (!dir || !std::filesystem::is_directory(dir, ec)) return {};
    return dir;
}

// The scenario files (.sceA, .sce2) in `dir`, full paths sorted by name;
// empty when there is no such folder.
inline std::vector<std::string> ScenarioFilesIn(const std::string& dir) {
    std::vector<std::string> files;
    if (dir.empty()) return files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        const std::string ext = e.path().extension().string();
        if (ext == ".sceA" || ext == ".sce2") files.push_back(e.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The scenario files of the corpus; empty without a corpus.
inline std::vector<std::string> CorpusFiles() {
    return ScenarioFilesIn(CorpusDir());
}

// The last part of a path, for naming a corpus file in a failure.
inline std::string FileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

}  // namespace vask::test
