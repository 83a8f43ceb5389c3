/*
 * Tests the completion queue and the in-memory services that stand in for a real device. The
 * fixture ties a virtual clock, a stage and a frame loop to one set of fakes, so delayed answers
 * arrive when a test advances the clock, without real waiting. Tests act through the service
 * interfaces and then inspect the fakes behind them for what was recorded.
 */
#include <gtest/gtest.h>

#include "platform/completion_queue.h"
#include "platform/fake/fake_services.h"
#include "runtime/frame_loop.h"
#include "runtime/log.h"

namespace zp {
namespace {

TEST(CompletionQueueTest, RunsWhatWasPostedInOrderAndLeavesLaterPostsForTheNextTurn) {
    CompletionQueue q;
    std::vector<int> ran;
    q.post([&] { ran.push_back(1); });
    // The third task is posted while run() is working, so it stays pending instead of extending
    // the same run; a task that keeps reposting itself therefore cannot trap the loop.
    q.post([&] {
        ran.push_back(2);
        q.post([&] { ran.push_back(3); });
    });
    EXPECT_EQ(q.run(), 2u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(q.pending(), 1u);
    q.discard();
    EXPECT_EQ(q.run(), 0u);
}

class FakeServicesTest : public ::testing::Test {
  protected:
    FakeServicesTest() { zr::Log::setEcho(false); }
    ~FakeServicesTest() override {
        // The fakes were built on the stage, so they go first, before its children and scheduled
        // work are cleared.
        fakes.reset();
        stage->removeAllChildren();
        stage->scheduler().clear();
        zr::Log::setEcho(true);
    }
    void runFor(std::int64_t ms) { loop.runUntil(clock, clock.nowMs() + ms); }

    zr::VirtualClock clock;
    std::shared_ptr<zr::Stage> stage = zr::Stage::create(640, 1136, clock);
    zr::FrameLoop loop{*stage};
    std::unique_ptr<FakeServices> fakes =
        makeFakeServices(*stage, *DeviceProfile::byName("iphone"));
};

TEST_F(FakeServicesTest, HttpAnswersArriveLaterOnVirtualTimeAndFailuresCallNothing) {
    // Only this address gets an answer; the "missing" one below has none and so fails.
    fakes->http->respond("https://u.test/check", "set global dy_interstitial_delay_b 90000\n");
    std::vector<std::string> bodies;
    EXPECT_TRUE(fakes->services.http->getText("https://u.test/check",
                                              [&](std::string b) { bodies.push_back(b); }));
    EXPECT_TRUE(fakes->services.http->getText("https://u.test/missing",
                                              [&](std::string b) { bodies.push_back(b); }));
    // A refused scheme is reported at once by the return value. It is never in flight, hence 2
    // below, but it is still recorded, hence 3 requests at the end.
    EXPECT_FALSE(fakes->services.http->getText("ftp://u.test/x",
                                               [&](std::string b) { bodies.push_back(b); }));
    EXPECT_TRUE(bodies.empty());
    EXPECT_EQ(fakes->http->inFlight(), 2);
    runFor(50);
    EXPECT_EQ(bodies, std::vector<std::string>{"set global dy_interstitial_delay_b 90000\n"});
    EXPECT_EQ(fakes->http->inFlight(), 0);
    EXPECT_TRUE(zr::Log::contains("HTTP: GET https://u.test/missing failed"));
    EXPECT_TRUE(zr::Log::contains("HTTP: GET ftp://u.test/x refused"));
    EXPECT_EQ(fakes->http->requests().size(), 3u);
}

TEST_F(FakeServicesTest, SettingsInMemoryKeepThePreviousCopyWhenASaveFails) {
    auto& storage = *fakes->settings;
    EXPECT_EQ(storage.load().source, SettingsStorage::Source::Fresh);
    Json doc = {{"global", {{"_coins", 50}}}};
    ASSERT_TRUE(storage.save(doc));
    // Fails just the next save: the 70 is lost, load() still gives 50, and the save after that
    // succeeds. Two of the three saves count.
    storage.failSaves(1);
    doc["global"]["_coins"] = 70;
    EXPECT_FALSE(storage.save(doc));
    EXPECT_EQ(storage.load().document["global"]["_coins"], 50);
    EXPECT_TRUE(storage.save(doc));
    EXPECT_EQ(storage.saveCount(), 2u);
    // One flipped bit in the stored bytes must be noticed, and loading then starts afresh instead
    // of returning altered data.
    storage.bytes()[3] ^= 1;
    EXPECT_FALSE(storage.stored());
    EXPECT_EQ(storage.load().source, SettingsStorage::Source::Fresh);
    EXPECT_TRUE(zr::Log::contains("stored settings are damaged"));
}

TEST_F(FakeServicesTest, SilentSoundRemembersWhatWasAsked) {
    auto& sound = *fakes->sound;
    SoundPlayer& player = *fakes->services.sound;
    player.playMusic("assets/music/background.ogg", 1000, 0.2);
    EXPECT_TRUE(player.musicPlaying());
    player.setMusicVolume(0.7);
    EXPECT_DOUBLE_EQ(sound.currentVolume(), 0.7);
    player.stopMusic();
    EXPECT_FALSE(player.musicPlaying());
    player.setMusicVolume(1.5);
    // Play, volume, stop and volume each leave one entry. The last is recorded as 1.0, clamped
    // from 1.5, even though nothing was playing.
    ASSERT_EQ(sound.requests().size(), 4u);
    EXPECT_EQ(sound.requests()[0].path, "assets/music/background.ogg");
    EXPECT_EQ(sound.requests()[0].timesToPlay, 1000);
    EXPECT_DOUBLE_EQ(sound.requests()[3].volume, 1.0);
    EXPECT_DOUBLE_EQ(sound.currentVolume(), 0.7);  // nothing plays, nothing changes
}

TEST_F(FakeServicesTest, TheBundleDescribesTheDeviceItWasMadeFor) {
    EXPECT_EQ(fakes->services.device.platform(), "ios");
    EXPECT_EQ(fakes->services.device.preferredLanguages.front(), "en-US");
    // The 640x1136 screen divided by 2 pixels per unit.
    EXPECT_EQ(fakes->ads->screenSize(), (AdSize{320, 568}));
    ASSERT_NE(fakes->services.images, nullptr);
    EXPECT_FALSE(fakes->services.images->decode({}));
}

}  // namespace
}  // namespace zp
