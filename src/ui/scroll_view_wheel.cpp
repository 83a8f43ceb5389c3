#include <cmath>
#include <numbers>
#include <string>

#include "runtime/log.h"
#include "runtime/stage.h"
#include "runtime/tween.h"
#include "ui/scroll_view.h"

namespace zv {

std::shared_ptr<ScrollViewWheel> ScrollViewWheel::create() {
    return std::shared_ptr<ScrollViewWheel>(new ScrollViewWheel);
}

ScrollViewWheel::ScrollViewWheel() {
    pressId_ = addEventListener(zr::ev::kPointerDown, [this](zr::Event& e) {
        if (auto* p = dynamic_cast<zr::PointerEvent*>(&e)) onPress(*p);
    });
    frameId_ = addEventListener(zr::ev::kEnterFrame, [this](zr::Event&) { onFrame(); });
    // Taken off the stage mid-turn: the stage's moves and releases are no longer ours.
    addEventListener(zr::ev::kRemovedFromStage, [this](zr::Event& e) {
        if (e.target() == this) {
            stopListeningToStage();
            pressed_ = false;
        }
    });
}

ScrollViewWheel::~ScrollViewWheel() {
    detach();
}

int ScrollViewWheel::pages() const {
    return std::max(1, pages_count);
}

void ScrollViewWheel::setWheelObj(std::shared_ptr<zr::DisplayObject> wheel, double initialAngle) {
    if (!wheel) {
        zr::Log::write("ScrollViewWheel: no wheel clip given");
        return;
    }
    if (!std::isfinite(initialAngle)) initialAngle = 0;
    wheel_ = std::move(wheel);
    addChild(wheel_);
    slotAngle_ = 360.0 / pages();
    initialAngle_ = initialAngle;
    destination_ = restAngle(-pageIndex_);
    wheel_->setRotation(initialAngle_);
}

double ScrollViewWheel::restAngle(int k) const {
    return zr::normalizeDegrees(initialAngle_ - slotAngle_ * k);
}

void ScrollViewWheel::setPageIndex(int n) {
    pageIndex_ = -n;
    destination_ = restAngle(n);
    if (wheel_) wheel_->setRotation(destination_);
}

int ScrollViewWheel::nearestSlot(double rotation, double initialAngle, int pagesCount) {
    const int n = std::max(1, pagesCount);
    const double slot = 360.0 / n;
    if (!std::isfinite(rotation) || !std::isfinite(initialAngle)) return 0;
    // How many slots the wheel has turned towards lower angles from slot 0; rounding half up
    // makes the exact middle go to the lower angle.
    const double turned = std::fmod((initialAngle - rotation) / slot, n);
    const long k = static_cast<long>(std::floor(turned + 0.5));
    return static_cast<int>(((k % n) + n) % n);
}

void ScrollViewWheel::release() {
    detach();
    released_ = true;
}

void ScrollViewWheel::detach() {
    stopListeningToStage();
    if (pressId_) removeEventListener(pressId_);
    if (frameId_) removeEventListener(frameId_);
    pressId_ = frameId_ = 0;
    pressed_ = false;
}

void ScrollViewWheel::stopListeningToStage() {
    if (auto s = stageRef_.lock()) {
        s->removeEventListener(moveId_);
        s->removeEventListener(upId_);
    }
    stageRef_.reset();
    moveId_ = upId_ = 0;
}

double ScrollViewWheel::pointerAngle(zr::Point stagePoint) const {
    // In the wheel's parent space (this control), where its rotation is measured.
    const zr::Point p = globalToLocal(stagePoint);
    const zr::Point d{p.x - wheel_->x(), p.y - wheel_->y()};
    return std::atan2(d.y, d.x) * 180.0 / std::numbers::pi;
}

void ScrollViewWheel::stopWobble() {
    if (wheel_ && stage()) stage()->tweens().stopFor(wheel_.get(), zr::TweenProperty::Rotation);
}

void ScrollViewWheel::onPress(zr::PointerEvent& e) {
    if (!wheel_ || !stage() || released_) return;
    // A wobble still turning the wheel would carry it off the slot the finger chooses.
    stopWobble();
    pressed_ = true;
    atRest_ = false;
    grabOffset_ = pointerAngle(e.stagePoint) - wheel_->rotation();
    if (stageRef_.expired()) {
        zr::Stage* s = stage();
        stageRef_ = s->sharedFromThis();
        moveId_ = s->addEventListener(zr::ev::kPointerMove, [this](zr::Event& ev) {
            if (auto* p = dynamic_cast<zr::PointerEvent*>(&ev)) onMove(*p);
        });
        upId_ = s->addEventListener(zr::ev::kPointerUp, [this](zr::Event& ev) {
            if (auto* p = dynamic_cast<zr::PointerEvent*>(&ev)) onRelease(*p);
        });
    }
}

void ScrollViewWheel::onMove(zr::PointerEvent& e) {
    if (!pressed_ || !wheel_) return;
    wheel_->setRotation(pointerAngle(e.stagePoint) - grabOffset_);
}

void ScrollViewWheel::onRelease(zr::PointerEvent&) {
    if (!pressed_) return;
    pressed_ = false;
    stopListeningToStage();
    if (!wheel_) return;
    const int k = nearestSlot(wheel_->rotation(), initialAngle_, pages());
    pageIndex_ = -k;
    // Without snapping the wheel stays where it was let go.
    destination_ = pages_enabled ? restAngle(k) : wheel_->rotation();
}

void ScrollViewWheel::onFrame() {
    if (pressed_ || atRest_ || !wheel_) return;
    atRest_ = true;
    stopWobble();
    wheel_->setRotation(destination_);
    zr::Log::write("WHEEL INDEX: " + std::to_string(pageIndex_));
    // The callback may release the screen and this control with it.
    auto keep = sharedFromThis();
    if (callback_) callback_(-pageIndex_);
}

}  // namespace zv
