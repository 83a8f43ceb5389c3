#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "doll/catalogue.h"
#include "runtime/clip.h"
#include "runtime/event.h"
#include "runtime/tween.h"

namespace zv {

// A run record in play: a copy of the preset's record (nested records shared), and, on a timed
// run, the operation and clip the timer calls. What a run uses up (a boomerang's `times`)
// changes this copy, never the preset.
struct LiveRun : RunRecord {
    std::string fnc;
    std::weak_ptr<zr::Clip> obj;

    LiveRun() = default;
    explicit LiveRun(const RunRecord& r) : RunRecord(r) {}
};

// What the frame ping-pong keeps on a clip (it outlives screens, like the doll's clips).
struct BoomState {
    int boom_lock = 0;
    std::shared_ptr<RunRecord> boom;  // the running run, nothing when none runs
    bool boom_running = false;
    bool boom_direction = false;  // frames counting upwards
    int boom_dest_lock = 0;       // what the pending temporary lock will set
    // Bumped by every run that takes or sets a lock: a pending temporary lock of an earlier
    // run then no longer applies.
    unsigned lock_generation = 0;
    zr::ListenerId tick = 0;
};

// One absolute point of a running position tween.
struct TweenPoint {
    double x = 0, y = 0;
    double duration = 0;
    std::string easing;
};

// What the position steps keep on a clip, per property.
struct TweenTrack {
    int lock = 0;
    std::shared_ptr<RunRecord> record;  // the last accepted run
    bool running = false;
    std::vector<TweenPoint> steps;
    int curr_step = 0;
    std::shared_ptr<zr::Tween> moveX, moveY;
};

struct TweenState {
    std::map<std::string, TweenTrack> byProperty;
};

}  // namespace zv
