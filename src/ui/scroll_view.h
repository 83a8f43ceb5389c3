#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/container.h"
#include "runtime/event.h"
#include "runtime/shape.h"
#include "runtime/timer.h"

namespace zv {

// An integer width and height (also used as an x, y offset). Real numbers are cut toward zero;
// numbers that are not finite become 0 and huge ones stop at the int32 range, so no input can
// make the cut undefined.
struct SizeInt {
    std::int32_t width = 0;
    std::int32_t height = 0;

    SizeInt() = default;
    SizeInt(double w, double h) : width(cut(w)), height(cut(h)) {}

    void setWidth(double w) { width = cut(w); }
    void setHeight(double h) { height = cut(h); }
    SizeInt clone() const { return *this; }
    bool isEqual(const SizeInt& o) const { return width == o.width && height == o.height; }
    // "[object SizeInt] (width=W, height=H)"
    std::string toString() const;
    friend bool operator==(const SizeInt&, const SizeInt&) = default;

    static std::int32_t cut(double v);
};

// The page-changed event of a ScrollView in paging mode: does not bubble, cannot be cancelled.
class ScrollViewEvent : public zr::Event {
  public:
    static constexpr std::string_view PAGE_CHANGED = "scrollViewPageChanged";
    ScrollViewEvent(int page, int previousPage)
        : zr::Event(PAGE_CHANGED, false, false), page(page), previousPage(previousPage) {}
    int page;
    int previousPage;
};

// A rectangular window onto larger content that the player drags with a finger: it keeps
// sliding after a fling and slows down, rubber-bands and springs back when pulled past an edge,
// and can page horizontally. Content goes into content(); the window clips it with the
// runtime's rectangular clip, so showing a long strip costs only the part in view.
//
// Offsets are 0 at the start and negative when scrolled: x = -pixels scrolled right. All motion
// happens once per frame while the control is on the stage; input is press on the control,
// move and release anywhere on the stage.
class ScrollView : public zr::Container {
  public:
    static constexpr int ScrollViewAnimationDurationMilliSec = 250;
    static constexpr int ScrollViewShowScrollBarDurMilliSec = 500;
    static constexpr int ScrollViewIgnoreMoveAsTouchDist = 20;
    static constexpr double DefaultInertiaScrollDeceleration = 0.96;

    // Motion tuning, per frame.
    static constexpr double kMaxFlingVelocity = 200;     // pixels a frame
    static constexpr double kFlingStartVelocity = 2;     // a release this fast flings
    static constexpr double kFlingStopVelocity = 1;      // a fling this slow has ended
    static constexpr double kPressKeepsFling = 0.1;      // a press slows a fling to a tenth
    static constexpr double kRubberBand = 0.3;           // share of a drag past an edge
    static constexpr double kOutsideFlingDamping = 0.2;  // fling past an edge, every frame
    static constexpr double kPageVelocity = 1;           // a paging release this fast turns
    // Scroll bar.
    static constexpr int kScrollBarSleepMs = 1000;  // still time before it fades
    static constexpr double kScrollBarAlpha = 0.5;
    static constexpr std::uint32_t kScrollBarColor = 0xBBBBBB;
    static constexpr double kScrollBarThickness = 5;
    static constexpr double kScrollBarRadius = 5;
    static constexpr double kScrollBarMinLength = 10;
    // The frame rate assumed while the stage reports none (in the background).
    static constexpr double kFallbackFrameRate = 20;

    static std::shared_ptr<ScrollView> create();
    ~ScrollView() override;

    // Plain settings, read every time they matter.
    double inertiaScrollDeceleration = DefaultInertiaScrollDeceleration;
    bool bounceHorizontal = true;
    bool bounceVertical = true;
    bool showVerticalScrollBar = true;
    bool pagingEnabled = false;

    // Where the scrolled children go; it is moved by the offset inside the clipped window.
    zr::Container& content() const { return *content_; }

    const SizeInt& contentOffset() const { return contentOffset_; }
    // Takes the offset as it is (no clamping), moves the content and wakes the scroll bar.
    void setContentOffset(const SizeInt& offset);
    // Stops flings and spring-backs (and, not animated, any animated move), clamps the target
    // into the valid range and moves there over the animation steps, or at once.
    void setContentOffsetWithAdjustment(const SizeInt& offset, bool animated = true);

    // The content size; while never set it reads as the viewport size.
    SizeInt contentSize() const { return hasContentSize_ ? contentSize_ : viewportSize_; }
    // Sets the size; the offset is not corrected.
    void setContentSize(const SizeInt& size);
    // Sets the size, then setContentOffsetWithAdjustment with the current offset.
    void setContentSizeWithAdjustment(const SizeInt& size, bool animated = true);

    const SizeInt& viewportSize() const { return viewportSize_; }
    void setViewportSize(const SizeInt& size);

    bool scrollEnabled() const { return scrollEnabled_; }
    // false: stops flings and spring-backs and puts the offset into the valid range at once.
    void setScrollEnabled(bool on);

    int currentPage() const { return currentPage_; }
    // Clamped to 0 .. pages - 1; stops every motion and jumps there.
    void setCurrentPage(int page);
    void setCurrentPageWithAnimation(int page);
    // Content width over viewport width, rounded up; at least 1.
    int pages() const;

    // Detaches the control's listeners and stops its timer; it is not used afterwards.
    void release();

