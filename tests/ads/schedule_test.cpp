// The automatic-interstitial schedule over the simulated network, on the virtual clock: each
// row is a walk of screen changes, videos, pauses and waits with the number of automatic
// requests (and rating prompts) expected at points along it.

#include <gtest/gtest.h>

#include "ads/kads.h"
#include "app/nav.h"
#include "store/store.h"
#include "support/dialog_art.h"
#include "support/game_fixture.h"
#include "ui/dialog.h"

namespace zv::testing {
namespace {

// One move of a walk or one check along it. Checks are steps as well, so that they can stand
// between two waits and fix the moment at which something happens.
struct Step {
    enum Op {
        Wait,         // n ms
        Requests,     // n automatic requests made since start
        Prompts,      // n rating prompts shown since start
        Change,       // a screen change (home and menu in turn)
        Close,        // the player closes the full-screen ad
        VideoStart,   // a dialog asks for a video and it comes up (1 s)
        Video,        // the same, watched to its reward and closed (6.1 s)
        Leave,        // the application goes to the background
        Resume,       // and comes back
        Arm,          // something else arms the next change's interstitial (the final show)
        Rating,       // the rating prompt falls due
        AdUp,         // n = 1: a full-screen ad is on screen; 0: none
        OpenDialog,   // the player opens a dialog (get more diamonds)
        CloseDialog,  // and closes it
    } op;
    // Milliseconds, a count or a flag, depending on the step; steps that need no number leave it
    // at 0.
    double n = 0;
};

// Counts log lines that contain the text, so a line holding it twice still counts once.
std::size_t countLines(std::string_view text) {
    std::size_t n = 0;
    for (const auto& l : zr::Log::lines())
        n += l.find(text) != std::string::npos;
    return n;
}

struct Row {
    const char* name;
    std::vector<Step> steps;
    // Found by GoogleTest when it prints a parameter, so that a failure shows the row's name and
    // not the bytes of the struct.
    friend void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }
};

class ScheduleTest : public ::testing::TestWithParam<Row> {
  protected:
    // The log is cleared and the simulated network chosen before the game starts, because counts
    // run from the start and the network is taken up there. The dialog art is added afterwards, to
    // the library of the stage that is then running.
    void SetUp() override {
        zr::Log::clear();
        game.simulatedAds = zp::AdSimConfig{};
        game.start();
        dialog_art::addOptionDialogs(game.stage->library());
        dialog_art::addStoreVideoDialogs(game.stage->library());
    }
    // Carries out one step. The ASSERT checks here leave this function but not the test, so the
    // caller has to look for a fatal failure after each step.
    void play(const Step& s, std::size_t at) {
        auto& ads = KAds::getInstance();
        // Tells which step of the walk failed and at what virtual time, since all steps of all
        // rows share the same few checks.
        const std::string where =
            "step " + std::to_string(at) + " at " + std::to_string(game.clock.nowMs()) + " ms";
        switch (s.op) {
            case Step::Wait:
                game.runFor(static_cast<std::int64_t>(s.n));
                break;
            case Step::Requests:
                EXPECT_EQ(countLines("Ads: automatic interstitial requested"), s.n) << where;
                break;
            case Step::Prompts:
                EXPECT_EQ(countLines("Rating prompt: shown"), s.n) << where;
                break;
            case Step::Change:
                // Reads the current scene instead of keeping count, so each change leads somewhere
                // whichever of the two scenes is up.
                if (game.scene() == "home")
                    Nav::next();
                else
                    Nav::back();
                break;
            case Step::Close:
                ASSERT_TRUE(game.ads->fullScreenShowing()) << where;
                game.ads->closeFullScreen();
                break;
            case Step::VideoStart:
            case Step::Video:
                ads.cacheVideo();
                // The handler may be empty, as the schedule depends on the video being on screen
                // and not on its reward.
                ads.prepareVideo([] {});
                ads.showVideo();
                game.runFor(1000);
                ASSERT_TRUE(game.ads->fullScreenShowing()) << where;
                if (s.op == Step::Video) {
                    // Together with the 1000 ms above this makes 6.1 s, long enough to earn the
                    // reward before the close.
                    game.runFor(5100);
                    game.ads->closeFullScreen();
                }
                break;
            case Step::Leave:
                game.stage->deactivate();
                break;
            case Step::Resume:
                game.stage->activate();
                break;
            case Step::Arm:
                Nav::show_interstitial = true;
                break;
            case Step::Rating:
                ads.show_rating_dialog = true;
                break;
            case Step::OpenDialog:
                // Opened through the store as a player would, then checked to be the one open
                // dialog, so that the rating prompt really has something to wait for.
                Store::showStoreGetMoreDialog();
                ASSERT_EQ(Dialog::openCount(), 1u) << where;
                break;
            case Step::CloseDialog:
                Dialog::closeTopmost();
                break;
            case Step::AdUp:
                EXPECT_EQ(game.ads->fullScreenShowing(), s.n == 1) << where;
                break;
        }
    }
    GameFixture game;
};

TEST_P(ScheduleTest, RequestsFallDueAsTheWalkSays) {
    const auto& steps = GetParam().steps;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        play(steps[i], i);
        // Stops the walk at the first fatal failure. Later steps rely on the earlier ones, so
        // going on would bury the real cause under errors that follow from it.
        if (::testing::Test::HasFatalFailure()) return;
    }
}

