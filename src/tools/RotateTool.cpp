/*
 * Turns the selection by dragging, and bends or scales selected points with three clicks. The
 * rotate tool leaves hit testing and selecting to SelectionTool and keeps centre_ up to date
 * around those calls, then changes the level as the drag runs. The bend tool works on copies
 * instead: the second click fills copies_, moves recompute them through Apply, and Finish writes
 * them to the level in one edit. Both refuse a result that would leave the map.
 */
#include "tools/RotateTool.h"

#include <algorithm>
#include <cmath>

#include "editing/MapLimits.h"
#include "tools/SelectionMoves.h"

namespace vask {

namespace {

// Has the same digits as the constants in Arg, so kPi / 2 equals the angle Arg gives for straight
// +y and r_ is then exactly 1.
constexpr double kPi = 3.1415926536;
constexpr char kSequenceMessage[] = "Tool sequence corrupted";

// A preview position as a point the overlay can hold (a wild bend may give
// huge or undefined values).
OverlayPoint Held(double x, double y) {
    // The limit of 2e9 is just inside the int32_t range; converting a larger double would be
    // undefined.
    auto fit = [](double v) { return std::isfinite(v) ? int32_t(std::clamp(v, -2e9, 2e9)) : 0; };
    return {fit(x), fit(y)};
}

}  // namespace

void RotateTool::TakeCentre() {
    Level* level = host_.CurrentLevel();
    centre_ = level ? SelectionCentre(*level) : OverlayPoint{};
}

void RotateTool::Activate() {
    TakeCentre();
    centreShown_ = 1;
    markerHalf_ = 8 * host_.View().bmscale;
    host_.RepaintAll();
}

void RotateTool::LButtonDown(const ToolInput& in) {
    markerHalf_ = 8 * in.view.bmscale;
    // The press may change the selection, so the centre is taken after the base class has handled
    // it.
    SelectionTool::LButtonDown(in);
    TakeCentre();
    centreShown_ = 1;
}

void RotateTool::MouseMove(const ToolInput& in) {
    if (!busy || !leftDown) return;
    // The centre is refreshed until drawn_ is set and then stays put, so the steps of one drag
    // share a pivot despite the rounding of the points.
    if (held_ && !drawn_) TakeCentre();
    SelectionTool::MouseMove(in);
    if (area_) TakeCentre();
}

void RotateTool::DragSelection(const ToolInput& in, Edit& edit) {
    // Arg can jump by a full turn between the two positions. That does no harm here, as the
    // difference goes into sine and cosine.
    const double a0 = Arg(double(pressX_) - centre_.x, double(pressY_) - centre_.y);
    const double a1 = Arg(double(in.x) - centre_.x, double(in.y) - centre_.y);
    // On refusal the press position is not advanced, so the next move measures its angle from the
    // last accepted position.
    if (!RotateSelection(edit, centre_, a1 - a0)) {
        host_.ShowStatus(kOutsideMapStatus);
        return;
    }
    pressX_ = grabX_ = in.x;
    pressY_ = grabY_ = in.y;
}

void RotateTool::LButtonUp(const ToolInput& in) {
    SelectionTool::LButtonUp(in);
    TakeCentre();
}

void RotateTool::Cancel() {
    if (busy) SelectionTool::Cancel();
    centreShown_ = 0;
    host_.RepaintAll();
}

Overlay RotateTool::GetOverlay() const {
    Overlay o = SelectionTool::GetOverlay();
    if (centreShown_)
        o.shapes.push_back({OverlayShape::Kind::Markers, OverlayPen::Red, {centre_}, markerHalf_});
    return o;
}

// --- bend and scale ---------------------------------------------------------

void BendTool::Activate() {
    step_ = 0;
}

void BendTool::Forget() {
    copies_.clear();
    busy = 0;
    step_ = 0;
}

void BendTool::LButtonUp(const ToolInput& in) {
    Tool::LButtonUp(in);
    Level* level = host_.CurrentLevel();
    if (!level) return;
    markerHalf_ = 8 * in.view.bmscale;
    switch (step_) {
        case 0:
            ax_ = in.x;
            ay_ = in.y;
            busy = 1;
            step_ = 1;
            break;
        case 1: {
            // An axis of no length has no direction to bend along.
            if (in.x == ax_ && in.y == ay_) break;
            bx_ = in.x;
            by_ = in.y;
            copies_.clear();
            for (size_t i = 0; i < level->points.size(); ++i) {
                const MapPoint& p = *level->points[i];
                if (!p.IsSelected()) continue;
                // Keeps the index and not a pointer, because the level's list may change before
                // the third click; Finish checks the index again.
                copies_.push_back({i, double(p.x), double(p.y),
                                   std::complex<double>(double(p.x) - ax_, double(p.y) - ay_)});
            }
            const std::complex<double> ab(double(bx_) - ax_, double(by_) - ay_);
            ab_ = std::abs(ab);
            theta0_ = Arg(ab.real(), ab.imag());
            // The unit factor that turns the direction from A to B onto +y, the frame in which
            // Apply bends.
            r_ = std::complex<double>(std::cos(kPi / 2 - theta0_), std::sin(kPi / 2 - theta0_));
            angle_ = theta0_;
            scaling_ = false;
            step_ = 2;
            break;
        }
        case 2:
            // The third click applies the preview left by the last move; its own position is
            // merely compared with B.
            if (in.x != bx_ || in.y != by_)
                Finish();
            else
                Cancel();
            step_ = 0;
            break;
        default:
            host_.Messages().Message(kSequenceMessage);
            step_ = 0;
            break;
    }
    host_.RepaintAll();
}

// Recomputes each copy from its stored offset, so rounding does not build up over the moves.
// Example: A (0,0), B (100,0), cursor (0,100) give alpha = -pi, and a point at B goes to (0,
// 200/pi), rounded to (0,64).
void BendTool::Apply(int32_t cx, int32_t cy, bool scale) {
    const std::complex<double> w(double(cx) - ax_, double(cy) - ay_);
    double phi = Arg(w.real(), w.imag()) - angle_;
    // Takes out Arg's jump: from 4.6 to -1.5 phi is -6.1, which becomes about 0.18, so angle_ runs
    // on smoothly.
    if (phi > kPi) phi -= 2 * kPi;
    if (phi < -kPi) phi += 2 * kPi;
    angle_ += phi;
    // Bending by twice the cursor's turn puts the image of B on the line from A towards the
    // cursor.
    const double alpha = 2 * (theta0_ - angle_);
    const double s = scale ? std::abs(w) : ab_;
    const std::complex<double> a(ax_, ay_);
    for (Copy& c : copies_) {
        std::complex<double> q;
        // The arc formula divides by alpha; this is its limit for a straight axis.
        if (alpha == 0) {
            q = a + c.z * (s / ab_);
        } else {
            const std::complex<double> u = c.z * r_ / ab_;
            q = a + (s / alpha) * (1.0 - std::exp(-alpha * u)) * std::conj(r_);
        }
        c.x = std::floor(q.real() + 0.5);
        c.y = std::floor(q.imag() + 0.5);
    }
    scaling_ = scale;
}

void BendTool::MouseMove(const ToolInput& in) {
    if (step_ != 2 || copies_.empty()) return;
    Apply(in.x, in.y, in.Shift());
}

void BendTool::Finish() {
    if (!busy || step_ < 2) {
        Forget();
        return;
    }
    // A single point outside refuses the whole bend before an edit is opened. The negated test
    // also catches NaN, which fails every comparison.
    for (const Copy& c : copies_)
        if (!(c.x >= kMinCoordinate && c.x <= kMaxCoordinate && c.y >= kMinCoordinate &&
              c.y <= kMaxCoordinate)) {
            host_.ShowStatus(kOutsideMapStatus);
            Forget();
            return;
        }
    if (!copies_.empty()) {
        ToolEdit& e = Open(scaling_ ? "Scale" : "Bend");
        Level& level = e.level();
        for (const Copy& c : copies_) {
            if (c.index >= level.points.size()) continue;
            MapPoint& p = *level.points[c.index];
            // Touched at the old place and again at the new one, so the change covers both.
            e.edit().TouchAt(ChangeKind::Points, p);
            p.x = int32_t(c.x);
            p.y = int32_t(c.y);
            e.edit().TouchAt(ChangeKind::Points, p);
        }
        CommitEdit();
    }
    Forget();
}

void BendTool::Cancel() {
    // The level is untouched before Finish, so dropping the copies is enough.
    Forget();
    host_.RepaintAll();
}

std::vector<OverlayPoint> BendTool::Preview() const {
    std::vector<OverlayPoint> v;
    for (const Copy& c : copies_) v.push_back(Held(c.x, c.y));
    return v;
}

Overlay BendTool::GetOverlay() const {
    Overlay o;
    if (step_ >= 1)
        o.shapes.push_back({OverlayShape::Kind::Markers, OverlayPen::Red, {{ax_, ay_}}, markerHalf_});
    if (step_ == 2) {
        o.shapes.push_back({OverlayShape::Kind::Markers, OverlayPen::Red, {{bx_, by_}}, markerHalf_});
        // The half size stays 0 because Overlay::Bounds takes the extent of squares from its
        // argument.
        OverlayShape squares{OverlayShape::Kind::Squares, OverlayPen::Red, {}, 0};
        for (const Copy& c : copies_) squares.points.push_back(Held(c.x, c.y));
        o.shapes.push_back(std::move(squares));
    }
    return o;
}

}  // namespace vask
