// The dialogs that wait for rewarded videos (get more diamonds, rent an item) over the simulated
// network, whose simulated player closes, quits or fails as each row says.

#include <gtest/gtest.h>

#include "app/global.h"
#include "runtime/clip.h"
#include "store/store.h"
#include "store/store_confirm_dialog.h"
#include "store/store_get_more_dialog.h"
#include "support/dialog_art.h"
#include "support/game_fixture.h"
#include "ui/dialog.h"

namespace zv::testing {
namespace {

using namespace zr;

// One scripted run, shared by the get-more and the rent suites: how the network behaves, what the
// player taps, and what must hold once the watch is over. The rent suite compares the balance with
// a literal 50, so there the coins field only completes the row.
struct Row {
    const char* name;
    const char* ads;                   // the simulated network, as on the command line
    std::vector<const char*> taps;     // "" waits 500 ms
    int coins;                         // the balance 12 s later
    bool open;                         // the dialog still open then
    std::vector<std::string> answers;  // what the opener heard by then
    // googletest finds this by argument-dependent lookup and prints the row's name in a failure
    // instead of the bytes of the struct.
    friend void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }
};

class VideoDialogTest : public ::testing::TestWithParam<Row> {
  protected:
    // The network settings go in before the game starts. The dialog art goes in after, because the
    // stage whose library receives it exists only once start() has run.
    void start(const char* ads) {
        std::string error;
        auto config = zp::AdSimConfig::parse(ads, error);
        ASSERT_TRUE(config) << error;
        game.simulatedAds = *config;
        game.start();
        dialog_art::addStoreVideoDialogs(game.stage->library());
        game.runFor(1000);
    }
    // Only an empty entry lets time pass between taps here: three of them before btn_close give
    // the dialog 1.5 s to hear of a failed load. A tap that misses is reported, and the remaining
    // ones still run.
    void play(const std::vector<const char*>& taps) {
        for (const char* t : taps) {
            if (*t == 0)
                game.runFor(500);
            else
                EXPECT_TRUE(game.tap(t)) << t;
        }
    }
    // A button that waits for its video plays its clip. A wrong path or an object of another type
    // makes the cast null and reads as not waiting, so callers check separately that the dialog is
    // open.
    bool waitingLook(const char* path) {
        auto* clip = dynamic_cast<Clip*>(game.find(path));
        return clip && clip->isPlaying();
    }
    // Runs the rest of the 12 s, noting whether a video ever came up.
    bool runWatchingForVideos() {
        bool seen = false;
        // 120 slices of 100 ms make the 12 s. The slices matter because fullScreenShowing() tells
        // only about the present moment: after one long run, a video that had come and gone would
        // be missed.
        for (int i = 0; i < 120; ++i) {
            game.runFor(100);
            seen = seen || game.ads->fullScreenShowing();
        }
        return seen;
    }
    GameFixture game;
    // The dialogs' callbacks append here through the captured this, so a callback that runs twice
    // shows up as a second entry.
    std::vector<std::string> answers;
};

// An empty class gives these tests a suite name of their own, so the rows instantiated below for
// GetMoreTest do not also run against the rent dialog.
class GetMoreTest : public VideoDialogTest {};

// The balance starts at 50 and a rewarded video adds 8, hence 58 in the rows that pay and 50 in
// the others.
TEST_P(GetMoreTest, EarnsTheVideosDiamondsOnlyForARewardAndClosesWithIt) {
    const Row& row = GetParam();
    start(row.ads);
    ASSERT_EQ(Store::getCoins(), 50);
    Store::showStoreGetMoreDialog([this](const std::string& r) { answers.push_back(r); });
    ASSERT_NE(game.find("btn_showvideo"), nullptr);
    play(row.taps);
    runWatchingForVideos();
    EXPECT_EQ(Store::getCoins(), row.coins);
    EXPECT_EQ(Dialog::openCount(), row.open ? 1u : 0u);
    EXPECT_EQ(answers, row.answers);
    // Checked only while the dialog is open, since a closed one has no button and the check would
    // pass without proving anything.
    if (row.open) {
        EXPECT_FALSE(waitingLook("btn_showvideo")) << "the wait ended";
    }
}

// The answer "1" does not prove a reward: closing after a failed load gives it too, with the
// balance still at 50. "0" comes from closing without having asked for a video.
INSTANTIATE_TEST_SUITE_P(
    Rows, GetMoreTest,
    ::testing::Values(
        Row{"AWatchedVideoAddsEightAndCloses", "close=500", {"btn_showvideo"}, 58, false, {"1"}},
        Row{"ALateRewardEventStillPays", "close=500,late=1", {"btn_showvideo"}, 58, false, {"1"}},
        Row{"AVideoClosedBeforeItsRewardAddsNothing", "quit=2", {"btn_showvideo"}, 50, true, {}},
        Row{"AFailedLoadEndsTheWaitAndAddsNothing",
            "fill=0,latency=3000",
            {"btn_showvideo"},
            50,
            true,
            {}},
        Row{"ClosingWithoutAVideoAnswersZero", "close=500", {"btn_close"}, 50, false, {"0"}},
        Row{"ClosingAfterAFailureAnswersOne",
            "fill=0",
            {"btn_showvideo", "", "", "", "btn_close"},
            50,
            false,
            {"1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A second tap, or closing, before the video arrives: it is never shown, and the answer is "1".
TEST_F(VideoDialogTest, AWaitGivenUpShowsNoVideoThatArrivesLater) {
    for (const bool closeIt : {false, true}) {
        SCOPED_TRACE(closeIt ? "closed" : "tapped twice");
        // The fixture is reused for both ways of giving up, so the second pass must stop the first
        // game before it starts another. On the first pass there is no stage yet.
        if (game.stage) game.stop();
        answers.clear();
        start("latency=3000,close=500");
        game.runFor(5000);  // any load of the start-up is over
        Store::showStoreGetMoreDialog([this](const std::string& r) { answers.push_back(r); });
        // The second tap comes 500 ms after the first, well inside the 3000 ms latency, so the
        // wait is given up before the video can arrive.
        play({"btn_showvideo", "", closeIt ? "btn_close" : "btn_showvideo"});
        EXPECT_FALSE(runWatchingForVideos());
        EXPECT_EQ(Store::getCoins(), 50);
        EXPECT_EQ(Dialog::openCount(), closeIt ? 0u : 1u);
        if (closeIt) {
            EXPECT_EQ(answers, (std::vector<std::string>{"1"}));
        } else {
            EXPECT_FALSE(waitingLook("btn_showvideo"));
        }
    }
}

TEST_F(VideoDialogTest, FromTheMenusPillTheBalanceCountsUpToFiftyEight) {
    start("close=500");
    ASSERT_TRUE(game.tap("_btn_next"));
    game.runFor(1500);
    ASSERT_EQ(game.scene(), "menu");
    ASSERT_TRUE(game.tap("_btn_getmore"));
    ASSERT_TRUE(game.tap("btn_showvideo"));
    game.runFor(12000);
    auto* label = dynamic_cast<TextField*>(game.find("_btn_getmore/lbl_count_diamonds"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "58");
    // The label and the saved settings are checked apart, because the label counts up to its value
    // while the store holds the balance itself: 50 + 8 = 58.
    EXPECT_EQ(game.stored()["global"]["_coins"], 58);
}

// ---- renting from the confirmation

class RentTest : public VideoDialogTest {
  protected:
    // The item is written straight into Global::store before initStore() runs, so the store is set
    // up with it already there. The callback goes to build(), ahead of show(), and records what
    // the confirmation answers.
    void openConfirmation() {
        Global::store.premium["doll0"]["pet"] = {{"25$gown7", "4|25$gown7#ff00aa"}};
        Store::initStore();
        auto dialog = Dialog::make<StoreConfirmDialog>("StoreConfirmDialog", "pet", "gown7");
        dialog->build([this](const std::string& r) { answers.push_back(r); });
        dialog->show();
    }
};

// Balance 10, price 25: one video's 8 diamonds leave the get-more button; a second brings the
// balance to 26 and the buy button in its place.
TEST_F(RentTest, DiamondsEarnedFromTheConfirmationBringBackTheBuyButtonOnceEnough) {
    start("close=500");
    Store::subtractCoins(40);
    ASSERT_EQ(Store::getCoins(), 10);
    openConfirmation();
    // find() also returns hidden objects, so visibility is decided by climbing to the root: one
    // invisible ancestor hides the object. A path that finds nothing skips the loop and gives
    // false.
    auto shown = [this](const char* path) {
        auto* o = game.find(path);
        for (auto* p = o; p; p = p->parent())
            if (!p->visible()) return false;
        return o != nullptr;
    };
    for (const int expected : {18, 26}) {
        ASSERT_TRUE(shown("store_cnfrm_dlg/btn_getmore"));
        EXPECT_FALSE(shown("store_cnfrm_dlg/btn_purchase"));
        // The paths begin with the dialog's name because two dialogs are open at once here and
        // both have a btn_showvideo.
        ASSERT_TRUE(game.tap("store_cnfrm_dlg/btn_getmore"));
        ASSERT_TRUE(game.tap("store_getmore_dlg/btn_showvideo"));
        runWatchingForVideos();
        EXPECT_EQ(Store::getCoins(), expected);
        EXPECT_EQ(Dialog::openCount(), 1u) << "the get-more dialog closed with its reward";
    }
    EXPECT_TRUE(shown("store_cnfrm_dlg/btn_purchase"));
    EXPECT_FALSE(shown("store_cnfrm_dlg/btn_getmore"));
    // The confirmation stays open throughout, so its opener has heard nothing; the answers of the
    // get-more dialog must not leak through to it.
    EXPECT_TRUE(answers.empty());
}

TEST_P(RentTest, RentsOnlyForARewardAndAnswersOne) {
    const Row& row = GetParam();
    start(row.ads);
    openConfirmation();
    play(row.taps);
    runWatchingForVideos();
    // The expected rental follows from the answers: {"1"} means rented, while {"0"} and an empty
    // list both mean not rented.
    const bool rented = row.answers == std::vector<std::string>{"1"};
    EXPECT_EQ(Store::isRented("gown7"), rented);
    EXPECT_EQ(Store::getCoins(), 50) << "renting costs no diamonds";
    EXPECT_EQ(Dialog::openCount(), row.open ? 1u : 0u);
    EXPECT_EQ(answers, row.answers);
    if (row.open) {
        EXPECT_FALSE(waitingLook("btn_showvideo")) << "the rent button is still again";
    }
}

// Unlike in the get-more dialog, "1" goes with a rented item here, so closing after an unrewarded
// video answers "0". The eight empty taps in that row give the video 4 s to be over before
// btn_close.
INSTANTIATE_TEST_SUITE_P(
    Rows, RentTest,
    ::testing::Values(
        Row{"AWatchedVideoRentsTheItem", "close=500", {"btn_showvideo"}, 50, false, {"1"}},
        Row{"AVideoClosedBeforeItsRewardRentsNothing", "quit=2", {"btn_showvideo"}, 50, true, {}},
        Row{"ThenClosingAnswersZero",
            "quit=2",
            {"btn_showvideo", "", "", "", "", "", "", "", "", "btn_close"},
            50,
            false,
            {"0"}},
        Row{"AFailedLoadEndsTheWait", "fill=0,latency=3000", {"btn_showvideo"}, 50, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zv::testing