using S = Step;
// Waits come in pairs that stop 10 ms before a due time and then pass it by 10 ms: 59990 ms gives
// no request, 20 ms more gives the first. Time in the background does not count, so leaving after
// 20 s of the first 60 leaves 40 s, and leaving again 10 s after the return leaves 30 s. A request
// that falls due under a full-screen ad is not made up for at the close; a new delay of 120 s
// starts there instead.
const Row kRows[] = {
    {"FirstRequestWaitsForAScreenChangeThenTwoMinutes",
     {{S::Wait, 59990},
      {S::Requests, 0},
      {S::Wait, 20},
      {S::Requests, 1},
      {S::Wait, 30000},
      {S::AdUp, 0},
      {S::Change},
      {S::AdUp, 1},
      {S::Wait, 3000},
      {S::Close},
      {S::Wait, 119990},
      {S::Requests, 1},
      {S::Wait, 20},
      {S::Requests, 2}}},
    {"AVideoBetweenARequestAndItsInterstitialMakesTheNextDelay200s",
     {{S::Wait, 60010},
      {S::Requests, 1},
      {S::Video},
      {S::Change},
      {S::AdUp, 1},
      {S::Wait, 3000},
      {S::Close},
      {S::Wait, 199990},
      {S::Requests, 1},
      {S::Wait, 20},
      {S::Requests, 2}}},
    {"ARequestDueWhileAVideoIsUpIsDropped",
     {{S::Wait, 55000},
      {S::VideoStart},
      {S::Wait, 6000},
      {S::Requests, 0},
      {S::AdUp, 1},
      {S::Close},
      {S::Wait, 119990},
      {S::Requests, 0},
      {S::Wait, 20},
      {S::Requests, 1}}},
    {"ARequestDueWhileAnInterstitialIsUpIsDropped",
     {{S::Wait, 58000},
      {S::Arm},
      {S::Change},
      {S::AdUp, 1},
      {S::Wait, 3000},
      {S::Requests, 0},
      {S::Close},
      {S::Wait, 119990},
      {S::Requests, 0},
      {S::Wait, 20},
      {S::Requests, 1}}},
    {"LeavingTwentySecondsIntoAMinuteKeepsForty",
     {{S::Wait, 20000},
      {S::Leave},
      {S::Wait, 100000},
      {S::Requests, 0},
      {S::Resume},
      {S::Wait, 39990},
      {S::Requests, 0},
      {S::Wait, 20},
      {S::Requests, 1}}},
    {"LeavingAgainTenSecondsAfterReturningKeepsThirty",
     {{S::Wait, 20000},
      {S::Leave},
      {S::Wait, 5000},
      {S::Resume},
      {S::Wait, 10000},
      {S::Leave},
      {S::Wait, 70000},
      {S::Resume},
      {S::Wait, 29990},
      {S::Requests, 0},
      {S::Wait, 20},
      {S::Requests, 1}}},
    {"TwoNoticesOfLeavingTakeTheTimeOnce",
     {{S::Wait, 20000},
      {S::Leave},
      {S::Wait, 10000},
      {S::Leave},
      {S::Wait, 50000},
      {S::Resume},
      {S::Wait, 39990},
      {S::Requests, 0},
      {S::Wait, 20},
      {S::Requests, 1}}},
    {"ReturningAfterARequestWasMadeRequestsAgainAfterTenMs",
     {{S::Wait, 60010},
      {S::Requests, 1},
      {S::Leave},
      {S::Wait, 5000},
      {S::Resume},
      {S::Wait, 5},
      {S::Requests, 1},
      {S::Wait, 10},
      {S::Requests, 2}}},
    {"TheRatingPromptTakesOneRequestAndTheNextComesAMinuteLater",
     {{S::Rating},
      {S::Wait, 60010},
      {S::Prompts, 1},
      {S::Requests, 0},
      {S::Wait, 59980},
      {S::Requests, 0},
      {S::Wait, 20},
      {S::Requests, 1},
      {S::Prompts, 1}}},
    {"TheRatingPromptWaitsWhileAnAdIsUp",
     {{S::Wait, 55000},
      {S::Rating},
      {S::VideoStart},
      {S::Wait, 6000},
      {S::Prompts, 0},
      {S::Close},
      {S::Wait, 1000},
      {S::Prompts, 0},
      {S::Wait, 119000},
      {S::Prompts, 1},
      {S::Requests, 0}}},
    {"TheRatingPromptWaitsWhileADialogIsOpen",
     {{S::Rating},
      {S::Wait, 55000},
      {S::OpenDialog},
      {S::Wait, 10000},
      {S::Prompts, 0},
      {S::CloseDialog},
      {S::Wait, 1100},
      {S::Prompts, 1}}},
};

// The names become part of the test names, so each must be unique and free of spaces. A single
// walk can then be run by its name.
INSTANTIATE_TEST_SUITE_P(Walks, ScheduleTest, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zv::testing
