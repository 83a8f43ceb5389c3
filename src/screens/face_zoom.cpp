#include "screens/face_zoom.h"

#include <algorithm>
#include <cmath>

#include "app/linker.h"
#include "runtime/container.h"
#include "runtime/easing.h"

namespace zv {
namespace {

// A finger that moves less than this (design units) still taps; two taps this close in place
// and time make a double tap; a press longer than this is no tap.
constexpr double kSlopUnits = 12;
constexpr double kDoubleTapUnits = 48;
constexpr std::int64_t kDoubleTapMs = 350;
constexpr std::int64_t kTapMs = 400;

double distance(zr::Point a, zr::Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
zr::Point midpoint(zr::Point a, zr::Point b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}
double units(double designUnits) {
    return designUnits * Linker::content_scale_factor;
}

}  // namespace

FaceZoom::FaceZoom(zr::Stage& stage, std::shared_ptr<zr::DisplayObject> holder,
                   std::shared_ptr<zr::DisplayObject> doll)
    : stage_(stage),
      holder_(std::move(holder)),
      doll_(doll),
      baseX_(holder_->x()),
      baseY_(holder_->y()),
      baseScaleX_(holder_->scaleX()),
      baseScaleY_(holder_->scaleY()) {
    // The area the zoomed doll must keep covering: what of the doll shows on the screen now.
    const zr::DisplayObject* parent = holder_->parent();
    const zr::Rect screen{0, 0, double(stage.stageWidth()), double(stage.stageHeight())};
    zr::Rect screenInParent = screen;
    if (parent) {
        const zr::Point a = parent->globalToLocal({screen.left(), screen.top()});
        const zr::Point b = parent->globalToLocal({screen.right(), screen.bottom()});
        screenInParent = zr::Rect::fromEdges(std::min(a.x, b.x), std::min(a.y, b.y),
                                             std::max(a.x, b.x), std::max(a.y, b.y));
    }
    area_ = doll->getBounds(parent).intersected(screenInParent);

    // Watched on the way down, so that no control below can hide a finger from the zoom; and at
    // the stage itself, for touches that land on nothing.
    auto watch = [this](std::string_view type, auto handler) {
        stageListeners_.push_back(stage_.addEventListener(type, handler, true));
        stageListeners_.push_back(stage_.addEventListener(type, [this, handler](zr::Event& e) {
            if (e.target() == &stage_) handler(e);
        }));
    };
    auto pointer = [this](zr::Event& e) { onPointer(e); };
    for (auto type : {zr::ev::kPointerDown, zr::ev::kPointerMove, zr::ev::kPointerUp})
        watch(type, pointer);
    watch(zr::ev::kWheel, [this](zr::Event& e) { onWheel(e); });
}

FaceZoom::~FaceZoom() {
    for (auto id : stageListeners_)
        stage_.removeEventListener(id);
    if (frameListener_) holder_->removeEventListener(frameListener_);
}

void FaceZoom::onPointer(zr::Event& e) {
    auto* p = dynamic_cast<zr::PointerEvent*>(&e);
    if (!p) return;
    if (e.type() == zr::ev::kPointerDown) down(p->pointerId, p->stagePoint);
    if (e.type() == zr::ev::kPointerMove) move(p->pointerId, p->stagePoint);
    if (e.type() == zr::ev::kPointerUp) up(p->pointerId, p->stagePoint);
}

void FaceZoom::onWheel(zr::Event& e) {
    auto* w = dynamic_cast<zr::WheelEvent*>(&e);
    if (!w) return;
    if (w->delta > 0 && onDoll(w->stagePoint)) zoomTo(kMaxZoom, w->stagePoint);
    if (w->delta < 0) zoomTo(1, w->stagePoint);
}

bool FaceZoom::onDoll(zr::Point stagePoint) const {
    auto doll = doll_.lock();
    if (!doll || !holder_->isOnStage()) return false;
    // What the finger touches must be the doll itself: not a dialog or a control above it
    // (sparkles let touches through, as they do to every control).
    const zr::DisplayObject* hit = stage_.hitTarget(stagePoint);
    return hit && hit->isDescendantOf(holder_.get());
}

void FaceZoom::down(int id, zr::Point p) {
    // A press of the same finger that never saw its release (lost off the window) is
    // forgotten.
    fingers_.erase(id);
    const bool several = !fingers_.empty();
    fingers_[id] = Finger{p, p, now(), onDoll(p), several};
    if (several)
        for (auto& [other, finger] : fingers_)
            finger.moved = true;  // a pinch, not a tap
    beginGesture();
}

void FaceZoom::move(int id, zr::Point p) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    Finger& f = it->second;
    f.now = p;
    if (distance(f.now, f.start) > units(kSlopUnits)) f.moved = true;
    if (!gesture_) return;
    if (gesture_->startSpread > 0 && fingers_.size() >= 2) {
        const zr::Point a = fingers_.begin()->second.now;
        const zr::Point b = std::next(fingers_.begin())->second.now;
        const double spread = distance(a, b);
        const double z = std::clamp(gesture_->zoom * spread / gesture_->startSpread, 1.0, kMaxZoom);
        // The point of the doll that was between the fingers stays between them.
        const zr::Point from = toParent(gesture_->startMid), to = toParent(midpoint(a, b));
        const zr::Point offset = to - (from - gesture_->offset) * (z / gesture_->zoom);
        animation_.reset();
        apply(z, clampOffset(offset, z));
    } else if (gesture_->startSpread == 0 && f.moved && zoom_ > 1) {
        const zr::Point offset = gesture_->offset + (toParent(p) - toParent(gesture_->startMid));
        animation_.reset();
        apply(zoom_, clampOffset(offset, zoom_));
    }
}

void FaceZoom::up(int id, zr::Point p) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    const Finger f = it->second;
    fingers_.erase(it);
    const bool tap = fingers_.empty() && !f.moved && f.onDoll && now() - f.downMs <= kTapMs &&
                     distance(p, f.start) <= units(kSlopUnits);
    if (tap) tapped(p, f.downMs);
    beginGesture();
}

