/*
 * Edits one side of a level through a working copy. The constructor loads the side into copy_ and
 * builds the widgets, TransferIn fills them from the copy, and on OK TransferOut reads them back.
 * The level stays unchanged until EditSide calls Apply inside an edit, after the dialog was
 * accepted. Number fields are tied to side fields by name in bindings_, which drives both
 * transfers; type, flags and the two links are handled by hand. The panel list and the panel
 * number show the same value and follow each other.
 */
#include "dialogs/SidePropertiesDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "dialogs/DialogRunner.h"
#include "dialogs/ElementEdit.h"
#include "dialogs/MappingModeControl.h"
#include "dialogs/NumberEdit.h"
#include "dialogs/TextureButton.h"
#include "editing/Edit.h"
#include "model/DefaultRecords.h"
#include "model/Level.h"
#include "view/MapDocument.h"

namespace vask {

// The position in the array is the stored type number, so the order must not change.
const char* const kSideTypeNames[5] = {"Full (entire side)", "High (ceiling down)", "Low (floor up)",
                                       "Composite (control panel)",
                                       "Split side (primary down, secondary up)"};

// The position is the bit number: entry 1, "is control panel", stands for 0x02 in the flags.
const char* const kSideFlagNames[7] = {"control panel status",
                                       "is control panel",
                                       "repair switch",
                                       "destructive/off switch",
                                       "switch must be lighted to use",
                                       "switch can be destroyed",
                                       "switch can only be hit by projectiles"};

namespace {
// Bits 0 to 6, one for each name in kSideFlagNames; a name added there needs its bit here too.
constexpr uint16_t kListedFlags = 0x7F;

// Panels of environment 0; the position is the panel type number itself.
const char* const kFirstSetPanels[10] = {"1 oxygen refuel",
                                         "1 single shield refuel",
                                         "1 double shield refuel",
                                         "1 tag switch (chip sound)",
                                         "1 light switch",
                                         "1 platform switch",
                                         "1 tag switch (on/off sound)",
                                         "1 pattern buffer",
                                         "1 computer terminal",
                                         "1 tag switch (destroy sound)"};
// Panels shared by the other environments, in an order of their own; ControlPanelNames adds the
// prefix and the offset that turns a row into a type number.
const char* const kOtherSetPanels[11] = {"single shield refuel",
                                         "double shield refuel",
                                         "triple shield refuel",
                                         "light switch",
                                         "platform switch",
                                         "tag switch (on/off sound)",
                                         "pattern buffer",
                                         "computer terminal",
                                         "oxygen refuel",
                                         "tag switch (chip sound)",
                                         "tag switch (destroy sound)"};

// Distance between the end points, cut to a whole number: steps of 300 and 400 give 500, steps of
// 1 and 1 give 1. The sums are done in double so that neither the differences nor their squares
// can overflow an integer. A missing line or end point gives 0.
int LinePositionLength(const MapLine* line) {
    if (!line || !line->Start() || !line->End()) return 0;
    const double dx = double(line->End()->x) - line->Start()->x;
    const double dy = double(line->End()->y) - line->Start()->y;
    return int(std::sqrt(dx * dx + dy * dy));
}
}  // namespace

QStringList ControlPanelNames(int environment, int& panelOffset) {
    QStringList names;
    if (environment == 0) {
        panelOffset = 0;
        for (const char* n : kFirstSetPanels) names << n;
        return names;
    }
    const char* prefix = environment == 1 ? "2 " : environment == 2 ? "3 " : "5 ";
    // The offsets follow from the list lengths: 10 panels in the first set, then 11 in each later
    // one, giving 10, 21 and 32. In environment 2, row 3 is therefore type 21 + 3 = 24. Any
    // environment other than 0, 1 and 2 gets the last set.
    panelOffset = environment == 1 ? 10 : environment == 2 ? 21 : 32;
    for (const char* n : kOtherSetPanels) names << QString(prefix) + n;
    return names;
}

SidePropertiesDialog::SidePropertiesDialog(const Level& level, int sideIndex, QWidget* parent)
    : QDialog(parent), level_(level), index_(sideIndex) {
    setWindowTitle("Side Properties");
    // at() throws on a bad index, so callers check the range first, as EditSide does.
    const MapSide& side = *level.sides.at(size_t(sideIndex));
    copy_.Load(side);
    // The links are shown as positions found from the pointers, not from the index fields stored
    // in the side; -1 means no link.
    polygonLink_ = side.polygon ? level.IndexOf(side.polygon) : -1;
    lineLink_ = side.line ? level.IndexOf(side.line) : -1;

    // Makes a number field for a side field and enters it in bindings_. TransferOut reads the
    // bindings in this order, so with several bad numbers the one created first stops the OK.
    auto field = [this](const char* name, const QString& label) {
        auto* e = NumberEdit::For<MapSide>(name);
        e->setAccessibleName(label);
        bindings_.push_back({e, name});
        return e;
    };

    typeCombo = new QComboBox;
    typeCombo->setAccessibleName("Type");
    for (int t = 0; t < 5; ++t) typeCombo->addItem(kSideTypeNames[t], t);
    const int storedType = int(copy_.Get("type"));
    // A type beyond the five names gets an entry of its own, such as "Type 7", so that OK writes
    // it back instead of losing it.
    if (storedType > 4) typeCombo->addItem(QString("Type %1").arg(storedType), storedType);

    flagList = new QListWidget;
    flagList->setAccessibleName("Flags");
    flagList->setSelectionMode(QAbstractItemView::MultiSelection);
    for (const char* n : kSideFlagNames) flagList->addItem(n);
    flagList->setMaximumHeight(130);
    flagsText = new QLabel;
    flagsText->setAccessibleName("Flags text");

    panelList = new QListWidget;
    panelList->setAccessibleName("Control Panel Type");
    panelList->addItems(ControlPanelNames(level.missionInfo.environment, panelOffset_));
    panelList->setMaximumHeight(130);
    panelType = field("controlPanelType", "Control panel type number");
    panelPermutation = field("controlPanelPermutation", "Control Panel Permutation");
    polygonIndex = new NumberEdit(INT16_MIN, INT16_MAX);
    polygonIndex->setAccessibleName("Polygon Index");
    lineIndex = new NumberEdit(INT16_MIN, INT16_MAX);
    lineIndex->setAccessibleName("Line Index");
    ambientDelta = field("ambientDelta", "Ambient Lighting Offset");
    lengthText = new QLabel(QString::number(LinePositionLength(side.line)));
    lengthText->setAccessibleName("Length");

    // Serves keyboard moves in the list. The focus test keeps changes of row made while the user
    // is elsewhere from overwriting the number.
    connect(panelList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && panelList->hasFocus()) panelType->setText(QString::number(panelOffset_ + row));
    });
    // A click on the row that is already current does not change the row, so clicks write the
    // number on their own.
    connect(panelList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        panelType->setText(QString::number(panelOffset_ + panelList->row(item)));
    });
    // textEdited comes from typing and not from setText, so the numbers written by the list
    // handlers above do not come back here.
    connect(panelType, &QLineEdit::textEdited, this, [this] { SelectPanel(); });

    struct SurfaceFields {
        const char* title;
        Surface* s;
        const char* texture;
        const char* x;
        const char* y;
        const char* mode;
        const char* light;
    };
    const SurfaceFields surfaceFields[3] = {
        {"Primary", &primary, "primary.texture", "primary.x", "primary.y", "primaryTransferMode",
         "primaryLightsource"},
        {"Secondary", &secondary, "secondary.texture", "secondary.x", "secondary.y", "secondaryTransferMode",
         "secondaryLightsource"},
        {"Transparent", &transparent, "transparent.texture", "transparent.x", "transparent.y",
         "transparentTransferMode", "transparentLightsource"},
    };
    auto* surfaces = new QHBoxLayout;
    for (const SurfaceFields& entry : surfaceFields) {
        // Refers to a member of the dialog, not to the loop's table, so the lambdas below may keep
        // the reference after the constructor ends.
        Surface& s = *entry.s;
        const QString title = entry.title;
        auto* frame = new QGroupBox(title);
        s.button = new TextureButton(level_);
        s.button->setAccessibleName(title + " texture");
        s.texture = field(entry.texture, title + " texture value");
        s.x = field(entry.x, title + " alignment x");
        s.y = field(entry.y, title + " alignment y");
        s.mode = new MappingModeControl(title);
        // The mode control brings its own number field, so that field is bound directly instead of
        // through the helper.
        bindings_.push_back({s.mode->Field(), entry.mode});
        s.light = field(entry.light, title + " light");
        auto* form = new QFormLayout(frame);
        form->addRow(s.button);
        form->addRow(s.texture);
        auto* align = new QHBoxLayout;
        align->addWidget(new QLabel("x"));
        align->addWidget(s.x);
        align->addWidget(new QLabel("y"));
        align->addWidget(s.y);
        form->addRow("alignment", align);
        form->addRow("texture mode", s.mode);
        form->addRow("light", s.light);
        connect(s.button, &TextureButton::picked, this, [&s](uint16_t v) {
            s.texture->setText(QString::number(v));
            // Picking a landscape texture also switches the mode to landscape. The no-texture
            // value is ruled out before the bit is tested, so clearing a texture leaves the mode
            // alone.
            if (v != kNoTexture && (v & kLandscapeBit)) s.mode->Choose(kLandscapeTransferMode);
        });
        connect(s.texture, &QLineEdit::textEdited, this, [&s] {
            int64_t v = 0;
            if (s.texture->Peek(v)) s.button->SetValue(uint16_t(v));
        });
        surfaces->addWidget(frame);
    }

    auto* form = new QFormLayout;
    form->addRow("This Side's Index:", new QLabel(QString::number(sideIndex)));
    form->addRow("Type", typeCombo);
    form->addRow("Control Panel Permutation", panelPermutation);
    form->addRow("Polygon Index", polygonIndex);
    form->addRow("Line Index", lineIndex);
    form->addRow("Ambient Lighting Offset", ambientDelta);
    form->addRow("Length", lengthText);
    auto* lists = new QFormLayout;
    lists->addRow("Flags", flagList);
    lists->addRow("", flagsText);
    lists->addRow("Control Panel Type", panelList);
    lists->addRow("", panelType);

    auto* toDefault = new QPushButton("Set to default");
    auto* asDefault = new QPushButton("Set AS default");
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Buttons in the reset role neither accept nor reject, so the dialog stays open after either
    // of them.
    box->addButton(toDefault, QDialogButtonBox::ResetRole);
    box->addButton(asDefault, QDialogButtonBox::ResetRole);
    connect(toDefault, &QPushButton::clicked, this, &SidePropertiesDialog::SetToDefault);
    connect(asDefault, &QPushButton::clicked, this, [this] { SetAsDefault(); });
    connect(box, &QDialogButtonBox::accepted, this, &SidePropertiesDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &SidePropertiesDialog::reject);

    auto* top = new QHBoxLayout;
    top->addLayout(form);
    top->addLayout(lists);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(surfaces);
    layout->addWidget(box);

    // The links are not in bindings_, so they are filled once here; a later TransferIn, as in "Set
    // to default", leaves what the user typed in them.
    polygonIndex->SetValue(polygonLink_);
    lineIndex->SetValue(lineLink_);
    TransferIn();
}

