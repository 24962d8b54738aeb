// vask-cli render: the map view's painting of one level, as a PNG.
#include <QImage>
#include <cstdio>

#include "cli/CliCommand.h"
#include "cli/CliScenario.h"
#include "cli/CliText.h"
#include "document/ScenarioFiles.h"
#include "model/EditorSettings.h"
#include "scenario/Scenario.h"
#include "textures/TextureCache.h"
#include "tools/ElementGeometry.h"
#include "view/ImageFile.h"
#include "view/MapPainter.h"

namespace {

// Paints one level into an image and saves it, with no editor window involved. RunRender checks
// the arguments, loads the scenario, and then settles three things in turn: the textures, the
// scale and origin, and the display flags. Textures go into the shared TextureCache before
// painting, since RenderMapImage is handed none. Bad usage prints this help on stderr and returns
// 2, while later errors are reported through Fail.
void RenderUsage(FILE* out) {
    std::fprintf(out,
                 "Usage: vask-cli render FILE --level N --out PNG [--width W --height H] [--shapes SHAPES]\n"
                 "                          [--view] [--shading textures|heights] [--lines]\n\n"
                 "Paints level N (0 for the first) of a scenario file as the editor's map view shows\n"
                 "it, with the view's first display settings, and writes it as a PNG (1600 x 1000 by\n"
                 "default). The level is fitted into the picture; --view keeps the scale and position\n"
                 "the editor last showed it at. --shapes takes the textures for --shading textures\n"
                 "from a shapes file (without one the placeholder pattern shows). --lines also draws\n"
                 "the lines.\n");
}

int RunRender(const vask::cli::Args& raw) {
    const QStringList args = vask::cli::ArgumentTexts(raw);
    QString file, out, shapes, shading;
    // A level of -1 means that --level was not given; the check after the loop relies on it, as
    // number accepts nothing below 0 for this option.
    int levelIndex = -1, width = 1600, height = 1000;
    bool keepView = false, lines = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the next argument as the option's value by advancing the loop's own i, so the loop
        // does not see it again. At the end of the list it returns false and leaves i and the
        // target alone. The reference a stays bound to the option, so an error message names the
        // option and not its value.
        auto value = [&](QString& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        // Writes the target only when the text is a whole number from lo to hi. For example,
        // --width 8 is below 16, so it returns false and width keeps its 1600.
        auto number = [&](int& into, int lo, int hi) {
            QString v;
            bool ok = value(v);
            const int n = ok ? v.toInt(&ok) : 0;
            if (!ok || n < lo || n > hi) return false;
            into = n;
            return true;
        };
        bool ok = true;
        if (a == "-h" || a == "--help") {
            RenderUsage(stdout);
            return 0;
        } else if (a == "--level") {
            ok = number(levelIndex, 0, 32767);
        } else if (a == "--out") {
            ok = value(out);
        } else if (a == "--width") {
            ok = number(width, 16, 16384);
        } else if (a == "--height") {
            ok = number(height, 16, 16384);
        } else if (a == "--shapes") {
            ok = value(shapes);
        } else if (a == "--shading") {
            ok = value(shading) && (shading == "textures" || shading == "heights");
        } else if (a == "--view") {
            keepView = true;
        } else if (a == "--lines") {
            lines = true;
        } else if (!a.startsWith("--") && file.isEmpty()) {
            // Only the first such argument becomes the file; a second one finds file already set
            // and is refused below. The test looks for two dashes, so a name such as -x counts as
            // a file.
            file = a;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "vask-cli render: bad argument '%s'\n\n", qPrintable(a));
            RenderUsage(stderr);
            return 2;
        }
    }
    if (file.isEmpty() || out.isEmpty() || levelIndex < 0) {
        RenderUsage(stderr);
        return 2;
    }

    vask::Scenario scenario;
    vask::cli::StderrSinks notes("render", false);
    std::string error;
    if (!OpenScenario(scenario, vask::cli::LocalPath(file), vask::CurrentSettings(), notes.Sinks(), error))
        return vask::cli::Fail("render", file.toStdString() + ": " + error);
    // The upper limit can be checked only now that the level count is known; with 3 levels, 2 is
    // the last valid position.
    if (levelIndex >= int(scenario.levels.size()))
        return vask::cli::Fail("render", QString("%1 has %2 level(s); there is no level %3")
                                             .arg(file)
                                             .arg(scenario.levels.size())
                                             .arg(levelIndex)
                                             .toStdString());
    // An unusable shapes file gives a notice, not a failure: painting goes on and the exit status
    // is unaffected. Line breaks in the message become spaces to keep the notice on one line.
    if (!shapes.isEmpty() && !vask::TextureCache::Instance().LoadPath(vask::cli::LocalPath(shapes)))
        std::fprintf(
            stderr, "vask-cli render: %s: %s\n", qPrintable(shapes),
            QString(vask::TextureCache::kUnusableMessage).replace('\n', ' ').toLocal8Bit().constData());

    vask::Level& level = *scenario.levels[size_t(levelIndex)];
    // These start as the view stored in the level. Without --view, FitMapRect replaces them with
    // values that fit the level's bounds into the requested width and height.
    double scale = level.viewScale;
    int32_t ox = level.viewOriginX, oy = level.viewOriginY;
    if (!keepView) vask::FitMapRect(vask::LevelBounds(level), width, height, 0.04, scale, ox, oy);
    uint32_t flags = vask::Display::Initial;
    const uint32_t shades =
        vask::Display::ShadePlatforms | vask::Display::ShadeZoneBorders | vask::Display::ShadeSpecial;
    // The three default shadings are cleared before the chosen one is set, so they do not remain
    // on beside it. Without --shading neither line applies and the initial flags stand.
    if (shading == "textures") flags = (flags & ~shades) | vask::Display::ShadeFloorTextures;
    if (shading == "heights") flags = (flags & ~shades) | vask::Display::ShadeHeights;
    if (lines) flags |= vask::Display::Lines;
    // Levels and entries are matched by position, so the same index must pick both.
    const QImage image = vask::RenderMapImage(&level, &scenario.entries[size_t(levelIndex)],
                                              vask::ViewMapping::Make(width, height, scale, ox, oy),
                                              vask::ViewPaintState{flags, true, level.gridSpacing});
    if (std::string problem; !vask::SaveImageFile(image, vask::cli::LocalPath(out), problem))
        return vask::cli::Fail("render", problem);
    return 0;
}

}  // namespace

VASK_CLI_GUI_COMMAND(render, "render", "Paint a level as the map view shows it, as a PNG", RunRender);
