/*
 * Holds the placement and look of a node in the display tree and carries events along its
 * ancestors. Setters compare first, store a differing value, then call markChanged(), which stamps
 * the node and its ancestors so that caches above it can tell they are stale. Transform edits meet
 * in setComponents(), and matrix() rebuilds the cached matrix on the next read.
 * concatenatedMatrix() multiplies those up the parent chain; bounds, hit tests and pointer events
 * build on it. Script setters also raise a flag that takes the property from the timeline, while
 * the applyTimeline methods leave that flag alone.
 */
#include "runtime/display_object.h"

#include <cmath>
#include <numbers>

#include "runtime/container.h"
#include "runtime/shape.h"
#include "runtime/stage.h"

namespace zr {
namespace {

// The first stamp is 1, so the initial changeStamp_ of 0 is older than any recorded change. The
// counter is shared by all objects and has no locking.
std::uint64_t nextStamp() {
    static std::uint64_t stamp = 0;
    return ++stamp;
}

// Degrees per radian: multiply to get degrees, divide to get radians.
constexpr double kDeg = 180.0 / std::numbers::pi;

}  // namespace

DisplayObject::~DisplayObject() {
    // mask_ is still a strong reference while this body runs, so the mask is alive to be counted
    // down.
    if (mask_) --mask_->maskUsers_;
}

void DisplayObject::removeFromParent() {
    // The pointer removeChild() returns is dropped here, so this object may be destroyed before
    // the call returns unless someone else holds a reference.
    if (parent_) parent_->removeChild(this);
}

bool DisplayObject::isDescendantOf(const DisplayObject* ancestor) const {
    // The walk starts at the object itself, so it counts as its own descendant; a null ancestor
    // gives false.
    for (const DisplayObject* p = this; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

void DisplayObject::markChanged() {
    const std::uint64_t s = nextStamp();
    for (DisplayObject* p = this; p; p = p->parent_)
        p->changeStamp_ = s;
}

// ---- transform

void DisplayObject::setComponents(double x, double y, double sx, double sy, double rx, double ry) {
    // Writing the same values leaves the stamp alone, so caches stay valid.
    if (x == x_ && y == y_ && sx == scaleX_ && sy == scaleY_ && rx == rotationX_ &&
        ry == rotationY_)
        return;
    x_ = x;
    y_ = y;
    scaleX_ = sx;
    scaleY_ = sy;
    rotationX_ = rx;
    rotationY_ = ry;
    matrixDirty_ = true;
    markChanged();
}

void DisplayObject::setX(double v) {
    // Raised before the comparison in setComponents(), so even setting the current value takes the
    // transform from the timeline.
    scriptedTransform_ = true;
    setComponents(v, y_, scaleX_, scaleY_, rotationX_, rotationY_);
}
void DisplayObject::setY(double v) {
    scriptedTransform_ = true;
    setComponents(x_, v, scaleX_, scaleY_, rotationX_, rotationY_);
}
void DisplayObject::setPosition(double x, double y) {
    scriptedTransform_ = true;
    setComponents(x, y, scaleX_, scaleY_, rotationX_, rotationY_);
}
void DisplayObject::setScaleX(double v) {
    scriptedTransform_ = true;
    setComponents(x_, y_, v, scaleY_, rotationX_, rotationY_);
}
void DisplayObject::setScaleY(double v) {
    scriptedTransform_ = true;
    setComponents(x_, y_, scaleX_, v, rotationX_, rotationY_);
}
void DisplayObject::setScaleXY(double sx, double sy) {
    scriptedTransform_ = true;
    setComponents(x_, y_, sx, sy, rotationX_, rotationY_);
}
void DisplayObject::setRotation(double degrees) {
    scriptedTransform_ = true;
    const double r = normalizeDegrees(degrees);
    // Turning keeps any skew: both axes turn by the same amount.
    const double delta = r - rotationX_;
    // With axes at 10 and 30 degrees, setRotation(50) gives a delta of 40 and axes at 50 and 70:
    // the skew of 20 stays.
    setComponents(x_, y_, scaleX_, scaleY_, r, normalizeDegrees(rotationY_ + delta));
}

const Matrix& DisplayObject::matrix() const {
    if (matrixDirty_) {
        const double rx = rotationX_ / kDeg, ry = rotationY_ / kDeg;
        if (rotationX_ == 0 && rotationY_ == 0) {
            matrix_ = {scaleX_, 0, 0, scaleY_, x_, y_};
        } else {
            matrix_ = {scaleX_ * std::cos(rx),
                       scaleX_ * std::sin(rx),
                       -scaleY_ * std::sin(ry),
                       scaleY_ * std::cos(ry),
                       x_,
                       y_};
        }
        matrixDirty_ = false;
    }
    return matrix_;
}

void DisplayObject::setMatrixInternal(const Matrix& m) {
    // Lengths are never negative, so a mirror ends up in the angles: a = -1, d = 1 gives both
    // scales 1, the x axis turned by half a circle and the y axis at 0.
    const double sx = std::hypot(m.a, m.b);
    const double sy = std::hypot(m.c, m.d);
    const double rx = sx > 0 ? normalizeDegrees(std::atan2(m.b, m.a) * kDeg) : 0;
    // A y axis of zero length has no direction; it takes the angle of the x axis, which means no
    // skew.
    const double ry = sy > 0 ? normalizeDegrees(std::atan2(-m.c, m.d) * kDeg) : rx;
    setComponents(m.tx, m.ty, sx, sy, rx, ry);
    // Keep the exact matrix rather than the one recomputed from the angles.
    matrix_ = m;
    // Must come after setComponents(), which may set the flag; left set, the next matrix() call
    // would overwrite the exact matrix.
    matrixDirty_ = false;
}

void DisplayObject::setMatrix(const Matrix& m) {
    scriptedTransform_ = true;
    setMatrixInternal(m);
}

void DisplayObject::applyTimelineMatrix(const Matrix& m) {
    setMatrixInternal(m);
}

void DisplayObject::applyTimelineColor(const ColorTransform& ct) {
    if (ct == colorTransform_) return;
    colorTransform_ = ct;
    markChanged();
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = matrix();
    // The parent goes on the left, so the child's matrix applies first: a child at x 10 in a
    // parent at x 5 with scale 2 lands at 2 * 10 + 5 = 25.
    for (const DisplayObject* p = parent_; p; p = p->parent_)
        m = p->matrix() * m;
    return m;
}

// ---- appearance

void DisplayObject::setAlpha(double a) {
    if (!(a >= 0)) a = 0;  // NaN and negatives
    if (a > 1) a = 1;
    // Compared after clamping, so 1.5 on an opaque object is no change.
    if (a == alpha_) return;
    alpha_ = a;
    markChanged();
}

void DisplayObject::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    markChanged();
}

void DisplayObject::setColorTransform(const ColorTransform& ct) {
    scriptedColor_ = true;
    if (ct == colorTransform_) return;
    colorTransform_ = ct;
    markChanged();
}

void DisplayObject::setBlendMode(BlendMode mode) {
    if (mode == blendMode_) return;
    blendMode_ = mode;
    markChanged();
}

void DisplayObject::setMask(std::shared_ptr<DisplayObject> mask) {
    if (mask.get() == this) return;  // an object cannot mask itself
    if (mask == mask_) return;
    // A count rather than a flag, since one mask may serve several objects. It drops before the
    // assignment below, which may release the last reference to the old mask.
    if (mask_) --mask_->maskUsers_;
    mask_ = std::move(mask);
    if (mask_) {
        ++mask_->maskUsers_;
        // A mask is not drawn itself; its own parent's picture changes as well.
        mask_->markChanged();
    }
    markChanged();
}

void DisplayObject::setClipRect(std::optional<Rect> r) {
    // A rectangle that is not finite would clip nothing sensible: treat it as empty.
    if (r && !(std::isfinite(r->x) && std::isfinite(r->y) && std::isfinite(r->width) &&
               std::isfinite(r->height)))
        r = Rect{};
    if (r == clipRect_) return;
    clipRect_ = r;
    // clipRect_ and clipMask_ change together: the draw list dereferences clipMask() for a turned
    // object whenever a clip rectangle is set.
    if (r) {
        auto shape = Shape::create();
        shape->editGraphics().fillRect(*r, Color{0, 0, 0, 255});
        clipMask_ = std::move(shape);
    } else {
        clipMask_.reset();
    }
    markChanged();
}

void DisplayObject::setCacheAsBitmap(bool on) {
    if (on == cacheAsBitmap_) return;
    cacheAsBitmap_ = on;
    markChanged();
}

void DisplayObject::setCacheAsLayer(bool on) {
    if (on == cacheAsLayer_) return;
    cacheAsLayer_ = on;
    markChanged();
}

// ---- bounds

Rect DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    const Rect local = visibleBounds();
    if (targetSpace == this) return local;
    Matrix m = concatenatedMatrix();
    // Up to the root, then down into the target, so both must share a root. Unscaled siblings at x
    // 30 and x 10 give an offset of 20.
    if (targetSpace) m = targetSpace->concatenatedMatrix().inverted() * m;
    return m.apply(local);
}

void DisplayObject::setWidth(double v) {
    const double w = width();
    if (!(w > 0) || !std::isfinite(v)) return;
    // The measured width already includes the current scale: unturned, scaleX 2 and width 100 with
    // v = 50 give 2 * 50 / 100 = 1. A mirrored object keeps its negative sign.
    setScaleX(scaleX_ * v / w);
}

void DisplayObject::setHeight(double v) {
    const double h = height();
    if (!(h > 0) || !std::isfinite(v)) return;
    setScaleY(scaleY_ * v / h);
}

bool DisplayObject::hitTestPoint(Point stagePoint, bool shapeFlag) const {
    const Matrix m = concatenatedMatrix();
    // An object flattened to zero scale covers no point, and its matrix could not be inverted
    // below.
    if (!m.isInvertible()) return false;
    const Point local = m.inverted().apply(stagePoint);
    if (clipRect_ && !clipRect_->contains(local)) return false;
    if (!shapeFlag) return contentBounds().contains(local);
    return hitTestLocal(local);
}

// ---- events

bool DisplayObject::dispatchEvent(Event& event) {
    // Nobody on the way listens (the common case of a particle leaving): nothing to build.
    bool heard = hasEventListener(event.type());
    for (DisplayObject* p = parent_; p && !heard; p = p->parent_)
        heard = p->hasEventListener(event.type());
    if (!heard) {
        event.target_ = this;
        return !event.defaultPrevented_;
    }
    // The path is fixed before any listener runs, so tree changes made by listeners do not
    // change where this event goes. Strong references keep every node alive meanwhile.
    std::vector<std::shared_ptr<DisplayObject>> path;
    // Nearest parent first, so capturing reads the path backwards and bubbling forwards.
    for (DisplayObject* p = parent_; p; p = p->parent_)
        path.push_back(p->sharedFromThis());
    // lock() yields an empty pointer instead of throwing when no shared_ptr owns this object.
    auto self = weak_from_this().lock();  // kept alive while listeners run

    event.target_ = this;
    event.stopped_ = event.stoppedImmediate_ = false;
    auto* pointer = dynamic_cast<PointerEvent*>(&event);
    auto visit = [&](DisplayObject* node, EventPhase phase) {
        event.phase_ = phase;
        event.currentTarget_ = node;
        // Recomputed for each node, so listeners read the point in the space of currentTarget_.
        if (pointer) pointer->localPoint = node->globalToLocal(pointer->stagePoint);
        node->invokeListeners(event);
    };

    for (auto it = path.rbegin(); it != path.rend() && !event.stopped_; ++it)
        visit(it->get(), EventPhase::Capturing);
    if (!event.stopped_) visit(this, EventPhase::AtTarget);
    if (event.bubbles_)
        for (auto it = path.begin(); it != path.end() && !event.stopped_; ++it)
            visit(it->get(), EventPhase::Bubbling);

    event.phase_ = EventPhase::None;
    event.currentTarget_ = nullptr;
    return !event.defaultPrevented_;
}

void DisplayObject::setStageInternal(Stage* s) {
    // Sets this object's pointer only; children are not visited here.
    stage_ = s;
}

}  // namespace zr
