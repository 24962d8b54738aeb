// The texture controls of the property dialogs: a button that shows one
// texture value as the game would draw it, and the picker it opens, which
// offers every bitmap of the level's wall collection plus "None" and
// "Landscape".
#pragma once

#include <QDialog>
#include <QPushButton>
#include <cstdint>

class QGridLayout;

namespace vask {

class Level;

inline constexpr uint16_t kNoTexture = 0xFFFF;
inline constexpr uint16_t kLandscapeBit = 0x0800;

// The wall collection a level's textures come from (its environment; codes
// the game does not know take the first collection).
int WallCollectionForLevel(const Level& level);
// A picked bitmap as a texture of the level's wall collection.
uint16_t WallTexture(const Level& level, int bitmap);
// The landscape texture of the level's landscape set (its song index).
uint16_t LandscapeTexture(const Level& level);
// How many bitmaps the picker offers: every one of the collection in the
// shapes file, or the sheet's 30 without a file.
int PickableBitmaps(int collection);

class TexturePickerDialog : public QDialog {
    Q_OBJECT
public:
    enum Choice { Cancelled = -3, PickedLandscape = -2, PickedNone = -1 };

    // `current`: the bitmap shown as chosen, or -1.
    TexturePickerDialog(int collection, int current, QWidget* parent = nullptr);
    // A bitmap number 0.., or one of the choices above.
    int Picked() const { return picked_; }
    int BitmapCount() const { return count_; }
    // The button of bitmap k (for tests and keyboard users).
    QPushButton* Cell(int k) const;

    void Pick(int choice);

private:
    int picked_ = Cancelled;
    int count_;
    QList<QPushButton*> cells_;
};

class TextureButton : public QPushButton {
    Q_OBJECT
public:
    TextureButton(const Level& level, QWidget* parent = nullptr);

    uint16_t Value() const { return value_; }
    void SetValue(uint16_t value);
    // The picture the button shows for a value (also used by the picker).
    static QImage ImageOf(uint16_t value);

    // Runs the picker and normalises its answer for the level; false when
    // cancelled. Called by a click.
    bool Pick();

signals:
    // After a pick changed the value.
    void picked(uint16_t value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Level& level_;
    uint16_t value_ = kNoTexture;
};

}  // namespace vask
