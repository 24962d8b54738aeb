// The open and save pipeline the editor and the command-line tool share. The
// codec only reads and writes; what a load or a save repairs is decided
// here, by the editor settings:
//   fixload       the level check in repair mode after each level is read
//   fixsave       the level check in repair mode before each level is written,
//                 then every line's flags derived from its sides
//   fixsounds     polygon sound indexes naming no kept sound record become none
//   fixsideflags  side flag bits the game does not know are cleared
//   fixsecondary  a split or composite side without a secondary texture takes
//                 its primary one
#pragma once

#include <string>
#include <vector>

#include "document/RepairChanges.h"
#include "model/EditorSettings.h"
#include "scenario/Scenario.h"

namespace vask {

class Document;

// The repairs the settings switch on, as the scenario calls them. After each
// level's repairs the report gets a line counting what they changed.
class RepairPolicy : public LevelRepairs {
public:
    explicit RepairPolicy(const EditorSettings& settings) : settings_(settings) {}
    void AfterDecode(Level& level, ReportSink& report) override;
    void BeforeEncode(Level& level, ReportSink& report) override;
    // With more than one level repaired, a line of the totals.
    void ReportTotal(const char* when, ReportSink& report, bool show) const;

private:
    void Tally(const RepairChanges& changes, const char* when, ReportSink& report, bool show);

    const EditorSettings& settings_;
    RepairChanges total_;
    int levels_ = 0;
};

// Whether any repair upon saving is on.
bool SaveRepairsOn(const EditorSettings& settings);

// The save repairs on one level, as BeforeEncode runs them.
void RepairBeforeSave(Level& level, const EditorSettings& settings, ReportSink& report);

// Scenario::Load, LoadBytes, Encode and Save with the repairs the settings
// switch on (whatever sinks.repairs says).
bool OpenScenario(Scenario& scenario, const std::string& path, const EditorSettings& settings,
                  const ScenarioSinks& sinks, std::string& error);
bool OpenScenarioBytes(Scenario& scenario, const uint8_t* data, size_t size, const std::string& sideFilePath,
                       const EditorSettings& settings, const ScenarioSinks& sinks, std::string& error);
bool EncodeScenario(Scenario& scenario, const EditorSettings& settings, const ScenarioSinks& sinks,
                    std::vector<uint8_t>& out, std::string& error);
// What a save does beside writing the file.
struct SaveOptions {
    int backups = 0;  // numbered copies of the replaced file to keep (Backups.h)
};

bool SaveScenario(Scenario& scenario, const std::string& path, const EditorSettings& settings,
                  const ScenarioSinks& sinks, std::string& error, const SaveOptions& options = {});

// Saves the document's scenario; on success the present becomes the saved
// point. The save repairs may change levels: one notice tells of it.
bool SaveDocument(Document& document, const std::string& path, const EditorSettings& settings,
                  const ScenarioSinks& sinks, std::string& error, const SaveOptions& options = {});

}  // namespace vask
