/*
 * Checks how the application measures its screen, opens the home screen, lowers or raises the
 * render quality with the tick rate, and reacts to being deactivated or to a key. The measuring
 * functions take a capability text and a width directly and need no running game. The rest start
 * one and read the results from Linker's static fields. The quality tests call the tick function
 * themselves with made-up times, after resetting the state that the start left behind.
 */
#include <gtest/gtest.h>

#include "app/linker.h"
#include "runtime/log.h"
#include "support/game_fixture.h"

namespace zv {
namespace {

// The class depends on W, the width times 160 over the density: 1080 at 480 gives 360. Above 700
// is high, above 350 medium, and the rest small, with both limits belonging to the lower class.
// The scale is the density over 160 times 1.1, 0.72 or 0.62, so that phone gets 3 × 0.72 = 2.16.
TEST(LinkerMetrics, SizeClassAndContentScaleFromTheDensity) {
    struct Case {
        const char* caps;
        double width;
        const char* sizeClass;
        double scale;
    };
    const Case cases[] = {
        {"OS=Android&DP=480", 1080, "medium", 3 * 0.72},    // W = 360
        {"OS=iPhone&DP=264", 1536, "high", 1.65 * 1.1},     // W ≈ 930.9
        {"OS=iPhone&DP=326", 640, "small", 2.0375 * 0.62},  // W ≈ 314.1
        {"DP=160&X=1&DP=160", 700, "medium", 0.72},         // W exactly 700: not high
        {"DP=160", 701, "high", 1.1},
        {"DP=160", 350, "small", 0.62},  // W exactly 350: not medium
        {"DP=160", 351, "medium", 0.72},
        {"OS=Android%26DP%3D320", 1600, "high", 2 * 1.1},  // URL-encoded text
    };
    for (const auto& c : cases) {
        // The density sits after "&DP="; the cases without a leading pair get one.
        const std::string caps =
            std::string(c.caps).starts_with("DP=") ? std::string("X=1&") + c.caps : c.caps;
        const auto m = Linker::measure(caps, c.width, 1000);
        EXPECT_EQ(m.sizeClass, c.sizeClass) << caps << " " << c.width;
        // Compared with a tolerance because the scale is a product of rounded floating-point
        // factors.
        EXPECT_NEAR(m.contentScale, c.scale, 1e-9) << caps << " " << c.width;
    }
}

// With the baseline of 160 a width of 640 stays 640, which is medium. readDpi() itself reports an
// unreadable density as NaN; measure() is what replaces a missing one.
TEST(LinkerMetrics, AMissingDensityFallsBackToTheBaseline) {
    zr::Log::clear();
    const auto m = Linker::measure("OS=Android", 640, 960);
    EXPECT_EQ(m.dpi, 160);
    EXPECT_EQ(m.sizeClass, "medium");
    EXPECT_TRUE(zr::Log::contains("no screen density"));
    EXPECT_TRUE(std::isnan(Linker::readDpi("OS=Android&DP=abc")));
}

TEST(LinkerStartUp, MeasuresTheDeviceAndBuildsHomeUncovered) {
    testing::GameFixture g;
    testing::DeviceSetup phone;
    phone.visibleHeight = 1800;  // system bars on an Android phone
    g.start(phone);
    EXPECT_EQ(Linker::platform, "android");
    EXPECT_EQ(Linker::screenWidth, 1080);
    EXPECT_EQ(Linker::screenHeight, 1800);
    EXPECT_EQ(Linker::device_size, "medium");
    // 2.16 is 3 × 0.72, the scale of a density of 480 in the medium class.
    EXPECT_NEAR(Linker::content_scale_factor, 2.16, 1e-9);
    EXPECT_EQ(g.scene(), "home");
    // Built at once: no curtain, the navigation lock free.
    EXPECT_EQ(g.find("____curtain"), nullptr);
    EXPECT_EQ(g.stage->numChildren(), 1);
}

// On iOS the visible height of 2000 is ignored and the full 2048 counts, whereas Android takes the
// visible height.
TEST(LinkerStartUp, IosUsesTheFullHeight) {
    testing::GameFixture g;
    testing::DeviceSetup ipad;
    ipad.os = "ios";
    ipad.width = 1536;
    ipad.height = 2048;
    ipad.visibleHeight = 2000;
    ipad.dpi = 264;
    g.start(ipad);
    EXPECT_EQ(Linker::platform, "ios");
    EXPECT_EQ(Linker::screenHeight, 2048);
    EXPECT_EQ(Linker::device_size, "high");
}

// The auto-performance switch fed with tick times directly.
struct PerfFixture {
    testing::GameFixture g;
    Linker* doc;
    std::uint32_t now = 0;
    PerfFixture() {
        g.start();
        doc = Linker::getInstance();
        // The start may already have ticked, so the run begins from a known state. ms_prev must
        // match now, which is 0, or the first interval would not be the one the test asks for.
        doc->ms_prev = 0;
        doc->prfm_counter = 0;
        doc->prfm_hq = true;
        zr::Log::clear();
    }
    void ticks(int n, std::uint32_t interval) {
        for (int i = 0; i < n; ++i) {
            now += interval;
            doc->performanceTick(now);
        }
    }
};

// Performance is 50 ms over the interval, so 100 ms gives 0.5. The first slow tick sets the
// counter to 19 and each further one takes one off: it stands at 1 after 19 slow ticks, and the
// twentieth lowers the quality.
TEST(AutoPerformance, LowersOnTheTwentiethSlowTick) {
    PerfFixture p;
    p.ticks(1, 50);    // on time: nothing counts
    p.ticks(19, 100);  // performance 0.5
    EXPECT_TRUE(p.doc->prfm_hq);
    EXPECT_EQ(p.doc->prfm_counter, 1u);
    p.ticks(1, 100);
    EXPECT_FALSE(p.doc->prfm_hq);
    EXPECT_EQ(p.g.stage->quality(), zr::RenderQuality::Medium);
    EXPECT_TRUE(zr::Log::contains("AUTOPERFORMANCE set medium quality"));
}

// Raising takes 19 fast ticks in a row, one fewer than lowering takes slow ones. The 66 ms tick is
// neither slow nor fast, and it discards the 18 already counted.
TEST(AutoPerformance, RaisesOnTheNineteenthFastTickAndNeedsAnUnbrokenRun) {
    PerfFixture p;
    p.ticks(20, 100);
    ASSERT_FALSE(p.doc->prfm_hq);
    p.ticks(18, 50);
    EXPECT_FALSE(p.doc->prfm_hq);
    p.ticks(1, 66);  // 0.76: in the dead band, the count starts over
    EXPECT_EQ(p.doc->prfm_counter, 0u);
    p.ticks(18, 50);
    EXPECT_FALSE(p.doc->prfm_hq) << "the next raise needs 19 fresh fast ticks";
    p.ticks(1, 50);
    EXPECT_TRUE(p.doc->prfm_hq);
    EXPECT_EQ(p.doc->prfm_counter, 0u);
    EXPECT_EQ(p.g.stage->quality(), zr::RenderQuality::High);
    EXPECT_TRUE(zr::Log::contains("AUTOPERFORMANCE set high quality"));
}

TEST(AutoPerformance, FirstTickAndInactiveTicks) {
    PerfFixture p;
    // With ms_prev at 0 the interval is 100000 ms and the performance 0.0005, so a single late
    // first tick looks very slow but only starts the count.
    p.now = 100000;  // the first tick measures against 0
    p.doc->performanceTick(p.now);
    EXPECT_LT(Linker::current_performance, 0.01);
    EXPECT_EQ(p.doc->prfm_counter, 19u) << "a lowering count started";
    p.ticks(1, 50);
    EXPECT_EQ(p.doc->prfm_counter, 0u) << "the next on-time tick cancels it";
    EXPECT_NEAR(Linker::current_performance, 1, 1e-12);
    // While the application is inactive the performance reads 0, though an interval of 50 ms would
    // otherwise give 1.
    Linker::is_active = false;
    p.ticks(1, 50);
    EXPECT_EQ(Linker::current_performance, 0);
}

TEST(Application, DeactivateAndActivate) {
    testing::GameFixture g;
    g.start();
    ASSERT_FALSE(!g.music.musicPlaying()) << "music on after start";
    g.stage->deactivate();
    EXPECT_FALSE(Linker::is_active);
    EXPECT_EQ(g.stage->frameRate(), 0);
    EXPECT_TRUE(!g.music.musicPlaying());
    // Taken while the music is silent, so exactly one more start must come from the activation.
    const int starts = g.musicStarts();
    g.stage->activate();
    EXPECT_TRUE(Linker::is_active);
    EXPECT_EQ(g.stage->frameRate(), 20);
    EXPECT_EQ(g.musicStarts(), starts + 1) << "the music starts over";
}

// A true result tells the platform that the key was handled and its default action must not
// follow; other keys return false and pass through.
TEST(Application, BackKeyIsSuppressedAndWalksBack) {
    testing::GameFixture g;
    g.start();
    EXPECT_TRUE(g.stage->keyDown(zr::key::kBack)) << "Back never closes the application";
    g.runFor(500);
    EXPECT_EQ(g.scene(), "home") << "Back on home does nothing";
    EXPECT_FALSE(g.stage->keyDown('x'));
}

}  // namespace
}  // namespace zv
