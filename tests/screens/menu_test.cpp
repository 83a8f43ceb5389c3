/*
 * Plays the menu scene in a running game and checks what the player would see there: which dolls
 * are marked as done, which button rocks, the diamond count and the pulsing start button. The
 * tests move between scenes with Nav::go or a tap, let game time pass with runFor, and then look
 * objects up by name. Time has to run before each look, since scene changes and animations advance
 * only with it.
 */
#include <gtest/gtest.h>

#include "app/global.h"
#include "app/nav.h"
#include "runtime/tween.h"
#include "screens/sc_menu.h"
#include "store/store.h"
#include "support/game_fixture.h"
#include "ui/ui.h"

namespace zv {
namespace {

struct MenuFixture : ::testing::Test {
    testing::GameFixture g;
    void SetUp() override { g.start(); }
    void go(const std::string& t, int n = 0) {
        Nav::go(t, n);
        g.runFor(150);
    }
    // A missing button also gives false, so a false result alone does not prove that the card is
    // there.
    bool marked(int doll) {
        auto b = std::dynamic_pointer_cast<zr::Container>(
            UI::getObjByName("_btn_pick_" + std::to_string(doll)));
        return b && b->childByName("obj_above")->visible();
    }
    // The button that rocks: its rotation moves away from 0 within a few frames.
    std::string wiggling() {
        g.runFor(100);
        // The first button with a rotation wins, in this order, and an empty string means that
        // none rocks.
        for (const char* n : {"_btn_pick_0", "_btn_pick_1", "_btn_show"})
            if (auto o = UI::getObjByName(n); o && o->rotation() != 0) return n;
        return "";
    }
};

TEST_F(MenuFixture, TheShowButtonsThreeStates) {
    go("menu");
    EXPECT_FALSE(UI::getObjByName("_btn_show")->visible()) << "first visit: no doll done";
    EXPECT_FALSE(marked(0));
    EXPECT_EQ(wiggling(), "_btn_pick_0");

    // Opening a doll's first step and coming back is enough to count the doll as done.
    go("pick", 0);
    go("menu");  // back with the menu button, nothing changed on the doll
    EXPECT_TRUE(UI::getObjByName("_btn_show")->visible());
    EXPECT_TRUE(marked(0));
    EXPECT_FALSE(marked(1));
    EXPECT_EQ(wiggling(), "_btn_pick_1");

    go("pick", 1);
    go("menu");
    EXPECT_TRUE(marked(0));
    EXPECT_TRUE(marked(1));
    EXPECT_EQ(wiggling(), "_btn_show");

    go("fullreset");
    EXPECT_FALSE(UI::getObjByName("_btn_show")->visible()) << "after a full reset";
    EXPECT_FALSE(marked(0));
}

TEST_F(MenuFixture, TheDiamondLabelShowsTheBalanceAndCountsToChanges) {
    go("menu");
    auto more = std::dynamic_pointer_cast<zr::Container>(UI::getObjByName("_btn_getmore"));
    auto label = std::dynamic_pointer_cast<zr::TextField>(more->childByName("lbl_count_diamonds"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "50");
    // The label counts from 50 to 58 in steps: 51 after 50 ms, the full sum a second later.
    Store::addCoins(8);
    Global::currentScene->exit_callback = nullptr;
    std::dynamic_pointer_cast<Sc_menu>(Global::currentScene)->updateCoinsLabel(true);
    g.runFor(50);
    EXPECT_EQ(label->text(), "51");
    g.runFor(1000);
    EXPECT_EQ(label->text(), "58");
}

TEST_F(MenuFixture, HomeSendsTheStartButtonPulsing) {
    auto next = UI::getObjByName("_btn_next");
    // The pulse is measured against the button's own scale at rest, which need not be 1.
    const double rest = next->scaleX();
    g.runFor(700);
    EXPECT_GT(next->scaleX(), rest);
    g.runFor(30000);
    EXPECT_GE(g.stage->tweens().runningCount(), 2u) << "for ever";
    EXPECT_TRUE(g.tap("_btn_next"));
    g.runFor(150);
    EXPECT_EQ(g.scene(), "menu");
}

}  // namespace
}  // namespace zv
