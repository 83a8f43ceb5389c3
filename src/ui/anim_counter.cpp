#include "ui/anim_counter.h"

#include <cmath>

#include "app/env.h"
#include "app/value_conversions.h"

namespace zv {

std::shared_ptr<AnimCounter> AnimCounter::create(std::shared_ptr<zr::TextField> lbl, double from,
                                                 double to, int time, bool in_int, std::string prx,
                                                 std::string sfx) {
    auto c = std::shared_ptr<AnimCounter>(new AnimCounter);
    c->lbl_ = lbl;
    c->from_ = from;
    c->to_ = to;
    c->time_ = time > 0 ? time : 1;  // a zero time would divide by nothing: one tick then
    c->in_int_ = in_int;
    c->prx_ = std::move(prx);
    c->sfx_ = std::move(sfx);
    return c;
}

void AnimCounter::start() {
    const double distance = std::abs(from_ - to_);
    step_ = distance * 1000.0 / time_ / 20.0;
    if (in_int_ && distance < 10) step_ = 1;
    auto timer = zr::Timer::create(Env::scheduler(), 1000.0 / 20.0, 0);
    // The timer keeps the counter alive while it runs (the scheduler holds the timer).
    auto self = shared_from_this();
    timer->addEventListener(zr::ev::kTimer, [self](zr::Event&) { self->tick(); });
    timer->start();
    interval_id_ = timer;
}

void AnimCounter::tick() {
    if (to_ > from_) {
        from_ += step_;
        if (from_ >= to_) from_ = to_;
    } else {
        from_ -= step_;
        if (from_ <= to_) from_ = to_;
    }
    const bool done = from_ == to_;
    if (auto lbl = lbl_.lock()) {
        const std::string value = in_int_ ? numberToText(std::trunc(from_)) : numberToText(from_);
        lbl->setText(prx_ + value + sfx_);
    }
    if (done)
        if (auto timer = interval_id_.lock()) {
            timer->stop();
            // Drop the listener that holds this counter, so it can go.
            timer->removeAllEventListeners();
        }
}

}  // namespace zv
