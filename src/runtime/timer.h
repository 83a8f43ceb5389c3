#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <queue>
#include <vector>

#include "runtime/clock.h"
#include "runtime/event.h"

namespace zr {

class Timer;

// Fires due timers in due order. Timers due at the same moment fire in the order they were
// armed. The frame loop calls runDue() between frames.
class Scheduler {
  public:
    explicit Scheduler(const Clock& clock) : clock_(clock) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    const Clock& clock() const { return clock_; }
    std::int64_t now() const { return clock_.nowMs(); }
    // Fires every timer due at or before now, including those armed by the handlers that run.
    void runDue();
    // When the next armed timer is due.
    std::optional<std::int64_t> nextDue();
    std::size_t armedCount() const;
    // Drops every armed timer (they stop without completing).
    void clear();

  private:
    friend class Timer;
    struct Entry {
        std::int64_t due;
        std::uint64_t seq;
        std::uint64_t generation;
        std::shared_ptr<Timer> timer;
    };
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };
    void arm(std::shared_ptr<Timer> timer, std::int64_t due, std::uint64_t generation);
    void dropStale();

    const Clock& clock_;
    std::priority_queue<Entry, std::vector<Entry>, Later> queue_;
    std::uint64_t seq_ = 0;
};

// A timer with a delay in milliseconds and a repeat count (0 = without end). Every firing
// dispatches "timer"; the last one of a counted timer then dispatches "timerComplete". A running
// timer is kept alive by its scheduler, so it need not be held by anyone.
class Timer : public EventDispatcher {
  public:
    static std::shared_ptr<Timer> create(Scheduler& scheduler, double delayMs, int repeatCount = 0);

    void start();
    void stop();
    // Stops and sets the count back to 0.
    void reset();
    bool running() const { return running_; }
    int currentCount() const { return count_; }
    double delay() const { return delay_; }
    // A new delay applies from the next time the timer is armed.
    void setDelay(double ms);
    int repeatCount() const { return repeat_; }
    void setRepeatCount(int n);

  private:
    friend class Scheduler;
    Timer(Scheduler& s, double delay, int repeat);
    void fire(std::int64_t due);
    std::int64_t step() const;

    Scheduler& scheduler_;
    double delay_;
    int repeat_;
    int count_ = 0;
    bool running_ = false;
    std::uint64_t generation_ = 0;
};

}  // namespace zr
