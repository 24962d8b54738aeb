// Recovery files: what an autosave keeps of a modified document, in a folder
// of the editor's own and never over the scenario itself. One file holds the
// scenario's bytes as they stand (no save repairs, which would change the
// document), its side records, the scenario's own path and when it was
// written, all under a checksum. It is written through the safe save, so a
// crash leaves the previous complete recovery file or the new one.
//
// Files are named "SESSION.N.vaskrec": SESSION names one run of the editor
// (letters and digits), N one document of it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/EditorSettings.h"

namespace vask {

class Scenario;

// Minutes between autosaves a new setting starts with; 0 turns them off.
inline constexpr int kDefaultAutosaveMinutes = 5;
inline constexpr const char* kRecoveryExtension = ".vaskrec";

struct RecoveryInfo {
    std::string originalPath;  // the scenario's file; empty for one never saved
    std::string title;         // the document's name in the window
    int64_t writtenAt = 0;     // seconds since the epoch
};

// "FOLDER/SESSION.N.vaskrec".
std::string RecoveryPath(const std::string& folder, const std::string& session, int number);

struct RecoveryFile {
    std::string path;
    std::string session;
};
// The recovery files in `folder`, by name. Temporary files of a write that
// never finished and names of any other form are left out.
std::vector<RecoveryFile> ListRecoveryFiles(const std::string& folder);

// The file's bytes for `scenario`; false with a message when the scenario
// cannot be encoded (a level over a format limit).
bool EncodeRecovery(Scenario& scenario, const RecoveryInfo& info, const EditorSettings& settings,
                    std::vector<uint8_t>& out, std::string& error);
// Encodes and replaces the file at `path` safely, creating its folder.
bool WriteRecovery(const std::string& path, Scenario& scenario, const RecoveryInfo& info,
                   const EditorSettings& settings, std::string& error);

// Reads the header only (for the question to the user). False with a
// message for a file that is not a complete recovery file.
bool ReadRecoveryInfo(const std::string& path, RecoveryInfo& info, std::string& error);
// Reads the whole file: the header, and the scenario with its side records
// as they were written. `settings` decides only how the bytes are read;
// unknown chunks are kept whatever it says, no load repair runs.
bool ReadRecovery(const std::string& path, const EditorSettings& settings, RecoveryInfo& info,
                  std::unique_ptr<Scenario>& scenario, std::string& error);

// Removes the file; true when it is gone (or was never there).
bool RemoveRecovery(const std::string& path);

}  // namespace vask
