/*
 * Runs a simulated ad network against a stage on a virtual clock, so latencies, countdowns and
 * closing times can be checked to the millisecond without waiting. A test builds and initialises
 * the network, asks it to load an ad, advances the clock until the result is due, shows the ad and
 * then taps, presses back or lets the simulated player close it. The fixture's listeners write
 * what the network dispatches into one list, and helpers look up the ad's objects on the stage by
 * name. The closing test covers the parser of the option text that configures the network.
 */
#include "platform/simulated_ad_network.h"

#include <gtest/gtest.h>

#include "runtime/frame_loop.h"
#include "runtime/log.h"
#include "runtime/shape.h"
#include "runtime/text_field.h"

namespace zp {
namespace {

using Kind = SimulatedAdNetwork::Kind;

// The simulated network on a stage of the phone's size on virtual time, with every event it
// dispatches recorded in order.
class SimulatedAdsTest : public ::testing::Test {
  protected:
    SimulatedAdsTest() { zr::Log::setEcho(false); }
    // The network goes first, while the stage it was built on still exists; then the objects and
    // scheduled work left on the stage are dropped. Echoing is switched back on because the log
    // setting outlives the fixture.
    ~SimulatedAdsTest() override {
        network.reset();
        stage->removeAllChildren();
        stage->scheduler().clear();
        zr::Log::setEcho(true);
    }

    // May be called repeatedly in one test: each call replaces the network and restarts its random
    // sequence from the seed. The event list and the clock carry on, so a looping test has to take
    // its events between rounds.
    void start(AdSimConfig config = {}, std::uint64_t seed = 7, double unit = 3) {
        network = std::make_unique<SimulatedAdNetwork>(*stage, unit, config, seed);
        for (auto type : {adev::kInterstitialReceived, adev::kInterstitialFailedToReceive,
                          adev::kInterstitialDismissed, adev::kVideoReceived,
                          adev::kVideoLoadFailed, adev::kVideoRewarded, adev::kVideoClosed}) {
            // Entries read type, optional message, then unit, as in "videoLoadFailed:no fill@u" or
            // "videoReceived@u". The cast relies on these event types being dispatched as AdEvent.
            network->addEventListener(type, [this](zr::Event& e) {
                auto& ad = static_cast<AdEvent&>(e);
                events.push_back(e.type() + (ad.message.empty() ? "" : ":" + ad.message) + "@" +
                                 ad.unitId);
            });
        }
        network->initialise({true, false});
    }
    // Time moves only through this call. With a latency of 0 the tests still call runFor(0), which
    // lets the loop deliver the result that is already due.
    void runFor(std::int64_t ms) { loop.runUntil(clock, clock.nowMs() + ms); }
    // Searches depth first from the stage and returns the first object with that name, or null.
    // The pointer is not owning, so look the object up again after anything that may remove it.
    zr::DisplayObject* find(std::string_view name) {
        // A std::function rather than a plain lambda, because the walk has to call itself by name.
        std::function<zr::DisplayObject*(zr::DisplayObject&)> walk =
            [&](zr::DisplayObject& o) -> zr::DisplayObject* {
            if (o.name() == name) return &o;
            if (auto* c = dynamic_cast<zr::Container*>(&o))
                for (const auto& child : c->children())
                    if (auto* hit = walk(*child)) return hit;
            return nullptr;
        };
        return walk(*stage);
    }
    // A touch where the player would tap the object.
    void tap(std::string_view name) {
        auto* o = find(name);
        // A failed assertion leaves only this helper; the calling test carries on without the tap.
        ASSERT_NE(o, nullptr) << name;
        const zr::Point p = o->getBounds(nullptr).center();
        stage->pointerDown(p);
        stage->pointerUp(p);
    }
    bool shown(std::string_view name) {
        auto* o = find(name);
        if (!o || !o->isOnStage()) return false;
        // An object can be visible itself and still be hidden by a parent, so the whole chain up
        // to the stage is checked.
        for (; o; o = o->parent())
            if (!o->visible()) return false;
        return true;
    }
    // Hands over the recorded events and leaves the list empty, so the next comparison sees only
    // what came later.
    std::vector<std::string> takeEvents() { return std::exchange(events, {}); }

