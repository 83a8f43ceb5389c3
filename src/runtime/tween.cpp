/*
 * Moves display object properties over time. On each update() the engine reads the clock once and
 * passes it to the playing tweens, which turn the time since startedAt_ into an eased value and
 * write it to their target. start() and resume() put a tween on the engine's list and stop() takes
 * it off, so the list and playing_ change together.
 */
#include "runtime/tween.h"

#include <algorithm>
#include <cmath>

namespace zr {

void TweenEngine::add(std::shared_ptr<Tween> t) {
    // start() on a tween that is already running comes here again; a second entry would update it
    // twice per pass.
    for (const auto& r : running_)
        if (r == t) return;
    running_.push_back(std::move(t));
}

void TweenEngine::remove(const Tween* t) {
    std::erase_if(running_, [t](const auto& r) { return r.get() == t; });
}

void TweenEngine::update() {
    if (running_.empty()) return;
    const double now = clock_.nowMs() / 1000.0;
    // Finish handlers start and stop tweens; work on a snapshot (a nested update its own).
    std::vector<std::shared_ptr<Tween>> own;
    std::vector<std::shared_ptr<Tween>>& snapshot = updating_ ? own : snapshot_;
    const bool outer = !updating_;
    updating_ = true;
    snapshot.assign(running_.begin(), running_.end());
    // A handler earlier in this pass may have stopped a tween that is still in the snapshot. One
    // started by a handler waits for the next update.
    for (const auto& t : snapshot)
        if (t->playing_) t->update(now);
    snapshot.clear();
    if (outer) updating_ = false;
}

void TweenEngine::stopAll() {
    // A copy, because stop() erases from running_ during the loop.
    const auto snapshot = running_;
    for (const auto& t : snapshot)
        t->stop();
}

void TweenEngine::stopFor(const DisplayObject* target, TweenProperty property) {
    const auto snapshot = running_;
    for (const auto& t : snapshot)
        if (t->property_ == property && t->target_.lock().get() == target) t->stop();
}

std::shared_ptr<Tween> Tween::create(TweenEngine& engine, std::shared_ptr<DisplayObject> target,
                                     TweenProperty property, Easing easing, double begin,
                                     double finish, double durationSeconds) {
    auto t = std::shared_ptr<Tween>(
        new Tween(engine, std::move(target), property, easing, begin, finish, durationSeconds));
    // Started here and not in the constructor, since shared_from_this() needs an owning shared_ptr
    // to exist.
    t->start();
    return t;
}

Tween::Tween(TweenEngine& engine, std::shared_ptr<DisplayObject> target, TweenProperty property,
             Easing easing, double begin, double finish, double duration)
    : engine_(engine),
      target_(target),
      property_(property),
      easing_(easing ? easing : easing::none),
      begin_(begin),
      finish_(finish),
      duration_(std::isfinite(duration) ? std::max(0.0, duration) : 0) {}

double Tween::nowSeconds() const {
    return engine_.clock().nowMs() / 1000.0;
}

void Tween::apply(double value) {
    // Recorded even when the target is gone, as continueTo() takes its start value from here.
    position_ = value;
    auto t = target_.lock();
    if (!t) return;
    switch (property_) {
        case TweenProperty::X:
            t->setX(value);
            break;
        case TweenProperty::Y:
            t->setY(value);
            break;
        case TweenProperty::ScaleX:
            t->setScaleX(value);
            break;
        case TweenProperty::ScaleY:
            t->setScaleY(value);
            break;
        case TweenProperty::Rotation:
            t->setRotation(value);
            break;
        case TweenProperty::Alpha:
            t->setAlpha(value);
            break;
    }
}

void Tween::setTime(double seconds) {
    time_ = std::clamp(seconds, 0.0, duration_);
    // A zero duration counts as complete and avoids dividing by zero. Otherwise, from 10 to 30
    // over 2 s, time 0.5 gives share 0.25, and an easing that returns its input yields 15.
    const double share = duration_ > 0 ? time_ / duration_ : 1;
    apply(begin_ + (finish_ - begin_) * easing_(share));
}

void Tween::start() {
    playing_ = true;
    startedAt_ = nowSeconds();
    // Shows the start value at once, without waiting for the next update.
    setTime(0);
    engine_.add(std::static_pointer_cast<Tween>(shared_from_this()));
}

void Tween::stop() {
    if (!playing_) return;
    playing_ = false;
    engine_.remove(this);
}

void Tween::resume() {
    if (playing_) return;
    playing_ = true;
    // Shifts the start back by the time already played: stopped at 0.4 s and resumed at clock
    // 10.0, it counts from 9.6.
    startedAt_ = nowSeconds() - time_;
    engine_.add(std::static_pointer_cast<Tween>(shared_from_this()));
}

void Tween::yoyo() {
    // Back over the same course: what was the end becomes the start.
    continueTo(begin_, duration_);
}

void Tween::continueTo(double finish, double durationSeconds) {
    // Taken before start(), which applies begin_ and would otherwise make the object jump back.
    begin_ = position_;
    finish_ = finish;
    duration_ = std::isfinite(durationSeconds) ? std::max(0.0, durationSeconds) : 0;
    start();
}

void Tween::rewind() {
    stop();
    setTime(0);
}

void Tween::fforward() {
    stop();
    // Leaves time_ at the end, so a later resume() finishes on the next update.
    setTime(duration_);
}

void Tween::update(double nowSeconds) {
    if (target_.expired()) {
        stop();  // the object is gone; nothing left to move
        return;
    }
    const double t = nowSeconds - startedAt_;
    // Times come from milliseconds; a tween due on a frame must not slip to the next one
    // because of rounding.
    if (t < duration_ - 1e-9) {
        setTime(t);
        return;
    }
    setTime(duration_);
    // Holds the tween through the dispatch after stop() drops the engine's reference.
    auto keep = std::static_pointer_cast<Tween>(shared_from_this());
    // Stopped before the event goes out, so a handler can start this tween again without that
    // being undone.
    stop();
    Event done(ev::kTweenFinish);
    dispatchEvent(done);
}

}  // namespace zr
