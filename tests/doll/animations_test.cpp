// The preset interpreter on a small doll drawn in code: boomerang counts, locks and forced
// runs, the performance-scaled step, the mirrored glance, timed runs, and the screen's hooks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/global.h"
#include "app/kscene.h"
#include "app/linker.h"
#include "doll/doll.h"
#include "doll/doll_art.h"
#include "runtime/log.h"
#include "support/game_fixture.h"
#include "ui/garbage.h"
#include "ui/util.h"

namespace zv {
namespace {

using testing::clipArt;
using testing::make;

// Builds a small doll and plays presets on its parts. A test moves a run either by calling
// boomerangTick itself, frame by frame, or by letting game time pass with g.runFor.
struct Animations : ::testing::Test {
    testing::GameFixture g;
    std::shared_ptr<Doll> doll;
    std::shared_ptr<zr::Clip> optic, head;
    std::vector<std::shared_ptr<zr::Clip>> eyes;

    void SetUp() override {
        g.start();
        zr::Log::clear();
        auto eye = clipArt("Eye", 1);
        // The head places this side twice, so eyes_cnt yields two clips, each at x 10 within its
        // own parent.
        auto sideL = clipArt("SideL", 1, {}, {{eye, "eyes_cnt", 10, 0}});
        auto optic11 = clipArt("Optic", 11);
        auto head5 = clipArt("Head", 5, {},
                             {{optic11, "optic_cnt"},
                              {sideL, "side_l", -30, 0},
                              // The mirroring sits on the eye's parent, not on the eye.
                              {sideL, "side_r", 30, 0, true}});
        DollRecord record;
        record.fmt = "tree";
        doll = Doll::build(0, make(clipArt("Doll0", 1, {}, {{head5, "head_cnt"}})), record);
        optic = doll->getItemMC("optic_cnt");
        head = doll->getItemMC("head_cnt");
        eyes = doll->getItemListMC("eyes_cnt");
        // A static shared by all tests; at 1 the eye-closing preset moves one frame per tick.
        Linker::current_performance = 1;
    }

