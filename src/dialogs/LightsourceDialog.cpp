/*
 * Edits a copy of the level's lightsources one record at a time and writes the result back as one
 * edit. Load shows the current record in the controls, and Apply reads them back into the list
 * once every number and the check for game failures pass. The constructor hands both to records_,
 * together with FillIdentifiers, as the hooks by which it works on this dialog. lights_, current_
 * and loading_ are references into records_, so both sides share one state. RunLightsourceEditor
 * keeps the list as it was before the dialog and writes against it after "Done".
 */
#include "dialogs/LightsourceDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "dialogs/DialogRunner.h"
#include "dialogs/ElementEdit.h"
#include "dialogs/NumberEdit.h"
#include "dialogs/UserPrompts.h"
#include "dialogs/WorkingCopy.h"
#include "editing/Edit.h"
#include "editing/MapLimits.h"
#include "model/DefaultRecords.h"
#include "model/Level.h"
#include "view/MapDocument.h"

namespace vask {

namespace {

// The bits that have a row in the flag list, one for each entry of kFlagNames. Apply clears only
// these before it sets the selected ones, so a new row needs its bit added here as well.
constexpr uint16_t kListedFlags = 0x0007;
const char* const kTypeNames[] = {"normal", "strobe", "media"};
// The game also has 4 (random) and 5 (fluorescent); the list offers 0 to 3.
const char* const kFunctionNames[] = {"constant", "linear", "smooth", "flicker"};
const char* const kFlagNames[] = {"initially active", "has slaved intensities", "is stateless"};
const char* const kColumnNames[] = {"Primary active",   "Secondary active",   "Becoming active",
                                    "Primary inactive", "Secondary inactive", "Becoming inactive"};

QString NoMapsMessage() {
    return "There are no maps in the current scenario.\nUse 'Add Level' in the Current Map menu to create a "
           "new level";
}

// Shows `code` in a list of named codes 0..named-1; a code without a name
// gets an entry of its own so that it is shown and kept.
void SelectCode(QComboBox* box, int named, int code, const QString& unnamed) {
    while (box->count() > named) box->removeItem(box->count() - 1);
    // Only the named entries are left here, because the loop above dropped the one added for an
    // earlier record. With named = 4, code 2 is found at 2, while code 5 gives -1 and is appended
    // at index 4.
    int at = box->findData(code);
    if (at < 0) {
        box->addItem(unnamed, code);
        at = box->count() - 1;
    }
    box->setCurrentIndex(at);
}

// Load calls this for each column, but the text is shown only when the code has no entry in the
// list. For codes 0 to 3 the result goes unused.
QString FunctionName(int code) {
    return code == 4   ? QString("random")
           : code == 5 ? QString("fluorescent")
                       : QString("function %1").arg(code);
}

// Which of the game's failures `light` would run into, each with its message.
std::vector<std::pair<int, QString>> Problems(const LightSource& light) {
    // The number in each pair identifies the failure, so that LightsourceProblem can match two
    // lists: the column, 0 to 5, for a delta intensity and 10 to 13 for the rest. Keys must stay
    // distinct, or one failure would hide another.
    std::vector<std::pair<int, QString>> out;
    for (int c = 0; c < 6; ++c)
        if (light.functions[c].deltaIntensity == -1)
            out.push_back(
                {c,
                 QString("%1: a delta intensity of -1 makes the game divide by zero.").arg(kColumnNames[c])});
    // The light starts in its primary state with the stored phase; only a
    // negative phase keeps it in a state of period 0, where linear, smooth
    // and flicker divide by the period.
    const LightingFunction& start = light.functions[(light.flags & 1) ? 0 : 3];
    // With flag bit 0 clear the light starts in functions[3]. A phase of -1, period 0 and function
    // 2 there is reported under key 10; the same values with function 0 pass.
    if (light.phase < 0 && start.period == 0 && start.function >= 1 && start.function <= 3)
        out.push_back({10, "A negative phase with a starting period of 0 makes the game divide by zero."});
    // Primary and secondary take turns, so both of length 0 never end; a
    // stateless light goes through all six states instead.
    auto zero = [&](int k) { return light.functions[k].period == 0 && light.functions[k].deltaPeriod == 0; };
    if (light.flags & 4) {
        if (zero(0) && zero(1) && zero(2) && zero(3) && zero(4) && zero(5))
            out.push_back({13, "A stateless light with all periods 0 makes the game loop for ever."});
    } else {
        // The active and the inactive pair are judged separately, so one light can report both.
        // The becoming columns, 2 and 5, do not count here. A period of 0 with a nonzero delta
        // period passes.
        if (zero(0) && zero(1))
            out.push_back({11, "Primary and secondary active periods of 0 make the game loop for ever."});
        if (zero(3) && zero(4))
            out.push_back({12, "Primary and secondary inactive periods of 0 make the game loop for ever."});
    }
    return out;
}

}  // namespace

// Returns the first failure of `after` whose key `before` lacks, in the order Problems lists them.
// If column 2 already had a delta intensity of -1 and column 4 now gets one too, key 2 is skipped
// and the message names "Secondary inactive".
QString LightsourceProblem(const LightSource& before, const LightSource& after) {
    const auto old = Problems(before);
    for (const auto& [key, message] : Problems(after)) {
        bool known = false;
        for (const auto& o : old) known = known || o.first == key;
        if (!known) return message;
    }
    return {};
}

LightsourceDialog::LightsourceDialog(std::vector<LightSource> lights, QWidget* parent)
    : QDialog(parent), records_(std::move(lights)) {
    setWindowTitle("Lightsource Properties");

    identifiers = new QListWidget;
    records_.identifiers = identifiers;
    records_.apply = [this] { return Apply(); };
    records_.load = [this] { Load(); };
    records_.relist = [this] { FillIdentifiers(); };
    identifiers->setAccessibleName("Lightsource Identifier");
    identifiers->setMaximumWidth(90);
    connect(identifiers, &QListWidget::currentRowChanged, this, [this](int row) {
        // Clearing and refilling the list also emits this signal, which loading_ screens out. The
        // "No Lights" row has no record behind it, and the row is -1 while the list has no current
        // item.
        if (!loading_ && !lights_.empty() && row >= 0) Select(row);
    });

    typeCombo = new QComboBox;
    typeCombo->setAccessibleName("Lighting Type:");
    for (int t = 0; t < 3; ++t) typeCombo->addItem(kTypeNames[t], t);
    flagList = new QListWidget;
    flagList->setAccessibleName("Flags:");
    flagList->setSelectionMode(QAbstractItemView::MultiSelection);
    for (const char* f : kFlagNames) flagList->addItem(f);
    flagList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    flagList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    flagList->setMinimumWidth(flagList->fontMetrics().horizontalAdvance("has slaved intensities") + 16);
    // The scroll bars are off, so the height has to fit all three rows. With a font height of 16
    // and a frame of 1 it is (16 + 4) * 3 + 2 = 62 pixels. A fourth flag would need the 3 changed.
    flagList->setFixedHeight((flagList->fontMetrics().height() + 4) * 3 + 2 * flagList->frameWidth());
    phase = NumberEdit::For<LightSource>("phase");
    phase->setAccessibleName("Phase");
    tag = NumberEdit::For<LightSource>("tag");
    tag->setAccessibleName("Tag");

    auto* record = new QFormLayout;
    record->addRow("Lighting Type:", typeCombo);
    record->addRow("Flags:", flagList);
    record->addRow("Phase", phase);
    record->addRow("Tag", tag);

    // The six functions as columns under their two headings.
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("-----------------------Active-------------------------"), 0, 1, 1, 3,
                    Qt::AlignCenter);
    grid->addWidget(new QLabel("-----------------------Inactive------------------------"), 0, 4, 1, 3,
                    Qt::AlignCenter);
    const char* rows[] = {"Function", "Period", "Delta Period", "Intensity", "Delta Intensity"};
    for (int r = 0; r < 5; ++r) grid->addWidget(new QLabel(rows[r]), r + 2, 0);
    for (int c = 0; c < 6; ++c) {
        // Column c edits functions[c] and sits at grid column c + 1, after the row labels. For c =
        // 4 the remainder 1 gives "Secondary" in grid column 5, under the Inactive heading that
        // spans 4 to 6.
        const char* heading = c % 3 == 0 ? "Primary" : c % 3 == 1 ? "Secondary" : "Becoming";
        grid->addWidget(new QLabel(heading), 1, c + 1, Qt::AlignCenter);
        Column& col = columns[size_t(c)];
        const QString name = kColumnNames[c];
        col.function = new QComboBox;
        col.function->setAccessibleName(name + " function");
        for (int f = 0; f < 4; ++f) col.function->addItem(kFunctionNames[f], f);
        auto field = [&](const char* table, const char* label) {
            auto* e = NumberEdit::For<LightSource>(table);
            // The visible labels are shared by a whole row or column, so each field's accessible
            // name combines both, as in "Becoming active delta period".
            e->setAccessibleName(name + " " + label);
            e->setMaximumWidth(80);
            return e;
        };
        col.period = field("functions.period", "period");
        col.deltaPeriod = field("functions.deltaPeriod", "delta period");
        col.intensity = field("functions.intensity", "intensity");
        col.deltaIntensity = field("functions.deltaIntensity", "delta intensity");
        grid->addWidget(col.function, 2, c + 1);
        grid->addWidget(col.period, 3, c + 1);
        grid->addWidget(col.deltaPeriod, 4, c + 1);
        grid->addWidget(col.intensity, 5, c + 1);
        grid->addWidget(col.deltaIntensity, 6, c + 1);
    }

