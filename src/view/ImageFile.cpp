/*
 * Encodes the picture as a complete PNG in memory before the safe writer gets the bytes, so an
 * image that cannot be encoded ends the save before the file is touched.
 */
#include "view/ImageFile.h"

#include <QBuffer>
#include <QByteArray>

#include "scenario/SafeFile.h"

namespace vask {

bool SaveImageFile(const QImage& image, const std::string& path, std::string& error) {
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        error = "Unable to save \"" + path + "\": the picture could not be encoded as PNG";
        return false;
    }
    return WriteFileSafely(path, reinterpret_cast<const uint8_t*>(png.constData()), size_t(png.size()),
                           error);
}

}  // namespace vask
