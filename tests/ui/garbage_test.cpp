/*
 * Files display objects, pixel buffers, bitmaps and timers in named lists, releases the lists and
 * checks that nothing stays attached or goes on firing. A push without a name goes to the list
 * "all". Releasing one name drops that list alone, while removeAll without a name empties them all
 * and keeps "all" itself. Listeners are tracked per object and event, and delayed calls outlive a
 * change of screen until they fire or are removed.
 */
#include <gtest/gtest.h>

#include "app/nav.h"
#include "runtime/log.h"
#include "support/game_fixture.h"
#include "ui/garbage.h"
#include "ui/util.h"

namespace zv {
namespace {

struct GarbageFixture : ::testing::Test {
    testing::GameFixture g;
    void SetUp() override {
        g.start();
        // Empties the lists after the start, so the sizes checked below count only what the test
        // itself pushed.
        Garbage::removeAll();
    }
};

TEST_F(GarbageFixture, RemoveAllReleasesEveryListAndKeepsTheDefaultOne) {
    auto parent = zr::Container::create();
    g.document->addChild(parent);
    auto screenThing = zr::Container::create();
    auto dialogThing = zr::Container::create();
    // Never pushed itself: it must lose its parent only because dialogThing is released.
    auto child = zr::Container::create();
    dialogThing->addChild(child);
    parent->addChild(screenThing);
    parent->addChild(dialogThing);
    auto pixels = zr::PixelBuffer::create(4, 4);
    // Has a pixel buffer of its own that is not pushed, to show that releasing a bitmap disposes
    // its pixels too.
    auto bitmap = zr::Bitmap::create(zr::PixelBuffer::create(2, 2));
    parent->addChild(bitmap);
    int ticks = 0;
    auto timer = KTimer::create(zr::Timer::create(g.stage->scheduler(), 10, 0));
    Garbage::prepareListener(*timer, zr::ev::kTimer, [&](zr::Event&, KTimer&) { ++ticks; });
    // Already running when it is released, but no time has passed yet, so ticks staying at 0
    // proves that the release stopped it.
    timer->start();

    Garbage::pushDisplay(screenThing);
    Garbage::pushObj(dialogThing, "store_dlg");
    Garbage::pushObj(pixels, "store_dlg");
    Garbage::pushObj(bitmap);
    Garbage::pushObj(timer, "store_dlg");
    EXPECT_EQ(Garbage::data().at("all").bitmaps.size(), 1u) << "a bitmap is filed as a bitmap";
    EXPECT_TRUE(Garbage::data().at("all").displays.size() == 1);

    Garbage::removeAll("never_used");  // nothing happens
    Garbage::removeAll();
    // "store_dlg" is gone as an entry, not just emptied; only "all" is left.
    EXPECT_EQ(Garbage::data().size(), 1u);
    EXPECT_TRUE(Garbage::data().at("all").displays.empty());
    EXPECT_EQ(screenThing->parent(), nullptr);
    EXPECT_EQ(dialogThing->parent(), nullptr);
    EXPECT_EQ(child->parent(), nullptr) << "children are taken off";
    EXPECT_TRUE(pixels->disposed());
    EXPECT_TRUE(bitmap->bitmapData()->disposed());
    EXPECT_EQ(bitmap->parent(), nullptr);
    // The test still holds the KTimer, so the wrapper outlives its inner timer, and the later
    // start() must cope with having none.
    EXPECT_EQ(timer->timer(), nullptr);
    g.runFor(100);
    EXPECT_EQ(ticks, 0);
    timer->start();  // released: does nothing
    g.runFor(100);
    EXPECT_EQ(ticks, 0);
}

TEST_F(GarbageFixture, ReleasingOneDialogListLeavesTheScreenAlone) {
    auto screenThing = zr::Container::create();
    auto dialogThing = zr::Container::create();
    g.document->addChild(screenThing);
    g.document->addChild(dialogThing);
    Garbage::pushDisplay(screenThing);
    Garbage::pushDisplay(dialogThing, "rating_dlg");
    Garbage::removeAll("rating_dlg");
    EXPECT_EQ(Garbage::data().count("rating_dlg"), 0u);
    EXPECT_EQ(dialogThing->parent(), nullptr);
    EXPECT_EQ(screenThing->parent(), g.document.get());
}

// An object keeps one tracked listener per event, so the second call takes the first one off and a
// click reaches only the second.
TEST_F(GarbageFixture, ATrackedListenerReplacesTheOneBefore) {
    auto button = zr::Container::create();
    int first = 0, second = 0;
    Garbage::prepareListener(*button, zr::ev::kClick, [&](zr::Event&) { ++first; });
    Garbage::prepareListener(*button, zr::ev::kClick, [&](zr::Event&) { ++second; });
    zr::Event click(zr::ev::kClick);
    button->dispatchEvent(click);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    auto untouched = zr::Container::create();
    EXPECT_FALSE(Garbage::removeListener(*untouched)) << "never tracked";
    // The answer depends on the record: removing "click" empties it, a second try finds nothing,
    // yet "all" still succeeds because the empty record remains. An object that was never tracked
    // has no record.
    EXPECT_TRUE(Garbage::removeListener(*button, "click"));
    EXPECT_FALSE(Garbage::removeListener(*button, "click"));
    EXPECT_TRUE(Garbage::removeListener(*button, "all")) << "an empty record still answers true";
    EXPECT_FALSE(button->hasEventListener("click"));
}

TEST_F(GarbageFixture, AKTimerHandsItsDataToItsListener) {
    // The data must be a std::string and not a literal, because any_cast throws unless the type
    // matches exactly. Two repeats of 20 ms end well within the 100 ms.
    auto t = KTimer::create(zr::Timer::create(g.stage->scheduler(), 20, 2), std::string("payload"));
    std::vector<std::string> seen;
    int completions = 0;
    t->addEventListener(zr::ev::kTimer, [&](zr::Event&, KTimer& self) {
        seen.push_back(std::any_cast<std::string>(self.data));
    });
    t->addEventListener(zr::ev::kTimerComplete, [&](zr::Event&, KTimer&) { ++completions; });
    t->start();
    g.runFor(100);
    EXPECT_EQ(seen, (std::vector<std::string>{"payload", "payload"}));
    EXPECT_EQ(completions, 1);
}

TEST_F(GarbageFixture, DelayedCallsSurviveScreensUnlessReleased) {
    int fired = 0, cancelled = 0;
    Util::delayedFunctionCall(400, [&] { ++fired; });
    auto pending = Util::delayedFunctionCall(400, [&] { ++cancelled; });
    // Both calls are due at 400 ms. The screen changes at once, one call is removed at 200 ms, and
    // by 500 ms only the other has run.
    Nav::go("menu");  // the home screen exits and releases its lists
    g.runFor(200);
    EXPECT_EQ(g.scene(), "menu");
    Garbage::removeTimer(pending);
    g.runFor(300);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(cancelled, 0);
}

TEST_F(GarbageFixture, AFailingDelayedCallIsLoggedAndLeavesNothingRunning) {
    zr::Log::clear();
    int other = 0;
    auto failing = Util::delayedFunctionCall(10, [] { throw std::runtime_error("broken pieces"); });
    // Due 10 ms after the failing call, so it runs only if the exception did not stop the timers.
    Util::delayedFunctionCall(20, [&] { ++other; });
    g.runFor(50);
    EXPECT_TRUE(zr::Log::contains("Delayed function error: broken pieces"));
    EXPECT_EQ(other, 1) << "other timers go on";
    EXPECT_EQ(failing->timer(), nullptr) << "released before the function ran";
    // A fractional delay is cut to whole milliseconds.
    int at = -1;
    const auto start = g.clock.nowMs();
    Util::delayedFunctionCall(5.9, [&] { at = static_cast<int>(g.clock.nowMs() - start); });
    g.runFor(10);
    EXPECT_EQ(at, 5);
}

}  // namespace
}  // namespace zv
