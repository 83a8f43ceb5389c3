// The ad controller against a network whose events the test sends by hand, in any order.

#include "ads/kads.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "ads/manual_ad_network.h"
#include "app/global.h"
#include "app/linker.h"
#include "app/nav.h"
#include "support/game_fixture.h"

namespace zv::testing {
namespace {

namespace ev = zp::adev;

// Joins the real controller to the hand-driven network. Each test asks through the controller,
// sends network events and then checks the recorded calls and the handler counters.
class KAdsTest : public ::testing::Test {
  protected:
    void start(bool withNetwork = true) {
        zr::Log::clear();
        // The network must be handed over before start(), since the controller initialises it
        // during start-up. Without it the game runs with no ad network.
        if (withNetwork) game.customAds = &net;
        game.start();
    }
    KAds& ads() { return KAds::getInstance(); }
    // Automatic requests are counted from the log, which start() clears, so the number covers the
    // current test from its start.
    static int requests() {
        int n = 0;
        for (const auto& l : zr::Log::lines())
            n += l.find("Ads: automatic interstitial requested") != std::string::npos;
        return n;
    }

    // A dialog's use of a video: load, hand over the handler, show. The handler counts its
    // calls and the rewards it grants.
    void askForVideo() {
        // The order is that of a real dialog: the load begins first and the show is asked for
        // while the video is still on its way. The controller must remember the wish and show the
        // video when it arrives.
        ads().cacheVideo();
        ads().prepareVideo([this] {
            ++calls;
            // The result is read inside the callback, the moment at which a dialog decides whether
            // to pay out.
            if (ads().getRewardedResult()) ++rewards;
        });
        ads().showVideo();
    }
    // Since showVideo() was already asked for, the arrival event alone brings the video on screen.
    void watchALoadedVideo() {
        askForVideo();
        net.send(ev::kVideoReceived);
    }

