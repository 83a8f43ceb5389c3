/*
 * Checks timers, the frame loop, tweens and easing curves on virtual time. runFor moves the
 * fixture's clock forward and fires whatever falls due on the way, so due times and frame counts
 * can be compared exactly. At the fixture's 20 frames per second a frame falls every 50 ms, and
 * the tween tests choose their run lengths to fit that step. Timers are created against the
 * stage's scheduler and tweens against its tween list, both of which the fixture clears at the
 * end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime_fixture.h"

namespace zr {
namespace {

using testing::StageFixture;

// Collects timer events as text, with the virtual time of each firing, so a test can compare the
// order and the moment in one list. The listeners keep a pointer to this log and a reference to
// the scheduler, so both must outlive any run that fires the timers.
struct TimerLog {
    std::vector<std::string> events;
    std::shared_ptr<Timer> make(Scheduler& s, const std::string& name, double delay, int repeat) {
        auto t = Timer::create(s, delay, repeat);
        std::weak_ptr<Timer> w = t;
        t->addEventListener(ev::kTimer, [this, name, w, &s](Event&) {
            events.push_back(name + "@" + std::to_string(s.now()));
        });
        t->addEventListener(ev::kTimerComplete,
                            [this, name](Event&) { events.push_back(name + " done"); });
        return t;
    }
};

TEST(Timers, FireInDueOrderWithTiesInArmingOrder) {
    StageFixture f;
    TimerLog log;
    auto& s = f.stage->scheduler();
    auto slow = log.make(s, "slow", 300, 1);
    auto a = log.make(s, "a", 100, 1);
    auto b = log.make(s, "b", 100, 1);
    auto zero = log.make(s, "zero", 0, 1);
    // Starting order differs from due order on purpose: slow starts first and fires last, zero the
    // other way round. Only a and b tie at 100, and there the earlier start wins.
    for (auto& t : {slow, a, b, zero})
        t->start();
    f.runFor(1000);
    const std::vector<std::string> want = {"zero@0", "zero done", "a@100",    "a done",
                                           "b@100",  "b done",    "slow@300", "slow done"};
    EXPECT_EQ(log.events, want);
}

TEST(Timers, RepeatCountsAndForeverTimers) {
    StageFixture f;
    TimerLog log;
    auto& s = f.stage->scheduler();
    auto three = log.make(s, "three", 50, 3);
    auto forever = log.make(s, "forever", 400, 0);
    three->start();
    forever->start();
    f.runFor(1000);
    EXPECT_EQ(three->currentCount(), 3);
    EXPECT_FALSE(three->running());
    // Firings at 400 and 800 fit into the 1000 ms; the next would come at 1200.
    EXPECT_EQ(forever->currentCount(), 2);
    EXPECT_TRUE(forever->running());
    three->start();  // a completed timer needs reset first
    EXPECT_FALSE(three->running());
    three->reset();
    three->start();
    // Exactly one 50 ms delay, so a count of 1 shows that reset cleared the earlier 3.
    f.runFor(50);
    EXPECT_EQ(three->currentCount(), 1);
}

TEST(Timers, ATimerStartedByAHandlerJoinsTheSamePass) {
    StageFixture f;
    TimerLog log;
    auto& s = f.stage->scheduler();
    auto later = log.make(s, "later", 20, 1);
    auto first = log.make(s, "first", 10, 1);
    // Registered after the log's own listener, so "first@10" is already noted when this handler
    // starts the other timers.
    first->addEventListener(ev::kTimer, [&](Event&) {
        log.make(s, "spawned", 0, 1)->start();  // held by the scheduler only
        later->start();
    });
    first->start();
    // Stops at 25, after the spawned timer, due at once at 10, but before later at 10 + 20 = 30.
    // The next run ends at 35 and takes it in.
    f.runFor(25);
    const std::vector<std::string> want = {"first@10", "first done", "spawned@10", "spawned done"};
    EXPECT_EQ(log.events, want) << "later was armed at 10 and is due at 30";
    f.runFor(10);
    EXPECT_EQ(log.events.back(), "later done");
}

TEST(Timers, StopKeepsTheCountAndStartsAFreshDelay) {
    StageFixture f;
    TimerLog log;
    auto t = log.make(f.stage->scheduler(), "t", 100, 0);
    t->start();
    // Fires at 100 and 200; the 50 ms already waited towards the third firing are lost when the
    // timer stops.
    f.runFor(250);
    t->stop();
    EXPECT_EQ(t->currentCount(), 2);
    f.runFor(500);
    EXPECT_EQ(t->currentCount(), 2);
    t->start();
    // One millisecond short of a full delay. Had the earlier 50 ms been kept, the timer would have
    // fired by now.
    f.runFor(99);
    EXPECT_EQ(t->currentCount(), 2);
    f.runFor(1);
    EXPECT_EQ(t->currentCount(), 3);
}

TEST(Timers, ZeroDelayRepeatsCannotStallTime) {
    StageFixture f;
    auto t = Timer::create(f.stage->scheduler(), 0, 0);
    t->start();
    f.runFor(10);  // returns
    // A repeat with no delay fires about once per virtual millisecond, with one extra allowed for
    // the ends of the interval. Firing without limit at the same instant would keep runFor from
    // returning.
    EXPECT_GE(t->currentCount(), 10);
    EXPECT_LE(t->currentCount(), 11);
}

TEST(FrameLoop, TicksAtTheFrameRateAndStopsAtZero) {
    StageFixture f;
    f.stage->setFrameRate(20);
    f.runFor(1000);
    EXPECT_EQ(f.stage->frameCount(), 20u);
    // A rate of zero stops the frames but not the clock: the final 2100 is 1000 + 1000 + 100,
    // including the stretch without ticks.
    f.stage->setFrameRate(0);
    f.runFor(1000);
    EXPECT_EQ(f.stage->frameCount(), 20u);
    f.stage->setFrameRate(20);
    f.runFor(100);
    EXPECT_EQ(f.stage->frameCount(), 22u);
    EXPECT_EQ(f.clock.nowMs(), 2100);
}

TEST(FrameLoop, TimersDueWithAFrameFireFirst) {
    StageFixture f;
    std::vector<std::string> order;
    f.stage->addEventListener(ev::kEnterFrame, [&](Event&) {
        order.push_back("frame@" + std::to_string(f.clock.nowMs()));
    });
    // The timer falls due at 50, the same instant as the first frame, and is set up after the
    // frame listener, so the order of registration cannot explain the result.
    auto t = Timer::create(f.stage->scheduler(), 50, 1);
    t->addEventListener(
        ev::kTimer, [&](Event&) { order.push_back("timer@" + std::to_string(f.clock.nowMs())); });
    t->start();
    f.runFor(50);
    EXPECT_EQ(order, (std::vector<std::string>{"timer@50", "frame@50"}));
}

TEST(Tweens, ReachTheirEndValueAndFinishOnce) {
    StageFixture f;
    auto o = testing::box(0, 0, 10, 10);
    f.stage->addChild(o);
    struct Case {
        TweenProperty prop;
        double begin, end;
        // The lambdas capture nothing, so they convert to this pointer and each case reads back
        // the property it animates.
        double (*read)(const DisplayObject&);
    };
    const Case cases[] = {
        {TweenProperty::X, 0, 100, [](const DisplayObject& d) { return d.x(); }},
        {TweenProperty::Y, 10, -20, [](const DisplayObject& d) { return d.y(); }},
        {TweenProperty::ScaleX, 1, 1.2, [](const DisplayObject& d) { return d.scaleX(); }},
        {TweenProperty::ScaleY, 2, 0.5, [](const DisplayObject& d) { return d.scaleY(); }},
        {TweenProperty::Rotation, 0, 170, [](const DisplayObject& d) { return d.rotation(); }},
        {TweenProperty::Alpha, 1, 0, [](const DisplayObject& d) { return d.alpha(); }},
    };
    for (const auto& c : cases) {
        // The listener refers to this local, so the tween has to end before the iteration does;
        // the run of 250 + 400 ms passes its 500 ms length.
        int finished = 0;
        auto t =
            Tween::create(f.stage->tweens(), o, c.prop, easing::regularOut, c.begin, c.end, 0.5);
        t->addEventListener(ev::kTweenFinish, [&](Event&) { ++finished; });
        EXPECT_NEAR(c.read(*o), c.begin, 1e-9) << "starts at its start value";
        f.runFor(250);
        const double mid = c.read(*o);
        // The curve is 1 - (1 - t)^2, which gives 0.75 at t = 0.5; X from 0 to 100 then stands at
        // 75. 250 ms is also a whole number of frames, so the value is exact.
        EXPECT_NEAR(mid, c.begin + (c.end - c.begin) * 0.75, 1e-9) << "regular out at half time";
        f.runFor(400);
        EXPECT_NEAR(c.read(*o), c.end, 1e-9);
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(t->isPlaying());
    }
}

TEST(Tweens, YoyoRunsBackAndContinueToExtends) {
    StageFixture f;
    auto o = testing::box(0, 0, 10, 10);
    f.stage->addChild(o);
    auto t = Tween::create(f.stage->tweens(), o, TweenProperty::X, easing::none, 0, 100, 1);
    int bounces = 0;
    t->addEventListener(ev::kTweenFinish, [&](Event&) {
        // Turns the tween round after the first and second finish only; the third leaves it at the
        // end value.
        if (++bounces < 3) t->yoyo();
    });
    // The end is reached at 1000 and one more frame runs on the way back, which takes x to about
    // 95.
    f.runFor(1050);
    EXPECT_EQ(bounces, 1);
    EXPECT_GT(o->x(), 90);  // on its way back
    f.runFor(1000);
    EXPECT_EQ(bounces, 2);
    // The second finish comes at 2000, and the frame at 2050 has already moved about 5 units
    // forward again, hence the wide tolerance.
    EXPECT_NEAR(o->x(), 0, 6);
    f.runFor(1000);
    EXPECT_EQ(bounces, 3);
    EXPECT_NEAR(o->x(), 100, 1e-9);
    // Goes on from the current 100 to 300 in one second, so 500 ms brings it to 200.
    t->continueTo(300, 1);
    f.runFor(500);
    EXPECT_NEAR(o->x(), 200, 1e-9);
    t->stop();
    f.runFor(300);
    EXPECT_NEAR(o->x(), 200, 1e-9);
    // Picks up at 200 with half of the second still to go, so another 500 ms reaches 300.
    t->resume();
    f.runFor(500);
    EXPECT_NEAR(o->x(), 300, 1e-9);
}

TEST(Tweens, ATweenOfAVanishedObjectStopsQuietly) {
    StageFixture f;
    auto o = testing::box(0, 0, 10, 10);
    auto t = Tween::create(f.stage->tweens(), o, TweenProperty::X, easing::none, 0, 100, 1);
    // The object was never added to the stage, so this drops the last reference the test holds.
    // The expectations below rely on the tween not keeping its target alive.
    o.reset();
    f.runFor(100);
    EXPECT_FALSE(t->isPlaying());
    EXPECT_EQ(f.stage->tweens().runningCount(), 0u);
}

TEST(Easing, EndsAreFixedAndNamesResolve) {
    // Whatever a curve does in between, it has to start at 0 and end at 1, or a tween would miss
    // its begin or end value.
    for (Easing e : {easing::none, easing::regularIn, easing::regularOut, easing::regularInOut,
                     easing::strongIn, easing::strongOut, easing::strongInOut, easing::backOut}) {
        EXPECT_NEAR(e(0), 0, 1e-12);
        EXPECT_NEAR(e(1), 1, 1e-12);
    }
    // Names work in the dotted form and in the joined form; an unknown one such as "wobbly" falls
    // back to the linear curve.
    EXPECT_EQ(easing::byName("Regular.easeOut"), easing::regularOut);
    EXPECT_EQ(easing::byName("strongInOut"), easing::strongInOut);
    EXPECT_EQ(easing::byName(""), easing::none);
    EXPECT_EQ(easing::byName("wobbly"), easing::none);
}

}  // namespace
}  // namespace zr