    newButton = new QPushButton("New Lightsource");
    toDefault = new QPushButton("Set to default");
    asDefault = new QPushButton("Set AS default");
    connect(newButton, &QPushButton::clicked, this, [this] { AddNew(); });
    connect(toDefault, &QPushButton::clicked, this, &LightsourceDialog::SetToDefault);
    connect(asDefault, &QPushButton::clicked, this, [this] { SetAsDefault(); });

    auto* standardFrame = new QGroupBox("Set to a standard light");
    auto* standardGrid = new QGridLayout(standardFrame);
    standardGrid->addWidget(new QLabel("standard"), 0, 1);
    standardGrid->addWidget(new QLabel("reverse"), 0, 2);
    // Counts in the order that `standard` is declared to hold: s = 1 is basic reverse, s = 2
    // smooth standard. The button for s = 3 goes to row 2, column 2 of the grid.
    for (int s = 0; s < 4; ++s) {
        const bool smooth = s >= 2;
        const bool reverse = s % 2 == 1;
        const char* kind = smooth ? "Smooth" : "Basic";
        auto* b = new QPushButton(kind);
        b->setAccessibleName(QString("%1 %2").arg(kind, reverse ? "reverse" : "standard"));
        connect(b, &QPushButton::clicked, this, [this, smooth, reverse] { StandardLight(smooth, reverse); });
        standardGrid->addWidget(b, smooth ? 2 : 1, reverse ? 2 : 1);
        standard[size_t(s)] = b;
    }
    standardGrid->addWidget(new QLabel("Basic"), 1, 0);
    standardGrid->addWidget(new QLabel("Smooth"), 2, 0);