    // The record of the first operation of the preset's first part; at() throws if the preset is
    // missing or empty.
    static const RunRecord& preset(const std::string& name) {
        return Global::animations.at(name).parts.at(0).second.at(0).second;
    }
    // A run gets a record of its own, so nothing it does to that record can reach the shared
    // preset.
    static std::shared_ptr<RunRecord> copy(const RunRecord& r) {
        return std::make_shared<RunRecord>(r);
    }
    // Plays the preset's first part on the optic clip, whatever part name the preset gives.
    void play(const std::string& name) {
        Util::callFunction(optic, Global::animations.at(name).parts.at(0).second);
    }
    // A clip that has never had a run carries no BoomState and counts as idle.
    bool running() const {
        auto* st = optic->findAttachment<BoomState>();
        return st && st->boom_running;
    }
    // Ticks until the run ends; the number of ticks that landed on the upper frame.
    int tickToEnd(int upper, int limit = 200) {
        int peaks = 0;
        for (int i = 0; i < limit && running(); ++i) {
            Util::boomerangTick(optic);
            // running() is asked again after the tick so that the ending tick is not counted. A
            // run that rests on 9 reaches it while still running and ends on a later tick, also at
            // 9: one peak, not two.
            peaks += running() && optic->currentFrame() == upper;
        }
        EXPECT_FALSE(running()) << "the run ends";
        return peaks;
    }
    // More than a question: when the blink is accepted, its run has been started on the optic
    // clip.
    bool continuousBlinkAccepted() {
        return Util::boomerang(optic, copy(preset("anim_parpadeo_continuo")));
    }
};

TEST_F(Animations, BoomerangTurnsAndRestsAsItsCountAndEndSay) {
    struct Case {
        const char* what;
        // One-way passes: 1 goes one way, 4 goes up, down, up, down and so meets the top twice. 0
        // plays like 2.
        int times;
        // In these cases true rests on fstart, frame 1, and false on fend, frame 9.
        bool whereEnd;
        int start;
        int endFrame, peaks;
    };
    const Case cases[] = {
        {"once up, stays up (eyes closing)", 1, false, 1, 9, 1},
        {"once down from the top, stays down (eyes opening)", 1, true, 9, 1, 0},
        {"up and back once", 2, true, 1, 1, 1},
        {"twice up and back", 4, true, 1, 1, 2},
        {"a timed run's used-up count: up and back once", 0, true, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The run goes on from the frame the clip is on, so the start has to be set by hand; the
        // second case begins at 9 and never lands there again, hence 0 peaks.
        optic->gotoAndStop(c.start);
        RunRecord r;
        r.fstart = 1;
        r.fend = 9;
        r.times = c.times;
        r.speed = 2;
        r.where_end = c.whereEnd;
        ASSERT_TRUE(Util::boomerang(optic, copy(r)));
        EXPECT_EQ(tickToEnd(9), c.peaks);
        EXPECT_EQ(optic->currentFrame(), c.endFrame);
    }
}

TEST_F(Animations, TheStepFollowsPerformanceAndNeverDividesByZero) {
    struct Case {
        double ratio;
        int frameAfterOneTick;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One tick moves 1 / ratio frames, rounded: 0.4 gives 2.5, so 3 frames and frame 4; 3 gives
    // 0.33, so no move. Ratios of 0, infinity, NaN and below zero move one frame as 1 does, and
    // the huge step of 1e-12 stops at the last frame, 11.
    const Case cases[] = {{1, 2},   {0.5, 3}, {0.4, 4}, {0.25, 5}, {0, 2},
                          {inf, 2}, {nan, 2}, {-1, 2},  {3, 1},    {1e-12, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        optic->gotoAndStop(1);
        RunRecord r = preset("anim_cerrar_ojos");
        // The preset's locks would stay on the clip after the first case and could turn the next
        // one away.
        r.lock.reset();
        r.set_lock.reset();
        ASSERT_TRUE(Util::boomerang(optic, copy(r)));
        Linker::current_performance = c.ratio;
        Util::boomerangTick(optic);
        EXPECT_EQ(optic->currentFrame(), c.frameAfterOneTick);
        // At a ratio of 3 the run would never move, so the rest is played at 1. It has to end
        // here, because a request on a running clip changes that run instead of starting a new
        // one.
        Linker::current_performance = 1;
        tickToEnd(11);
    }
}

TEST_F(Animations, ATickOfNoStepUsesNoTurnSoClosedEyesStillClose) {
    play("anim_cerrar_ojos");
    Linker::current_performance = 10;  // a fast first frame: 1 / 10 rounds to no step
    for (int i = 0; i < 5; ++i)
        Util::boomerangTick(optic);
    // The clip has stood on the lower end of its range for five ticks. If that counted as reaching
    // an end, the single pass would be used up and the eyes would stay open.
    EXPECT_TRUE(running());
    EXPECT_EQ(optic->currentFrame(), 1);
    Linker::current_performance = 1;
    tickToEnd(11);
    EXPECT_EQ(optic->currentFrame(), 11) << "the eyes end closed";
}

TEST_F(Animations, ClosedEyesRefuseTheBlinkUntilAForcedRunOpensThem) {
    play("anim_cerrar_ojos");
    // The run is over before the blink is tried, so the refusal comes from the lock left behind
    // and not from a run in progress.
    tickToEnd(11);
    EXPECT_FALSE(continuousBlinkAccepted()) << "lock 1 keeps unforced runs off";
    play("anim_abrir_ojos");
    EXPECT_TRUE(running()) << "a forced run passes lock 1";
    tickToEnd(11);
    EXPECT_EQ(optic->currentFrame(), 1);
    EXPECT_TRUE(continuousBlinkAccepted()) << "set_lock 0 frees the eyes";
}

TEST_F(Animations, TheDoubleBlinkKeepsTheContinuousBlinkAwayFor3s) {
    play("anim_cerrar_ojos");
    tickToEnd(11);
    play("anim_doble_parpadeo");
    EXPECT_TRUE(running()) << "forced past the closed eyes";
    tickToEnd(9);
    EXPECT_EQ(optic->currentFrame(), 1);
    EXPECT_FALSE(continuousBlinkAccepted());
    // The two waits stand on either side of the 3 s mark: still refused after 2900 ms, accepted
    // after 3100 ms.
    g.runFor(2900);
    EXPECT_FALSE(continuousBlinkAccepted());
    g.runFor(200);
    EXPECT_TRUE(continuousBlinkAccepted()) << "the temporary lock has let go";
}

TEST_F(Animations, AnOlderTemporaryUnlockDoesNotReopenEyesALaterRunClosed) {
    // Eyelashes set (double blink), then the illuminator chosen 2 s later.
    play("anim_doble_parpadeo");
    tickToEnd(9);
    // The eyes close at 2 s and are checked at 3.5 s, so the release due at 3 s falls in between
    // and must leave the newer lock alone.
    g.runFor(2000);
    play("anim_cerrar_ojos");
    tickToEnd(11);
    g.runFor(1500);  // past the double blink's 3 s release
    EXPECT_FALSE(continuousBlinkAccepted()) << "the eyes stay closed";
    EXPECT_EQ(optic->currentFrame(), 11);
}

TEST_F(Animations, AnUnforcedBlinkDoesNotCutAForcedRunShort) {
    play("anim_doble_parpadeo");
    int peaks = 0;
    for (int i = 0; i < 3; ++i)
        Util::boomerangTick(optic);
    EXPECT_FALSE(continuousBlinkAccepted());
    // tickToEnd counts only the frames its own ticks reach, so a landing on 9 by the third tick
    // above is added here.
    peaks += optic->currentFrame() == 9;
    peaks += tickToEnd(9);
    EXPECT_EQ(peaks, 2) << "both blinks of the double blink play";
    EXPECT_FALSE(continuousBlinkAccepted()) << "and its own ending (set_lock 1) applies";
}

TEST_F(Animations, ARequestOnARunningClipChangesItsRangeWithoutRestarting) {
    play("anim_cerrar_ojos");
    Util::boomerangTick(optic);
    Util::boomerangTick(optic);
    ASSERT_EQ(optic->currentFrame(), 3);
    RunRecord shorter = preset("anim_cerrar_ojos");
    // The new end lies ahead of the current frame 3, so the run has room to go on, to 4 and then
    // to 6.
    shorter.fend = 6;
    ASSERT_TRUE(Util::boomerang(optic, copy(shorter)));
    Util::boomerangTick(optic);
    EXPECT_EQ(optic->currentFrame(), 4) << "goes on from where it was";
    tickToEnd(6);
    EXPECT_EQ(optic->currentFrame(), 6);
}

TEST_F(Animations, TheGlanceIsMirroredOnAMirroredEye) {
    ASSERT_EQ(eyes.size(), 2u);
    ASSERT_TRUE(partInfo(*eyes[1])->isFlipped);
    RunRecord glance =
        Global::animations.at("anim_eyes_derecha_bucle").parts.at(0).second.at(0).second;
    glance.timer.reset();
    // Only the first eye is handed over, yet the whole group moves. The second eye steps the
    // opposite way in its own x, which its mirrored parent turns into the same direction on
    // screen.
    ASSERT_TRUE(Util::tween(eyes[0], copy(glance)));
    // The moves end at 0.1, 1.7, 2.8 and 3.9 s, so 150 ms falls in the right hold, 2950 in the
    // left hold and 4000 after the end. From x 10 the first eye shows 10 + 1.5 and 10 - 1.2, the
    // mirrored one 10 - 1.5 and 10 + 1.2.
    struct Sample {
        int atMs;
        double first, mirrored;  // each eye's own x
    };
    // Right 1.5 in 0.1 s, hold 1.5 s, back in 0.1 s, hold 1 s, left 1.2 in 0.1 s, hold 1 s, back.
    const Sample samples[] = {{150, 11.5, 8.5}, {2950, 8.8, 11.2}, {4000, 10, 10}};
    int now = 0;
    for (const auto& s : samples) {
        // The samples hold times from the start, so each wait is the difference: 150, 2800 and
        // 1050 ms.
        g.runFor(s.atMs - now);
        now = s.atMs;
        EXPECT_NEAR(eyes[0]->x(), s.first, 1e-9) << s.atMs << " ms";
        EXPECT_NEAR(eyes[1]->x(), s.mirrored, 1e-9) << s.atMs << " ms";
    }
    EXPECT_FALSE(eyes[0]->attachment<TweenState>().byProperty["position"].running);
}

TEST_F(Animations, TweenLocksKeepLaterGlancesOff) {
    RunRecord glance =
        Global::animations.at("anim_eyes_derecha_bucle").parts.at(0).second.at(0).second;
    glance.timer.reset();
    struct Case {
        int lock;
        bool forced, accepted;
    };
    // Lock 0 lets any glance in, 1 only a forced one, 2 not even that. Keep lock 2 last: the
    // unlock closing each turn is itself a forced request, the kind lock 2 turns down.
    const Case cases[] = {{0, false, true}, {1, false, false}, {1, true, true}, {2, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lock) + (c.forced ? " forced" : ""));
        RunRecord first = glance;
        first.lock = c.lock;
        first.force = true;
        ASSERT_TRUE(Util::tween(eyes[0], copy(first)));
        RunRecord second = glance;
        second.force = c.forced;
        EXPECT_EQ(Util::tween(eyes[0], copy(second)), c.accepted);
        g.runFor(4000);  // the running glance goes on to its end either way
        EXPECT_NEAR(eyes[0]->x(), 10, 1e-9);
        RunRecord unlock = glance;
        unlock.force = true;
        unlock.lock = 0;
        Util::tween(eyes[0], copy(unlock));
        // Lets the unlocking glance play out as well, so the next case starts with the eye at
        // rest.
        g.runFor(4000);
    }
}

TEST_F(Animations, BadOperationsAreLoggedAndTheOthersStillRun) {
    RunRecord glance =
        Global::animations.at("anim_eyes_derecha_bucle").parts.at(0).second.at(0).second;
    glance.timer.reset();
    RunRecord blink = preset("anim_cerrar_ojos");
    // The unknown name comes first, so the blink runs only if the list is carried on after a
    // failure.
    Util::callFunction(optic, {{"wiggle", blink}, {"boomerang", blink}});
    EXPECT_TRUE(zr::Log::contains("lol no function wiggle"));
    EXPECT_TRUE(running());
    // A tween must be given the first clip of its group.
    Util::callFunction(eyes[1], {{"tween", glance}});
    EXPECT_TRUE(zr::Log::contains("lol no function tween"));
    EXPECT_FALSE(Util::boomerang(nullptr, copy(blink)));
    EXPECT_FALSE(Util::tween(nullptr, copy(glance)));
}

TEST_F(Animations, TimedRunsRepeatWithTheirOwnRecordUntilTheScreenEnds) {
    // Breathing: every 3 s, through the head's frames and back.
    Util::callFunction(head, Global::animations.at("anim_respirar").parts.at(0).second);
    g.runFor(2990);
    EXPECT_EQ(head->currentFrame(), 1) << "the first run comes one lapse after the start";
    g.runFor(200);
    EXPECT_GT(head->currentFrame(), 1);
    g.runFor(2000);
    EXPECT_EQ(head->currentFrame(), 1) << "rests on the lower frame";
    // The clock reaches 6190 ms, just past the second run due at 6000.
    g.runFor(1000);
    EXPECT_GT(head->currentFrame(), 1) << "the second run, from the same record";
    // 8190 ms is as far into the second run as 5190 was into the first, so the head is at rest
    // when the timers are removed.
    g.runFor(2000);
    Garbage::removeAll();
    int moved = 0;
    // The window is longer than the 3 s lapse, so a surviving timer would fire in it. Looking
    // every 50 ms matters because a run ends back on frame 1 and one look at the end could miss
    // it.
    for (int t = 0; t < 3500; t += 50) {
        g.runFor(50);
        moved += head->currentFrame() != 1;
    }
    EXPECT_EQ(moved, 0) << "its timer ended with the screen";
    EXPECT_EQ(Global::animations.at("anim_respirar").parts.at(0).second.at(0).second.times, 2)
        << "the preset itself is never used up";
}

TEST_F(Animations, ARandomStartFirstRunsBetweenOneAndTwoLapses) {
    RunRecord r = preset("anim_parpadeo_continuo");
    r.timer = TimerSpec{1, 1000, true};
    int later = 0;
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE(run);
        Util::callFunction(optic, {{"boomerang", r}});
        int firstMove = -1;
        for (int t = 50; t <= 2200 && firstMove < 0; t += 50) {
            g.runFor(50);
            if (optic->currentFrame() != 1) firstMove = t;
        }
        EXPECT_GT(firstMove, 1000);
        // Two lapses of 1000 ms plus one 50 ms sampling step, as a move is noticed only at the
        // next look.
        EXPECT_LE(firstMove, 2050);
        // A fixed start of one lapse would be seen by 1100 ms each time and leave this at 0; five
        // random starts are very unlikely to all fall that early.
        later += firstMove > 1100;
        g.runFor(1000);  // the blink ends
        // Removes the repeating timer, so the next turn sees only its own first run.
        Garbage::removeAll();
    }
    EXPECT_GT(later, 0) << "the start is drawn at random";
}

TEST_F(Animations, AClipDroppedMidRunStopsBeingTicked) {
    play("anim_cerrar_ojos");
    Util::boomerangTick(optic);
    const std::weak_ptr<zr::Clip> weak = optic;
    // The doll and the head both lead to the optic clip, so all the fixture's handles must go
    // before the weak pointer can expire.
    doll.reset();
    optic.reset();
    head.reset();
    eyes.clear();
    // Gives the engine time to tick with the clip already gone.
    g.runFor(200);
    EXPECT_TRUE(weak.expired()) << "the run does not keep its clip alive";
}

TEST_F(Animations, TheScreenPlaysSubRecordsAndEveryHookOfItsStep) {
    RunRecord toFive = preset("anim_cerrar_ojos");
    // The sub-record stops at 5 and the main parts at 11, so the end frame tells which of the two
    // a hook played.
    toFive.fend = 5;
    // With locks kept, the run of one hook could make the clip refuse the next.
    toFive.lock.reset();
    toFive.set_lock.reset();
    RunRecord toEleven = toFive;
    toEleven.fend = 11;
    AnimationPreset p;
    p.parts = {{"optic_cnt", {{"boomerang", toEleven}}}};
    p.subs["short"] = {{"optic_cnt", {{"boomerang", toFive}}}};
    // Goes into the table shared by all tests, so it is erased at the end; the checks in between
    // are non-fatal, so that line is reached.
    Global::animations["test_preset"] = p;

    auto step = std::make_shared<StepRecord>();
    step->on_select = PresetMap{{"test_preset", "short"}};
    // "all" is not among the preset's subs and plays its main parts, while the other unknown name,
    // on on_unselect, plays nothing.
    step->on_seted = PresetMap{{"test_preset", "all"}};
    step->on_unselect = PresetMap{{"test_preset", "none such"}};
    auto scene = std::make_shared<KScene>();
    scene->doll = doll;
    scene->meta = step;

    struct Case {
        const char* hook;
        bool runs;
        int endFrame;
    };
    const Case cases[] = {
        {"on_select", true, 5}, {"on_seted", true, 11}, {"on_unselect", false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hook);
        optic->gotoAndStop(1);
        scene->callFunction(std::string("scene"), c.hook);
        EXPECT_EQ(running(), c.runs);
        // When nothing runs this returns without a tick, so on_unselect must find the clip still
        // on frame 1.
        tickToEnd(c.endFrame);
        EXPECT_EQ(optic->currentFrame(), c.endFrame);
    }
    Global::animations.erase("test_preset");
}

}  // namespace
}  // namespace zv
