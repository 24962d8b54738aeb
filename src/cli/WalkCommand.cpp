// vask-cli walk: one frame of the walkthrough, rendered headless, as a PNG.
#include <QImage>
#include <cmath>
#include <cstdio>
#include <memory>

#include "cli/CliCommand.h"
#include "cli/CliScenario.h"
#include "cli/CliText.h"
#include "render3d/TexelSource.h"
#include "render3d/WalkCamera.h"
#include "render3d/WalkRenderer.h"
#include "render3d/WalkScene.h"
#include "scenario/Scenario.h"
#include "textures/ShapesFile.h"
#include "textures/TextureCache.h"
#include "textures/WallCollections.h"
#include "view/ImageFile.h"

namespace {

// Renders a still picture of the 3D walkthrough for one level or for each level that has polygons.
// RunWalk parses the options with ParseSize and ParseAt, loads the scenario and the wall textures
// once, and then loops over the chosen levels. Each pass prepares a scene, places a camera in it,
// renders into a shared pixel buffer and writes that buffer out. The buffer is reused, so each
// picture has to be saved before the next level is rendered.
void WalkUsage(FILE* out) {
    std::fprintf(out,
                 "Usage: vask-cli walk FILE --level N|all --out PNG [--at X,Y,Z | --polygon P]\n"
                 "                        [--facing DEGREES] [--size WxH] [--block B] [--shapes SHAPES]\n\n"
                 "Renders what the perspective walkthrough shows of level N (0 for the first) and\n"
                 "writes it as a PNG (640x480, one ray per pixel by default; --block B casts one ray\n"
                 "per B x B pixels). The camera stands at X,Y,Z in map units, or 512 above the floor\n"
                 "at the centre of polygon P, or where the walkthrough would start it; it faces\n"
                 "DEGREES clockwise on the map from +x (0 east, 90 south). Textures come from the\n"
                 "shapes file; without one the placeholder pattern shows. With --level all every\n"
                 "level with polygons is rendered, into PNG with \"-N\" before its extension.\n");
}

// Accepts exactly two whole numbers from 1 to 8192 around a lowercase x: 640x480 gives 640 and
// 480, while 640X480 does not split and is refused. The outputs may already be overwritten when it
// returns false, so the caller must not go on with them.
bool ParseSize(const QString& v, int& w, int& h) {
    const QStringList parts = v.split('x');
    if (parts.size() != 2) return false;
    bool okW = false, okH = false;
    w = parts[0].toInt(&okW);
    h = parts[1].toInt(&okH);
    return okW && okH && w >= 1 && h >= 1 && w <= 8192 && h <= 8192;
}

// Needs exactly three finite numbers, each within a million of zero. The isfinite test is what
// refuses NaN, because a comparison with NaN is false and would let it through. On failure,
// earlier elements of the array may already be changed.
bool ParseAt(const QString& v, float (&at)[3]) {
    const QStringList parts = v.split(',');
    if (parts.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        at[i] = parts[i].toFloat(&ok);
        if (!ok || !std::isfinite(at[i]) || std::fabs(at[i]) > 1e6f) return false;
    }
    return true;
}

// Puts the level number before the extension: a/b.png with level 2 becomes a/b-2.png. A dot counts
// only after the first character of the file name, so a.b/c becomes a.b/c-2 and a/.png becomes
// a/.png-2. With neither dot nor slash both searches give -1, and the number is appended.
QString Numbered(const QString& out, int level) {
    const int dot = out.lastIndexOf('.');
    const int slash = out.lastIndexOf('/');
    if (dot <= slash + 1) return out + QString("-%1").arg(level);
    return out.left(dot) + QString("-%1").arg(level) + out.mid(dot);
}

// Through the editor's safe save, which keeps the argument's bytes.
bool WritePng(const QImage& image, const QString& path, std::string& error) {
    return vask::SaveImageFile(image, vask::cli::LocalPath(path), error);
}

int RunWalk(const vask::cli::Args& raw) {
    const QStringList args = vask::cli::ArgumentTexts(raw);
    QString file, out, shapes, levelArg;
    int width = 640, height = 480, block = 1, polygon = -1;
    float at[3] = {0, 0, 0}, facing = 0;
    bool haveAt = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // An option that lacks its value fails its own branch, reaches the last one because of its
        // two dashes, and is reported as a bad argument.
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (a == "-h" || a == "--help") {
            WalkUsage(stdout);
            return 0;
        } else if (a == "--level" && hasValue) {
            levelArg = args[++i];
            // Only the form is checked here; the range has to wait for the level count, so -1
            // passes now and is refused after loading.
            if (levelArg != "all") levelArg.toInt(&ok);
        } else if (a == "--out" && hasValue) {
            out = args[++i];
        } else if (a == "--shapes" && hasValue) {
            shapes = args[++i];
        } else if (a == "--size" && hasValue) {
            ok = ParseSize(args[++i], width, height);
        } else if (a == "--at" && hasValue) {
            ok = haveAt = ParseAt(args[++i], at);
        } else if (a == "--polygon" && hasValue) {
            polygon = args[++i].toInt(&ok);
            ok = ok && polygon >= 0;
        } else if (a == "--facing" && hasValue) {
            facing = args[++i].toFloat(&ok);
            ok = ok && std::isfinite(facing);
        } else if (a == "--block" && hasValue) {
            block = args[++i].toInt(&ok);
            ok = ok && block >= 1 && block <= vask::WalkRenderer::kMaxBlock;
        } else if (!a.startsWith("--") && file.isEmpty()) {
            file = a;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "vask-cli walk: bad argument '%s'\n\n", qPrintable(a));
            WalkUsage(stderr);
            return 2;
        }
    }
    // --at and --polygon both fix the camera's place, so giving both is an error. A polygon of -1
    // means the option was not used.
    if (file.isEmpty() || out.isEmpty() || levelArg.isEmpty() || (haveAt && polygon >= 0)) {
        WalkUsage(stderr);
        return 2;
    }

    vask::Scenario scenario;
    vask::cli::StderrSinks notes("walk", false);
    std::string error;
    if (!scenario.Load(vask::cli::LocalPath(file), vask::CurrentSettings(), notes.Sinks(), error))
        return vask::cli::Fail("walk", file.toStdString() + ": " + error);
    const int count = int(scenario.levels.size());
    const bool all = levelArg == "all";
    // The range covers all levels unless one was named. For a scenario with no levels, --level all
    // gives last = -1, and the loop below does not run.
    int first = 0, last = count - 1;
    if (!all) {
        first = last = levelArg.toInt();
        if (first < 0 || first >= count)
            return vask::cli::Fail("walk", QString("%1 has %2 level(s); there is no level %3")
                                               .arg(file)
                                               .arg(count)
                                               .arg(first)
                                               .toStdString());
    }

    auto walls = std::make_unique<vask::WallCollections>();
    if (!shapes.isEmpty()) {
        auto source = vask::ShapesFile::Open(vask::cli::LocalPath(shapes));
        // Short-circuiting keeps Build from being called on a file that did not open. Either
        // failure gives only a notice, and rendering continues with whatever walls holds.
        if (!source || walls->Build(*source) == 0)
            std::fprintf(
                stderr, "vask-cli walk: %s: %s\n", qPrintable(shapes),
                QString(vask::TextureCache::kUnusableMessage).replace('\n', ' ').toLocal8Bit().constData());
    }
    const vask::CollectionTexels texels(*walls);

    vask::WalkRenderer renderer;
    vask::WalkFrame frame;
    frame.width = width;
    frame.height = height;
    // One element per pixel, sized once here and shared by all levels, as every picture has the
    // same size.
    frame.pixels.resize(size_t(width) * size_t(height));
    for (int index = first; index <= last; ++index) {
        const vask::Level& level = *scenario.levels[size_t(index)];
        const QString name = QString("level %1").arg(index);
        if (level.polygons.empty()) {
            // A level without polygons is an error when it was asked for by number, but is skipped
            // with --level all.
            if (!all)
                return vask::cli::Fail("walk",
                                       "Walkthrough requires polygons to be present in the current level");
            continue;
        }
        vask::WalkScene scene;
        scene.Prepare(level, texels);
        vask::WalkCamera camera;
        // Sets the default starting place, which remains if neither option is given; the branches
        // below overwrite it, so they must come after.
        camera.Start(level);
        if (polygon >= 0) {
            // Polygon counts differ between levels, so this is checked for each one. With --level
            // all, a level with too few polygons ends the run, and pictures already written stay.
            if (polygon >= scene.Count())
                return vask::cli::Fail("walk",
                                       QString("%1 has no polygon %2").arg(name).arg(polygon).toStdString());
            int32_t cx = 0, cy = 0;
            level.polygons[size_t(polygon)]->Centroid(cx, cy);
            camera.polygon = polygon;
            camera.x = float(cx), camera.y = float(cy);
            camera.z = float(level.polygons[size_t(polygon)]->floorHeight) + vask::WalkCamera::kEyeHeight;
        } else if (haveAt) {
            camera.x = at[0], camera.y = at[1], camera.z = at[2];
            // Locate needs the position assigned just before it, and finds the polygon around that
            // point. If there is none, the camera has nowhere to start from and the command stops.
            if (!camera.Locate(scene))
                return vask::cli::Fail("walk", QString("no polygon of %1 contains %2,%3")
                                                   .arg(name)
                                                   .arg(double(at[0]))
                                                   .arg(double(at[1]))
                                                   .toStdString());
        }
        // Converts degrees to radians, so 90 becomes about 1.571. This also runs without --facing,
        // using 0, which looks along +x whatever direction Start chose.
        camera.Face(facing * float(M_PI) / 180);

        const vask::WalkFrameStats stats = renderer.Render(scene, camera, block, block, frame);
        // Both counts are warnings about columns of this picture; it is still saved and the exit
        // status does not change.
        if (stats.failedSearches > 0)
            std::fprintf(stderr, "vask-cli walk: %s: no way out of a polygon was found in %d column(s)\n",
                         qPrintable(name), stats.failedSearches);
        if (stats.longChains > 0)
            std::fprintf(stderr, "vask-cli walk: %s: %d column(s) see through more than %d polygons\n",
                         qPrintable(name), stats.longChains, vask::WalkRenderer::kMaxChain - 1);

        // This QImage constructor wraps the buffer instead of copying it, so frame.pixels must
        // stay unchanged until the save is done. Each row is width * 4 bytes, 2560 for a width of
        // 640.
        const QImage image(reinterpret_cast<const uchar*>(frame.pixels.data()), width, height, width * 4,
                           QImage::Format_RGB32);
        // Only --level all adds the number, even if just one level ends up rendered; a single
        // level goes to the exact name given.
        const QString path = all ? Numbered(out, index) : out;
        if (std::string problem; !WritePng(image, path, problem)) return vask::cli::Fail("walk", problem);
    }
    return 0;
}

}  // namespace

VASK_CLI_COMMAND(walk, "walk", "Render a frame of the perspective walkthrough as a PNG", RunWalk);
