/*
 * Runs the settings dialogs of the ellipse and stairs generators. Both hold a reference to the
 * caller's settings, which must outlive the dialog, and both write to it on Cancel as well as on
 * OK. OK reads strictly and keeps the dialog open on a bad field. Cancel is lenient: the shape
 * dialog takes what its controls show, while the stairs dialog takes the snapshot made when it
 * opened or at the last click on a check box.
 */
#include "dialogs/GeneratorDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/DialogExchange.h"
#include "dialogs/UserPrompts.h"

namespace vask {

namespace {

QDialogButtonBox* OkCancel(QDialog* d) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    QObject::connect(buttons, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return buttons;
}

QLineEdit* Field(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setAccessibleName(name);
    return e;
}

QString NumberMessage() {
    return "Please enter a number.";
}

// A 16-bit field; `strict` refuses text that is no number (the message and
// the focus as for every field).
bool ReadShort(QWidget* d, QLineEdit* f, bool strict, int16_t& value) {
    // The lenient path never fails. Text that is no number, or one outside 16 bits such as 40000,
    // leaves value as it was.
    if (!strict) {
        bool ok = false;
        const int v = f->text().trimmed().toInt(&ok);
        if (ok && v >= -32768 && v <= 32767) value = int16_t(v);
        return true;
    }
    // ReadIntField works on an int, so the value passes through a wider local and is narrowed only
    // after the range check.
    int v = value;
    if (!ReadIntField(d, f, -32768, 32767, v)) return false;
    value = int16_t(v);
    return true;
}

// Float counterpart of ReadShort: a number is stored in either mode, and only strict mode turns
// bad text into a message and a false result. The field is then focused with its text selected, so
// typing replaces it.
bool ReadFloat(QWidget* d, QLineEdit* f, bool strict, float& value) {
    bool ok = false;
    const float v = f->text().trimmed().toFloat(&ok);
    if (ok) {
        value = v;
        return true;
    }
    if (!strict) return true;
    UserPrompts().Message(d, NumberMessage());
    f->setFocus();
    f->selectAll();
    return false;
}

}  // namespace

// --- Shape Properties -------------------------------------------------------

ShapePropertiesDialog::ShapePropertiesDialog(ShapeSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setWindowTitle("Shape Properties");
    auto* form = new QFormLayout(this);
    shape = new QComboBox(this);
    shape->addItems({"Ellipse/Circle with fewest polygons", "Ellipse/Circle with rayed polygons",
                     "Ellipse/Circle, temporary perimeter points"});
    shape->setAccessibleName("Shape:");
    // The list has three entries, so a stored shape outside 0 to 2 is pulled to the nearest: 7
    // selects the last. Closing the dialog then writes the clamped index back.
    shape->setCurrentIndex(std::clamp(settings.shape, 0, 2));
    form->addRow("Shape:", shape);
    points = Field(this, "Number of perimeter points:");
    WriteIntField(points, settings.perimeterPoints);
    form->addRow("Number of perimeter points:", points);
    form->addRow(OkCancel(this));
}

// Shared by OK and Cancel. The shape is always taken; a count such as 600 or "abc" is skipped and
// the previous one stays.
void ShapePropertiesDialog::TakeControls() {
    settings_.shape = shape->currentIndex();
    bool ok = false;
    const int n = points->text().trimmed().toInt(&ok);
    if (ok && n >= kMinPoints && n <= kMaxPoints) settings_.perimeterPoints = n;
}

void ShapePropertiesDialog::accept() {
    int n = settings_.perimeterPoints;
    // Here n only receives the checked number. A failure returns before anything is written, and
    // TakeControls reads the field again after success.
    if (!ReadIntField(this, points, kMinPoints, kMaxPoints, n)) return;
    TakeControls();
    QDialog::accept();
}

void ShapePropertiesDialog::reject() {
    TakeControls();
    QDialog::reject();
}

// --- Auto Polymaker ---------------------------------------------------------

AutoPolymakerDialog::AutoPolymakerDialog(StairSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings), lastClick_(settings) {
    setWindowTitle("Auto Polymaker");
    auto* top = new QVBoxLayout(this);
    auto* run = new QFormLayout;
    lengthGiven = new QCheckBox("specify length of each step", this);
    stepLength = Field(this, "length of each step");
    run->addRow(lengthGiven, stepLength);
    countGiven = new QCheckBox("specify number of steps", this);
    stepCount = Field(this, "number of steps");
    run->addRow(countGiven, stepCount);
    firstWidth = Field(this, "Width of first step");
    run->addRow("Width of first step", firstWidth);
    lastWidth = Field(this, "Width of last step");
    run->addRow("Width of last step", lastWidth);
    firstSkew = Field(this, "Skew of first step");
    run->addRow("Skew of first step", firstSkew);
    lastSkew = Field(this, "Skew of last step");
    run->addRow("Skew of last step", lastSkew);
    run->addRow(new QLabel("degrees", this));
    top->addLayout(run);
    auto group = [&](const char* title, Heights& h) {
        auto* box = new QGroupBox(title, this);
        auto* form = new QFormLayout(box);
        h.first = Field(box, QString(title) + " heights of first step");
        form->addRow("Heights of first step:", h.first);
        h.lastGiven = new QCheckBox("Specify height of last step", box);
        h.last = Field(box, QString(title) + " height of last step");
        form->addRow(h.lastGiven);
        form->addRow(h.last);
        h.eachGiven = new QCheckBox("Specify height of each step", box);
        h.rise = Field(box, QString(title) + " height of each step");
        form->addRow(h.eachGiven);
        form->addRow(h.rise);
        top->addWidget(box);
        // Exactly one of the two is on: a click sets the other to the opposite.
        connect(h.lastGiven, &QCheckBox::clicked, this, [this, &h](bool on) {
            // setChecked does not emit clicked, so the other box's handler is not set off in turn.
            // Clicked has to come after it, or the snapshot would record both boxes in the same
            // state.
            h.eachGiven->setChecked(!on);
            Clicked();
        });
        connect(h.eachGiven, &QCheckBox::clicked, this, [this, &h](bool on) {
            h.lastGiven->setChecked(!on);
            Clicked();
        });
    };
    // The handlers keep a reference to the Heights they are given, so it must be a member that
    // lives as long as the dialog, not a local of the constructor.
    group("Ceiling", ceiling);
    group("Floor", floor);
    top->addWidget(new QLabel(
        "(Length is the forward-backward dimension of a step, while width is the left-right dimension)",
        this));
    top->addWidget(OkCancel(this));
    connect(lengthGiven, &QCheckBox::clicked, this, [this] { Clicked(); });
    connect(countGiven, &QCheckBox::clicked, this, [this] { Clicked(); });

    // Works on a copy, leaving the caller's settings alone until the dialog closes.
    StairSettings shown = settings;
    auto settle = [](bool& last, bool& each) {
        // Stored flags may break the rule that exactly one box is on. Both on becomes "each"
        // alone; both off becomes "last" alone.
        if (last && each) last = false;
        if (!last && !each) last = true;
    };
    settle(shown.ceilingLastGiven, shown.ceilingEachGiven);
    settle(shown.floorLastGiven, shown.floorEachGiven);
    Show(shown);
    // Makes the settled flags the first snapshot, so Cancel without any click writes these back.
    lastClick_ = shown;
}

// Fills the controls without setting off Clicked, because setChecked emits no clicked signal.
// Otherwise a half-filled form would be read into the snapshot.
void AutoPolymakerDialog::Show(const StairSettings& s) {
    lengthGiven->setChecked(s.lengthGiven);
    countGiven->setChecked(s.countGiven);
    WriteIntField(stepLength, s.stepLength);
    WriteIntField(stepCount, s.stepCount);
    WriteIntField(firstWidth, s.firstWidth);
    WriteIntField(lastWidth, s.lastWidth);
    // QString::number gives six significant digits by default, so a skew with more digits is read
    // back rounded.
    firstSkew->setText(QString::number(s.firstSkew));
    lastSkew->setText(QString::number(s.lastSkew));
    WriteIntField(ceiling.first, s.firstCeiling);
    ceiling.lastGiven->setChecked(s.ceilingLastGiven);
    WriteIntField(ceiling.last, s.lastCeiling);
    ceiling.eachGiven->setChecked(s.ceilingEachGiven);
    WriteIntField(ceiling.rise, s.ceilingRise);
    WriteIntField(floor.first, s.firstFloor);
    floor.lastGiven->setChecked(s.floorLastGiven);
    WriteIntField(floor.last, s.lastFloor);
    floor.eachGiven->setChecked(s.floorEachGiven);
    WriteIntField(floor.rise, s.floorRise);
    UpdateReadOnly();
}

// Copies the boxes first, then the fields in a chain that stops at the first refusal, so one
// message appears at a time. By then s is partly overwritten, so a strict caller should pass a
// copy. Fields whose box is off are read too and must also hold numbers in strict mode.
bool AutoPolymakerDialog::Read(StairSettings& s, bool strict) {
    s.lengthGiven = lengthGiven->isChecked();
    s.countGiven = countGiven->isChecked();
    s.ceilingLastGiven = ceiling.lastGiven->isChecked();
    s.ceilingEachGiven = ceiling.eachGiven->isChecked();
    s.floorLastGiven = floor.lastGiven->isChecked();
    s.floorEachGiven = floor.eachGiven->isChecked();
    return ReadShort(this, stepLength, strict, s.stepLength) &&
           ReadShort(this, stepCount, strict, s.stepCount) &&
           ReadShort(this, firstWidth, strict, s.firstWidth) &&
           ReadShort(this, lastWidth, strict, s.lastWidth) &&
           ReadFloat(this, firstSkew, strict, s.firstSkew) && ReadFloat(this, lastSkew, strict, s.lastSkew) &&
           ReadShort(this, ceiling.first, strict, s.firstCeiling) &&
           ReadShort(this, ceiling.last, strict, s.lastCeiling) &&
           ReadShort(this, ceiling.rise, strict, s.ceilingRise) &&
           ReadShort(this, floor.first, strict, s.firstFloor) &&
           ReadShort(this, floor.last, strict, s.lastFloor) &&
           ReadShort(this, floor.rise, strict, s.floorRise);
}

// Locks the fields whose box is off but leaves their text visible. It must run after any change to
// the boxes, as it looks only at their present state.
void AutoPolymakerDialog::UpdateReadOnly() {
    stepLength->setReadOnly(!lengthGiven->isChecked());
    stepCount->setReadOnly(!countGiven->isChecked());
    for (Heights* h : {&ceiling, &floor}) {
        h->last->setReadOnly(!h->lastGiven->isChecked());
        h->rise->setReadOnly(!h->eachGiven->isChecked());
    }
}

// Takes the snapshot that Cancel will return. Lenient reading lets a box be clicked while a field
// is half typed; that field keeps its earlier snapshot value.
void AutoPolymakerDialog::Clicked() {
    Read(lastClick_, false);
    UpdateReadOnly();
}

void AutoPolymakerDialog::accept() {
    // Reads into a copy, so a refused field leaves both the snapshot and the caller's settings
    // untouched.
    StairSettings s = lastClick_;
    if (!Read(s, true)) return;
    settings_ = s;
    QDialog::accept();
}

void AutoPolymakerDialog::reject() {
    // Edits made after the last box click are lost: type 512 as the first width, click a box, type
    // 700, then cancel, and 512 is kept.
    settings_ = lastClick_;
    QDialog::reject();
}

}  // namespace vask