// Moves the list to the typed panel number. With offset 10, typing 12 selects row 2, while 9 gives
// row -1 and clears the selection, as does a number past the end or unreadable text. Signals are
// blocked so that the list does not answer by writing into the field being typed in.
void SidePropertiesDialog::SelectPanel() {
    int64_t v = 0;
    const int row = panelType->Peek(v) ? int(v) - panelOffset_ : -1;
    const QSignalBlocker hold(panelList);
    panelList->setCurrentRow(row >= 0 && row < panelList->count() ? row : -1);
    if (row < 0 || row >= panelList->count()) panelList->clearSelection();
}

void SidePropertiesDialog::TransferIn() {
    // This comes first because the texture buttons and mode controls below take their values from
    // the fields it fills.
    for (const Binding& b : bindings_) b.edit->SetValue(copy_.Get(b.field));
    for (Surface* s : {&primary, &secondary, &transparent}) {
        int64_t v = 0;
        s->texture->Peek(v);
        s->button->SetValue(uint16_t(v));
        s->mode->SetValue(s->mode->Field()->text().toLongLong());
    }
    typeCombo->setCurrentIndex(typeCombo->findData(int(copy_.Get("type"))));
    const uint16_t flags = uint16_t(copy_.Get("flags"));
    for (int bit = 0; bit < 7; ++bit) flagList->item(bit)->setSelected(flags & (1u << bit));
    // Shows the whole stored value, including bits that have no row in the list.
    flagsText->setText("0x" + QString::number(flags, 16).toUpper());
    SelectPanel();
}

