/*
 * Shows a clipped window onto a content container and moves the content by drag, fling,
 * spring-back, paging or animated steps. Offsets rest between minOffset and 0, and changes go
 * through setContentOffset, which repositions the content and wakes the scroll bar. Pointer events
 * set velocities and flags per axis; onFrame then advances the animated move, the flings, the
 * spring-backs and the bar, in that order. A long enough drag takes touches away from the children
 * until the motion ends. Frame and stage listeners are attached when the view joins a stage, and
 * leaving it ends the control for good.
 */
#include "ui/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/stage.h"

namespace zv {

std::int32_t SizeInt::cut(double v) {
    if (!std::isfinite(v)) return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    // Clamped before the cast, because converting a double outside the int range is undefined. 2.9
    // gives 2, -2.9 gives -2 and 1e12 gives 2147483647.
    return static_cast<std::int32_t>(std::trunc(std::clamp(v, lo, hi)));
}

std::string SizeInt::toString() const {
    return "[object SizeInt] (width=" + std::to_string(width) +
           ", height=" + std::to_string(height) + ")";
}

namespace {

int component(const SizeInt& s, int axis) {
    return axis == 0 ? s.width : s.height;
}

// Frames that a duration lasts at a frame rate, cut toward zero; never fewer than one, so a
// slow or stopped frame rate still moves things (and nothing divides by zero).
int framesFor(double fps, int ms) {
    // 250 ms at 60 frames a second make 15 frames. The cap of 1e6 below keeps the cast within int.
    const double n = std::isfinite(fps) && fps > 0 ? std::trunc(fps * ms / 1000.0) : 0;
    return std::max(1, static_cast<int>(std::min(n, 1e6)));
}

}  // namespace

std::shared_ptr<ScrollView> ScrollView::create() {
    auto v = std::shared_ptr<ScrollView>(new ScrollView);
    // Adding needs the view to be shared already.
    v->addChild(v->hitArea_);
    // Added after the hit area, so the items lie above it and are reached first.
    v->addChild(v->content_);
    return v;
}

ScrollView::ScrollView() : content_(zr::Container::create()), hitArea_(zr::Shape::create()) {
    // A press anywhere in the window drags, also between and beyond the items. Never drawn
    // (alpha 0 leaves it out of the frame), it only catches touches.
    hitArea_->setAlpha(0);
    addEventListener(zr::ev::kAddedToStage, [this](zr::Event& e) {
        // Only the view's own event counts; one whose target is a child must not start the
        // control.
        if (e.target() == this) onAddedToStage();
    });
    addEventListener(zr::ev::kRemovedFromStage, [this](zr::Event& e) {
        if (e.target() == this) onRemovedFromStage();
    });
    pressId_ = addEventListener(zr::ev::kPointerDown, [this](zr::Event& e) {
        if (auto* p = dynamic_cast<zr::PointerEvent*>(&e)) onPress(*p);
    });
    updateWindow();
}

ScrollView::~ScrollView() {
    detach();
}

void ScrollView::onAddedToStage() {
    if (released_ || listeningStage_) return;
    zr::Stage* s = stage();
    if (!s) return;
    // Both counts are fixed here for the whole stay on the stage. They are at least 1, so the
    // steps can divide by them.
    animationSteps_ = framesFor(s->frameRate(), ScrollViewAnimationDurationMilliSec);
    fadeSteps_ = framesFor(s->frameRate(), ScrollViewShowScrollBarDurMilliSec);
    listeningStage_ = s;
    stageRef_ = s->sharedFromThis();
    moveId_ = s->addEventListener(zr::ev::kPointerMove, [this](zr::Event& e) {
        if (auto* p = dynamic_cast<zr::PointerEvent*>(&e)) onMove(*p);
    });
    upId_ = s->addEventListener(zr::ev::kPointerUp, [this](zr::Event& e) {
        if (auto* p = dynamic_cast<zr::PointerEvent*>(&e)) onRelease(*p);
    });
    frameId_ = addEventListener(zr::ev::kEnterFrame, [this](zr::Event&) { onFrame(); });
    // A one-shot wait, restarted by wakeScrollBar; when it runs out, the fade begins.
    barTimer_ = zr::Timer::create(s->scheduler(), kScrollBarSleepMs, 1);
    barTimer_->addEventListener(zr::ev::kTimer, [this](zr::Event&) {
        barFading_ = true;
        fadeStep_ = 0;
    });
}

void ScrollView::onRemovedFromStage() {
    // Off the stage once, the control is done: it does not come back to life elsewhere.
    detach();
    released_ = true;
}

void ScrollView::release() {
    detach();
    released_ = true;
}

// Called by the destructor, release and onRemovedFromStage, so it has to bear repeated calls: ids
// and pointers are cleared after use. The stage and the bar timer hold lambdas with a raw `this`,
// which would dangle if they stayed attached.
void ScrollView::detach() {
    if (auto s = stageRef_.lock()) {
        s->removeEventListener(moveId_);
        s->removeEventListener(upId_);
    }
    stageRef_.reset();
    listeningStage_ = nullptr;
    if (frameId_) removeEventListener(frameId_);
    if (pressId_) removeEventListener(pressId_);
    frameId_ = pressId_ = moveId_ = upId_ = 0;
    if (barTimer_) {
        barTimer_->stop();
        barTimer_->removeAllEventListeners();
        barTimer_.reset();
    }
    pressed_ = false;
}

double ScrollView::frameRate() const {
    // onMove divides by the result, so a missing stage, a zero or a non-finite rate gives the
    // fallback.
    const double fps = stage() ? stage()->frameRate() : 0;
    return std::isfinite(fps) && fps > 0 ? fps : kFallbackFrameRate;
}

// ---- offsets

int ScrollView::minOffset(int axis) const {
    const int view = component(viewportSize_, axis);
    const int content = component(contentSize(), axis);
    // Content of 1000 in a window of 320 gives -680; content smaller than the window gives 0 and
    // cannot scroll. The result is never above 0, as std::clamp in clampAxis requires.
    return -(std::max(content, view) - view);
}

int ScrollView::clampAxis(int axis, double v) const {
    return std::clamp(SizeInt::cut(v), minOffset(axis), 0);
}

bool ScrollView::outside(int axis, int v) const {
    return v > 0 || v < minOffset(axis);
}

int ScrollView::offsetOn(int axis) const {
    return component(contentOffset_, axis);
}

void ScrollView::setOffsetOn(SizeInt& s, int axis, double v) const {
    if (axis == 0)
        s.setWidth(v);
    else
        s.setHeight(v);
}

bool ScrollView::Axis::bounceAllowed(const ScrollView& v, int axis) const {
    return axis == 0 ? v.bounceHorizontal : v.bounceVertical;
}

void ScrollView::updateWindow() {
    content_->setPosition(contentOffset_.width, contentOffset_.height);
    const zr::Rect window{0, 0, static_cast<double>(std::max(0, viewportSize_.width)),
                          static_cast<double>(std::max(0, viewportSize_.height))};
    // This runs at each offset change, so the clip and the hit area are redone only when the
    // window's size differs. A negative size counts as 0, and an empty window catches no touches.
    if (!(window == clipRect())) {
        setClipRect(window);
        hitArea_->editGraphics().clear();
        if (!window.isEmpty()) hitArea_->editGraphics().fillRect(window, zr::Color{0, 0, 0, 255});
    }
}

// Takes the offset as given, without clamping, so that drags and flings can pass the edges.
void ScrollView::setContentOffset(const SizeInt& offset) {
    contentOffset_ = offset;
    updateWindow();
    wakeScrollBar();
}

void ScrollView::stopFlingsAndBounces() {
    for (Axis& a : axis_) {
        a.flinging = false;
        a.bouncing = false;
    }
}

void ScrollView::setContentOffsetWithAdjustment(const SizeInt& offset, bool animated) {
    stopFlingsAndBounces();
    const SizeInt target(clampAxis(0, offset.width), clampAxis(1, offset.height));
    if (animated) {
        // The velocities stay 0 here; stepAnimatedMove works them out in its first frame from the
        // offset at that time.
        move_ = AnimatedMove{true, target, 0, 0, 0};
    } else {
        // Set at once: a move still under way would carry on towards its old target.
        move_.active = false;
        setContentOffset(target);
    }
}

// Leaves the offset alone even if it is now out of range; setContentSizeWithAdjustment pulls it
// back as well.
void ScrollView::setContentSize(const SizeInt& size) {
    contentSize_ = size;
    hasContentSize_ = true;
}

void ScrollView::setContentSizeWithAdjustment(const SizeInt& size, bool animated) {
    setContentSize(size);
    setContentOffsetWithAdjustment(contentOffset_, animated);
}

void ScrollView::setViewportSize(const SizeInt& size) {
    viewportSize_ = size;
    updateWindow();
}

void ScrollView::setScrollEnabled(bool on) {
    scrollEnabled_ = on;
    if (on) return;
    stopFlingsAndBounces();
    // The spring-back has just been cancelled, so an offset past an edge is brought into range at
    // once.
    setContentOffset(
        SizeInt(clampAxis(0, contentOffset_.width), clampAxis(1, contentOffset_.height)));
}

int ScrollView::pages() const {
    const int view = viewportSize_.width;
    if (view <= 0) return 1;
    const long long content = std::max(0, contentSize().width);
    // Rounds up: content of 1000 in a window of 320 gives 1319 / 320 = 4 pages. The sum is done in
    // long long, so it cannot overflow int.
    return std::max(1, static_cast<int>((content + view - 1) / view));
}

void ScrollView::setCurrentPage(int page) {
    currentPage_ = std::clamp(page, 0, pages() - 1);
    stopFlingsAndBounces();
    move_.active = false;
    // Page 2 of a window 320 wide lies at -640. The vertical offset goes back to 0.
    setContentOffset(SizeInt(-static_cast<double>(currentPage_) * viewportSize_.width, 0));
}

void ScrollView::setCurrentPageWithAnimation(int page) {
    currentPage_ = std::clamp(page, 0, pages() - 1);
    // The target is clamped on the way, so a partly filled last page stops at the content's end:
    // with content of 1000 and a window of 320, page 3 comes to rest at -680.
    setContentOffsetWithAdjustment(
        SizeInt(-static_cast<double>(currentPage_) * viewportSize_.width, 0), true);
}

void ScrollView::childrenTakeTouches(bool on) {
    setMouseChildren(on);
}

// ---- input

void ScrollView::onPress(zr::PointerEvent& e) {
    pressed_ = true;
    if (!scrollEnabled_) return;
    for (Axis& a : axis_) {
        a.bouncing = false;
        // A fling goes on slowly under the finger until the finger moves.
        a.velocity = a.flinging ? a.velocity * kPressKeepsFling : 0;
    }
    pressPoint_ = lastPoint_ = e.stagePoint;
    lastTimeMs_ = stage() ? stage()->clock().nowMs() : 0;
}

void ScrollView::onMove(zr::PointerEvent& e) {
    if (!pressed_ || !scrollEnabled_) return;
    const std::int64_t now = stage() ? stage()->clock().nowMs() : lastTimeMs_;
    const double dt = static_cast<double>(now - lastTimeMs_);
    const zr::Point d = e.stagePoint - lastPoint_;
    // Measured from the press and not from the last move, so many small moves add up to a drag.
    if (mouseChildren() && (e.stagePoint - pressPoint_).length() > ScrollViewIgnoreMoveAsTouchDist)
        childrenTakeTouches(false);
    // The finger leads now: a fling or an animated move would fight it.
    move_.active = false;
    const double fps = frameRate();
    SizeInt next = contentOffset_;
    for (int k = 0; k < 2; ++k) {
        Axis& a = axis_[k];
        a.flinging = false;
        double change = k == 0 ? d.x : d.y;
        // Velocity is in pixels per frame, the unit stepFlings adds to the offset: 12 pixels in 20
        // ms at 60 frames a second make 10.
        if (dt > 0)
            a.velocity = change / dt * 1000.0 / fps;
        else  // two moves in the same millisecond: as fast as a fling may go
            a.velocity = change == 0 ? 0 : std::copysign(kMaxFlingVelocity, change);
        const bool bounce = a.bounceAllowed(*this, k);
        const int off = offsetOn(k);
        // Tests the offset before this move, so the move that crosses the edge counts in full and
        // only later ones are scaled.
        if (bounce && outside(k, off)) change *= kRubberBand;
        const double moved = off + change;
        setOffsetOn(next, k, bounce ? moved : clampAxis(k, moved));
    }
    setContentOffset(next);
    lastPoint_ = e.stagePoint;
    lastTimeMs_ = now;
}

void ScrollView::onRelease(zr::PointerEvent&) {
    if (!pressed_) return;
    pressed_ = false;
    if (!scrollEnabled_) return;
    if (pagingEnabled) {
        const int old = currentPage_;
        int page = currentPage_;
        // Moving right goes back a page and moving left goes on one; a slower release animates
        // back to the current page. The number is clamped afterwards, so a flick beyond the first
        // or last page sends no event.
        if (axis_[0].velocity > kPageVelocity) page -= 1;
        if (axis_[0].velocity < -kPageVelocity) page += 1;
        setCurrentPageWithAnimation(page);
        if (currentPage_ != old) {
            ScrollViewEvent changed(currentPage_, old);
            dispatchEvent(changed);
        }
        childrenTakeTouches(true);
        return;
    }
    // Whether the item under the finger may take the tap was decided by the drag's length
    // (onMove); a quick flick of a few pixels still flings but lets the tap through.
    for (Axis& a : axis_)
        if (!a.flinging && std::abs(a.velocity) >= kFlingStartVelocity) a.flinging = true;
    // An axis at rest inside the range is sent here too: stepSpringBacks finds no distance, clears
    // the flag, and onFrame can then give the children their touches back.
    for (int k = 0; k < 2; ++k)
        if (!axis_[k].flinging) startSpringBack(k);
}

void ScrollView::startSpringBack(int axis) {
    axis_[axis].bouncing = true;
    axis_[axis].bounceStep = 0;
}

// ---- frames

void ScrollView::onFrame() {
    stepAnimatedMove();
    // Each step reports whether its motion was under way before it ran, so touches return in the
    // frame where the last motion ends.
    if (stepFlings() && !isFlinging() && !isBouncing()) childrenTakeTouches(true);
    if (stepSpringBacks() && !isFlinging() && !isBouncing()) childrenTakeTouches(true);
    stepScrollBar();
}

void ScrollView::stepAnimatedMove() {
    if (!move_.active) return;
    if (move_.step == 0) {
        move_.vx = static_cast<double>(move_.target.width - contentOffset_.width) / animationSteps_;
        move_.vy =
            static_cast<double>(move_.target.height - contentOffset_.height) / animationSteps_;
    }
    // Offsets are whole numbers, so fractions of the velocity are lost on the way and the last
    // frame sets the target exactly. With 15 steps, 14 frames move and the 15th lands; with 1 step
    // it lands at once.
    if (move_.step >= animationSteps_ - 1) {
        move_.active = false;
        setContentOffset(move_.target);
        return;
    }
    setContentOffset(SizeInt(contentOffset_.width + move_.vx, contentOffset_.height + move_.vy));
    ++move_.step;
}

bool ScrollView::stepFlings() {
    const bool had = isFlinging();
    for (int k = 0; k < 2; ++k) {
        Axis& a = axis_[k];
        if (!a.flinging) continue;
        const bool bounce = a.bounceAllowed(*this, k);
        a.velocity = std::clamp(a.velocity, -kMaxFlingVelocity, kMaxFlingVelocity);
        if (!std::isfinite(a.velocity)) a.velocity = 0;
        if (outside(k, offsetOn(k))) a.velocity *= kOutsideFlingDamping;
        if (std::abs(a.velocity) > kFlingStopVelocity) {
            const double moved = offsetOn(k) + a.velocity;
            int next = SizeInt::cut(moved);
            // At -675 with a lower limit of -680, a velocity of -10 leads to -685. The clamp makes
            // that -680, and the difference shows that the edge was hit.
            if (!bounce) {
                const int clamped = clampAxis(k, moved);
                if (clamped != next) a.velocity = 0;  // hit the edge: stop at once
                next = clamped;
            }
            SizeInt o = contentOffset_;
            setOffsetOn(o, k, next);
            setContentOffset(o);
            a.velocity *= inertiaScrollDeceleration;
        }
        if (std::abs(a.velocity) <= kFlingStopVelocity) a.velocity = 0;
        if (a.velocity == 0) {
            // Cleared before the spring-back starts, because stepSpringBacks skips an axis that is
            // still flinging.
            a.flinging = false;
            if (bounce && outside(k, offsetOn(k))) startSpringBack(k);
        }
    }
    return had;
}

bool ScrollView::stepSpringBacks() {
    const bool had = isBouncing();
    for (int k = 0; k < 2; ++k) {
        Axis& a = axis_[k];
        if (!a.bouncing || a.flinging) continue;
        const int off = offsetOn(k), low = minOffset(k);
        if (a.bounceStep == 0) {
            // An offset of 30 gives -30; an offset of -700 with a lower limit of -680 gives 20.
            // Over 15 steps the first moves -2 a frame.
            const int distance = off > 0 ? -off : off < low ? low - off : 0;
            if (distance == 0) {
                a.bouncing = false;
                continue;
            }
            a.bounceVelocity = static_cast<double>(distance) / animationSteps_;
        }
        SizeInt o = contentOffset_;
        // The sign of the velocity tells the edge: negative leads back to 0, positive to the lower
        // limit. That limit is read anew each frame, so a content size changed meanwhile is
        // respected.
        if (a.bounceStep >= animationSteps_ - 1) {
            // Land exactly on the edge it moves to.
            setOffsetOn(o, k, a.bounceVelocity < 0 ? 0 : low);
            a.bouncing = false;
        } else {
            setOffsetOn(o, k, off + a.bounceVelocity);
            ++a.bounceStep;
        }
        setContentOffset(o);
    }
    return had;
}

// ---- scroll bar

void ScrollView::wakeScrollBar() {
    barAwake_ = true;
    barFading_ = false;
    if (barTimer_) {
        // Each offset change restarts the wait, so the bar fades only after the content has been
        // still for kScrollBarSleepMs.
        barTimer_->reset();
        barTimer_->start();
    }
}

const zr::Shape* ScrollView::scrollBar() const {
    return scrollBar_ && scrollBar_->visible() ? scrollBar_.get() : nullptr;
}

void ScrollView::stepScrollBar() {
    if (!showVerticalScrollBar || !barAwake_) {
        if (scrollBar_ && !showVerticalScrollBar) scrollBar_->setVisible(false);
        return;
    }
    double alpha = kScrollBarAlpha;
    if (barFading_) {
        // With 10 fade steps, step 5 shows half of kScrollBarAlpha, and at step 10 the bar is
        // hidden and goes to sleep.
        alpha = kScrollBarAlpha - static_cast<double>(fadeStep_) / fadeSteps_ * kScrollBarAlpha;
        ++fadeStep_;
        if (fadeStep_ > fadeSteps_) {
            barAwake_ = false;
            barFading_ = false;
            if (scrollBar_) scrollBar_->setVisible(false);
            return;
        }
    }
    const double view = std::max(0, viewportSize_.height);
    if (view <= 0) return;
    const double content = std::max<double>(contentSize().height, view);
    // A window of 400 on content of 1000 gets a bar of 400 / 1000 * 400 = 160, unless
    // kScrollBarMinLength is larger. At offset -300, half of the 600 that can scroll, y is (400 -
    // 160) / 2 = 120.
    const double length = std::max(view / content * view, kScrollBarMinLength);
    // Placed in the window's space: where the content's scrolled share puts it.
    double y = 0;
    if (content > view)
        y = std::trunc((view - length) * (-contentOffset_.height / (content - view)));
    if (!scrollBar_) {
        scrollBar_ = zr::Shape::create();
        scrollBar_->setMouseEnabled(false);
        addChild(scrollBar_);
    }
    const zr::Rect bar{viewportSize_.width - kScrollBarThickness, y, kScrollBarThickness, length};
    // The shape is drawn again only if it moved, changed size or was hidden; a fade changes just
    // the alpha.
    if (!(bar == drawnBar_) || !scrollBar_->visible()) {
        scrollBar_->editGraphics().clear();
        scrollBar_->editGraphics().fillRoundRect(bar, kScrollBarRadius,
                                                 zr::Color::fromRgb(kScrollBarColor));
        drawnBar_ = bar;
    }
    scrollBar_->setAlpha(alpha);
    scrollBar_->setVisible(true);
}

}  // namespace zv
