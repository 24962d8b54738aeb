// Which element a report line is about, so that the report can lead to it:
// a line beginning with a kind and a number ("Polygon 12: ...", "Side 4: ...",
// "platform 3 is linked ...") names that element of its level.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Level.h"

namespace vask {

enum class ReportElement {
    Point,
    Line,
    Side,
    Polygon,
    Object,
    Annotation,
    Platform,
    Light,
    Medium,
    Terminal
};

struct ReportTarget {
    ReportElement kind;
    int index;
    bool operator==(const ReportTarget&) const = default;
};

// The element a line names at its start, if any.
std::optional<ReportTarget> FindReportTarget(std::string_view line);

// "Polygon 12" and the like, for tips.
std::string DescribeTarget(const ReportTarget& target);

// The map elements to select for a target on `level`: the element itself, a
// platform's polygon, the polygons a light or medium lights or fills, the
// switches of a terminal. Empty when the level has no such element (it may
// have changed since the report).
std::vector<MapElement*> TargetElements(const Level& level, const ReportTarget& target);

}  // namespace vask
