// The one start-up and frame step every frontend runs: a session builds the stage with the
// renderer's services, the platform's services and the app, composes a frame only when one has
// run (or when asked), and refuses to start when the services cannot.
#include <gtest/gtest.h>

#include <cstdlib>

#include "frontends/session.h"
#include "platform/desktop/desktop_services.h"
#include "runtime/log.h"

namespace zf {
namespace {

Session::ServiceMaker headless(const LaunchOptions& options) {
    return [&options](zr::Stage& stage, std::string& error) {
        return zp::makeHeadlessServices(options.serviceOptions(), stage, error);
    };
}

struct Fixture : ::testing::Test {
    zr::VirtualClock clock;
    LaunchOptions options;
    void SetUp() override {
        zr::Log::setEcho(false);
        // The runtime's own demo: no compiled art needed.
        setenv("ZORVINE_ASSETS", "/nonexistent-zorvine-art", 1);
    }
    void TearDown() override { unsetenv("ZORVINE_ASSETS"); }
};

using SessionTest = Fixture;

TEST_F(SessionTest, FramesAreComposedWhenOneHasRunOrWhenAsked) {
    std::string error;
    auto s = Session::start(320, 480, clock, options, headless(options), error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->stage().stageWidth(), 320);
    EXPECT_NE(s->stage().services().measurer, nullptr) << "exact text from the first frame";
    EXPECT_EQ(s->frame(), nullptr);

    const zr::PixelBuffer* first = s->draw();
    ASSERT_NE(first, nullptr) << "nothing drawn yet: the first frame is new";
    EXPECT_EQ(first->width(), 320);
    EXPECT_EQ(s->draw(), nullptr) << "no frame has run since";
    EXPECT_NE(s->draw(true), nullptr) << "a window uncovered draws again";

    s->advance(clock, clock.nowMs() + 500);
    EXPECT_GT(s->loop().framesRun(), 0u);
    ASSERT_NE(s->draw(), nullptr);
    const zr::Rect changed = s->changedArea();
    const zr::Rect screen{0, 0, 320, 480};
    EXPECT_EQ(screen.intersected(changed), changed) << "inside the screen";
    EXPECT_EQ(s->draw(), nullptr);
}

TEST_F(SessionTest, TwoSessionsShareNoServices) {
    std::string error;
    auto a = Session::start(320, 480, clock, options, headless(options), error);
    auto b = Session::start(320, 480, clock, options, headless(options), error);
    ASSERT_TRUE(a && b) << error;
    EXPECT_NE(a->stage().services().fonts, b->stage().services().fonts);
    EXPECT_NE(a->stage().services().measurer, b->stage().services().measurer);
    a->advance(clock, 200);
    b->advance(clock, 200);
    EXPECT_NE(a->draw(), nullptr);
    EXPECT_NE(b->draw(), nullptr);
}

TEST_F(SessionTest, ServicesThatCannotStartStopTheStart) {
    std::string error;
    auto s = Session::start(
        320, 480, clock, options,
        [](zr::Stage&, std::string& why) -> std::unique_ptr<zp::Services> {
            why = "no settings storage";
            return nullptr;
        },
        error);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(error, "no settings storage");
}

}  // namespace
}  // namespace zf
