/*
 * Gives runtime tests a stage whose time moves only when they ask, plus short builders for the
 * shapes, symbols, placements and keyframes they put on it. A test constructs a StageFixture, adds
 * objects and then calls runFor or ticks the stage itself.
 */
#pragma once

#include <memory>

#include "runtime/clip.h"
#include "runtime/frame_loop.h"
#include "runtime/log.h"
#include "runtime/shape.h"
#include "runtime/stage.h"

namespace zr::testing {

// A stage on virtual time, 20 frames per second, for tests.
struct StageFixture {
    // Order matters: the stage is created from the clock and the loop from the stage, and
    // destruction runs in reverse.
    VirtualClock clock;
    std::shared_ptr<Stage> stage = Stage::create(640, 960, clock);
    FrameLoop loop{*stage};

    StageFixture() { Log::setEcho(false); }
    // Runs before the members are destroyed, so children, timers and tweens go while the stage and
    // clock still exist.
    ~StageFixture() {
        stage->removeAllChildren();
        stage->scheduler().clear();
        stage->tweens().stopAll();
    }
    // The deadline counts from the current virtual time, so successive calls add up.
    void runFor(std::int64_t ms) { loop.runUntil(clock, clock.nowMs() + ms); }
};

inline std::shared_ptr<Shape> box(double x, double y, double w, double h) {
    auto s = Shape::create();
    s->editGraphics().fillRect({0, 0, w, h}, Color{255, 0, 0, 255});
    s->setPosition(x, y);
    return s;
}

inline std::shared_ptr<ShapeSymbol> boxSymbol(const std::string& name, double w = 10,
                                              double h = 10) {
    Graphics g;
    g.fillRect({0, 0, w, h}, Color{0, 0, 255, 255});
    return std::make_shared<ShapeSymbol>(name, g);
}

inline PlacedObject placed(std::uint32_t id, std::shared_ptr<const Symbol> s, std::string name,
                           double x = 0, double y = 0) {
    PlacedObject p;
    p.id = id;
    p.symbol = std::move(s);
    p.name = std::move(name);
    p.matrix = Matrix::translation(x, y);
    return p;
}

inline Keyframe keyframe(int frame, int duration, std::vector<PlacedObject> objects) {
    Keyframe k;
    k.frame = frame;
    k.duration = duration;
    k.objects = std::move(objects);
    return k;
}

}  // namespace zr::testing