// Reads the widgets into copy_ and stops at the first number refused. Fields before that one are
// already in the copy by then, but the level is untouched and the dialog stays open.
bool SidePropertiesDialog::TransferOut() {
    for (const Binding& b : bindings_) {
        int64_t v = 0;
        if (!b.edit->Read(this, v)) return false;
        copy_.Set(b.field, v);
    }
    int64_t p = 0, l = 0;
    if (!polygonIndex->Read(this, p) || !lineIndex->Read(this, l)) return false;
    newPolygon_ = int(p);
    newLine_ = int(l);
    copy_.Set("type", typeCombo->currentData().toInt());
    // Stored flags 0x83 first become 0x80; with only row 0 selected the result is 0x81.
    uint16_t flags = uint16_t(copy_.Get("flags")) & ~kListedFlags;  // bits the list lacks stay
    for (int bit = 0; bit < 7; ++bit)
        if (flagList->item(bit)->isSelected()) flags |= uint16_t(1u << bit);
    copy_.Set("flags", flags);
    return true;
}

void SidePropertiesDialog::accept() {
    if (TransferOut()) QDialog::accept();
}

// Runs the copy through a temporary side, because GetDefaultFields works on a MapSide. Typed
// numbers not yet transferred are replaced, since TransferIn refills the bound fields from the
// copy.
void SidePropertiesDialog::SetToDefault() {
    MapSide temp;
    copy_.WriteAll(temp);
    GetDefaultFields(temp);
    copy_.TakeValues(temp);
    TransferIn();
}

