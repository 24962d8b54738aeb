/*
 * Turns the start of a report line into a kind and number, names that target for display, and
 * finds the map elements to select for it. FindReportTarget works on text alone and knows no
 * level, so a number it returns may not exist; TargetElements checks it against the level it is
 * given. The kinds come from the word table, and the same kind then picks the list or the search
 * that yields the elements. Nothing is kept between calls.
 */
#include "checker/ReportTarget.h"

#include <cctype>

namespace vask {

namespace {

// The text must be lower case, because StartsWithWord folds only the report line and compares the
// table word as it stands.
struct Word {
    const char* text;
    ReportElement kind;
};
// Longer words first where one begins another.
constexpr Word kWords[] = {
    {"lightsource", ReportElement::Light}, {"light", ReportElement::Light},
    {"polygon", ReportElement::Polygon},   {"poly", ReportElement::Polygon},
    {"endpoint", ReportElement::Point},    {"point", ReportElement::Point},
    {"line", ReportElement::Line},         {"side", ReportElement::Side},
    {"object", ReportElement::Object},     {"annotation", ReportElement::Annotation},
    {"platform", ReportElement::Platform}, {"medium", ReportElement::Medium},
    {"media", ReportElement::Medium},      {"terminal", ReportElement::Terminal},
};

const char* Name(ReportElement kind) {
    switch (kind) {
        case ReportElement::Point: return "Point";
        case ReportElement::Line: return "Line";
        case ReportElement::Side: return "Side";
        case ReportElement::Polygon: return "Polygon";
        case ReportElement::Object: return "Object";
        case ReportElement::Annotation: return "Annotation";
        case ReportElement::Platform: return "Platform";
        case ReportElement::Light: return "Light";
        case ReportElement::Medium: return "Medium";
        case ReportElement::Terminal: return "Terminal";
    }
    return "Element";
}

// Tests a prefix, not a whole word: "polygons" starts with "polygon", and the caller has to look
// at what follows. The cast keeps bytes above 127 from reaching tolower as negative values, which
// would be undefined.
bool StartsWithWord(std::string_view s, std::string_view word) {
    if (s.size() < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != word[i]) return false;
    return true;
}

// Appends the elements that `pick` accepts in list order, as plain pointers that the list goes on
// owning.
template <class List, class Pick>
void Collect(std::vector<MapElement*>& out, const List& list, Pick pick) {
    for (const auto& e : list)
        if (pick(*e)) out.push_back(e.get());
}

// Negative and too large numbers both give nullptr, which TargetElements turns into an empty
// result.
template <class List>
MapElement* At(const List& list, int index) {
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)].get() : nullptr;
}

}  // namespace

// The first table word that matches settles the result, because a bad remainder returns at once
// instead of trying the next word. That is why the table order matters: with "light" ahead of
// "lightsource", the line "Lightsource 3" would leave "source 3" and be refused.
std::optional<ReportTarget> FindReportTarget(std::string_view line) {
    size_t at = 0;
    while (at < line.size() && line[at] == ' ') ++at;
    line.remove_prefix(at);
    for (const Word& w : kWords) {
        const std::string_view word(w.text);
        if (!StartsWithWord(line, word)) continue;
        std::string_view rest = line.substr(word.size());
        // One space, then the number and an end of word: "Polygon 12:".
        if (rest.size() < 2 || rest[0] != ' ' || !std::isdigit(static_cast<unsigned char>(rest[1])))
            return {};
        rest.remove_prefix(1);
        long value = 0;
        size_t digits = 0;
        // Stopping after nine digits keeps the value at 999999999 or less, which fits a 32-bit
        // long and int. A tenth digit is then still unread and the test below refuses it, so a
        // long number is dropped rather than cut short.
        while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits])) && digits < 9)
            value = value * 10 + (rest[digits++] - '0');
        // The number must end cleanly: "Polygon 12: ..." gives 12, while "Polygon 12b" and "Light
        // 1.5" name nothing.
        if (digits < rest.size() &&
            (std::isalnum(static_cast<unsigned char>(rest[digits])) || rest[digits] == '.'))
            return {};
        return ReportTarget{w.kind, int(value)};
    }
    return {};
}

std::string DescribeTarget(const ReportTarget& target) {
    return std::string(Name(target.kind)) + " " + std::to_string(target.index);
}

// Kinds with an element of their own set `one`, the others fill `out` by searching polygons or
// sides. The pointers belong to the level and are good only while those elements exist.
std::vector<MapElement*> TargetElements(const Level& level, const ReportTarget& t) {
    std::vector<MapElement*> out;
    MapElement* one = nullptr;
    switch (t.kind) {
        case ReportElement::Point: one = At(level.points, t.index); break;
        case ReportElement::Line: one = At(level.lines, t.index); break;
        case ReportElement::Side: one = At(level.sides, t.index); break;
        case ReportElement::Polygon: one = At(level.polygons, t.index); break;
        case ReportElement::Object: one = At(level.objects, t.index); break;
        case ReportElement::Annotation: one = At(level.annotations, t.index); break;
        case ReportElement::Platform: {
            if (t.index < 0 || size_t(t.index) >= level.platforms.size()) break;
            const Platform* p = level.platforms[size_t(t.index)].get();
            // Polygons refer to their platform by pointer, so the number is first resolved to the
            // object and then compared by address.
            Collect(out, level.polygons, [&](const MapPolygon& q) { return q.platform == p; });
            break;
        }
        case ReportElement::Light:
            // The range check comes before the search, so a number past the end of the list
            // selects nothing even if some polygon still stores it.
            if (t.index < 0 || size_t(t.index) >= level.lightsources.size()) break;
            // The media light counts only for a polygon that has a medium. A polygon using the
            // light in several roles is still added once.
            Collect(out, level.polygons, [&](const MapPolygon& q) {
                return q.floorLightsource == t.index || q.ceilingLightsource == t.index ||
                       (q.media != NONE && q.mediaLightsource == t.index);
            });
            break;
        case ReportElement::Medium:
            if (t.index < 0 || size_t(t.index) >= level.media.size()) break;
            Collect(out, level.polygons, [&](const MapPolygon& q) { return q.media == t.index; });
            break;
        case ReportElement::Terminal:
            if (t.index < 0 || size_t(t.index) >= level.terminals.size()) break;
            // Terminal switches: the control panel types of the four environments.
            Collect(out, level.sides, [&](const MapSide& s) {
                const int16_t type = s.controlPanelType;
                // The permutation is compared with the terminal number only for these four panel
                // types; another panel with the same permutation is not taken.
                return s.IsControlPanel() && (type == 8 || type == 17 || type == 28 || type == 39) &&
                       s.controlPanelPermutation == t.index;
            });
            break;
    }
    if (one) out.push_back(one);
    return out;
}

}  // namespace vask
