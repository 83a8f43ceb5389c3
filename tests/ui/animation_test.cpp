/*
 * Plays pulses, swings, press feedback and number counters on the fixture's clock and compares
 * scale, rotation or text at chosen moments. The tween tests act on one clip that sits directly on
 * the document, where the content scale factor counts; a nested clip shows the case without it.
 * Nothing moves until runFor advances the time, so each expectation belongs to an exact number of
 * milliseconds after the start.
 */
#include <gtest/gtest.h>

#include "app/global.h"
#include "app/linker.h"
#include "runtime/tween.h"
#include "support/game_fixture.h"
#include "ui/anim_counter.h"
#include "ui/garbage.h"
#include "ui/ui.h"

namespace zv {
namespace {

// The clip's name matters: the rotation test looks up "star_hl_times" in the cache. With the other
// tweens stopped, runningCount counts only what a test starts.
struct AnimFixture : ::testing::Test {
    testing::GameFixture g;
    std::shared_ptr<zr::Container> clip = zr::Container::create();
    void SetUp() override {
        g.start();
        clip->setName("star");
        g.document->addChild(clip);
        g.stage->tweens().stopAll();  // the home screen's own pulsing button
    }
};

TEST_F(AnimFixture, CountedHighlightPulsesAndStopsWhereItBegan) {
    struct Case {
        int count;
        // Even in each case, since a full pulse is one motion up and one back: a count of 3 gives
        // 4 and a count of 0 still gives 2.
        int halfMotions;
    };
    const Case cases[] = {{0, 2}, {14, 16}, {3, 4}};
    for (const auto& c : cases) {
        clip->setScale(1);
        UI::animBtnHighlight(clip, c.count);
        const double c2 = Linker::content_scale_factor * 1.2;
        // 0.7 s per half-motion; sample the scale at the end of each one.
        int peaks = 0, rests = 0;
        // Three samples past the end show that the clip stays at rest. For count 3 the seven
        // samples are peak, rest, peak, rest and three more rests: 2 peaks and 4 / 2 + 3 = 5
        // rests.
        for (int i = 1; i <= c.halfMotions + 3; ++i) {
            g.runFor(700);
            if (std::abs(clip->scaleX() - c2) < 1e-9) ++peaks;
            if (std::abs(clip->scaleX() - 1) < 1e-9) ++rests;
            EXPECT_DOUBLE_EQ(clip->scaleX(), clip->scaleY());
        }
        EXPECT_EQ(peaks, c.halfMotions / 2) << "count " << c.count << ": full pulses";
        EXPECT_NEAR(clip->scaleX(), 1, 1e-9) << "ends at its start";
        EXPECT_EQ(g.stage->tweens().runningCount(), 0u) << "count " << c.count;
        EXPECT_EQ(rests, c.halfMotions / 2 + 3);
    }
}

TEST_F(AnimFixture, CountedRotationMakesItsHalfSwingsAndReturns) {
    clip->setRotation(12);
    UI::animRotate(clip, 5, 0.15, 5);
    EXPECT_NEAR(clip->rotation(), 7, 1e-9) << "jumps to a - swing";
    // 12 tweens of 0.15 s: 1.8 s; frames come every 50 ms, so each tween ends on a frame.
    g.runFor(1750);
    EXPECT_GT(g.stage->tweens().runningCount(), 0u) << "still turning before 1.8 s";
    g.runFor(100);
    EXPECT_EQ(g.stage->tweens().runningCount(), 0u);
    EXPECT_NEAR(clip->rotation(), 12, 1e-9);
    EXPECT_EQ(Global::_cache["star_hl_times"], -2);
}

TEST_F(AnimFixture, UncountedAnimationsRunForEver) {
    UI::animBtnHighlight(clip);
    // 20 s is more than 28 half-motions of 0.7 s, well past the 16 of the longest counted case.
    g.runFor(20000);
    EXPECT_EQ(g.stage->tweens().runningCount(), 2u);
}

TEST_F(AnimFixture, PressFeedbackGrowsByTheRestingScale) {
    auto nested = zr::Container::create();
    clip->addChild(nested);
    zr::PointerEvent press(zr::ev::kPointerDown, {0, 0});
    Garbage::prepareListener(*nested, zr::ev::kPointerDown, &UI::animObjGrowListener);
    Garbage::prepareListener(*clip, zr::ev::kPointerDown, &UI::animObjGrowListener);
    nested->dispatchEvent(press);  // reaches the nested button, then bubbles to the top one
    g.runFor(600);
    EXPECT_NEAR(nested->scaleX(), 1.15, 1e-9) << "nested: 1.15 of its own size";
    EXPECT_NEAR(clip->scaleX(), 1.15 * Linker::content_scale_factor, 1e-9) << "on the document";
    zr::PointerEvent up(zr::ev::kPointerUp, {0, 0});
    nested->dispatchEvent(up);
    // The nested clip returns to 1, while the one on the document comes to rest at the content
    // scale factor.
    g.runFor(600);
    EXPECT_NEAR(nested->scaleX(), 1, 1e-9);
    EXPECT_NEAR(clip->scaleX(), Linker::content_scale_factor, 1e-9);
    EXPECT_FALSE(nested->hasEventListener(zr::ev::kPointerUp)) << "the shrink listeners are gone";
}

// Reads the label every 50 ms, once per tick; a count of 1000 ms has twenty ticks, so texts[19] is
// the last that can change.
std::vector<std::string> counterTexts(testing::GameFixture& g, double from, double to, bool whole,
                                      const std::string& prefix, int ticks) {
    auto label = zr::TextField::create();
    label->setText("start");
    auto counter = AnimCounter::create(label, from, to, 1000, whole, prefix);
    counter->start();
    std::vector<std::string> texts;
    for (int i = 0; i < ticks; ++i) {
        g.runFor(50);
        texts.push_back(label->text());
    }
    return texts;
}

TEST_F(AnimFixture, CounterSequences) {
    // 16 over twenty ticks is 0.8 a tick, cut to a whole number for display: 0.8 shows "+0" and
    // 1.6 shows "+1".
    auto up = counterTexts(g, 0, 16, true, "+", 21);
    EXPECT_EQ(up[0], "+0");
    EXPECT_EQ(up[1], "+1");
    EXPECT_EQ(up[19], "+16");
    EXPECT_EQ(up[20], "+16") << "stopped after the twentieth tick";

    // A change of 8 moves by a whole unit each tick, not by 8 / 20 = 0.4, so it arrives on the
    // eighth tick and the ninth repeats it.
    auto small = counterTexts(g, 50, 58, true, "", 9);
    EXPECT_EQ(small,
              (std::vector<std::string>{"51", "52", "53", "54", "55", "56", "57", "58", "58"}));
    auto down = counterTexts(g, 50, 42, true, "", 8);
    EXPECT_EQ(down.front(), "49");
    EXPECT_EQ(down.back(), "42");
    auto same = counterTexts(g, 7, 7, true, "", 2);
    EXPECT_EQ(same, (std::vector<std::string>{"7", "7"}));
    auto decimal = counterTexts(g, 0, 100, false, "", 20);
    EXPECT_EQ(decimal[0], "5");
    EXPECT_EQ(decimal[1], "10");
    EXPECT_EQ(decimal[19], "100");
}

TEST_F(AnimFixture, TheLabelKeepsItsTextUntilTheFirstTick) {
    auto label = zr::TextField::create();
    label->setText("12");
    // The counter is not kept here, so a started one must stay alive without help from its caller.
    AnimCounter::create(label, 12, 40)->start();  // 1.4 a tick
    g.runFor(49);
    EXPECT_EQ(label->text(), "12");
    g.runFor(1);
    EXPECT_NE(label->text(), "12");
}

}  // namespace
}  // namespace zv