    auto* box = new QDialogButtonBox;
    auto* done = box->addButton("Done", QDialogButtonBox::AcceptRole);
    // Push buttons in a dialog are auto-default, so without an explicit default the Enter key
    // could press another one, such as "New Lightsource".
    done->setDefault(true);
    box->addButton(QDialogButtonBox::Cancel);
    connect(box, &QDialogButtonBox::accepted, this, &LightsourceDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &LightsourceDialog::reject);

    auto* idColumn = new QVBoxLayout;
    idColumn->addWidget(new QLabel("Lightsource Identifier"));
    idColumn->addWidget(identifiers);
    idColumn->addWidget(newButton);
    auto* side = new QVBoxLayout;
    side->addLayout(record);
    side->addWidget(toDefault);
    side->addWidget(asDefault);
    side->addStretch();
    auto* lower = new QHBoxLayout;
    lower->addWidget(standardFrame);
    lower->addStretch();
    lower->addWidget(box, 0, Qt::AlignBottom);
    auto* right = new QVBoxLayout;
    right->addLayout(grid);
    right->addLayout(lower);
    auto* top = new QHBoxLayout(this);
    top->addLayout(idColumn);
    top->addLayout(side);
    top->addLayout(right);

    // Has to be set before the two calls below: FillIdentifiers selects this row and Load shows
    // this record. At -1 Load and Apply do nothing.
    current_ = lights_.empty() ? -1 : 0;
    FillIdentifiers();
    Load();
}

