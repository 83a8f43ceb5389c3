// The dialogs that wait for rewarded videos (get more diamonds, rent an item) over the simulated
// network, whose simulated player closes, quits or fails as each row says.

#include <gtest/gtest.h>

#include "app/global.h"
#include "runtime/clip.h"
#include "runtime/shape.h"
#include "store/store.h"
#include "store/store_confirm_dialog.h"
#include "store/store_get_more_dialog.h"
#include "support/game_fixture.h"
#include "ui/dialog.h"

namespace zv::testing {
namespace {

using namespace zr;

std::shared_ptr<ShapeSymbol> rect(const std::string& name, double w, double h) {
    Graphics g;
    g.fillRect({0, 0, w, h}, Color::fromRgb(0x7fe0c3));
    return std::make_shared<ShapeSymbol>(name, g);
}

PlacedObject at(std::uint32_t id, std::shared_ptr<const Symbol> s, std::string name, double x,
                double y) {
    PlacedObject p;
    p.id = id;
    p.symbol = std::move(s);
    p.name = std::move(name);
    p.matrix = Matrix::translation(x, y);
    return p;
}

std::shared_ptr<ClipSymbol> button(const std::string& name) {
    auto b = std::make_shared<ClipSymbol>(name);
    Keyframe k;
    k.objects.push_back(at(1, rect(name + "_face", 100, 60), "face", -50, -30));
    b->layers.push_back({"l", {k}});
    b->finalize();
    return b;
}

// The video button: "normal" is still, "wait" plays on.
std::shared_ptr<ClipSymbol> videoButton(const std::string& name) {
    auto b = std::make_shared<ClipSymbol>(name);
    Keyframe k;
    k.duration = 6;
    k.objects.push_back(at(1, rect(name + "_face", 100, 60), "face", -50, -30));
    b->layers.push_back({"l", {k}});
    b->labels = {{1, "normal"}, {2, "wait"}};
    b->actions[1] = {FrameAction::of(FrameAction::Kind::Stop)};
    b->finalize();
    return b;
}

std::shared_ptr<TextSymbol> text(const std::string& name) {
    TextFieldSetup setup;
    setup.width = 200;
    setup.height = 30;
    return std::make_shared<TextSymbol>(name, setup);
}

void addDialogArt(Library& library) {
    auto more = std::make_shared<ClipSymbol>("StoreGetMoreDialog");
    Keyframe k;
    k.objects = {at(1, rect("gm_back", 400, 500), "back", -200, -250),
                 at(2, button("gm_close"), "btn_close", 150, -200),
                 at(3, videoButton("gm_video"), "btn_showvideo", 0, 150),
                 at(4, text("gm_t1"), "itxt_get_more_diamonds", -100, -150),
                 at(5, text("gm_t2"), "itxt_watch_a_video", -100, 50)};
    more->layers.push_back({"l", {k}});
    more->finalize();
    library.add(more);

    auto confirm = std::make_shared<ClipSymbol>("StoreConfirmDialog");
    Keyframe c;
    c.objects = {at(1, rect("cf_back", 400, 500), "back", -200, -250),
                 at(2, button("cf_close"), "btn_close", 150, -200),
                 at(3, button("cf_buy"), "btn_purchase", -100, 150),
                 at(4, button("cf_more"), "btn_getmore", -100, 150),
                 at(5, videoButton("cf_video"), "btn_showvideo", 100, 150),
                 at(6, button("cf_video_off"), "btn_showvideo_disabled", 100, 150)};
    confirm->layers.push_back({"l", {c}});
    confirm->finalize();
    library.add(confirm);
}

struct Row {
    const char* name;
    const char* ads;                   // the simulated network, as on the command line
    std::vector<const char*> taps;     // "" waits 500 ms
    int coins;                         // the balance 12 s later
    bool open;                         // the dialog still open then
    std::vector<std::string> answers;  // what the opener heard by then
    friend void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }
};

class VideoDialogTest : public ::testing::TestWithParam<Row> {
  protected:
    void start(const char* ads) {
        std::string error;
        auto config = zp::AdSimConfig::parse(ads, error);
        ASSERT_TRUE(config) << error;
        game.simulatedAds = *config;
        game.start();
        addDialogArt(game.stage->library());
        game.runFor(1000);
    }
    void play(const std::vector<const char*>& taps) {
        for (const char* t : taps) {
            if (*t == 0)
                game.runFor(500);
            else
                EXPECT_TRUE(game.tap(t)) << t;
        }
    }
    bool waitingLook(const char* path) {
        auto* clip = dynamic_cast<Clip*>(game.find(path));
        return clip && clip->isPlaying();
    }
    // Runs the rest of the 12 s, noting whether a video ever came up.
    bool runWatchingForVideos() {
        bool seen = false;
        for (int i = 0; i < 120; ++i) {
            game.runFor(100);
            seen = seen || game.ads->fullScreenShowing();
        }
        return seen;
    }
    GameFixture game;
    std::vector<std::string> answers;
};

class GetMoreTest : public VideoDialogTest {};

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
    if (row.open) {
        EXPECT_FALSE(waitingLook("btn_showvideo")) << "the wait ended";
    }
}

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
        if (game.stage) game.stop();
        answers.clear();
        start("latency=3000,close=500");
        game.runFor(5000);  // any load of the start-up is over
        Store::showStoreGetMoreDialog([this](const std::string& r) { answers.push_back(r); });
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
    EXPECT_EQ(game.stored()["global"]["_coins"], 58);
}

// ---- renting from the confirmation

class RentTest : public VideoDialogTest {
  protected:
    void openConfirmation() {
        Global::store.premium["doll0"]["pet"] = {{"25$gown7", "4|25$gown7#ff00aa"}};
        Store::initStore();
        auto dialog = Dialog::make<StoreConfirmDialog>("StoreConfirmDialog", "pet", "gown7");
        dialog->build([this](const std::string& r) { answers.push_back(r); });
        dialog->show();
    }
};

TEST_P(RentTest, RentsOnlyForARewardAndAnswersOne) {
    const Row& row = GetParam();
    start(row.ads);
    openConfirmation();
    play(row.taps);
    runWatchingForVideos();
    const bool rented = row.answers == std::vector<std::string>{"1"};
    EXPECT_EQ(Store::isRented("gown7"), rented);
    EXPECT_EQ(Store::getCoins(), 50) << "renting costs no diamonds";
    EXPECT_EQ(Dialog::openCount(), row.open ? 1u : 0u);
    EXPECT_EQ(answers, row.answers);
    if (row.open) {
        EXPECT_FALSE(waitingLook("btn_showvideo")) << "the rent button is still again";
    }
}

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