    // The declaration order matters: the stage is created with the clock and the loop with the
    // stage, and members are initialised from top to bottom.
    zr::VirtualClock clock;
    std::shared_ptr<zr::Stage> stage = zr::Stage::create(1080, 1704, clock);
    zr::FrameLoop loop{*stage};
    std::unique_ptr<SimulatedAdNetwork> network;
    std::vector<std::string> events;
};

TEST_F(SimulatedAdsTest, AnInterstitialArrivesAfterTheLatencyAndClosesOnlyAfterTwoSeconds) {
    start({1.0, 800});
    network->loadInterstitial("unit-i");
    // Stopping at 799 ms and then adding 1 ms pins the arrival to exactly the latency of 800 ms.
    runFor(799);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(network->interstitialReady());
    runFor(1);
    EXPECT_EQ(takeEvents(), std::vector<std::string>{"interstitialReceived@unit-i"});
    ASSERT_TRUE(network->interstitialReady());

    network->showInterstitial();
    // Showing uses up the loaded ad at once; another load is needed before the next one.
    EXPECT_FALSE(network->interstitialReady());
    EXPECT_TRUE(shown(SimulatedAdNetwork::kInterstitialName));
    auto* mark = dynamic_cast<zr::TextField*>(find("test_ad_mark"));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->text(), "TEST AD");
    EXPECT_FALSE(shown(SimulatedAdNetwork::kCloseName));
    // The same one-millisecond step as above: the close control is still hidden at 1999 ms and
    // appears at 2000 ms.
    runFor(1999);
    EXPECT_FALSE(shown(SimulatedAdNetwork::kCloseName));
    runFor(1);
    ASSERT_TRUE(shown(SimulatedAdNetwork::kCloseName));
    tap(SimulatedAdNetwork::kCloseName);
    EXPECT_EQ(takeEvents(), std::vector<std::string>{"interstitialDismissed@unit-i"});
    EXPECT_FALSE(network->fullScreenShowing());
    EXPECT_EQ(find(SimulatedAdNetwork::kInterstitialName), nullptr);
    EXPECT_FALSE(network->interstitialReady());
}

TEST_F(SimulatedAdsTest, ScriptedOutcomesComeInTheOrderTheGameReliesOn) {
    struct Case {
        const char* name;
        Kind kind;
        bool fills;
        int watchMs;  // how long the player watches before closing; -1: not shown
        std::vector<std::string> expected;
    };
    // The reward falls due at 5000 ms: closing at 4999 ms gives none, closing at 5000 ms does, and
    // it comes before the closed event. A video can be closed from 0 ms on, whereas the
    // interstitial row waits 2500 ms to get past its two seconds.
    const Case cases[] = {
        {"interstitial not filled",
         Kind::Interstitial,
         false,
         -1,
         {"interstitialFailedToReceive:no fill@u"}},
        {"video not filled", Kind::Video, false, -1, {"videoLoadFailed:no fill@u"}},
        {"video watched to the end",
         Kind::Video,
         true,
         6000,
         {"videoReceived@u", "videoRewarded@u", "videoClosed@u"}},
        {"video watched exactly its length",
         Kind::Video,
         true,
         5000,
         {"videoReceived@u", "videoRewarded@u", "videoClosed@u"}},
        {"video closed early", Kind::Video, true, 4999, {"videoReceived@u", "videoClosed@u"}},
        {"video closed at once", Kind::Video, true, 0, {"videoReceived@u", "videoClosed@u"}},
        {"interstitial shown and closed",
         Kind::Interstitial,
         true,
         2500,
         {"interstitialReceived@u", "interstitialDismissed@u"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start({1.0, 100});
        // The scripted outcome takes precedence over the fill rate: the network is started with a
        // rate of 1.0, yet the rows with fills set to false must fail.
        network->scriptLoads(c.kind, {c.fills});
        const bool video = c.kind == Kind::Video;
        video ? network->loadVideo("u") : network->loadInterstitial("u");
        runFor(100);
        EXPECT_EQ(video ? network->videoReady() : network->interstitialReady(), c.fills);
        if (c.watchMs >= 0) {
            video ? network->showVideo() : network->showInterstitial();
            runFor(c.watchMs);
            tap(SimulatedAdNetwork::kCloseName);
            runFor(10000);  // nothing more comes after the close
        }
        EXPECT_EQ(takeEvents(), c.expected);
        EXPECT_FALSE(network->fullScreenShowing());
    }
}

TEST_F(SimulatedAdsTest, TheCountdownShowsTheSecondsLeft) {
    start({1.0, 0});
    network->loadVideo("v");
    runFor(0);
    network->showVideo();
    auto* countdown = dynamic_cast<zr::TextField*>(find(SimulatedAdNetwork::kCountdownName));
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->text(), "Reward in 5 s");
    // Three of the five seconds have passed, so two are left; the next 2000 ms reach the end,
    // where the text changes to the earned message.
    runFor(3000);
    EXPECT_EQ(countdown->text(), "Reward in 2 s");
    runFor(2000);
    EXPECT_EQ(countdown->text(), "Reward earned - close the ad");
}

TEST_F(SimulatedAdsTest, TheFillRateIsRepeatableUnderASeed) {
    // Builds a string of 60 digits, 1 for a filled load and 0 for an unfilled one, so that two
    // runs can be compared as a whole.
    auto outcomes = [this](std::uint64_t seed) {
        start({0.5, 10}, seed);
        std::string seen;
        for (int i = 0; i < 60; ++i) {
            network->loadInterstitial("u");
            // Waits out the 10 ms latency, so the digit records this load's result and nothing is
            // pending when the next load starts.
            runFor(10);
            seen += network->interstitialReady() ? '1' : '0';
        }
        return seen;
    };
    const std::string a = outcomes(42), b = outcomes(42), c = outcomes(43);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    const auto filled = std::count(a.begin(), a.end(), '1');
    // A rate of 0.5 over 60 loads averages 30; 16 to 44 is accepted, wide enough for chance but
    // not for a rate that is ignored.
    EXPECT_GT(filled, 15);
    EXPECT_LT(filled, 45);
}

TEST_F(SimulatedAdsTest, NoFillAtAllAndFullFill) {
    start({0.0, 10});
    for (int i = 0; i < 20; ++i) {
        network->loadVideo("v");
        // Each failure has to arrive before the next request, since a load made while another is
        // pending is turned away.
        runFor(10);
    }
    EXPECT_EQ(std::count(events.begin(), events.end(), "videoLoadFailed:no fill@v"), 20);
}

TEST_F(SimulatedAdsTest, BannersSitAtTheBottomCentreInTheirSize) {
    start();
    struct Case {
        AdSize size;
        double width, height;  // on the 1080-pixel phone at 3 pixels a dp
    };
    // At 3 pixels a dp, 320x50 becomes 960x150. 468 dp would need 1404 pixels, more than the
    // stage's 1080, so the banner is shrunk to the full width and its height follows in
    // proportion, to about 138.5; 728 dp is treated alike.
    const Case cases[] = {{{320, 50}, 960, 150},
                          {{468, 60}, 1080, 60 * 1080.0 / 468},
                          {{728, 90}, 1080, 90 * 1080.0 / 728}};
    for (const auto& c : cases) {
        // The earlier banner is not hidden first, so this also checks that a new banner takes the
        // place of the old one.
        network->showBanner("b", c.size);
        ASSERT_TRUE(network->bannerShown());
        EXPECT_EQ(network->bannerSize(), c.size);
        const zr::Rect r = find(SimulatedAdNetwork::kBannerName)->getBounds(nullptr);
        EXPECT_NEAR(r.width, c.width, 0.5);
        EXPECT_NEAR(r.height, c.height, 0.5);
        EXPECT_NEAR(r.x + r.width / 2, 540, 0.5);
        EXPECT_NEAR(r.y + r.height, 1704, 0.5);
    }
    // The screen size is in dp: 1080 / 3 = 360 and 1704 / 3 = 568.
    EXPECT_EQ(network->screenSize(), (AdSize{360, 568}));
    // The position is in dp as well: 20 * 3 = 60 and 518 * 3 = 1554, which with 150 pixels of
    // height ends exactly at the bottom edge, 1704.
    network->showBannerAt("b", {320, 50}, 20, 518);
    const zr::Rect r = find(SimulatedAdNetwork::kBannerName)->getBounds(nullptr);
    EXPECT_NEAR(r.x, 60, 0.5);
    EXPECT_NEAR(r.y, 1554, 0.5);
    network->hideBanner();
    EXPECT_FALSE(network->bannerShown());
    EXPECT_EQ(find(SimulatedAdNetwork::kBannerName), nullptr);
}

TEST_F(SimulatedAdsTest, AFullScreenAdTakesTouchesAndTheBackKeyFromTheGame) {
    start({1.0, 0});
    auto button = zr::Shape::create();
    button->setName("game_button");
    // The button fills the stage, so the touch below would reach it if the ad let it through.
    button->editGraphics().fillRect({0, 0, 1080, 1704}, zr::Color::fromRgb(0xff0000));
    stage->addChild(button);
    int gameClicks = 0, gameBacks = 0;
    button->addEventListener(zr::ev::kClick, [&](zr::Event&) { ++gameClicks; });
    stage->addEventListener(zr::ev::kKeyDown, [&](zr::Event&) { ++gameBacks; });

    network->loadInterstitial("i");
    runFor(0);
    network->showInterstitial();
    // The game puts something on the stage after the ad went up; the ad stays on top.
    auto late = zr::Shape::create();
    late->editGraphics().fillRect({0, 0, 1080, 1704}, zr::Color::fromRgb(0x00ff00));
    stage->addChild(late);
    // Gives the network some time to move its overlay back above the newcomer; the last child is
    // the topmost one.
    runFor(100);
    EXPECT_EQ(stage->childAt(stage->numChildren() - 1).get(), network->overlay().get());

    stage->pointerDown({540, 900});
    stage->pointerUp({540, 900});
    EXPECT_EQ(gameClicks, 0);
    EXPECT_TRUE(stage->keyDown(zr::key::kBack));  // taken, but too early to close
    EXPECT_TRUE(network->fullScreenShowing());
    // Together with the 100 ms above this makes 2100 ms since the ad went up, past the 2000 ms
    // before which it cannot be closed.
    runFor(2000);
    EXPECT_TRUE(stage->keyDown(zr::key::kBack));
    EXPECT_FALSE(network->fullScreenShowing());
    EXPECT_EQ(gameBacks, 0);
    // With the ad gone the same key reaches the game's listener, which shows that the zero above
    // was the ad's doing.
    stage->keyDown(zr::key::kBack);
    EXPECT_EQ(gameBacks, 1);
}

TEST_F(SimulatedAdsTest, MisuseIsLoggedAndIgnored) {
    // Built directly instead of through start(), which would initialise it and hide the first
    // misuse.
    network = std::make_unique<SimulatedAdNetwork>(*stage, 3, AdSimConfig{}, 1);
    zr::Log::clear();
    network->loadInterstitial("i");
    network->showBanner("b", {320, 50});
    EXPECT_TRUE(zr::Log::contains("loadInterstitial before the network was initialised"));
    EXPECT_FALSE(network->bannerShown());
    network->initialise({});
    network->showVideo();
    EXPECT_TRUE(zr::Log::contains("showVideo with no video ready"));
    network->loadVideo("v");
    // No time passes between the two calls, so the first load is still pending.
    network->loadVideo("v");
    EXPECT_TRUE(zr::Log::contains("is loading already"));
    network->showBanner("b", {0, 50});
    EXPECT_FALSE(network->bannerShown());
}

// The simulated player's choices, as `--ads` gives them: the events of one video shown at 0 ms,
// with the time each came.
TEST_F(SimulatedAdsTest, TheSimulatedPlayerClosesAsTheOptionsSay) {
    struct Case {
        const char* options;
        std::vector<std::string> expected;
    };
    // close counts milliseconds from the moment the reward is due, so 500 gives 5000 + 500 = 5500.
    // quit counts seconds from the start and wins over close: 2 ends the video at 2000 without a
    // reward, 7 lets the reward come first. late=1 moves the reward behind the closed event, at
    // the same instant.
    const std::vector<Case> cases = {
        {"close=500", {"videoRewarded@v 5000", "videoClosed@v 5500"}},
        {"close=500,quit=2", {"videoClosed@v 2000"}},
        {"close=500,late=1", {"videoClosed@v 5500", "videoRewarded@v 5500"}},
        {"quit=7", {"videoRewarded@v 5000", "videoClosed@v 7000"}},
    };
    for (const auto& c : cases) {
        std::string error;
        auto config = AdSimConfig::parse(std::string("latency=0,") + c.options, error);
        ASSERT_TRUE(config) << error;
        start(*config);
        network->loadVideo("v");
        runFor(0);
        // Discards the loading event that the fixture recorded; the listeners added below keep
        // their own list with times.
        takeEvents();
        const auto shownAt = clock.nowMs();
        std::vector<std::string> seen;
        network->addEventListener(adev::kVideoRewarded, [&](zr::Event& e) {
            seen.push_back(e.type() + "@v " + std::to_string(clock.nowMs() - shownAt));
        });
        network->addEventListener(adev::kVideoClosed, [&](zr::Event& e) {
            seen.push_back(e.type() + "@v " + std::to_string(clock.nowMs() - shownAt));
        });
        network->showVideo();
        runFor(10000);
        EXPECT_EQ(seen, c.expected) << c.options;
        EXPECT_FALSE(network->fullScreenShowing()) << c.options;
    }
}

TEST_F(SimulatedAdsTest, AnInterstitialClosesItselfOnlyWhenTheOptionsSaySo) {
    for (const bool automatic : {false, true}) {
        AdSimConfig config{1.0, 0};
        // The delay counts from when the ad can be closed: 2000 + 1000 = 3000 ms. The checks at
        // 2990 and 3010 ms sit on either side of it, and without the option the ad is still up at
        // both.
        if (automatic) config.autoCloseMs = 1000;
        start(config);
        network->loadInterstitial("i");
        runFor(0);
        network->showInterstitial();
        runFor(2990);
        EXPECT_TRUE(network->fullScreenShowing());
        runFor(20);
        EXPECT_EQ(network->fullScreenShowing(), !automatic);
    }
}

TEST(AdSimConfigTest, ReadsTheCommandLineSpec) {
    std::string error;
    auto c = AdSimConfig::parse("fill=0.8,latency=1000", error);
    ASSERT_TRUE(c) << error;
    EXPECT_DOUBLE_EQ(c->fill, 0.8);
    EXPECT_DOUBLE_EQ(c->latencyMs, 1000);
    // An empty text is valid and leaves the defaults, among them a fill rate of 1.0.
    ASSERT_TRUE(AdSimConfig::parse("", error));
    EXPECT_DOUBLE_EQ(AdSimConfig::parse("", error)->fill, 1.0);
    c = AdSimConfig::parse("close=500,quit=2,late=1", error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->autoCloseMs, 500);
    EXPECT_EQ(c->quitSeconds, 2);
    EXPECT_TRUE(c->lateReward);
    EXPECT_FALSE(AdSimConfig::parse("", error)->autoCloseMs);
    // Covers values out of range, an unknown name, a missing value and text left over after a
    // number. NaN has a row of its own because it compares false with both bounds, so a plain
    // range check would accept it.
    for (const char* bad : {"fill=2", "fill=-0.1", "latency=-5", "speed=3", "fill", "fill=abc",
                            "fill=0.5x", "fill=nan", "close=-1", "quit=-2", "late=2"}) {
        // Cleared so that a message from the previous row cannot satisfy the check below.
        error.clear();
        EXPECT_FALSE(AdSimConfig::parse(bad, error)) << bad;
        EXPECT_NE(error.find("--ads"), std::string::npos) << bad;
    }
}

}  // namespace
}  // namespace zp