void LightsourceDialog::FillIdentifiers() {
    loading_ = true;
    identifiers->clear();
    if (lights_.empty()) {
        identifiers->addItem("No Lights");
        identifiers->setCurrentRow(0);
    } else {
        for (size_t i = 0; i < lights_.size(); ++i) identifiers->addItem(QString::number(i));
        identifiers->setCurrentRow(current_);
    }
    // This flag is a plain bool and not a counter. Load clears it at its end too, so calling one
    // of the two inside the other would drop the guard too early.
    loading_ = false;
    EnableRecordControls(!lights_.empty());
    // Handled apart from the record controls, because an empty list must still be able to get its
    // first light. At the limit the button goes grey.
    newButton->setEnabled(lights_.size() < kMaxElementsPerList);
}

void LightsourceDialog::EnableRecordControls(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{typeCombo, flagList, phase, tag, toDefault, asDefault})
        w->setEnabled(on);
    for (QPushButton* b : standard) b->setEnabled(on);
    for (Column& c : columns)
        for (QWidget* w : std::initializer_list<QWidget*>{c.function, c.period, c.deltaPeriod, c.intensity,
                                                          c.deltaIntensity})
            w->setEnabled(on);
}

void LightsourceDialog::Load() {
    if (current_ < 0) return;
    const LightSource& l = lights_[size_t(current_)];
    loading_ = true;
    for (int bit = 0; bit < 3; ++bit) flagList->item(bit)->setSelected(l.flags & (1u << bit));
    SelectCode(typeCombo, 3, l.type, QString("type %1").arg(l.type));
    phase->SetValue(l.phase);
    tag->SetValue(l.tag);
    for (size_t c = 0; c < 6; ++c) {
        const LightingFunction& f = l.functions[c];
        SelectCode(columns[c].function, 4, f.function, FunctionName(f.function));
        columns[c].period->SetValue(f.period);
        columns[c].deltaPeriod->SetValue(f.deltaPeriod);
        columns[c].intensity->SetValue(f.intensity);
        columns[c].deltaIntensity->SetValue(f.deltaIntensity);
    }
    loading_ = false;
}

bool LightsourceDialog::Apply() {
    // True and not false, so that "Done" can still close the dialog when there are no lights.
    if (current_ < 0) return true;
    LightSource& stored = lights_[size_t(current_)];
    LightSource l = stored;  // the record changes only when every field passes
    int64_t v = 0;
    // Reads one field into v and narrows it to the type of its target. The cast checks nothing
    // itself, so a value out of range has to be stopped by Read.
    auto read = [&](NumberEdit* e, auto& into) {
        if (!e->Read(this, v)) return false;
        into = std::remove_reference_t<decltype(into)>(v);
        return true;
    };
    if (!read(phase, l.phase) || !read(tag, l.tag)) return false;
    for (size_t c = 0; c < 6; ++c) {
        const Column& col = columns[c];
        LightingFunction& f = l.functions[c];
        if (!read(col.period, f.period) || !read(col.deltaPeriod, f.deltaPeriod) ||
            !read(col.intensity, f.intensity) || !read(col.deltaIntensity, f.deltaIntensity))
            return false;
        // Takes the code from the entry's data, not its position. An unnamed function 5 is shown
        // at index 4, and storing the index would turn it into 4.
        f.function = int16_t(col.function->currentData().toInt());
    }
    l.type = int16_t(typeCombo->currentData().toInt());
    // Bits without a row are carried over. A stored 0x0015 with only the second row selected
    // becomes 0x0010 and then 0x0012.
    uint16_t flags = l.flags & ~kListedFlags;
    for (int bit = 0; bit < 3; ++bit)
        if (flagList->item(bit)->isSelected()) flags |= uint16_t(1u << bit);
    l.flags = flags;
    // Compared with the record as last applied in this dialog, which may already differ from the
    // level's.
    const QString problem = LightsourceProblem(stored, l);
    if (!problem.isEmpty()) {
        UserPrompts().Message(this, problem);
        return false;
    }
    stored = l;
    return true;
}