    // What the control is doing, for its users and tests.
    bool isPressed() const { return pressed_; }
    bool isFlinging() const { return axis_[0].flinging || axis_[1].flinging; }
    bool isBouncing() const { return axis_[0].bouncing || axis_[1].bouncing; }
    bool isAnimating() const { return move_.active; }
    bool isMoving() const { return isFlinging() || isBouncing() || isAnimating(); }
    // Frame counts fixed when the control went on the stage (at least 1 each).
    int animationSteps() const { return animationSteps_; }
    int fadeSteps() const { return fadeSteps_; }
    // Lower bound of the valid offsets on an axis (0: x, 1: y); the upper bound is 0.
    int minOffset(int axis) const;
    // The scroll bar, for tests: nullptr while asleep.
    const zr::Shape* scrollBar() const;

  private:
    ScrollView();
    void onAddedToStage();
    void onRemovedFromStage();
    void detach();
    void onPress(zr::PointerEvent& e);
    void onMove(zr::PointerEvent& e);
    void onRelease(zr::PointerEvent& e);
    void onFrame();
    void stepAnimatedMove();
    bool stepFlings();
    bool stepSpringBacks();
    void stepScrollBar();
    void wakeScrollBar();
    void stopFlingsAndBounces();
    void startSpringBack(int axis);
    void childrenTakeTouches(bool on);
    void updateWindow();
    double frameRate() const;
    int clampAxis(int axis, double v) const;
    bool outside(int axis, int v) const;
    int offsetOn(int axis) const;
    void setOffsetOn(SizeInt& s, int axis, double v) const;

    struct Axis {
        double velocity = 0;  // pixels a frame
        bool flinging = false;
        bool bouncing = false;
        double bounceVelocity = 0;
        int bounceStep = 0;
        bool bounceAllowed(const ScrollView& v, int axis) const;
    };
    struct AnimatedMove {
        bool active = false;
        SizeInt target;
        double vx = 0, vy = 0;
        int step = 0;
    };

    std::shared_ptr<zr::Container> content_;
    std::shared_ptr<zr::Shape> hitArea_;
    std::shared_ptr<zr::Shape> scrollBar_;
    SizeInt contentOffset_;
    SizeInt contentSize_;
    bool hasContentSize_ = false;
    SizeInt viewportSize_;
    bool scrollEnabled_ = true;
    int currentPage_ = 0;

    bool pressed_ = false;
    zr::Point pressPoint_;
    zr::Point lastPoint_;
    std::int64_t lastTimeMs_ = 0;
    Axis axis_[2];
    AnimatedMove move_;

    bool barAwake_ = false;
    bool barFading_ = false;
    int fadeStep_ = 0;
    std::shared_ptr<zr::Timer> barTimer_;

    int animationSteps_ = 5;
    int fadeSteps_ = 10;
    zr::Rect drawnBar_;
    bool released_ = false;  // off the stage once, or release(): listens no more
    zr::Stage* listeningStage_ = nullptr;
    std::weak_ptr<zr::DisplayObject> stageRef_;  // the stage may go first at shut-down
    zr::ListenerId pressId_ = 0, moveId_ = 0, upId_ = 0, frameId_ = 0;
};

// Turns one art clip, a wheel of `pages_count` slots, around its own origin under the finger;
// released, it sets the wheel on the nearest slot on the next frame and reports that slot.
class ScrollViewWheel : public zr::Container {
  public:
    static constexpr int kDefaultPagesCount = 10;

    static std::shared_ptr<ScrollViewWheel> create();
    ~ScrollViewWheel() override;

    int pages_count = kDefaultPagesCount;
    bool pages_enabled = true;

    // Takes the clip as its child (it keeps its place), fixes the slot angle
    // (360 / pages_count) and the initial angle (slot 0's rotation) and turns the clip there.
    void setWheelObj(std::shared_ptr<zr::DisplayObject> wheel, double initialAngle = 0);
    // Puts slot n at rest at once, without calling back.
    void setPageIndex(int n);
    void setCallback(std::function<void(int)> callback) { callback_ = std::move(callback); }
    // Detaches the control's listeners.
    void release();

    const std::shared_ptr<zr::DisplayObject>& wheelObj() const { return wheel_; }
    // The slot at rest as held: 0 or negative (slot k is -k).
    int pageIndex() const { return pageIndex_; }
    int slot() const { return -pageIndex_; }
    double slotAngle() const { return slotAngle_; }
    double initialAngle() const { return initialAngle_; }
    double destinationAngle() const { return destination_; }
    bool atRest() const { return atRest_; }
    bool isPressed() const { return pressed_; }

    // Rotation of slot k at rest: initial - slotAngle * k, kept within -180..180.
    double restAngle(int k) const;
    // The slot whose rest angle is nearest to a rotation, around the full circle; exactly
    // half-way, the slot reached by turning towards lower angles wins.
    static int nearestSlot(double rotation, double initialAngle, int pagesCount);

  private:
    ScrollViewWheel();
    void detach();
    void stopListeningToStage();
    void onPress(zr::PointerEvent& e);
    void onMove(zr::PointerEvent& e);
    void onRelease(zr::PointerEvent& e);
    void onFrame();
    double pointerAngle(zr::Point stagePoint) const;
    void stopWobble();
    int pages() const;

    std::shared_ptr<zr::DisplayObject> wheel_;
    std::function<void(int)> callback_;
    double slotAngle_ = 36;
    double initialAngle_ = 0;
    int pageIndex_ = 0;
    double destination_ = 0;
    bool atRest_ = true;
    bool pressed_ = false;
    double grabOffset_ = 0;
    bool released_ = false;
    std::weak_ptr<zr::DisplayObject> stageRef_;  // listened to while pressed
    zr::ListenerId pressId_ = 0, moveId_ = 0, upId_ = 0, frameId_ = 0;
};

}  // namespace zv
