/*
 * Edits one polygon through working copies, so the level stays untouched until the user confirms.
 * The constructor copies the polygon and its platform, builds the controls and ties the numeric
 * ones to field names in bindings_; TransferIn and TransferOut then move values between the copies
 * and the controls. Confirming runs accept, which reads the controls and gives a platform-type
 * polygon a platform copy if it lacks one. EditPolygon then has Apply write the differences into
 * the level. Apply looks at the copies and not at the controls, so it relies on a successful
 * TransferOut before it.
 */
#include "dialogs/PolygonPropertiesDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/DialogRunner.h"
#include "dialogs/ElementEdit.h"
#include "dialogs/MappingModeControl.h"
#include "dialogs/NumberEdit.h"
#include "dialogs/PlatformPropertiesDialog.h"
#include "dialogs/TextureButton.h"
#include "editing/Edit.h"
#include "editing/PolygonConstruction.h"
#include "model/DefaultRecords.h"
#include "model/Level.h"
#include "model/LineSides.h"
#include "view/MapDocument.h"

namespace vask {

// Indexed by the stored type value. The type combo is filled in this order with the index as item
// data, so the order must not change.
const char* const kPolygonTypeNames[19] = {"Normal",
                                           "Impassable",
                                           "Monster impassable",
                                           "Hill",
                                           "Base",
                                           "Platform",
                                           "Light-on trigger",
                                           "Platform-on trigger",
                                           "Light-off trigger",
                                           "Platform-off trigger",
                                           "Teleporter",
                                           "Zone border",
                                           "Goal",
                                           "Visible monster trigger",
                                           "Invisible monster trigger",
                                           "Dual moster trigger",
                                           "Item trigger",
                                           "Must be explored",
                                           "Automatic exit"};

// Runs parallel to kPolygonTypeNames: entry n titles the permutation frame for type n. Type 10,
// the teleporter, gets "Polygon teleporter destination".
const char* const kPolygonPermutationLabels[19] = {"No function/unknown",
                                                   "No function/unknown",
                                                   "No function/unknown",
                                                   "No function/unknown",
                                                   "Team number for base",
                                                   "Platform number",
                                                   "Light number to trigger",
                                                   "Polygon number to trigger",
                                                   "Light number to trigger",
                                                   "Polygon number to trigger",
                                                   "Polygon teleporter destination",
                                                   "No function/unknown",
                                                   "No function/unknown",
                                                   "No function/unknown",
                                                   "No function/unknown",
                                                   "No function/unknown",
                                                   "No function/unknown",
                                                   "No function/unknown",
                                                   "No function/unknown"};

// The engine's types 19 to 23 (damage floors and the glue triggers).
const char* const kPolygonExtraTypeNames[5] = {"Minor ouch", "Major ouch", "Glue", "Glue trigger",
                                               "Superglue"};

namespace {

// The second table starts at type 19, so 21 reads entry 2, "Glue". Values outside both tables,
// such as 24 or -1, still get a readable name, "Type 24".
QString TypeName(int type) {
    if (type >= 0 && type < 19) return kPolygonTypeNames[type];
    if (type >= 19 && type < 24) return kPolygonExtraTypeNames[type - 19];
    return QString("Type %1").arg(type);
}

}  // namespace

// The level is kept by reference and must outlive the dialog. TransferIn comes last because it
// goes through all the control pointers and bindings set up before it.
PolygonPropertiesDialog::PolygonPropertiesDialog(const Level& level, int polygonIndex, QWidget* parent)
    : QDialog(parent), level_(level), index_(polygonIndex) {
    setWindowTitle("Polygon Properties");
    const MapPolygon& polygon = *level.polygons.at(size_t(polygonIndex));
    copy_.Load(polygon);
    // Layer 0 is "None", so the clamped value doubles as the index into layerCombo. The original
    // is clamped too: a stored layer of 12 opens as 8 in both members, and Apply sees no change
    // unless the user picks another.
    originalLayer_ = layer_ = std::clamp(polygon.layer, 0, 8);
    if (polygon.platform) {
        platform_.emplace(*polygon.platform);
        hadPlatform_ = true;
    }

    // Creates a number field and registers it, which is all TransferIn and TransferOut need to
    // handle it. Binding keeps the bare name pointer, so pass string literals.
    auto field = [this](const char* name, const QString& label) {
        auto* e = NumberEdit::For<MapPolygon>(name);
        e->setAccessibleName(label);
        bindings_.push_back({e, name});
        return e;
    };

    typeCombo = new QComboBox;
    typeCombo->setAccessibleName("Type");
    for (int t = 0; t < 19; ++t) typeCombo->addItem(kPolygonTypeNames[t], t);
    const int storedType = int(copy_.Get("type"));
    // A type outside 0 to 18 gets one extra item, so that it can be shown and goes back unchanged.
    // A stored 21 adds "Glue" at index 19 with data 21, which TransferIn finds by its data.
    if (storedType < 0 || storedType > 18) typeCombo->addItem(TypeName(storedType), storedType);
    platformButton = new QPushButton("Edit Platform Settings");
    permutationFrame = new QGroupBox;
    permutation = field("permutation", "Permutation");
    (new QVBoxLayout(permutationFrame))->addWidget(permutation);
    layerCombo = new QComboBox;
    layerCombo->setAccessibleName("Layer");
    layerCombo->addItem("None");
    for (int n = 1; n <= 8; ++n) layerCombo->addItem(QString::number(n));

    // Ceiling and floor frames share one layout; the field names differ by prefix.
    auto makeSurface = [&](const QString& title, bool ceiling) {
        auto* frame = new QGroupBox(title);
        auto* button = new TextureButton(level_);
        button->setAccessibleName(title + " texture");
        auto* texture = field(ceiling ? "ceilingTexture" : "floorTexture", title + " texture value");
        auto* height = field(ceiling ? "ceilingHeight" : "floorHeight", title + " Height");
        auto* light = field(ceiling ? "ceilingLightsource" : "floorLightsource", title + " Light Index");
        auto* ox = field(ceiling ? "ceilingOriginX" : "floorOriginX", title + " Alignment x");
        auto* oy = field(ceiling ? "ceilingOriginY" : "floorOriginY", title + " Alignment y");
        auto* mode = new MappingModeControl(title);
        // The mode's number field is bound like the others, so TransferOut reads it without a
        // special case.
        bindings_.push_back({mode->Field(), ceiling ? "ceilingTransferMode" : "floorTransferMode"});
        auto* form = new QFormLayout(frame);
        form->addRow(button);
        form->addRow(texture);
        form->addRow("Height", height);
        form->addRow("Light Index", light);
        auto* align = new QHBoxLayout;
        align->addWidget(new QLabel("x"));
        align->addWidget(ox);
        align->addWidget(new QLabel("y"));
        align->addWidget(oy);
        form->addRow("Alignment", align);
        form->addRow("Mapping mode:", mode);
        // The handlers run after this lambda has returned, so they capture the control pointers by
        // value. setText does not emit textEdited, so a pick does not come back through the
        // handler below.
        connect(button, &TextureButton::picked, this, [texture, mode](uint16_t v) {
            texture->setText(QString::number(v));
            // A landscape texture also switches the surface to the landscape transfer mode. The
            // "no texture" value is ruled out first, so its bits cannot trigger that.
            if (v != kNoTexture && (v & kLandscapeBit)) mode->Choose(kLandscapeTransferMode);
        });
        // Keeps the button in step while the user types; text that Peek does not accept leaves the
        // button on its previous texture.
        connect(texture, &QLineEdit::textEdited, this, [button, texture] {
            int64_t v = 0;
            if (texture->Peek(v)) button->SetValue(uint16_t(v));
        });
        if (ceiling) {
            ceilingButton = button, ceilingTexture = texture, ceilingHeight = height, ceilingLight = light;
            ceilingOriginX = ox, ceilingOriginY = oy, ceilingMode = mode;
        } else {
            floorButton = button, floorTexture = texture, floorHeight = height, floorLight = light;
            floorOriginX = ox, floorOriginY = oy, floorMode = mode;
        }
        return frame;
    };
    QGroupBox* ceilingFrame = makeSurface("Ceiling", true);
    QGroupBox* floorFrame = makeSurface("Floor", false);

    media = field("media", "Media Controller Light Index");
    mediaLight = field("mediaLightsource", "Media Light Index");
    // The sound source field starts at 0 and edits nothing.
    soundSource = new NumberEdit(INT16_MIN, INT16_MAX);
    soundSource->setAccessibleName("Sound Source Index");
    ambientSound = field("ambientSound", "Ambient Sound Index");
    randomSound = field("randomSound", "Random Sound Index");
    indexText = new QLabel(QString::number(polygonIndex));
    indexText->setAccessibleName("This Polygon's Index:");
    // toUpper also raises the prefix, so it is put back: flags of 31 go from "0x1f" through "0X1F"
    // to "0x1F".
    flagsText = new QLabel(QString("0x%1").arg(copy_.Get("flags"), 0, 16).toUpper().replace("0X", "0x"));
    flagsText->setAccessibleName("Flags");

    auto* head = new QFormLayout;
    head->addRow("This Polygon's Index:", indexText);
    head->addRow("Flags", flagsText);
    head->addRow("Type", typeCombo);
    head->addRow(platformButton);
    head->addRow(permutationFrame);
    head->addRow("Layer", layerCombo);
    auto* lower = new QFormLayout;
    lower->addRow("Media Controller Light Index\n(controls height of media)", media);
    lower->addRow("Media Light Index\n(controls surface illumination of media)", mediaLight);
    lower->addRow("Sound Source Index", soundSource);
    lower->addRow("Ambient Sound Index", ambientSound);
    lower->addRow("Random Sound Index", randomSound);

    auto* toDefault = new QPushButton("Set to default");
    auto* asDefault = new QPushButton("Set AS default");
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Buttons in the reset role neither accept nor reject the box, so both default actions leave
    // the dialog open.
    box->addButton(toDefault, QDialogButtonBox::ResetRole);
    box->addButton(asDefault, QDialogButtonBox::ResetRole);
    connect(toDefault, &QPushButton::clicked, this, &PolygonPropertiesDialog::SetToDefault);
    connect(asDefault, &QPushButton::clicked, this, [this] { SetAsDefault(); });
    connect(box, &QDialogButtonBox::accepted, this, &PolygonPropertiesDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &PolygonPropertiesDialog::reject);
    connect(platformButton, &QPushButton::clicked, this, &PolygonPropertiesDialog::EditPlatformSettings);
    // The activated signal comes from user choices only; changing the index in code does not send
    // it, which is why TransferIn calls ApplyTypeRules itself.
    connect(typeCombo, &QComboBox::activated, this, [this] { ApplyTypeRules(); });

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addLayout(head);
    left->addLayout(lower);
    columns->addLayout(left);
    columns->addWidget(ceilingFrame);
    columns->addWidget(floorFrame);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(box);

    TransferIn();
}

// Refills the controls from the copies, replacing whatever was typed since the last TransferOut.
// The mode controls and texture buttons are set separately because the bindings reach number
// fields only. ApplyTypeRules must follow the type combo's update, as it reads the current item.
void PolygonPropertiesDialog::TransferIn() {
    for (const Binding& b : bindings_) b.edit->SetValue(copy_.Get(b.field));
    ceilingMode->SetValue(copy_.Get("ceilingTransferMode"));
    floorMode->SetValue(copy_.Get("floorTransferMode"));
    ceilingButton->SetValue(uint16_t(copy_.Get("ceilingTexture")));
    floorButton->SetValue(uint16_t(copy_.Get("floorTexture")));
    soundSource->SetValue(0);
    typeCombo->setCurrentIndex(typeCombo->findData(int(copy_.Get("type"))));
    layerCombo->setCurrentIndex(layer_);
    ApplyTypeRules();
}

// Only a platform type can open the platform settings, and its permutation is locked against
// typing. Types without an entry in the label table, such as 19, get the same title as those with
// no function.
void PolygonPropertiesDialog::ApplyTypeRules() {
    const int type = typeCombo->currentData().toInt();
    const bool platform = type == PolygonPlatform;
    platformButton->setEnabled(platform);
    permutation->setEnabled(!platform);
    permutationFrame->setTitle(type >= 0 && type < 19 ? kPolygonPermutationLabels[type]
                                                      : "No function/unknown");
}

// Reads the controls into the copies and stops at the first refused value. Fields before that one
// are then already stored, while type and layer are not; a later successful call reads everything
// again, so callers must not go on after false.
bool PolygonPropertiesDialog::TransferOut() {
    for (const Binding& b : bindings_) {
        int64_t v = 0;
        if (!b.edit->Read(this, v)) return false;
        copy_.Set(b.field, v);
    }
    // The value is dropped, but a refused entry here still holds the dialog open like one in the
    // other fields.
    int64_t unused = 0;
    if (!soundSource->Read(this, unused)) return false;
    copy_.Set("type", typeCombo->currentData().toInt());
    layer_ = layerCombo->currentIndex();
    return true;
}

// Makes a platform copy only where there is none, so settings survive switching the type away and
// back. A new one starts from the default record with its travel set to the polygon's heights:
// floor 0 and ceiling 1024 give minimum 0 and maximum 1024. Call it after TransferOut, or those
// heights are out of date.
void PolygonPropertiesDialog::EnsurePlatform() {
    if (platform_) return;
    auto fresh = NewFromDefault<Platform>();
    fresh->maximumHeight = int16_t(copy_.Get("ceilingHeight"));
    fresh->minimumHeight = int16_t(copy_.Get("floorHeight"));
    // A new platform: every field counts as changed when it is written.
    platform_.emplace(Platform{});
    platform_->TakeValues(*fresh);
}

// TransferOut comes first so that a new platform takes the heights now on screen; a refused value
// stops the settings from opening.
void PolygonPropertiesDialog::EditPlatformSettings() {
    if (typeCombo->currentData().toInt() != PolygonPlatform) return;
    if (!TransferOut()) return;
    EnsurePlatform();
    // The nested dialog edits a second copy, so cancelling it loses only that round of changes. A
    // platform just made by EnsurePlatform stays either way.
    WorkingCopy<Platform> edited = *platform_;
    PlatformPropertiesDialog dialog(edited, index_, this);
    if (RunDialog(dialog) == QDialog::Accepted) *platform_ = edited;
}

// A refused value keeps the dialog open. The platform is made here too, for a user who picks the
// platform type and never opens its settings.
void PolygonPropertiesDialog::accept() {
    if (!TransferOut()) return;
    if (copy_.Get("type") == PolygonPlatform) EnsurePlatform();
    QDialog::accept();
}

// The temporary polygon is filled from the copy first, so fields that GetDefaultFields leaves
// alone keep their values instead of falling back to those of a blank MapPolygon. Layer and
// platform copies are not touched.
void PolygonPropertiesDialog::SetToDefault() {
    MapPolygon temp;
    copy_.WriteAll(temp);
    GetDefaultFields(temp);
    copy_.TakeValues(temp);
    TransferIn();
}

// Stores the values on screen, including edits not yet confirmed, and leaves the level's polygon
// alone. False means a field was refused and no default was set.
bool PolygonPropertiesDialog::SetAsDefault() {
    if (!TransferOut()) return false;
    MapPolygon temp;
    copy_.WriteAll(temp);
    SetDefaultFields(temp);
    return true;
}

// Writes the differences in order: layer, fields, platform, then sides. The index is checked again
// because the level comes from the edit, not from the dialog.
bool PolygonPropertiesDialog::Apply(Edit& edit) const {
    Level& level = edit.level();
    if (index_ < 0 || size_t(index_) >= level.polygons.size()) return false;
    MapPolygon& polygon = *level.polygons[size_t(index_)];
    bool changed = false;
    if (layer_ != originalLayer_) {
        polygon.SetLayer(layer_);
        edit.TouchAt(ChangeKind::Layers, polygon);
        changed = true;
    }
    const bool reshaped =
        copy_.Changed("type") || copy_.Changed("floorHeight") || copy_.Changed("ceilingHeight");
    if (copy_.WriteChanged(polygon)) {
        edit.TouchAt(ChangeKind::Polygons, polygon);
        changed = true;
    }
    // The fields are written by now, so polygon.type is the new type. A polygon that just became a
    // platform gets one attached and filled with all values; an existing platform receives only
    // changed fields.
    if (polygon.type == PolygonPlatform && platform_) {
        if (!polygon.platform) {
            AttachNewPlatform(edit, polygon);
            if (polygon.platform) platform_->WriteAll(*polygon.platform);
            changed = true;
        } else if (platform_->WriteChanged(*polygon.platform)) {
            edit.Touch(ChangeKind::Platforms);
            changed = true;
        }
    } else if (polygon.type != PolygonPlatform && polygon.platform && copy_.Changed("type")) {
        RemovePlatformOf(edit, polygon);
        changed = true;
    }
    // Sides are updated last, so they are worked out from the new heights and type and after any
    // platform was attached or removed.
    if (reshaped) {
        UpdatePolygonSides(level, polygon);
        edit.TouchAt(ChangeKind::Lines | ChangeKind::Sides, polygon, true);
    }
    return changed;
}

// The index is checked before the constructor uses it. The level is only read while the dialog is
// open; Apply runs after acceptance, inside the edit that EditCurrentLevel provides.
bool EditPolygon(QWidget* parent, MapDocument& document, int polygonIndex) {
    const Level* level = document.CurrentLevel();
    if (!level || polygonIndex < 0 || size_t(polygonIndex) >= level->polygons.size()) return false;
    PolygonPropertiesDialog dialog(*level, polygonIndex, parent);
    if (RunDialog(dialog) != QDialog::Accepted) return false;
    return EditCurrentLevel(document, "Polygon Properties", [&](Edit& edit) { return dialog.Apply(edit); });
}

}  // namespace vask