// This method and the next three only forward. Since lights_ and current_ refer to the state
// inside records_, nothing has to be copied back afterwards.
bool LightsourceDialog::Select(int index) {
    return records_.Select(index);
}

bool LightsourceDialog::AddNew() {
    return records_.AddNew();
}

bool LightsourceDialog::SetAsDefault() {
    return records_.SetAsDefault();
}

void LightsourceDialog::SetToDefault() {
    records_.SetToDefault();
}

// Fills only the controls of the six functions; type, flags, phase and tag stay as they are. The
// record itself changes at the next Apply, so leaving by Cancel discards the preset.
void LightsourceDialog::StandardLight(bool smooth, bool reverse) {
    if (current_ < 0) return;
    static constexpr int kBasicPeriods[6] = {30, 30, 10, 30, 30, 10};
    static constexpr int kBasicIntensities[6] = {60000, 60000, 60000, 0, 0, 0};
    static constexpr int kSmoothIntensities[6] = {63000, 58000, 58000, 3000, 8000, 8000};
    for (size_t c = 0; c < 6; ++c) {
        // For a reversed basic light, column 0 takes intensity 3, which is 0, and column 3 takes
        // intensity 0, which is 60000. The periods are read by c alone, which makes no difference
        // because both halves of kBasicPeriods are equal.
        const size_t from = reverse ? (c + 3) % 6 : c;  // reverse swaps active and inactive
        Column& col = columns[c];
        // Looked up by code, so it also works while the list holds an extra unnamed entry. That
        // entry stays in the list until the next Load.
        col.function->setCurrentIndex(col.function->findData(smooth ? 2 : 0));
        col.period->setText(QString::number(smooth ? 60 : kBasicPeriods[c]));
        col.deltaPeriod->setText(QString::number(smooth ? 10 : 0));
        col.intensity->setText(QString::number(smooth ? kSmoothIntensities[from] : kBasicIntensities[from]));
        col.deltaIntensity->setText(QString::number(smooth ? 2000 : 0));
    }
}

void LightsourceDialog::accept() {
    // Stores the record still on screen. If one of its values is refused, the dialog stays open
    // with what was typed.
    if (Apply()) QDialog::accept();
}

bool RunLightsourceEditor(QWidget* parent, MapDocument& document) {
    const Level* level = document.CurrentLevel();
    if (!level) {
        UserPrompts().Message(parent, NoMapsMessage());
        return false;
    }
    // A copy and not a reference: it is the baseline for WriteEditedList, which is given the
    // level's own list to write to at the same time.
    const std::vector<LightSource> stored = level->lightsources;
    LightsourceDialog dialog(stored, parent);
    if (RunDialog(dialog) != QDialog::Accepted) return false;
    const std::vector<LightSource>& edited = dialog.Lights();
    return EditCurrentLevel(document, "Lightsources", [&](Edit& edit) {
        // A false result leaves before Touch, so the lights are not marked as changed.
        if (!WriteEditedList(edit.level().lightsources, stored, edited)) return false;
        edit.Touch(ChangeKind::Lights);
        return true;
    });
}

}  // namespace vask
