// The scroll view and the wheel driven by real pointer events through the stage, on virtual time
// at 20 frames per second.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "runtime/frame_loop.h"
#include "runtime/log.h"
#include "runtime/shape.h"
#include "runtime/stage.h"
#include "runtime/tween.h"
#include "ui/scroll_view.h"

namespace zv {
namespace {

using zr::Point;

struct StageOnVirtualTime {
    zr::VirtualClock clock;
    std::shared_ptr<zr::Stage> stage = zr::Stage::create(640, 960, clock);
    zr::FrameLoop loop{*stage};
    StageOnVirtualTime() { zr::Log::setEcho(false); }
    ~StageOnVirtualTime() {
        stage->removeAllChildren();
        stage->scheduler().clear();
        stage->tweens().stopAll();
    }
    void runFor(std::int64_t ms) { loop.runUntil(clock, clock.nowMs() + ms); }
    void frames(int n) { runFor(50 * n); }
};

// A strip of ten 100 x 100 items, 110 px apart, in a 640 x 100 window at the bottom of the
// stage: offsets from 0 to -470 horizontally, none vertically.
struct Strip : ::testing::Test, StageOnVirtualTime {
    static constexpr double kTop = 800;
    std::shared_ptr<ScrollView> view;
    std::vector<int> taps;

    void SetUp() override { build(); }
    // A fresh strip (a control taken off the stage is done for good).
    void build() {
        if (view) view->removeFromParent();
        view = ScrollView::create();
        taps.assign(10, 0);
        view->setPosition(0, kTop);
        view->showVerticalScrollBar = false;
        view->bounceVertical = false;
        view->setViewportSize({640, 100});
        for (int i = 0; i < 10; ++i) {
            auto item = zr::Container::create();
            auto s = zr::Shape::create();
            s->editGraphics().fillRect({0, 0, 100, 100}, zr::Color{200, 100, 50, 255});
            item->addChild(s);
            item->setPosition(10 + 110 * i, 0);
            item->addEventListener(zr::ev::kClick, [this, i](zr::Event&) { ++taps[i]; });
            view->content().addChild(item);
        }
        view->setContentSize({1110, 100});
        stage->addChild(view);
    }