    // Declared before the game because the game holds a pointer to it: members are destroyed in
    // reverse order, so the network outlives the game.
    ManualAdNetwork net;
    GameFixture game;
    int calls = 0, rewards = 0;
};

// ---- rewarded videos: the reward is granted only when earned, exactly once

struct Ordering {
    // One sequence of network events and the number of rewards it must lead to. The name becomes
    // part of the test's name, so it must be made of letters, digits or underscores.
    const char* name;
    std::vector<std::string_view> events;  // after the video is on screen; "" waits 600 ms
    int rewards;
};

class VideoOrderingTest : public KAdsTest, public ::testing::WithParamInterface<Ordering> {};

// Plays the events against a video on screen, then checks that the handler ran once whatever the
// order, and that the controller can go through a second video.
TEST_P(VideoOrderingTest, GrantsTheRewardOnlyWhenEarnedAndOnce) {
    start();
    watchALoadedVideo();
    ASSERT_EQ(net.count("showVideo"), 1);
    for (auto e : GetParam().events) {
        if (e.empty())
            game.runFor(600);
        else
            net.send(e);
    }
    // Long enough for a close without a reward to be settled: the controller holds the callback
    // back for a moment after the close in case the reward is still coming.
    game.runFor(1000);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(rewards, GetParam().rewards);
    EXPECT_EQ(net.count("showVideo"), 1) << "a stray event showed the video again";

    // Back to idle: the next video loads at once and can be watched.
    EXPECT_EQ(net.count("loadVideo"), 2);
    // The second video was already requested by the controller itself, so no cacheVideo() is
    // needed. Its arrival after showVideo() must raise the show count from 1 to 2.
    calls = rewards = 0;
    ads().prepareVideo([this] { ++calls; });
    ads().showVideo();
    net.send(ev::kVideoReceived);
    EXPECT_EQ(net.count("showVideo"), 2);
}

// The rows pin down the wait after a close. A reward sent straight after the close still counts,
// while one sent 600 ms later does not, so the limit lies between the two. Repeated rewards or
// closes must not call the handler again, and a stray load event must not end the viewing.
INSTANTIATE_TEST_SUITE_P(
    Orders, VideoOrderingTest,
    ::testing::Values(
        Ordering{"RewardThenClose", {ev::kVideoRewarded, ev::kVideoClosed}, 1},
        Ordering{"CloseBeforeTheReward", {ev::kVideoClosed}, 0},
        Ordering{"CloseThenARewardAMomentLater", {ev::kVideoClosed, ev::kVideoRewarded}, 1},
        Ordering{"CloseThenARewardTooLate", {ev::kVideoClosed, "", ev::kVideoRewarded}, 0},
        Ordering{
            "TwoRewardsThenClose", {ev::kVideoRewarded, ev::kVideoRewarded, ev::kVideoClosed}, 1},
        Ordering{
            "RewardThenTwoCloses", {ev::kVideoRewarded, ev::kVideoClosed, ev::kVideoClosed}, 1},
        Ordering{"RewardCloseThenAStrayReward",
                 {ev::kVideoRewarded, ev::kVideoClosed, ev::kVideoRewarded},
                 1},
        Ordering{"AStrayLoadFailureWhileWatching",
                 {ev::kVideoLoadFailed, ev::kVideoRewarded, ev::kVideoClosed},
                 1},
        Ordering{"AStrayArrivalWhileWatching",
                 {ev::kVideoReceived, ev::kVideoRewarded, ev::kVideoClosed},
                 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The reward event comes while the video is still loading, so it belongs to no viewing. It must
// not be remembered and credited to the video that appears next and is closed without a reward.
TEST_F(KAdsTest, ARewardWithNoVideoOnScreenGrantsNothing) {
    start();
    askForVideo();
    net.send(ev::kVideoRewarded);
    net.send(ev::kVideoReceived);
    net.send(ev::kVideoClosed);
    game.runFor(1000);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(rewards, 0);
}

// A failure answers the waiting dialog at once, but the next load is held back for five seconds.
TEST_F(KAdsTest, AFailedLoadEndsTheWaitWithNoRewardAndRetriesAfterFiveSeconds) {
    start();
    askForVideo();
    game.runFor(20000);  // a slow fill: still waiting
    EXPECT_EQ(calls, 0);
    net.send(ev::kVideoLoadFailed, "no fill");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(net.count("loadVideo"), 1);
    // 4990 ms is just short of the 5000 ms delay and the further 20 ms pass it, so the pair of
    // checks places the retry to within 20 ms.
    game.runFor(4990);
    EXPECT_EQ(net.count("loadVideo"), 1) << "retried at once";
    game.runFor(20);
    EXPECT_EQ(net.count("loadVideo"), 2);
    // Offline every load fails: one retry per 5 s, not a spin.
    net.send(ev::kVideoLoadFailed, "offline");
    EXPECT_EQ(net.count("loadVideo"), 2);
    game.runFor(5010);
    // Three loads in all: the dialog's own and one after each failure. The handler count stays at
    // 1 because the second failure had no one waiting on it.
    EXPECT_EQ(net.count("loadVideo"), 3);
    EXPECT_EQ(calls, 1);
}

TEST_F(KAdsTest, ACancelledWaitShowsNoVideoThatArrivesLater) {
    start();
    askForVideo();
    // Cancelling withdraws both the wish to show and the handler. The load itself goes on, so the
    // video may still arrive and must then stay off the screen.
    ads().cancelVideo();
    net.send(ev::kVideoReceived);
    EXPECT_EQ(net.count("showVideo"), 0);
    EXPECT_EQ(calls, 0);
}

// The handler runs inside askForVideo(), with no clock time passing, so a dialog does not hang on
// a network that does not exist.
TEST_F(KAdsTest, WithNoAdNetworkAVideoRequestEndsAtOnceWithNoReward) {
    start(false);
    askForVideo();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(ads().isReadyInterstitial());
}

// An exception from a handler must be caught and logged by the controller, and its state must
// already be reset by then. The test proves this by taking a full second round with each kind of
// ad.
TEST_F(KAdsTest, ACallbackThatFailsLeavesTheControllerIdle) {
    start();
    ads().cacheVideo();
    net.send(ev::kVideoReceived);
    ads().prepareVideo([] { throw std::runtime_error("the dialog broke"); });
    ads().showVideo();
    net.send(ev::kVideoRewarded);
    net.send(ev::kVideoClosed);
    EXPECT_TRUE(zr::Log::contains("Ads: the video callback failed: the dialog broke"));
    watchALoadedVideo();
    net.send(ev::kVideoRewarded);
    net.send(ev::kVideoClosed);
    // The handler that threw never touches the counters, so this single reward comes from the
    // second video.
    EXPECT_EQ(rewards, 1);

    ads().cacheInterstitial();
    net.send(ev::kInterstitialReceived);
    ads().prepareInterstitial([] { throw std::runtime_error("the screen broke"); });
    ads().showInterstitial();
    net.send(ev::kInterstitialDismissed);
    EXPECT_TRUE(zr::Log::contains("Ads: the interstitial callback failed: the screen broke"));
    game.runFor(5010);
    net.send(ev::kInterstitialReceived);
    int dismissed = 0;
    ads().prepareInterstitial([&] { ++dismissed; });
    ads().showInterstitial();
    // The second interstitial reaches the screen, which it could not do if the controller still
    // believed the first one was up.
    EXPECT_EQ(net.count("showInterstitial"), 2);
    net.send(ev::kInterstitialDismissed);
    EXPECT_EQ(dismissed, 1);
}

// The controller is idle by the time it calls back, so a caller may ask again from its callback.
TEST_F(KAdsTest, ACallbackMayAskForTheNextAdAtOnce) {
    start();
    ads().cacheVideo();
    net.send(ev::kVideoReceived);
    ads().prepareVideo([this] {
        // Sets the flag by hand instead of sending an event, so the showVideo() below finds a
        // video ready and shows it from within the callback of the first.
        net.videoIsReady = true;
        ads().prepareVideo([this] { ++calls; });
        ads().showVideo();
    });
    ads().showVideo();
    net.send(ev::kVideoRewarded);
    net.send(ev::kVideoClosed);
    EXPECT_EQ(net.count("showVideo"), 2);
    // Closes the second video with no reward. The second handler counts its call once the wait
    // after the close has run out, and the outer handler does not count, so calls must be 1.
    net.send(ev::kVideoClosed);
    game.runFor(1000);
    EXPECT_EQ(calls, 1);

    ads().cacheInterstitial();
    net.send(ev::kInterstitialReceived);
    ads().prepareInterstitial([this] {
        // The same from an interstitial's callback, this time with no new handler prepared.
        net.interstitialIsReady = true;
        ads().showInterstitial();
    });
    ads().showInterstitial();
    net.send(ev::kInterstitialDismissed);
    EXPECT_EQ(net.count("showInterstitial"), 2);
}

TEST_F(KAdsTest, AStrayLoadFailureDoesNotDropTheCallOfTheInterstitialOnScreen) {
    start();
    ads().cacheInterstitial();
    net.send(ev::kInterstitialReceived);
    int dismissed = 0;
    ads().prepareInterstitial([&] { ++dismissed; });
    ads().showInterstitial();
    // The failure concerns some load, not the interstitial being looked at, so it must leave the
    // prepared callback in place until the dismissal.
    net.send(ev::kInterstitialFailedToReceive, "stray");
    net.send(ev::kInterstitialDismissed);
    EXPECT_EQ(dismissed, 1) << "the screen change behind it would wait for ever";
}

TEST_F(KAdsTest, TheMusicStopsForAFullScreenAdAndStartsAgainAfterIt) {
    start();
    // Taken before the requests are cleared: it proves that music was playing at all, so that the
    // stop and the single restart afterwards mean something.
    const int before = game.musicStarts();
    game.music.clearRequests();
    watchALoadedVideo();
    ASSERT_FALSE(game.music.requests().empty());
    EXPECT_EQ(game.music.requests().back().kind, zp::RecordingSound::Request::Kind::Stop);
    net.send(ev::kVideoRewarded);
    net.send(ev::kVideoClosed);
    // One start since the clearing: the music comes back once, after the close, and not a second
    // time for the reward.
    EXPECT_EQ(game.musicStarts(), 1);
    EXPECT_GT(before, 0);
}

// ---- the schedule's delays

TEST_F(KAdsTest, ADelayThatIsNotAPositiveWholeNumberUsesItsSeededValue) {
    start();
    // Numbers and number texts are both accepted, so 30000 counts in either form. The rest fall
    // back to the seeded 60000: zero, negative, fractional, null or not a number, and 99999999999,
    // which does not fit in 32 bits (the largest is 2147483647).
    const std::vector<std::pair<nlohmann::json, std::int32_t>> cases = {
        {"30000", 30000}, {30000, 30000},   {"0", 60000},          {0, 60000},
        {"-5", 60000},    {"abc", 60000},   {"1.5", 60000},        {"", 60000},
        {1.5, 60000},     {nullptr, 60000}, {"99999999999", 60000}};
    for (const auto& [value, expected] : cases) {
        Global::setVal("dy_interstitial_delay_a", value);
        EXPECT_EQ(KAds::readDelay('a'), expected) << value.dump();
    }
    // The fallback belongs to the delay asked for: 'c' goes back to its own 200000, not to the
    // 60000 of 'a'.
    Global::setVal("dy_interstitial_delay_c", "0");
    EXPECT_EQ(KAds::readDelay('c'), 200000);
}

TEST_F(KAdsTest, TheDelaysAreReadAtEachArming) {
    start();
    game.runFor(60010);  // the first request
    // The value changes after the first request but before the dismissal that arms the next
    // countdown. The second request therefore comes 5 s after the dismissal; a delay read once at
    // start-up would miss the change.
    Global::setVal("dy_interstitial_delay_b", "5000");
    net.send(ev::kInterstitialReceived);
    ads().showInterstitial();
    net.send(ev::kInterstitialDismissed);
    game.runFor(4990);
    EXPECT_EQ(requests(), 1);
    game.runFor(20);
    EXPECT_EQ(requests(), 2);
}

// ---- type "2": the automatic request shows an interstitial itself

struct TypeTwoCase {
    const char* name;
    // What is going on when the interstitial arrives, or, for the last value, that it has arrived
    // before the request is made.
    enum When { NothingUp, InTheBackground, AVideoIsUp, ReadyBeforeTheRequest } when;
    bool shown;
};

class TypeTwoTest : public KAdsTest, public ::testing::WithParamInterface<TypeTwoCase> {};

// Walks to the first load at 15 s (14990 + 20 ms) and on to 60010 ms, just past the request at 60
// s, then lets the interstitial arrive in the situation of the row.
TEST_P(TypeTwoTest, LoadsTheAutoshowUnitAndShowsOnlyWhenNothingElseIsUp) {
    start();
    Global::setVal("dy_interstitial_type", "2");
    game.runFor(14990);
    EXPECT_EQ(net.count("loadInterstitial"), 0);
    game.runFor(20);
    ASSERT_EQ(net.exactly("loadInterstitial " + Global::ads.interstitial_autoshow), 1);
    const auto when = GetParam().when;
    if (when == TypeTwoCase::ReadyBeforeTheRequest) net.send(ev::kInterstitialReceived);
    game.runFor(45000);  // the request is due at 60 s
    // The situation is set up after the request has been made and before the arrival, so it is the
    // arrival that has to notice the background or the video.
    switch (when) {
        case TypeTwoCase::InTheBackground:
            game.stage->deactivate();
            break;
        case TypeTwoCase::AVideoIsUp:
            watchALoadedVideo();
            break;
        default:
            break;
    }
    if (when != TypeTwoCase::ReadyBeforeTheRequest) net.send(ev::kInterstitialReceived);
    EXPECT_EQ(net.count("showInterstitial"), GetParam().shown ? 1 : 0);
    if (!GetParam().shown) {
        // The network clears this flag when it is told to show, so a flag still set means the
        // interstitial was not used up.
        EXPECT_TRUE(net.interstitialIsReady) << "kept for later";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, TypeTwoTest,
    ::testing::Values(TypeTwoCase{"ArrivingWhenNothingIsUp", TypeTwoCase::NothingUp, true},
                      TypeTwoCase{"ReadyAtTheRequest", TypeTwoCase::ReadyBeforeTheRequest, true},
                      TypeTwoCase{"ArrivingInTheBackground", TypeTwoCase::InTheBackground, false},
                      TypeTwoCase{"ArrivingOverAVideo", TypeTwoCase::AVideoIsUp, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The type also decides the unit for a load started by a screen change. The second check makes
// sure that the ordinary unit is not requested beside the autoshow one.
TEST_F(KAdsTest, TypeTwoAlsoLoadsTheAutoshowUnitForScreenChanges) {
    start();
    Global::setVal("dy_interstitial_type", "2");
    Nav::show_interstitial = true;
    Nav::next();  // none is ready: the curtain, and a load starts
    EXPECT_EQ(net.exactly("loadInterstitial " + Global::ads.interstitial_autoshow), 1);
    EXPECT_EQ(net.exactly("loadInterstitial " + Global::ads.interstitial), 0);
}

// ---- start-up and the banner

TEST_F(KAdsTest, StartsChildDirectedAndLoadsTheFirstInterstitialAfterFifteenSeconds) {
    start();
    ASSERT_FALSE(net.calls.empty());
    // Initialising must be the very first call, ahead of any load, because the child-directed
    // setting travels with it.
    EXPECT_EQ(net.calls.front(), "initialise");
    EXPECT_TRUE(net.params.childDirected);
    game.runFor(14990);
    EXPECT_EQ(net.count("loadInterstitial"), 0);
    game.runFor(20);
    EXPECT_EQ(net.exactly("loadInterstitial " + Global::ads.interstitial), 1);
}

TEST_F(KAdsTest, TheBannerFollowsTheSizeClassAndThePlatform) {
    start();
    struct Case {
        const char* platform;
        const char* sizeClass;
        std::string call;
    };
    const std::string unit = Global::ads.banner;
    // On iOS the position is worked out from the 360 x 640 screen that the network reports:
    // centred across and resting on the bottom edge. For 728x90 that is (360 - 728) / 2 = -184 and
    // 640 - 90 = 550; for 320x50 it is 20 and 590. On Android no position is passed.
    const std::vector<Case> cases = {
        {"android", "high", "showBanner " + unit + " 728x90"},
        {"android", "medium", "showBanner " + unit + " 468x60"},
        {"android", "low", "showBanner " + unit + " 320x50"},
        {"ios", "high", "showBannerAt " + unit + " 728x90 -184,550"},
        {"ios", "low", "showBannerAt " + unit + " 320x50 20,590"},
    };
    for (const auto& c : cases) {
        Linker::platform = c.platform;
        Linker::device_size = c.sizeClass;
        // Emptied for each case, so that the single call left is the one made by this
        // showBanner().
        net.calls.clear();
        ads().showBanner();
        ASSERT_EQ(net.calls.size(), 1u);
        EXPECT_EQ(net.calls.back(), c.call);
    }
}

}  // namespace
}  // namespace zv::testing