void FaceZoom::beginGesture() {
    gesture_.reset();
    if (fingers_.size() >= 2) {
        const Finger& a = fingers_.begin()->second;
        const Finger& b = std::next(fingers_.begin())->second;
        const double spread = distance(a.now, b.now);
        if ((a.onDoll || b.onDoll) && spread > 0)
            gesture_ = Gesture{zoom_, offset_, midpoint(a.now, b.now), spread};
    } else if (fingers_.size() == 1 && fingers_.begin()->second.onDoll) {
        gesture_ = Gesture{zoom_, offset_, fingers_.begin()->second.now, 0};
    }
}

void FaceZoom::tapped(zr::Point p, std::int64_t downMs) {
    const bool second = lastTap_ && downMs - lastTap_->second <= kDoubleTapMs &&
                        distance(p, lastTap_->first) <= units(kDoubleTapUnits);
    if (!second) {
        lastTap_ = std::make_pair(p, now());
        return;
    }
    lastTap_.reset();
    const double heading = animation_ ? animation_->toZoom : zoom_;
    zoomTo(heading > 1 ? 1 : kMaxZoom, p);
}

void FaceZoom::zoomTo(double target, zr::Point stagePoint, bool animate) {
    target = std::clamp(std::isfinite(target) ? target : 1, 1.0, kMaxZoom);
    const zr::Point focus = toParent(stagePoint);
    const zr::Point offset = clampOffset(focus - (focus - offset_) * (target / zoom_), target);
    if (!animate) {
        animation_.reset();
        apply(target, offset);
        return;
    }
    animation_ = Animation{zoom_, target, offset_, offset, now()};
    if (!frameListener_)
        frameListener_ =
            holder_->addEventListener(zr::ev::kEnterFrame, [this](zr::Event&) { step(); });
}

void FaceZoom::step() {
    if (!animation_) {
        holder_->removeEventListener(frameListener_);
        frameListener_ = 0;
        return;
    }
    const double t = std::clamp(double(now() - animation_->startMs) / kAnimationMs, 0.0, 1.0);
    const double e = zr::easing::regularOut(t);
    const double z = animation_->fromZoom + (animation_->toZoom - animation_->fromZoom) * e;
    const zr::Point o =
        animation_->fromOffset + (animation_->toOffset - animation_->fromOffset) * e;
    apply(z, clampOffset(o, z));
    if (t >= 1) animation_.reset();
}

zr::Point FaceZoom::toParent(zr::Point stagePoint) const {
    const zr::DisplayObject* parent = holder_->parent();
    return parent ? parent->globalToLocal(stagePoint) : stagePoint;
}

zr::Point FaceZoom::clampOffset(zr::Point offset, double zoom) const {
    if (area_.isEmpty()) return {0, 0};
    // Zoomed by z around the parent's origin and moved by the offset, the area must still cover
    // where it was: no gap opens at any edge of the doll.
    const double k = 1 - zoom;  // <= 0
    return {std::clamp(offset.x, area_.right() * k, area_.left() * k),
            std::clamp(offset.y, area_.bottom() * k, area_.top() * k)};
}

void FaceZoom::apply(double zoom, zr::Point offset) {
    zoom_ = zoom;
    offset_ = offset;
    holder_->setPosition(zoom * baseX_ + offset.x, zoom * baseY_ + offset.y);
    holder_->setScaleXY(zoom * baseScaleX_, zoom * baseScaleY_);
}

}  // namespace zv
