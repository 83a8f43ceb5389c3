#pragma once

#include <cstdint>

#include "runtime/clock.h"
#include "runtime/stage.h"

namespace zr {

// Drives a stage through time: due timers first, then the frame whose time has come, in time
// order. With a virtual clock it jumps from one due moment to the next, so a run of minutes
// takes milliseconds and repeats exactly; with a real clock it does what is due now.
class FrameLoop {
  public:
    explicit FrameLoop(Stage& stage) : stage_(stage) {}

    // Virtual time: runs everything due up to `untilMs` and leaves the clock there.
    void runUntil(VirtualClock& clock, std::int64_t untilMs);
    // Real time: runs what is due now; returns the milliseconds until something is due next.
    std::int64_t pump();

    std::uint64_t framesRun() const { return frames_; }

  private:
    // The time of the next frame, or a negative value when frames are stopped.
    double nextFrameTime(std::int64_t now);

    Stage& stage_;
    double nextFrameAt_ = -1;
    double rateSeen_ = 0;
    std::uint64_t frames_ = 0;
};

}  // namespace zr
