// The texture cache of the editor: the texture sheet as a Qt image, the 120
// small 8 x 8 pattern images the map view fills floors with, and the
// editor palette. Built once at start-up from the shapes file named in the
// settings and rebuilt by "Set S&hapes File..."; without a usable file it
// holds the placeholder sheet. One cache serves the whole program. Only a
// file that worked is stored in the settings.
#pragma once

#include <QBrush>
#include <QImage>
#include <QRgb>
#include <QString>
#include <QVector>
#include <array>
#include <functional>
#include <map>
#include <string>

#include "textures/TextureSheet.h"
#include "textures/WallCollections.h"

class QWidget;

namespace vask {

class TextureCache {
public:
    static constexpr const char* kSettingsKey = "Settings/shapes";
    // Set once the start-up question has been put, whatever the answer, so
    // that it is not put again.
    static constexpr const char* kAskedKey = "Settings/shapesAsked";
    // What older versions stored when nothing was chosen; read as nothing.
    static constexpr const char* kOldDefaultPath = "C:\\Program Files\\Marathon2\\shapes.shp2";
    static constexpr const char* kUnusableMessage =
        "Shapes file is not available or is invalid--\nTrue textures will not be available during editing or "
        "walkthrough";
    static constexpr const char* kPurpose =
        "The shapes file (.shp2) is the game's file of textures: vask shows them on floors and ceilings and "
        "in "
        "the walkthrough. Without it, plain patterns stand in for them.";
    static constexpr const char* kLater = "You can set it later with View > Set Shapes File.";

    // The program's cache; it starts with the placeholder sheet.
    static TextureCache& Instance();

    TextureCache();

    // Builds everything from a shapes file without asking or telling the
    // user. False (and the placeholder sheet) when the file cannot be opened
    // or holds no usable texture.
    bool LoadFile(const QString& path);
    // The same for a path in the system's bytes.
    bool LoadPath(const std::string& path);
    void UsePlaceholder();
    // Takes the textures of `path` only when it holds usable ones; otherwise
    // nothing changes and `reason` says why the file cannot be used.
    bool TryFile(const QString& path, QString& reason);

    // Start-up, before the window shows: the stored file, asking nothing.
    // False, with the placeholder sheet, when none is stored or it cannot be
    // used; StoredProblem() then names the stored file and the reason.
    bool LoadStoredFile();
    const QString& StoredProblem() const { return storedProblem_; }
    // Start-up, once the window shows: without true textures the file dialog
    // is offered, saying what the file is for, the first time only. False
    // when the question was not put.
    bool AskAtStartUp(QWidget* parent);
    // "Set S&hapes File...": the file dialog, starting in the present file's
    // folder. Cancel changes nothing; a file that cannot be used is named
    // with the reason, and the textures and the stored path stay as they
    // were. Returns whether true textures are available.
    bool AskForFile(QWidget* parent, const QString& note = kPurpose);

    // What the set-up shows the user; tests replace these. `chooseFile`
    // returns the chosen path or an empty string for Cancel; `note` is a
    // line to show with the dialog and `folder` where it starts.
    std::function<QString(QWidget* parent, const QString& note, const QString& folder)> chooseFile;
    std::function<void(QWidget* parent, const QString& text)> showMessage;

    bool HasTrueTextures() const { return usable_; }
    const QString& Path() const { return path_; }
    const QImage& Sheet() const { return sheet_; }
    const TextureSheet& Pixels() const { return pixels_; }
    // The 8 x 8 pattern k (30 x row + bitmap) and a brush tiled with it.
    const QImage& Pattern(int k) const { return patterns_[size_t(k)]; }
    // The floor brush for an environment code and bitmap number, or nullptr
    // when there is none (codes outside 0..4, bitmaps outside 0..29).
    const QBrush* PatternBrush(int environment, int bitmap) const;
    // Every bitmap of the five wall collections (placeholders without a file).
    const WallCollections& Walls() const { return walls_; }
    // The floor brush of a texture value: its own collection's bitmap when it
    // names a wall collection (the placeholder when the file lacks it), else
    // the sheet's pattern for the environment; nullptr for none.
    const QBrush* TextureBrush(uint16_t texture, int environment) const;
    // The 128 x 128 image of a wall texture; a null image for none.
    QImage TextureImage(uint16_t texture) const;
    // The 231-entry editor palette (black past the file's colour count).
    const QVector<QRgb>& Palette() const { return palette_; }
    // Counts the rebuilds, so holders of texel pointers know to fetch again.
    int Generation() const { return generation_; }
    // Called after every rebuild, so windows showing textures can repaint.
    std::function<void()> changed;

private:
    void Rebuild();

    TextureSheet pixels_;
    QImage sheet_;
    std::array<QImage, TextureSheet::kPatternCount> patterns_;
    std::array<QBrush, TextureSheet::kPatternCount> brushes_;
    QVector<QRgb> palette_;
    WallCollections walls_;
    mutable std::map<uint32_t, QBrush> textureBrushes_;
    QString path_;
    QString storedProblem_;
    bool usable_ = false;
    int generation_ = 0;
};

}  // namespace vask
