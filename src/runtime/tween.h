#pragma once

#include <memory>
#include <vector>

#include "runtime/clock.h"
#include "runtime/display_object.h"
#include "runtime/easing.h"
#include "runtime/event.h"

namespace zr {

enum class TweenProperty { X, Y, ScaleX, ScaleY, Rotation, Alpha };

class Tween;

// Moves the running tweens on every stage tick, by the clock's time.
class TweenEngine {
  public:
    explicit TweenEngine(const Clock& clock) : clock_(clock) {}
    const Clock& clock() const { return clock_; }
    void update();
    std::size_t runningCount() const { return running_.size(); }
    void stopAll();
    // Stops the running tweens of one property of one object (a wobble the player grabs).
    void stopFor(const DisplayObject* target, TweenProperty property);

  private:
    friend class Tween;
    void add(std::shared_ptr<Tween> t);
    void remove(const Tween* t);
    const Clock& clock_;
    std::vector<std::shared_ptr<Tween>> running_;
    // The snapshot update() works on, kept between frames (emptied after use).
    std::vector<std::shared_ptr<Tween>> snapshot_;
    bool updating_ = false;
};

// A property of a display object moving from a start to an end value over a time in seconds,
// shaped by an easing. It starts as soon as it is made and dispatches "tweenFinish" when it
// arrives. A running tween is kept alive by its engine.
class Tween : public EventDispatcher {
  public:
    static std::shared_ptr<Tween> create(TweenEngine& engine, std::shared_ptr<DisplayObject> target,
                                         TweenProperty property, Easing easing, double begin,
                                         double finish, double durationSeconds);

    // From the start value again.
    void start();
    void stop();
    // Continues from where stop() left it.
    void resume();
    // Runs back to where it started: start and end swap, and it starts again.
    void yoyo();
    // From the current value to a new end value over a new duration.
    void continueTo(double finish, double durationSeconds);
    void rewind();    // to the start value, stopped
    void fforward();  // to the end value, stopped (no finish event)

    bool isPlaying() const { return playing_; }
    double begin() const { return begin_; }
    double finish() const { return finish_; }
    double duration() const { return duration_; }
    double position() const { return position_; }
    TweenProperty property() const { return property_; }
    std::shared_ptr<DisplayObject> target() const { return target_.lock(); }

  private:
    friend class TweenEngine;
    Tween(TweenEngine& engine, std::shared_ptr<DisplayObject> target, TweenProperty property,
          Easing easing, double begin, double finish, double duration);
    void setTime(double seconds);
    void apply(double value);
    void update(double nowSeconds);
    double nowSeconds() const;

    TweenEngine& engine_;
    std::weak_ptr<DisplayObject> target_;
    TweenProperty property_;
    Easing easing_;
    double begin_, finish_, duration_;
    double time_ = 0;
    double startedAt_ = 0;  // clock seconds at which time_ was 0
    double position_ = 0;
    bool playing_ = false;
};

}  // namespace zr