// Takes the values as typed, so a refused number leaves the defaults as they were and returns
// false.
bool SidePropertiesDialog::SetAsDefault() {
    if (!TransferOut()) return false;
    MapSide temp;
    copy_.WriteAll(temp);
    SetDefaultFields(temp);
    return true;
}

// Needs a successful TransferOut first: newPolygon_ and newLine_ start at -1, and without it an
// existing link would be seen as changed to none.
bool SidePropertiesDialog::Apply(Edit& edit) const {
    Level& level = edit.level();
    if (index_ < 0 || size_t(index_) >= level.sides.size()) return false;
    MapSide& side = *level.sides[size_t(index_)];
    bool changed = copy_.WriteChanged(side);
    if (newPolygon_ != polygonLink_) {
        // A position at which the level gives no polygon clears the link, and the stored index
        // becomes -1 to match the null pointer. The line link below follows the same rule.
        side.polygon = static_cast<MapPolygon*>(level.ElementAt(ElementKind::Polygon, newPolygon_));
        side.polygonIndex = int16_t(side.polygon ? newPolygon_ : -1);
        changed = true;
    }
    if (newLine_ != lineLink_) {
        side.line = static_cast<MapLine*>(level.ElementAt(ElementKind::Line, newLine_));
        side.lineIndex = int16_t(side.line ? newLine_ : -1);
        changed = true;
    }
    if (changed) edit.TouchAt(ChangeKind::Sides, side, newPolygon_ != polygonLink_ || newLine_ != lineLink_);
    return changed;
}

bool EditSide(QWidget* parent, MapDocument& document, int sideIndex) {
    // The range is checked here because the dialog's constructor would throw on a bad index.
    const Level* level = document.CurrentLevel();
    if (!level || sideIndex < 0 || size_t(sideIndex) >= level->sides.size()) return false;
    SidePropertiesDialog dialog(*level, sideIndex, parent);
    if (RunDialog(dialog) != QDialog::Accepted) return false;
    return EditCurrentLevel(document, "Side Properties", [&](Edit& edit) { return dialog.Apply(edit); });
}

}  // namespace vask
