// The editor's own pictures for the map: object icons (32 x 32, one for the
// unselected and one for the selected state of monsters, players, sound
// sources and everything else), the item icon sheet (34 icons of 32 x 32
// side by side, selected ones in the second row) and the tool cursors. All
// are drawn in code on first use. Icons are white where the map should show
// through: the map view combines them with a bitwise AND.
#pragma once

#include <QCursor>
#include <QImage>
#include <map>
#include <tuple>

namespace vask {

enum class IconKind { Monster, Player, Sound, Common };

class MapIcons {
public:
    static constexpr int kIconSize = 32;
    static constexpr int kItemIcons = 34;

    static const MapIcons& Instance();

    const QImage& Object(IconKind kind, bool selected) const;
    const QImage& ItemSheet() const { return itemSheet_; }
    // The source square of an item index in the sheet, or an empty rectangle
    // when the sheet has no icon for it (the common icon stands in).
    static QRect ItemSource(int index, bool selected);

    // An icon shrunk to `size` pixels square the way a bitwise-AND stretch
    // does it: each pixel is the AND of the icon pixels it stands for, so
    // dark strokes survive at small sizes instead of dropping out. `source`
    // is the icon's square in `image`.
    const QImage& Shrunk(const QImage& image, QRect source, int size) const;

    // Cursors of the tools (hot spots: crosshair (12, 12), pin (1, 6),
    // hand (6, 2), circular arrow (5, 3)).
    QCursor Crosshair() const;
    QCursor Pin() const;
    QCursor Hand() const;
    QCursor CircularArrow() const;

private:
    MapIcons();
    mutable std::map<std::tuple<const QImage*, int, int, int>, QImage> shrunk_;
    QImage icons_[4][2];
    QImage itemSheet_;
};

}  // namespace vask