    void press(double x) { stage->pointerDown({x, kTop + 50}); }
    // Moves every 10 ms (the clock runs meanwhile, frames included).
    void moveTo(double x, int ms = 10) {
        runFor(ms);
        stage->pointerMove({x, kTop + 50});
    }
    // Holds the finger still long enough that the release carries no speed.
    void settleAndRelease(double x) {
        moveTo(x, 300);
        stage->pointerUp({x, kTop + 50});
    }
    void flick(double from, double to, int steps) {
        press(from);
        for (int i = 1; i <= steps; ++i)
            moveTo(from + (to - from) * i / steps);
        stage->pointerUp({to, kTop + 50});
    }
    int x() const { return view->contentOffset().width; }
};

TEST_F(Strip, ATapSurvivesADragOfTwentyPixelsOrLessAndNoMore) {
    struct Case {
        double distance;
        bool fast;  // released while moving (a flick) rather than held still
        bool tapped;
    };
    const Case cases[] = {
        {0, false, true},   {12, false, true}, {20, false, true}, {21, false, false},
        {60, false, false}, {15, true, true},  {-20, true, true}, {-25, true, false},
    };
    for (const Case& c : cases) {
        build();
        const double from = 150;  // over item 1
        press(from);
        const int steps = 3;
        for (int i = 1; i <= steps; ++i)
            moveTo(from + c.distance * i / steps);
        if (c.fast)
            stage->pointerUp({from + c.distance, kTop + 50});
        else
            settleAndRelease(from + c.distance);
        const std::string what = "drag " + std::to_string(c.distance) + (c.fast ? " fast" : "");
        EXPECT_EQ(taps[1], c.tapped ? 1 : 0) << what;
        if (c.fast && c.distance != 0) {
            EXPECT_TRUE(view->isFlinging()) << what;
        }
        frames(100);
        EXPECT_FALSE(view->isMoving()) << what;
        EXPECT_TRUE(view->mouseChildren()) << what << ": items take taps again once still";
    }
}

TEST_F(Strip, OffsetsAreClampedIntoTheValidRange) {
    struct Case {
        SizeInt content;
        SizeInt asked;
        SizeInt expected;
    };
    const Case cases[] = {
        {{1110, 100}, {100, 0}, {0, 0}},       {{1110, 100}, {-5000, 0}, {-470, 0}},
        {{1110, 100}, {-200, -50}, {-200, 0}}, {{1110, 300}, {-200, -250}, {-200, -200}},
        {{300, 100}, {-100, 20}, {0, 0}},      {{1110, 100}, {-469, 0}, {-469, 0}},
    };
    for (const Case& c : cases) {
        for (bool animated : {false, true}) {
            view->setContentSize(c.content);
            view->setContentOffset({0, 0});
            view->setContentOffsetWithAdjustment(c.asked, animated);
            if (animated) {
                // Lands on the target on the last of the animation steps, not earlier.
                frames(view->animationSteps() - 1);
                if (!(c.expected == SizeInt{0, 0})) {
                    EXPECT_FALSE(view->contentOffset() == c.expected) << c.asked.toString();
                }
                frames(1);
            }
            EXPECT_EQ(view->contentOffset(), c.expected)
                << c.content.toString() << " " << c.asked.toString() << " animated " << animated;
        }
    }
}

TEST_F(Strip, AFlingSlowsDownAndStopsOrSpringsBackOntoTheEdge) {
    struct Case {
        double to;    // flick from 500
        bool bounce;  // horizontally
        int rest;     // where it ends
        bool overshoots;
    };
    const Case cases[] = {
        {488, true, -1, false},   // gentle: slows to a stop inside
        {300, true, -470, true},  // hard: past the edge, back onto it
        {300, false, -470, false},
    };
    for (const Case& c : cases) {
        build();
        view->bounceHorizontal = c.bounce;
        flick(500, c.to, 4);
        ASSERT_TRUE(view->isFlinging());
        // Dragged further than a tap may move, the items take no taps while it flings.
        EXPECT_EQ(view->mouseChildren(), 500 - c.to <= 20);
        int previous = x(), lowest = x();
        bool slowed = true;
        int lastStep = 1000;
        for (int f = 0; f < 200 && view->isMoving(); ++f) {
            frames(1);
            lowest = std::min(lowest, x());
            const int step = previous - x();
            if (view->isFlinging() && x() >= view->minOffset(0) && step > lastStep) slowed = false;
            if (view->isFlinging()) lastStep = step;
            previous = x();
        }
        EXPECT_FALSE(view->isMoving());
        EXPECT_TRUE(slowed) << "to " << c.to;
        if (c.rest == -1)
            EXPECT_GT(x(), -470) << "to " << c.to;
        else
            EXPECT_EQ(x(), c.rest) << "to " << c.to;
        EXPECT_EQ(lowest < -470, c.overshoots) << "to " << c.to << " lowest " << lowest;
        EXPECT_TRUE(view->mouseChildren());
    }
}

TEST_F(Strip, PastAnEdgeTheDragStretchesAtThirtyPercentAndSpringsBack) {
    struct Case {
        SizeInt content;
        double direction;       // +1: pulled right past the start, -1: left
        int stretched;          // offset after two 40 px moves
        std::vector<int> back;  // offsets of the spring-back frames
    };
    const Case cases[] = {
        {{1110, 100}, 1, 52, {41, 30, 19, 8, 0}},
        {{300, 100}, 1, 52, {41, 30, 19, 8, 0}},  // narrower than the window: only 0 is valid
        {{300, 100}, -1, -52, {-41, -30, -19, -8, 0}},
    };
    for (const Case& c : cases) {
        build();
        view->setContentSize(c.content);
        press(300);
        moveTo(300 + 40 * c.direction);  // from a valid offset: counts whole
        moveTo(300 + 80 * c.direction);  // already outside: counts 0.3
        EXPECT_EQ(x(), c.stretched);
        settleAndRelease(300 + 80 * c.direction);
        EXPECT_FALSE(view->isFlinging());
        std::vector<int> seen;
        for (std::size_t i = 0; i < c.back.size(); ++i) {
            frames(1);
            seen.push_back(x());
        }
        EXPECT_EQ(seen, c.back);
        EXPECT_FALSE(view->isMoving());
    }
    // Vertically the strip does not bounce: the offset never leaves 0.
    build();
    stage->pointerDown({300, kTop + 50});
    runFor(10);
    stage->pointerMove({300, kTop + 90});
    runFor(10);
    stage->pointerMove({300, kTop + 10});
    EXPECT_EQ(view->contentOffset().height, 0);
    stage->pointerUp({300, kTop + 10});
}

TEST_F(Strip, AMoveEndsARunningFlingSoTheContentFollowsTheFinger) {
    flick(500, 440, 4);
    frames(2);
    ASSERT_TRUE(view->isFlinging());
    press(400);
    frames(1);  // a fling keeps a tenth of its speed under a still finger
    moveTo(430);
    EXPECT_FALSE(view->isFlinging());
    const int held = x();
    frames(5);  // the finger stays still: so does the content
    EXPECT_EQ(x(), held);
    moveTo(450, 50);
    EXPECT_EQ(x(), held + 20);
    settleAndRelease(450);
}

TEST_F(Strip, AnOffsetSetAtOnceCancelsAnAnimatedMove) {
    view->setContentOffsetWithAdjustment({-400, 0});
    frames(2);
    ASSERT_TRUE(view->isAnimating());
    view->setContentOffsetWithAdjustment({-100, 0}, false);
    EXPECT_EQ(x(), -100);
    frames(10);
    EXPECT_EQ(x(), -100);
    // And a size change keeps the offset valid.
    view->setContentSizeWithAdjustment({700, 100}, false);
    EXPECT_EQ(x(), -60);
}

TEST_F(Strip, PagingTurnsOnePageAtATimeAndSaysSo) {
    view->pagingEnabled = true;
    view->setContentSize({1920, 100});
    std::vector<int> changes;
    view->addEventListener(ScrollViewEvent::PAGE_CHANGED, [&](zr::Event& e) {
        changes.push_back(static_cast<ScrollViewEvent&>(e).page);
    });
    EXPECT_EQ(view->pages(), 3);
    struct Case {
        double from, to;
        int page;
    };
    const Case cases[] = {
        {500, 300, 1}, {500, 300, 2}, {500, 300, 2}, {300, 500, 1}, {300, 300, 1}};
    std::vector<int> expected;
    int page = 0;
    for (const Case& c : cases) {
        flick(c.from, c.to, 4);
        frames(10);
        EXPECT_EQ(view->currentPage(), c.page);
        EXPECT_EQ(x(), -640 * c.page);
        if (c.page != page) expected.push_back(c.page);
        page = c.page;
    }
    EXPECT_EQ(changes, expected);
    view->setCurrentPage(7);
    EXPECT_EQ(view->currentPage(), 2);
    EXPECT_EQ(x(), -1280);
}

TEST_F(Strip, NothingDividesByZero) {
    // Two moves within one millisecond: the fling is clamped to 200 px a frame.
    press(500);
    stage->pointerMove({400, kTop + 50});
    stage->pointerMove({300, kTop + 50});
    stage->pointerUp({300, kTop + 50});
    const int before = x();
    frames(1);
    EXPECT_GE(x(), before - 200);
    EXPECT_LT(x(), before);
    // A window of no size has one page and no scroll bar, and reads no NaN.
    auto empty = ScrollView::create();
    stage->addChild(empty);
    EXPECT_EQ(empty->pages(), 1);
    empty->setCurrentPageWithAnimation(3);
    empty->setContentSizeWithAdjustment({500, 500});
    frames(10);
    EXPECT_EQ(empty->contentOffset(), (SizeInt{0, 0}));
    EXPECT_EQ(empty->scrollBar(), nullptr);
    // Put on a stopped stage (in the background), it still animates in one step.
    stage->setFrameRate(0);
    auto late = ScrollView::create();
    stage->addChild(late);
    EXPECT_EQ(late->animationSteps(), 1);
    EXPECT_EQ(late->fadeSteps(), 1);
    stage->setFrameRate(20);
    EXPECT_EQ((SizeInt{std::nan(""), 1e300}), (SizeInt{0, 2147483647}));
    EXPECT_EQ((SizeInt{-2.9, 2.9}), (SizeInt{-2, 2}));
    EXPECT_EQ((SizeInt{3, -4}).toString(), "[object SizeInt] (width=3, height=-4)");
}

TEST_F(Strip, OffTheStageTheControlNoLongerListens) {
    press(500);
    view->removeFromParent();
    stage->pointerMove({300, kTop + 50});
    stage->pointerUp({300, kTop + 50});
    EXPECT_EQ(x(), 0);
    stage->addChild(view);
    flick(500, 300, 4);
    EXPECT_EQ(x(), 0);
}

TEST(ScrollViewBar, ShowsWhereTheContentIsThenFadesAndSleeps) {
    StageOnVirtualTime s;
    auto view = ScrollView::create();
    view->setViewportSize({200, 100});
    view->setContentSize({200, 400});
    s.stage->addChild(view);
    view->setContentOffset({0, -150});
    s.frames(1);
    const zr::Shape* bar = view->scrollBar();
    ASSERT_NE(bar, nullptr);
    // Length 100 / 400 x 100 = 25; y = (100 - 25) x 150 / 300 = 37 (cut).
    EXPECT_EQ(bar->getBounds(view.get()), (zr::Rect{195, 37, 5, 25}));
    EXPECT_DOUBLE_EQ(bar->alpha(), 0.5);
    s.runFor(1000);  // still: the fade begins
    s.frames(1);
    EXPECT_LT(bar->alpha(), 0.5);
    s.frames(view->fadeSteps() + 1);
    EXPECT_EQ(view->scrollBar(), nullptr);
    view->setContentOffset({0, -300});  // a write wakes it
    s.frames(1);
    ASSERT_NE(view->scrollBar(), nullptr);
    EXPECT_EQ(view->scrollBar()->getBounds(view.get()).y, 75);
}

// ---- the wheel

TEST(ScrollViewWheelSlots, TheNearestRestAngleWinsAndTheMiddleGoesLower) {
    struct Case {
        double rotation, initial;
        int slot;
    };
    const Case cases[] = {
        {-20, 36, 2},  {-18, 36, 2},   {-17, 36, 1}, {60, 36, 9},   {36, 36, 0},
        {162, 36, 7},  {-162, 36, 6},  {180, 36, 6}, {-36, -36, 0}, {-54, -36, 1},
        {180, -36, 4}, {-179, -36, 4}, {0, -36, 9},  {-90, 0, 3},   {-53.99, -36, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollViewWheel::nearestSlot(c.rotation, c.initial, 10), c.slot)
            << "rotation " << c.rotation << " initial " << c.initial;
    EXPECT_EQ(ScrollViewWheel::nearestSlot(10, 0, 0), 0) << "no slots: no division by zero";
}

struct Wheel : ::testing::Test, StageOnVirtualTime {
    static constexpr Point kCentre{320, 700};
    std::shared_ptr<ScrollViewWheel> control = ScrollViewWheel::create();
    std::shared_ptr<zr::Container> wheel = zr::Container::create();
    std::vector<int> chosen;

    void SetUp() override {
        auto disc = zr::Shape::create();
        disc->editGraphics().fillCircle({0, 0}, 150, zr::Color{0, 120, 200, 255});
        wheel->addChild(disc);
        wheel->setPosition(kCentre.x, kCentre.y);
        stage->addChild(control);
        control->setWheelObj(wheel, 36);
        control->setCallback([this](int k) { chosen.push_back(k); });
        control->setPageIndex(2);
    }
    // A point on the circle of radius 100 around the centre, at an angle in degrees.
    static Point at(double degrees) {
        const double r = degrees * std::numbers::pi / 180;
        return {kCentre.x + 100 * std::cos(r), kCentre.y + 100 * std::sin(r)};
    }
    void turn(double fromDeg, double toDeg) {
        stage->pointerDown(at(fromDeg));
        for (int i = 1; i <= 4; ++i) {
            runFor(10);
            stage->pointerMove(at(fromDeg + (toDeg - fromDeg) * i / 4));
        }
        stage->pointerUp(at(toDeg));
    }
};

TEST_F(Wheel, ATurnSnapsOnTheNextFrameAndReportsTheSlot) {
    EXPECT_NEAR(wheel->rotation(), -36, 1e-9);
    EXPECT_TRUE(chosen.empty()) << "setting the slot does not call back";
    struct Case {
        double from, to;
        int slot;
        double rest;
    };
    // The slot under the finger stays under it: a turn by -80 from -36 is -116, nearest -108.
    const Case cases[] = {{0, -80, 4, -108}, {90, 120, 3, -72}, {10, 10, 3, -72}, {0, 170, 8, 108}};
    for (const Case& c : cases) {
        zr::Log::clear();
        turn(c.from, c.to);
        EXPECT_FALSE(control->atRest());
        frames(1);
        EXPECT_TRUE(control->atRest());
        ASSERT_FALSE(chosen.empty());
        EXPECT_EQ(chosen.back(), c.slot) << "turn " << c.from << " to " << c.to;
        EXPECT_NEAR(wheel->rotation(), c.rest, 1e-9);
        EXPECT_TRUE(zr::Log::contains("WHEEL INDEX: " + std::to_string(-c.slot)));
        frames(3);
    }
    EXPECT_EQ(chosen.size(), std::size(cases)) << "one report per release";
}

TEST_F(Wheel, APressStopsTheWobbleSoTheWheelEndsOnTheChosenSlot) {
    auto wobble = zr::Tween::create(stage->tweens(), wheel, zr::TweenProperty::Rotation,
                                    zr::easing::regularInOut, -41, -31, 0.15);
    wobble->addEventListener(zr::ev::kTweenFinish, [w = wobble.get()](zr::Event&) { w->yoyo(); });
    frames(2);
    stage->pointerDown(at(0));
    const double grabbed = wheel->rotation();
    runFor(10);
    stage->pointerMove(at(-80));
    frames(3);  // held still: the wheel stays under the finger
    EXPECT_NEAR(wheel->rotation(), grabbed - 80, 1e-9);
    stage->pointerUp(at(-80));
    frames(1);
    EXPECT_EQ(chosen, std::vector<int>{4});
    frames(20);
    EXPECT_NEAR(wheel->rotation(), -108, 1e-9);
}

TEST_F(Wheel, ReleasedItListensNoMore) {
    control->release();
    turn(0, -80);
    frames(2);
    EXPECT_TRUE(chosen.empty());
    EXPECT_NEAR(wheel->rotation(), -36, 1e-9);
}

}  // namespace
}  // namespace zv
