/*
 * Runs the scenario's load, encode and save with a repair policy built afresh for each call and
 * handed over in a copy of the caller's sinks. The scenario calls the policy back for each level,
 * and the policy takes a snapshot, repairs, compares and adds the counts to its totals. Saving
 * wraps this in a backup rotation, prepared before the write and committed after it. Saving a
 * document also moves its saved point and notifies its observers.
 */
#include "document/ScenarioFiles.h"

#include "checker/LevelChecker.h"
#include "document/Backups.h"
#include "document/Document.h"
#include "document/RepairChanges.h"
#include "model/LineSides.h"
#include "scenario/ChunkLayouts.h"
#include "scenario/LevelCodec.h"
#include "scenario/SavePreparation.h"

namespace vask {

namespace {

// A sound index that names no record of the kept sound chunk becomes none.
void ClearDanglingSound(int16_t& index, int count) {
    // With a count of 3, index 2 stays and index 3 becomes NONE; with a count of 0 no index
    // survives.
    if (index != NONE && (index < 0 || index >= count)) index = NONE;
}

ScenarioSinks WithRepairs(const ScenarioSinks& sinks, RepairPolicy& policy) {
    // The copy points at the policy without owning it, so the policy must outlive the scenario
    // call; the callers below keep it as a local for that reason.
    ScenarioSinks s = sinks;
    s.repairs = &policy;
    return s;
}

}  // namespace

void RepairPolicy::AfterDecode(Level& level, ReportSink& report) {
    if (!settings_.fixload) return;
    const RepairSnapshot before(level);
    CheckLevel(level, settings_, report, true, false);
    Tally(before.Compare(level), "loading", report, false);
}

void RepairPolicy::BeforeEncode(Level& level, ReportSink& report) {
    // A level that cannot be stored is left out here as well as in RepairBeforeSave, so it gets no
    // report line and does not count in levels_.
    if (!SaveRepairsOn(settings_) || !LevelStorageProblem(level).empty()) return;
    const RepairSnapshot before(level);
    RepairBeforeSave(level, settings_, report);
    Tally(before.Compare(level), "saving", report, true);
}

void RepairPolicy::Tally(const RepairChanges& changes, const char* when, ReportSink& report, bool show) {
    total_ += changes;
    ++levels_;
    report.ReportLine(std::string("*** Repairs upon ") + when + ": " + changes.Describe(), show);
}

void RepairPolicy::ReportTotal(const char* when, ReportSink& report, bool show) const {
    // For a single level the line from Tally already gives the same numbers.
    if (levels_ < 2) return;
    report.ReportLine(std::string("*** Repairs upon ") + when + ", all " + std::to_string(levels_) +
                          " levels: " + total_.Describe(),
                      show);
}

bool SaveRepairsOn(const EditorSettings& settings) {
    return settings.fixsave || settings.fixsounds || settings.fixsideflags || settings.fixsecondary;
}

// The order matters: the level check can replace and retype sides, so the side fixes at the end
// run on the sides that will be written.
void RepairBeforeSave(Level& level, const EditorSettings& settings, ReportSink& report) {
    // A level too big to store is refused by the codec as it is.
    if (!LevelStorageProblem(level).empty()) return;
    LevelGuard::Scope hold(level.Guard());
    if (settings.fixsave) {
        CheckLevel(level, settings, report, true, true);
        // The check has just rebuilt every line's sides, so the flag rule
        // sees side types that agree with the geometry.
        for (auto& line : level.lines) line->flags = ComputeLineFlags(*line);
    }
    if (settings.fixsounds) {
        // The limits are the numbers of sound records the level keeps, taken once because the loop
        // changes only the polygons' indexes.
        const int ambient = KeptRecordCount(level, MakeTag("ambi"), layout::kAmbientSoundSize);
        const int random = KeptRecordCount(level, MakeTag("bonk"), layout::kRandomSoundSize);
        for (auto& polygon : level.polygons) {
            ClearDanglingSound(polygon->ambientSound, ambient);
            ClearDanglingSound(polygon->randomSound, random);
        }
    }
    // When the primary texture is missing too, the copy changes nothing and the secondary stays
    // without a texture.
    for (auto& side : level.sides) {
        if (settings.fixsideflags) side->flags &= SideFlags::KnownMask;
        if (settings.fixsecondary && (side->type == SideComposite || side->type == SideSplit) &&
            side->secondary.texture == NO_TEXTURE)
            side->secondary.texture = side->primary.texture;
    }
}

bool OpenScenario(Scenario& scenario, const std::string& path, const EditorSettings& settings,
                  const ScenarioSinks& sinks, std::string& error) {
    RepairPolicy policy(settings);
    const bool ok = scenario.Load(path, settings, WithRepairs(sinks, policy), error);
    // The totals are reported only after a successful load, and with show false, unlike those of a
    // save.
    if (ok && sinks.report) policy.ReportTotal("loading", *sinks.report, false);
    return ok;
}

bool OpenScenarioBytes(Scenario& scenario, const uint8_t* data, size_t size, const std::string& sideFilePath,
                       const EditorSettings& settings, const ScenarioSinks& sinks, std::string& error) {
    RepairPolicy policy(settings);
    const bool ok = scenario.LoadBytes(data, size, sideFilePath, settings, WithRepairs(sinks, policy), error);
    if (ok && sinks.report) policy.ReportTotal("loading", *sinks.report, false);
    return ok;
}

// Adds no line of totals, unlike SaveScenario.
bool EncodeScenario(Scenario& scenario, const EditorSettings& settings, const ScenarioSinks& sinks,
                    std::vector<uint8_t>& out, std::string& error) {
    RepairPolicy policy(settings);
    return scenario.Encode(settings, WithRepairs(sinks, policy), out, error);
}

bool SaveScenario(Scenario& scenario, const std::string& path, const EditorSettings& settings,
                  const ScenarioSinks& sinks, std::string& error, const SaveOptions& options) {
    BackupRotation backups;
    // A failure here ends the save before the scenario is repaired or written.
    if (!backups.Prepare(path, options.backups, error)) return false;
    RepairPolicy policy(settings);
    if (!scenario.Save(path, settings, WithRepairs(sinks, policy), error)) return false;
    if (sinks.report) policy.ReportTotal("saving", *sinks.report, true);
    std::string backupError;
    // The new file is already in place, so a failed backup is only a message: the save still
    // returns true and `error` is left alone.
    if (!backups.Commit(backupError) && sinks.messages) sinks.messages->Message(backupError);
    return true;
}

bool SaveDocument(Document& document, const std::string& path, const EditorSettings& settings,
                  const ScenarioSinks& sinks, std::string& error, const SaveOptions& options) {
    const bool ok = SaveScenario(document.ScenarioForPipeline(), path, settings, sinks, error, options);
    if (ok) document.MarkSaved();
    // The notice goes out even when the save failed, since repairs may have changed levels before
    // the failure. It follows MarkSaved, so observers that ask see the new saved point.
    Change change;
    change.kinds = ChangeKinds::AllOfLevel();
    change.linksChanged = true;  // the save check may have replaced sides
    change.everywhere = true;
    change.level = document.CurrentLevel();
    document.Notify(change);
    return ok;
}

}  // namespace vask
