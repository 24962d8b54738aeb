/*
 * Edits the location and flags of one map point. The constructor remembers the values the point
 * had, accept reads the new ones from the widgets, and Apply compares the two sets and writes to
 * the level only when they differ. EditPoint ties these together and runs Apply inside one edit
 * after OK.
 */
#include "dialogs/PointPropertiesDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "dialogs/DialogRunner.h"
#include "dialogs/ElementEdit.h"
#include "dialogs/NumberEdit.h"
#include "editing/Edit.h"
#include "model/Level.h"
#include "view/MapDocument.h"

namespace vask {

// `pointIndex` must be valid, as at() throws otherwise; EditPoint checks it first.
PointPropertiesDialog::PointPropertiesDialog(const Level& level, int pointIndex, QWidget* parent)
    : QDialog(parent), index_(pointIndex) {
    setWindowTitle("Point Properties");
    const MapPoint& p = *level.points.at(size_t(pointIndex));
    // Old and new values start out equal, so Apply finds nothing to do unless accept has read
    // something different.
    x_ = newX_ = p.x;
    y_ = newY_ = p.y;
    flags_ = newFlags_ = p.flags;
    // The point is stored in 16 bits: a location beyond them could not be saved.
    x = NumberEdit::For<MapPoint>("x");
    y = NumberEdit::For<MapPoint>("y");
    flags = NumberEdit::For<MapPoint>("flags");
    polygonOwner = NumberEdit::For<MapPoint>("supportingPolygon");
    x->setAccessibleName("x");
    y->setAccessibleName("y");
    flags->setAccessibleName("Flags");
    polygonOwner->setAccessibleName("Polygon Owner");
    x->SetValue(p.x);
    y->SetValue(p.y);
    flags->SetValue(p.flags);
    polygonOwner->SetValue(p.supportingPolygon);
    // The two heights are plain labels: they can be seen here but not edited.
    highestFloor = new QLabel(QString::number(p.highestAdjacentFloor));
    lowestCeiling = new QLabel(QString::number(p.lowestAdjacentCeiling));
    highestFloor->setAccessibleName("Highest Floor");
    lowestCeiling->setAccessibleName("Lowest Ceiling");

    auto* form = new QFormLayout;
    form->addRow("Point Index:", new QLabel(QString::number(pointIndex)));
    form->addRow("location: x", x);
    form->addRow("y", y);
    form->addRow("Highest Floor", highestFloor);
    form->addRow("Lowest Ceiling", lowestCeiling);
    form->addRow("Flags", flags);
    form->addRow("Polygon Owner", polygonOwner);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(box, &QDialogButtonBox::accepted, this, &PointPropertiesDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &PointPropertiesDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(box);
}

// Reading stops at the first number that fails, and the dialog stays open. New values read before
// that do no harm, as the next OK reads them again and Cancel never reaches Apply.
void PointPropertiesDialog::accept() {
    int64_t owner = 0;
    if (!x->Read(this, newX_) || !y->Read(this, newY_) || !flags->Read(this, newFlags_) ||
        !polygonOwner->Read(this, owner))
        return;
    QDialog::accept();
}

// Returns false when the index is not in the edit's level or when location and flags are
// unchanged.
bool PointPropertiesDialog::Apply(Edit& edit) const {
    Level& level = edit.level();
    if (index_ < 0 || size_t(index_) >= level.points.size()) return false;
    MapPoint& p = *level.points[size_t(index_)];
    if (newX_ == x_ && newY_ == y_ && newFlags_ == flags_) return false;
    const bool moved = newX_ != x_ || newY_ != y_;
    // Called before and after the write so that both the old and the new place of the point are
    // reported. A move counts as a geometry change; new flags alone concern only the points.
    edit.TouchAt(moved ? kGeometryKinds : ChangeKinds(ChangeKind::Points), p);
    p.x = int32_t(newX_);
    p.y = int32_t(newY_);
    p.flags = uint16_t(newFlags_);
    edit.TouchAt(moved ? kGeometryKinds : ChangeKinds(ChangeKind::Points), p);
    return true;
}

// Returns false without a dialog when there is no level or no such point, and false on cancel.
bool EditPoint(QWidget* parent, MapDocument& document, int pointIndex) {
    const Level* level = document.CurrentLevel();
    if (!level || pointIndex < 0 || size_t(pointIndex) >= level->points.size()) return false;
    PointPropertiesDialog dialog(*level, pointIndex, parent);
    if (RunDialog(dialog) != QDialog::Accepted) return false;
    return EditCurrentLevel(document, "Point Properties", [&](Edit& edit) { return dialog.Apply(edit); });
}

}  // namespace vask
