/*
 * Runs the background music in a whole game fixture and reads the outcome back from the fixture's
 * music port, its save counter and the Global values. The volume is held as a whole step from 0 to
 * 10 and plays as a tenth of that, so step 6 sounds at 0.6.
 */
#include <gtest/gtest.h>

#include "app/global.h"
#include "options/ksound.h"
#include "support/game_fixture.h"

namespace zv {
namespace {

TEST(KSound, TheFirstStartPlaysAtTheSeededVolume) {
    testing::GameFixture g;
    g.start();
    EXPECT_EQ(g.music.currentPath(), "/music/background.ogg");
    EXPECT_EQ(g.music.currentTimesToPlay(), 1000);
    EXPECT_DOUBLE_EQ(g.music.currentVolume(), 0.2);
}

TEST(KSound, AMissingVolumeReadsAsSix) {
    testing::GameFixture g;
    // The ready flag is stored but no volume, so the step comes from the fallback 6 and not from
    // the first start's 2.
    g.storeBeforeStart({{"global", {{"ready", true}, {"sound_state", true}}}});
    g.start();
    EXPECT_DOUBLE_EQ(g.music.currentVolume(), 0.6);
}

TEST(KSound, VolumeStepsStopAtTheirEndsAndAreStored) {
    testing::GameFixture g;
    g.start();
    auto& s = KSound::getInstance();
    struct Case {
        int start;
        bool up;
        int result;
    };
    for (const Case c :
         {Case{10, true, 10}, Case{0, false, 0}, Case{5, true, 6}, Case{5, false, 4}}) {
        // Each case sets its own starting step, so the result left by the case before has no
        // influence.
        Global::setVal("volume", c.start);
        const int saves = static_cast<int>(g.settings.saveCount());
        EXPECT_EQ(c.up ? s.increaseVolume() : s.decreaseVolume(), c.result);
        EXPECT_EQ(static_cast<int>(g.settings.saveCount()), saves + 1)
            << "stored even when unchanged";
        EXPECT_EQ(Global::getIntVal("volume", -1), c.result);
        EXPECT_DOUBLE_EQ(g.music.currentVolume(), c.result / 10.0) << "applied to what plays";
    }
}

TEST(KSound, TogglingAndVolumeWhileOff) {
    testing::GameFixture g;
    g.start();
    auto& s = KSound::getInstance();
    // Counted after start(), so the music begun there is not taken for the restart checked below.
    const int starts = g.musicStarts();
    EXPECT_FALSE(s.toogle());
    EXPECT_TRUE(!g.music.musicPlaying());
    EXPECT_FALSE(Global::getBoolVal("sound_state", true));
    s.increaseVolume();  // stored, used at the next start
    s.on();
    EXPECT_TRUE(!g.music.musicPlaying()) << "sound off: nothing plays";
    EXPECT_TRUE(s.toogle());
    EXPECT_EQ(g.musicStarts(), starts + 1) << "from its beginning";
    // The first start's step 2 was raised once while the sound was off, giving 3 and so 0.3.
    EXPECT_DOUBLE_EQ(g.music.currentVolume(), 0.3);
    Global::_game_paused = true;
    s.on();
    EXPECT_TRUE(!g.music.musicPlaying()) << "paused: play starts nothing";
}

}  // namespace
}  // namespace zv
