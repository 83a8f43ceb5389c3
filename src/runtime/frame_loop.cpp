/*
 * Runs timers and frames in due order, either by moving a virtual clock or by polling a real one.
 * Both paths ask for the next frame time first, which also restarts the cadence after a rate
 * change, then advance that time before ticking the stage.
 */
#include "runtime/frame_loop.h"

#include <algorithm>
#include <cmath>

namespace zr {

double FrameLoop::nextFrameTime(std::int64_t now) {
    const double rate = stage_.frameRate();
    if (rate <= 0) {
        rateSeen_ = 0;
        nextFrameAt_ = -1;
        return -1;
    }
    if (rate != rateSeen_ || nextFrameAt_ < 0) {
        // A new rate (or frames resuming) starts its cadence from now.
        rateSeen_ = rate;
        nextFrameAt_ = static_cast<double>(now) + 1000.0 / rate;
    }
    return nextFrameAt_;
}

void FrameLoop::runUntil(VirtualClock& clock, std::int64_t untilMs) {
    while (true) {
        const std::int64_t now = clock.nowMs();
        const auto timerDue = stage_.scheduler().nextDue();
        const double frameAt = nextFrameTime(now);
        // Frame times stay fractional so rounding does not build up: at 60 frames per second from
        // 0, frames land on 17, 34 and 50. The small tolerance keeps a sum just above 50 from
        // becoming 51.
        const std::int64_t frameDue =
            frameAt >= 0 ? static_cast<std::int64_t>(std::ceil(frameAt - 1e-9)) : -1;

        std::int64_t next = untilMs + 1;
        // An overdue timer runs at the current time, so the clock is not moved back.
        if (timerDue) next = std::min(next, std::max(*timerDue, now));
        if (frameDue >= 0) next = std::min(next, std::max(frameDue, now));
        if (next > untilMs) break;

        clock.set(next);
        if (timerDue && *timerDue <= next) {
            // Timers due at the same moment as a frame fire before it.
            stage_.scheduler().runDue();
            // Everything is read again, since a timer may have changed the schedule or the frame
            // rate.
            continue;
        }
        ++frames_;
        nextFrameAt_ += 1000.0 / rateSeen_;
        stage_.tick();
    }
    clock.set(untilMs);
}

std::int64_t FrameLoop::pump() {
    const std::int64_t now = stage_.clock().nowMs();
    stage_.scheduler().runDue();
    double frameAt = nextFrameTime(now);
    if (frameAt >= 0 && now >= frameAt) {
        ++frames_;
        nextFrameAt_ += 1000.0 / rateSeen_;
        // Behind by more than a frame (a slow frame, a debugger): drop the missed frames.
        if (nextFrameAt_ < static_cast<double>(now))
            nextFrameAt_ = static_cast<double>(now) + 1000.0 / rateSeen_;
        stage_.tick();
        frameAt = nextFrameAt_;
    }
    // Waits at most 100 ms, so changes made meanwhile are noticed; the final max turns overdue
    // times into 0.
    std::int64_t wait = 100;
    if (frameAt >= 0) wait = std::min<std::int64_t>(wait, static_cast<std::int64_t>(frameAt) - now);
    if (auto due = stage_.scheduler().nextDue()) wait = std::min(wait, *due - now);
    return std::max<std::int64_t>(0, wait);
}

}  // namespace zr
