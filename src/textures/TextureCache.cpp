/*
 * Keeps the program's textures in the forms Qt draws: the sheet image, small pattern brushes, wall
 * texture brushes and the palette. Loading first replaces pixels_, walls_ and usable_, then calls
 * Rebuild, which derives the Qt objects from them and reports the change. LoadPath falls back to
 * the placeholder when a file fails, while TryFile keeps what is there. At start-up LoadStoredFile
 * has to come before AskAtStartUp, which relies on the usable_ and storedProblem_ it leaves
 * behind.
 */
#include "textures/TextureCache.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>

#include "textures/ShapesFile.h"

namespace vask {

TextureCache& TextureCache::Instance() {
    static TextureCache cache;
    return cache;
}

TextureCache::TextureCache() {
    chooseFile = [](QWidget* parent, const QString&, const QString& folder) {
        QFileDialog dialog(parent, "Please specify location of the 'shapes' file", folder);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix("shp2");
        dialog.setNameFilters({"Shapes Files (*.shp2)", "All Files (*.*)"});
        dialog.selectFile("shapes.shp2");
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                   ? dialog.selectedFiles().first()
                   : QString();
    };
    showMessage = [](QWidget* parent, const QString& text) { QMessageBox::warning(parent, "vask", text); };
    // pixels_ has filled itself with the placeholder by now, so the images and brushes are valid
    // before any file is loaded.
    Rebuild();
}

void TextureCache::UsePlaceholder() {
    pixels_.FillPlaceholder();
    walls_.Clear();
    usable_ = false;
    Rebuild();
}

bool TextureCache::LoadFile(const QString& path) {
    return LoadPath(QFile::encodeName(path).toStdString());
}

bool TextureCache::LoadPath(const std::string& path) {
    auto file = ShapesFile::Open(path);
    if (!file) {
        UsePlaceholder();
        return false;
    }
    // Build puts the placeholder into the sheet itself when it reads no texture, so only the walls
    // need clearing below.
    usable_ = pixels_.Build(*file).usable;
    if (usable_)
        walls_.Build(*file);
    else
        walls_.Clear();
    Rebuild();
    return usable_;
}

void TextureCache::Rebuild() {
    const auto& px = pixels_.Pixels();
    sheet_ = QImage(TextureSheet::kWidth, TextureSheet::kHeight, QImage::Format_RGB32);
    for (int y = 0; y < TextureSheet::kHeight; ++y)
        std::copy_n(px.begin() + ptrdiff_t(y) * TextureSheet::kWidth, TextureSheet::kWidth,
                    reinterpret_cast<QRgb*>(sheet_.scanLine(y)));
    // A plain stretch: every 16th pixel of the cell, no smoothing.
    for (int k = 0; k < TextureSheet::kPatternCount; ++k) {
        // Pattern 65, at 30 textures per set, is texture 5 of band 2.
        const int band = k / TextureSheet::kTexturesPerSet, t = k % TextureSheet::kTexturesPerSet;
        const QRect cell(TextureSheet::CellX(t), TextureSheet::CellY(band, t), TextureSheet::kCell,
                         TextureSheet::kCell);
        patterns_[size_t(k)] = sheet_.copy(cell).scaled(8, 8, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        brushes_[size_t(k)] = QBrush(patterns_[size_t(k)]);
    }
    // These brushes were made from the previous walls. Clearing them also ends the life of the
    // pointers TextureBrush has handed out, so callers must not keep those across a rebuild.
    textureBrushes_.clear();
    ++generation_;
    palette_.resize(ShapesFile::kMaxColours);
    for (int i = 0; i < ShapesFile::kMaxColours; ++i) {
        const PaletteEntry& e = pixels_.Palette()[size_t(i)];
        palette_[i] = qRgb(e.red, e.green, e.blue);
    }
    // Comes last, so that the callback finds the sheet, brushes, palette and generation already
    // renewed.
    if (changed) changed();
}

const QBrush* TextureCache::PatternBrush(int environment, int bitmap) const {
    const int k = TextureSheet::PatternIndex(environment, bitmap);
    return k < 0 ? nullptr : &brushes_[size_t(k)];
}

QImage TextureCache::TextureImage(uint16_t texture) const {
    const uint32_t* texels = walls_.TexelsOf(texture);
    if (!texels) return QImage();
    // This QImage only borrows the texels; copy() gives the result pixels of its own, so it stays
    // valid when walls_ is rebuilt.
    return QImage(reinterpret_cast<const uchar*>(texels), WallCollections::kCell, WallCollections::kCell,
                  WallCollections::kCell * 4, QImage::Format_RGB32)
        .copy();
}

const QBrush* TextureCache::TextureBrush(uint16_t texture, int environment) const {
    int collection = 0, bitmap = 0;
    if (!WallCollections::Split(texture, collection, bitmap)) {
        // Values that Split refuses fall back to the sheet, except FFFF and those with bit 0800
        // set, which have no brush. The low five bits reach 31, but PatternBrush returns nullptr
        // for 30 and 31.
        if (texture == 0xFFFF || (texture & 0x0800)) return nullptr;
        return PatternBrush(environment, texture & 0x1F);
    }
    // Collection 17 with bitmap 5 gives the key 0x1105.
    const uint32_t key = uint32_t(collection) << 8 | uint32_t(bitmap);
    auto it = textureBrushes_.find(key);
    // Brushes are made on first use. Adding to a std::map does not move its other elements, so
    // pointers returned earlier stay valid until the next Rebuild.
    if (it == textureBrushes_.end())
        it = textureBrushes_
                 .emplace(key, QBrush(TextureImage(texture).scaled(8, 8, Qt::IgnoreAspectRatio,
                                                                   Qt::FastTransformation)))
                 .first;
    return &it->second;
}

bool TextureCache::TryFile(const QString& path, QString& reason) {
    const QFileInfo info(path);
    if (!info.exists()) {
        reason = "there is no such file";
        return false;
    }
    if (!info.isFile()) {
        reason = "it is not a file";
        return false;
    }
    auto file = ShapesFile::Open(QFile::encodeName(path).toStdString());
    if (!file) {
        reason = "it cannot be read";
        return false;
    }
    // Built aside, so that a file without textures leaves the present ones.
    TextureSheet sheet;
    if (!sheet.Build(*file).usable) {
        reason = "it holds none of the game's wall textures, so it is not a shapes file";
        return false;
    }
    // The members change only from here on, after the last check that can fail. Rebuild has to
    // follow all of them, since it reads pixels_ and tells listeners.
    pixels_ = std::move(sheet);
    walls_.Build(*file);
    usable_ = true;
    path_ = path;
    Rebuild();
    return true;
}

bool TextureCache::LoadStoredFile() {
    QSettings settings;
    QString path = settings.value(kSettingsKey).toString();
    storedProblem_.clear();
    // The old default was never a choice of the user, so it is dropped from the settings and
    // raises no stored problem.
    if (path == kOldDefaultPath) {
        settings.remove(kSettingsKey);
        path.clear();
    }
    QString reason;
    // On success TryFile has already rebuilt everything; on failure it changed nothing, so the
    // placeholder is set below.
    if (!path.isEmpty() && TryFile(path, reason)) return true;
    if (!path.isEmpty())
        storedProblem_ =
            QString("The shapes file %1 cannot be used: %2.").arg(QDir::toNativeSeparators(path), reason);
    UsePlaceholder();
    return false;
}

bool TextureCache::AskAtStartUp(QWidget* parent) {
    QSettings settings;
    if (usable_ || settings.value(kAskedKey).toInt() != 0) return false;
    // Set before the dialog opens, so that cancelling or picking an unusable file also counts as
    // having been asked.
    settings.setValue(kAskedKey, 1);
    QString note = QString(kPurpose) + "\n" + kLater;
    if (!storedProblem_.isEmpty()) note = storedProblem_ + "\n" + note;
    AskForFile(parent, note);
    return true;
}

bool TextureCache::AskForFile(QWidget* parent, const QString& note) {
    QSettings settings;
    const QString stored = settings.value(kSettingsKey).toString();
    const QString folder = stored.isEmpty() ? QString() : QFileInfo(stored).absolutePath();
    const QString chosen = chooseFile ? chooseFile(parent, note, folder) : QString();
    // Cancel reports whether the textures already loaded are true ones, not whether a file was
    // chosen.
    if (chosen.isEmpty()) return usable_;
    QString reason;
    if (!TryFile(chosen, reason)) {
        if (showMessage)
            showMessage(parent, QString("The file %1 cannot be used as the shapes file: %2.\n%3")
                                    .arg(QDir::toNativeSeparators(chosen), reason,
                                         usable_ ? "The textures stay as they were."
                                                 : "Plain patterns stand in for the textures."));
        return usable_;
    }
    // Reached only after TryFile accepted the file, so a rejected path never replaces the stored
    // one.
    settings.setValue(kSettingsKey, chosen);
    storedProblem_.clear();
    return true;
}

}  // namespace vask
