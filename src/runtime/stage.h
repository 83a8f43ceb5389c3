#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/clock.h"
#include "runtime/container.h"
#include "runtime/library.h"
#include "runtime/timer.h"
#include "runtime/tween.h"

namespace zr {

enum class RenderQuality { High, Medium };

namespace detail {
// One entry per object the tick must visit; holding it keeps the object alive while handlers
// rearrange the tree.
struct Tickable {
    std::shared_ptr<DisplayObject> object;
    bool clip;
    bool listens;
};
}  // namespace detail
enum class Orientation { Default, UpsideDown, RotatedLeft, RotatedRight };

// The root of the display tree: its size in device pixels, its frame rate and render quality,
// the per-frame tick, and the routing of touches and keys into the tree. It owns the timer
// scheduler and the tween engine of the runtime, so everything that moves shares one clock.
class Stage : public Container {
  public:
    static std::shared_ptr<Stage> create(int width, int height, const Clock& clock);

    DisplayKind kind() const override { return DisplayKind::Stage; }

    int stageWidth() const { return width_; }
    int stageHeight() const { return height_; }
    void setSize(int width, int height);
    // Frames per second; 0 stops the ticks (the application in the background).
    double frameRate() const { return frameRate_; }
    void setFrameRate(double fps);
    RenderQuality quality() const { return quality_; }
    void setQuality(RenderQuality q);
    Orientation orientation() const { return orientation_; }
    void setOrientation(Orientation o) { orientation_ = o; }
    bool autoOrients() const { return autoOrients_; }
    void setAutoOrients(bool on) { autoOrients_ = on; }

    const Clock& clock() const { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    TweenEngine& tweens() { return tweens_; }
    Library& library() { return library_; }
    std::uint64_t frameCount() const { return frameCount_; }

    // One frame: playing clips advance (and run their frame actions), then "enterFrame" goes to
    // the stage and to every object on it that listens, then tweens move.
    void tick();

    // Touch input in stage pixels. A click follows a release on the object that was pressed.
    void pointerDown(Point p, int pointerId = 0);
    void pointerMove(Point p, int pointerId = 0);
    void pointerUp(Point p, int pointerId = 0);
    // Returns true when a listener prevented the key's default action.
    bool keyDown(int keyCode);
    void activate();
    void deactivate();

    // The object that a touch at p would reach: the topmost visible content under the point,
    // resolved to the nearest ancestor that accepts pointer input; the stage when none does.
    // Containers with neither mouseEnabled nor mouseChildren let touches through to what lies
    // below them.
    DisplayObject* hitTarget(Point p);
    // The topmost visible object whose content covers p, whether or not it accepts input.
    DisplayObject* hitContent(Point p);

    // Touch targets are the objects that take taps: interactive, mouse-enabled, listening for a
    // press, a release or a click. With a minimum touch size, a target smaller than that takes
    // touches in a square of that many stage pixels centred on it (its hit area grows, its
    // drawing does not): a touch there that lands on nothing, or on something that takes no taps,
    // reaches the target; of several such targets the one whose centre is nearest. A touch on
    // another target's drawing stays with that target, and whatever lies above the grown area
    // still covers it. 0 (the default) leaves hit areas as drawn.
    double minTouchSize() const { return minTouchSize_; }
    void setMinTouchSize(double stagePixels);
    static bool isTouchTarget(const DisplayObject& o);
    // Where a touch target takes touches, in stage pixels: the bounds of what shows of it (cut by
    // the masks and clip rectangles inside it), grown to the minimum about their centre.
    Rect touchArea(const DisplayObject& o) const;

    // Called by containers when an object leaves the stage.
    void forgetObject(DisplayObject* o);

  private:
    Stage(int w, int h, const Clock& clock);
    DisplayObject* topContent(Point p, bool forInput,
                              std::vector<DisplayObject*>* nearby = nullptr);

    int width_, height_;
    double frameRate_ = 20;
    RenderQuality quality_ = RenderQuality::High;
    Orientation orientation_ = Orientation::Default;
    bool autoOrients_ = false;
    const Clock& clock_;
    Scheduler scheduler_;
    TweenEngine tweens_;
    Library library_;
    std::uint64_t frameCount_ = 0;
    std::size_t tickablesSeen_ = 64;
    std::vector<detail::Tickable> tickables_;
    bool ticking_ = false;
    double minTouchSize_ = 0;
    std::vector<DisplayObject*> nearby_;

    std::weak_ptr<DisplayObject> pressed_;
    std::weak_ptr<DisplayObject> hovered_;
};

}  // namespace zr
