// vask-cli sheet: the texture sheet the editor builds from a shapes file.
#include <QImage>
#include <cstdio>

#include "cli/CliCommand.h"
#include "cli/CliScenario.h"
#include "cli/CliText.h"
#include "textures/TextureCache.h"
#include "view/ImageFile.h"

namespace {

// Turns a shapes file into one picture of its wall textures. RunSheet takes one input name and one
// --out name, loads the shapes into the shared TextureCache, and saves the sheet that the cache
// returns. Loading must come before Sheet is called, or the picture would not reflect the file.
void SheetUsage(FILE* out) {
    std::fprintf(out,
                 "Usage: vask-cli sheet SHAPES --out PNG\n\n"
                 "Writes the 768 x 2560 texture sheet that the editor builds from the shapes file: the\n"
                 "four texture sets (water, lava, sewage, goo), 30 textures each, six to a row. Cells\n"
                 "without a usable texture show the placeholder; a file with none gives the\n"
                 "placeholder sheet and a notice on stderr.\n");
}

int RunSheet(const vask::cli::Args& raw) {
    const QStringList args = vask::cli::ArgumentTexts(raw);
    QString shapes, out;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "-h" || a == "--help") {
            SheetUsage(stdout);
            return 0;
        }
        if (a == "--out" && i + 1 < args.size()) {
            out = args[++i];
        } else if (!a.startsWith("--") && shapes.isEmpty()) {
            shapes = a;
        } else {
            // Also reached by a second input name and by --out as the last argument, since the
            // branch above requires a value after it.
            std::fprintf(stderr, "vask-cli sheet: unexpected argument '%s'\n\n", qPrintable(a));
            SheetUsage(stderr);
            return 2;
        }
    }
    if (shapes.isEmpty() || out.isEmpty()) {
        SheetUsage(stderr);
        return 2;
    }
    vask::TextureCache& cache = vask::TextureCache::Instance();
    // A failed load is only reported; the sheet is still written, with placeholders, and the
    // command can still return 0.
    if (!cache.LoadPath(vask::cli::LocalPath(shapes)))
        std::fprintf(
            stderr, "vask-cli sheet: %s: %s\n", qPrintable(shapes),
            QString(vask::TextureCache::kUnusableMessage).replace('\n', ' ').toLocal8Bit().constData());
    if (std::string problem; !vask::SaveImageFile(cache.Sheet(), vask::cli::LocalPath(out), problem)) {
        // A failed save, unlike a failed load, ends the command with status 2.
        std::fprintf(stderr, "vask-cli sheet: %s\n", problem.c_str());
        return 2;
    }
    return 0;
}

}  // namespace

VASK_CLI_GUI_COMMAND(sheet, "sheet", "Write the texture sheet of a shapes file as a PNG", RunSheet);
