/*
 * Shows one line's stored values and links, and writes back those the user edited. The constructor
 * fills shown_ and starts typed_ as a copy of it, accept() replaces typed_ with the contents of
 * the controls, and Apply compares the two arrays to find the edited fields. EditLine runs these
 * steps in that order, with Apply inside the edit of the current level. Apply called without an
 * accepted dialog therefore finds no difference and returns false.
 */
#include "dialogs/LinePropertiesDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "dialogs/DialogRunner.h"
#include "dialogs/ElementEdit.h"
#include "dialogs/NumberEdit.h"
#include "editing/Edit.h"
#include "model/Level.h"
#include "model/LineSides.h"
#include "view/MapDocument.h"

namespace vask {

namespace {

// The cast keeps just the low 16 bits, so -1 gives 0xFFFF and not sixteen digits. The prefix is
// added after toUpper, which leaves its x in lower case.
QString Hex(int64_t flags) {
    return "0x" + QString::number(uint16_t(flags), 16).toUpper();
}

}  // namespace

// The index must be valid, since at() throws otherwise. A line that lacks an endpoint has length
// 0. Differences of 3 and 5 give the root of 34, about 5.83, shown as 5.
int64_t LineLength(const Level& level, int lineIndex) {
    const MapLine& line = *level.lines.at(size_t(lineIndex));
    if (!line.Start() || !line.End()) return 0;
    const double dx = double(line.End()->x) - line.Start()->x;
    const double dy = double(line.End()->y) - line.Start()->y;
    return int64_t(std::sqrt(dx * dx + dy * dy));
}

LinePropertiesDialog::LinePropertiesDialog(const Level& level, int lineIndex, QWidget* parent)
    : QDialog(parent), index_(lineIndex) {
    setWindowTitle("Line Properties-- FOR ADVANCED USERS ONLY");
    const MapLine& line = *level.lines.at(size_t(lineIndex));
    // Positions are read from the links: the stored index fields may be stale.
    shown_[Flags] = line.flags;
    shown_[HighestFloor] = line.highestAdjacentFloor;
    shown_[LowestCeiling] = line.lowestAdjacentCeiling;
    shown_[CwSide] = line.cwSide ? level.IndexOf(line.cwSide) : NONE;
    shown_[CcwSide] = line.ccwSide ? level.IndexOf(line.ccwSide) : NONE;
    shown_[CwPolygon] = line.cwPolygon ? level.IndexOf(line.cwPolygon) : NONE;
    shown_[CcwPolygon] = line.ccwPolygon ? level.IndexOf(line.ccwPolygon) : NONE;
    std::copy(std::begin(shown_), std::end(shown_), std::begin(typed_));
    solidShown_ = solidTyped_ = line.forceSolid != 0;

    auto label = [](int64_t v, const char* name) {
        auto* l = new QLabel(QString::number(v));
        l->setAccessibleName(name);
        return l;
    };
    index = label(lineIndex, "This Line's Index:");
    point0 = label(line.Start() ? level.IndexOfPoint(line.Start()) : NONE, "point index 0");
    point1 = label(line.End() ? level.IndexOfPoint(line.End()) : NONE, "point index 1");
    length = label(LineLength(level, lineIndex), "length");
    flags = NumberEdit::For<MapLine>("flags");
    highestFloor = NumberEdit::For<MapLine>("highestAdjacentFloor");
    lowestCeiling = NumberEdit::For<MapLine>("lowestAdjacentCeiling");
    cwSide = NumberEdit::For<MapLine>("cwSideIndex");
    ccwSide = NumberEdit::For<MapLine>("ccwSideIndex");
    cwPolygon = NumberEdit::For<MapLine>("cwPolygonOwner");
    ccwPolygon = NumberEdit::For<MapLine>("ccwPolygonOwner");
    static const char* const kNames[kFields] = {"flags",
                                                "highest floor",
                                                "lowest ceiling",
                                                "Side Indices cw",
                                                "Side Indices ccw",
                                                "Polygon Owners cw",
                                                "Polygon Owners ccw"};
    // Needs all seven controls to exist, because Edits returns the member pointers. kNames and
    // shown_ are both indexed by Field, so a new field needs its place in the enum, the names and
    // the switch of Edits.
    for (int f = 0; f < kFields; ++f) {
        Edits(f)->setAccessibleName(kNames[f]);
        Edits(f)->SetValue(shown_[f]);
    }
    // Gets its first text here because the connection below is made after SetValue and so misses
    // that change.
    flagsHex = new QLabel(Hex(line.flags));
    flagsHex->setAccessibleName("flags in hexadecimal");
    connect(flags, &QLineEdit::textChanged, this, [this] {
        int64_t v = 0;
        // Runs at every change of the text. While Peek fails, as it may in the middle of typing,
        // the label keeps its last value.
        if (flags->Peek(v)) flagsHex->setText(Hex(v));
    });
    forceSolid = new QCheckBox("Force Solid (impassable)");
    forceSolid->setChecked(solidShown_);

    auto* form = new QFormLayout;
    form->addRow("flags", flags);
    form->addRow("", flagsHex);
    form->addRow("length", length);
    form->addRow("highest floor", highestFloor);
    form->addRow("lowest ceiling", lowestCeiling);
    auto* top = new QFormLayout;
    top->addRow("This Line's Index:", index);
    auto* ends = new QGroupBox("point indices");
    auto* e = new QFormLayout(ends);
    e->addRow("0", point0);
    e->addRow("1", point1);
    auto* sides = new QGroupBox("Side Indices");
    auto* s = new QFormLayout(sides);
    s->addRow("cw", cwSide);
    s->addRow("ccw", ccwSide);
    auto* owners = new QGroupBox("Polygon Owners");
    auto* o = new QFormLayout(owners);
    o->addRow("cw", cwPolygon);
    o->addRow("ccw", ccwPolygon);
    // Lines have no default record: the two buttons are there but do nothing.
    auto* toDefault = new QPushButton("Set to default");
    auto* asDefault = new QPushButton("Set AS default");
    toDefault->setEnabled(false);
    asDefault->setEnabled(false);
    auto* defaults = new QHBoxLayout;
    defaults->addWidget(toDefault);
    defaults->addWidget(asDefault);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(box, &QDialogButtonBox::accepted, this, &LinePropertiesDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &LinePropertiesDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ends);
    layout->addLayout(form);
    layout->addWidget(sides);
    layout->addWidget(owners);
    layout->addWidget(forceSolid);
    layout->addLayout(defaults);
    layout->addWidget(box);
}

// Maps a Field to its control. The default case stands for CcwPolygon, so a number outside the
// enum's fields would get that control as well.
NumberEdit* LinePropertiesDialog::Edits(int field) const {
    switch (field) {
        case Flags: return flags;
        case HighestFloor: return highestFloor;
        case LowestCeiling: return lowestCeiling;
        case CwSide: return cwSide;
        case CcwSide: return ccwSide;
        case CwPolygon: return cwPolygon;
        default: return ccwPolygon;
    }
}

// Reads into a local array first, so one refused field leaves typed_ and solidTyped_ untouched and
// the dialog open. Reading stops at the first refusal.
void LinePropertiesDialog::accept() {
    int64_t read[kFields];
    for (int f = 0; f < kFields; ++f)
        if (!Edits(f)->Read(this, read[f])) return;
    std::copy(std::begin(read), std::end(read), std::begin(typed_));
    solidTyped_ = forceSolid->isChecked();
    QDialog::accept();
}

bool LinePropertiesDialog::Apply(Edit& edit) const {
    Level& level = edit.level();
    if (index_ < 0 || size_t(index_) >= level.lines.size()) return false;
    // Settled before anything is touched, so that OK without an edit marks no change and returns
    // false.
    bool any = solidTyped_ != solidShown_;
    for (int f = 0; f < kFields; ++f) any = any || typed_[f] != shown_[f];
    if (!any) return false;
    MapLine& line = *level.lines[size_t(index_)];
    auto changed = [&](Field f) { return typed_[f] != shown_[f]; };
    // The line is touched here while it has its old links, and again at the end with the new ones.
    // The relinking must stay between the two calls.
    edit.TouchAt(ChangeKind::Lines | ChangeKind::Sides, line, true);
    // Only edited fields are written: a value typed back to what was shown counts as unedited, and
    // the line keeps what it has.
    if (changed(Flags)) line.flags = uint16_t(typed_[Flags]);
    if (changed(HighestFloor)) line.highestAdjacentFloor = int16_t(typed_[HighestFloor]);
    if (changed(LowestCeiling)) line.lowestAdjacentCeiling = int16_t(typed_[LowestCeiling]);
    // A position outside its list leaves that face without a link.
    auto side = [&](Field f) {
        return static_cast<MapSide*>(level.ElementAt(ElementKind::Side, int(typed_[f])));
    };
    auto polygon = [&](Field f) {
        return static_cast<MapPolygon*>(level.ElementAt(ElementKind::Polygon, int(typed_[f])));
    };
    // The link and the stored position change together. In a level with 50 sides, typing 9999
    // clears the link, while the index field is set to 9999 at this point.
    if (changed(CwSide)) {
        line.cwSide = side(CwSide);
        line.cwSideIndex = int16_t(typed_[CwSide]);
    }
    if (changed(CcwSide)) {
        line.ccwSide = side(CcwSide);
        line.ccwSideIndex = int16_t(typed_[CcwSide]);
    }
    if (changed(CwPolygon)) {
        line.cwPolygon = polygon(CwPolygon);
        line.cwPolygonOwner = int16_t(typed_[CwPolygon]);
    }
    if (changed(CcwPolygon)) {
        line.ccwPolygon = polygon(CcwPolygon);
        line.ccwPolygonOwner = int16_t(typed_[CcwPolygon]);
    }
    // Written even if the box was not changed, so a stored nonzero value other than 1 becomes 1
    // once some other field is edited.
    line.forceSolid = solidTyped_ ? 1 : 0;
    {
        // The braces end the guard's scope before the TouchAt below. UpdateLineSides comes after
        // all the assignments because it has to work on the new links.
        LevelGuard::Scope hold(level.Guard());
        UpdateLineSides(level, line, true);
    }
    edit.TouchAt(ChangeKind::Lines | ChangeKind::Sides | ChangeKind::Polygons, line, true);
    return true;
}

bool EditLine(QWidget* parent, MapDocument& document, int lineIndex) {
    const Level* level = document.CurrentLevel();
    if (!level || lineIndex < 0 || size_t(lineIndex) >= level->lines.size()) return false;
    // The dialog keeps the line's index and copies of its values, not the level itself. Apply
    // looks the line up again in the level of the edit and checks the index once more.
    LinePropertiesDialog dialog(*level, lineIndex, parent);
    if (RunDialog(dialog) != QDialog::Accepted) return false;
    return EditCurrentLevel(document, "Line Properties", [&](Edit& edit) { return dialog.Apply(edit); });
}

}  // namespace vask
