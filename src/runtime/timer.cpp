/*
 * Fires timers from a queue ordered by due time. Timer::start() and Timer::fire() push entries
 * stamped with the timer's current generation; runDue() pops those that are due and calls fire(),
 * which may push the next one. Stopping a timer leaves its entry queued until dropStale() finds it
 * at the top and discards it.
 */
#include "runtime/timer.h"

#include <algorithm>
#include <cmath>

namespace zr {

Scheduler::~Scheduler() {
    clear();
}

void Scheduler::arm(std::shared_ptr<Timer> timer, std::int64_t due, std::uint64_t generation) {
    queue_.push(Entry{due, ++seq_, generation, std::move(timer)});
}

void Scheduler::dropStale() {
    while (!queue_.empty()) {
        const Entry& e = queue_.top();
        // A timer stopped and started again is running, so only the generation tells its old entry
        // from the new one.
        if (e.timer->running_ && e.timer->generation_ == e.generation) return;
        queue_.pop();
    }
}

std::optional<std::int64_t> Scheduler::nextDue() {
    dropStale();
    if (queue_.empty()) return std::nullopt;
    return queue_.top().due;
}

std::size_t Scheduler::armedCount() const {
    return queue_.size();
}

void Scheduler::runDue() {
    // Read once for the whole pass. A repeating 100 ms timer due at 1000 with now at 1250 fires
    // for 1000, 1100 and 1200, and its entry for 1300 stays queued.
    const std::int64_t now = clock_.nowMs();
    while (true) {
        dropStale();
        if (queue_.empty() || queue_.top().due > now) return;
        // Copied because pop() destroys the top entry; the copy also keeps the timer alive while
        // its listeners run.
        Entry e = queue_.top();
        queue_.pop();
        e.timer->fire(e.due);
    }
}

void Scheduler::clear() {
    // Stop first: a timer's listeners may hold the last references to other timers.
    std::vector<std::shared_ptr<Timer>> timers;
    while (!queue_.empty()) {
        timers.push_back(queue_.top().timer);
        queue_.pop();
    }
    for (auto& t : timers)
        t->running_ = false;
}

std::shared_ptr<Timer> Timer::create(Scheduler& scheduler, double delayMs, int repeatCount) {
    return std::shared_ptr<Timer>(new Timer(scheduler, delayMs, repeatCount));
}

Timer::Timer(Scheduler& s, double delay, int repeat)
    : scheduler_(s),
      delay_(std::isfinite(delay) ? std::max(0.0, delay) : 0),
      repeat_(std::max(0, repeat)) {}

std::int64_t Timer::step() const {
    // Repeats are at least 1 ms apart, so a zero-delay repeating timer cannot stall time.
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::llround(delay_)));
}

void Timer::start() {
    if (running_) return;
    if (repeat_ > 0 && count_ >= repeat_) return;  // a completed timer needs reset() first
    running_ = true;
    ++generation_;
    scheduler_.arm(std::static_pointer_cast<Timer>(shared_from_this()),
                   scheduler_.now() + static_cast<std::int64_t>(std::llround(delay_)), generation_);
}

void Timer::stop() {
    if (!running_) return;
    running_ = false;
    ++generation_;
}

void Timer::reset() {
    stop();
    count_ = 0;
}

void Timer::setDelay(double ms) {
    delay_ = std::isfinite(ms) ? std::max(0.0, ms) : 0;
}

void Timer::setRepeatCount(int n) {
    repeat_ = std::max(0, n);
}

void Timer::fire(std::int64_t due) {
    auto self = std::static_pointer_cast<Timer>(shared_from_this());
    const std::uint64_t gen = generation_;
    ++count_;
    const bool last = repeat_ > 0 && count_ >= repeat_;
    // Armed before dispatching, so that a listener calling stop() makes the new entry stale.
    if (!last)
        scheduler_.arm(self, due + step(), gen);  // cadence from the due time, not now
    else
        running_ = false;

    Event tick(ev::kTimer);
    dispatchEvent(tick);
    // A listener that reset and restarted the timer has raised the generation, and the new run
    // must not be reported as complete.
    if (last && generation_ == gen) {
        Event done(ev::kTimerComplete);
        dispatchEvent(done);
    }
}

}  // namespace zr
