// The editor's side file (".m2i") beside a scenario: the layer of every
// element that is not on layer 1 and each level's view state, which the
// game's format has no place for. Little-endian records of 8 bytes (kind,
// index, reserved, value), one run per level ended by a kind-0 record. The
// side file is optional: missing or short, the levels keep their defaults.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "model/Level.h"
#include "model/Reporting.h"

namespace vask {

namespace SideFileKind {
inline constexpr uint16_t End = 0;
inline constexpr uint16_t Point = 1;
inline constexpr uint16_t Line = 2;
inline constexpr uint16_t Side = 3;
inline constexpr uint16_t Polygon = 4;
inline constexpr uint16_t Object = 5;
inline constexpr uint16_t Annotation = 6;
inline constexpr uint16_t View = 7;
}  // namespace SideFileKind

namespace SideFileView {
inline constexpr uint16_t GridSpacing = 0;
inline constexpr uint16_t OriginX = 1;
inline constexpr uint16_t OriginY = 2;
inline constexpr uint16_t Scale = 3;
}  // namespace SideFileView

// The scenario path with the extension of its file name replaced by ".m2i";
// a name without an extension gets ".m2i" appended.
std::string SideFilePath(const std::string& scenarioPath);

// The records of the levels, in order.
std::vector<uint8_t> EncodeSideFile(const std::vector<const Level*>& levels);

// Called once per directory position while a side file is read or written.
using SideFileStep = std::function<void(int position)>;

// Applies the runs of a side file. `byPosition` holds one slot per directory
// position of the scenario file, nullptr where the level was not loaded
// (its run is skipped). Values that would break the view (grid spacing 0,
// a scale of 0 or below, a layer above 8) are skipped with a report line.
void ApplySideFile(std::istream& in, const std::vector<Level*>& byPosition, ReportSink& report,
                   const SideFileStep& step = {});

// Larger side files are not read.
inline constexpr size_t kMaxSideFileSize = size_t(1) << 30;

// Applies the next run of a side file to `level` (or skips it when null);
// false once the stream has no more records.
bool ApplySideFileRun(std::istream& in, Level* level, int position, ReportSink& report);

// A side file's runs read one level after the other, the file opened once.
class SideFileRuns {
public:
    SideFileRuns();
    ~SideFileRuns();
    SideFileRuns(const SideFileRuns&) = delete;
    SideFileRuns& operator=(const SideFileRuns&) = delete;
    // False when the file cannot be opened (normal) or is no regular file of
    // at most kMaxSideFileSize bytes; then Apply does nothing.
    bool Open(const std::string& path);
    // Applies the next run to `level`, or skips it when `level` is null.
    void Apply(Level* level, int position, ReportSink& report);

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
};

// Reads the side file at `path`; false when it cannot be opened (normal) or
// is no regular file of at most kMaxSideFileSize bytes.
bool ReadSideFile(const std::string& path, const std::vector<Level*>& byPosition, ReportSink& report,
                  const SideFileStep& step = {});

// Writes the side file safely (see SafeFile.h).
bool WriteSideFile(const std::string& path, const std::vector<const Level*>& levels, std::string& error,
                   const SideFileStep& step = {});

}  // namespace vask
