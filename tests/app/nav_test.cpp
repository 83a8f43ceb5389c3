/*
 * Walks the game's screens through Nav and checks where each request ends. An accepted request
 * takes the lock Nav::_going, raises the curtain and builds the target 100 ms later, which frees
 * the lock. Meanwhile further requests are dropped, so the tests must let that time pass between
 * steps. Global::_nav holds the doll and the step index, Global::currentScene the built screen
 * object, and g.scene() the name the document shows.
 */
#include <gtest/gtest.h>

#include "app/global.h"
#include "app/kscene.h"
#include "app/nav.h"
#include "app/scene_registry.h"
#include "doll/progress.h"
#include "runtime/log.h"
#include "support/game_fixture.h"

namespace zv {
namespace {

// Each helper runs 150 ms after its request, longer than the curtain's 100 ms, so it returns with
// the change finished and the lock free. Without that wait the next request would be dropped.
struct NavFixture : ::testing::Test {
    testing::GameFixture g;
    void SetUp() override { g.start(); }
    // Goes somewhere and lets the curtain's delay pass.
    void go(const std::string& target, int n = 0) {
        Nav::go(target, n);
        g.runFor(150);
    }
    void next() {
        Nav::next();
        g.runFor(150);
    }
    void back() {
        Nav::back();
        g.runFor(150);
    }
};

// go() jumps straight to the starting screen, so the rows do not depend on one another. Without a
// picked doll, Next on either show leads to the menu.
TEST_F(NavFixture, NextWalksTheScreenGraph) {
    struct Case {
        const char* from;  // reached with go()
        const char* to;
    };
    const Case cases[] = {
        {"home", "menu"},       {"menu", "background"}, {"background", "final_show"},
        {"final_show", "menu"}, {"show", "menu"},       {"show_men", "menu"}};
    for (const auto& c : cases) {
        go(c.from);
        ASSERT_EQ(g.scene(), c.from);
        next();
        EXPECT_EQ(g.scene(), c.to) << "from " << c.from;
    }
}

TEST_F(NavFixture, NextOnTheFinalShowArmsTheInterstitialForLater) {
    go("final_show");
    // Cleared first, so that a true value afterwards can only come from the Next below.
    Nav::show_interstitial = false;
    next();
    EXPECT_EQ(g.scene(), "menu");
    EXPECT_TRUE(Nav::show_interstitial) << "no ad was ready: the next change tries again";
}

TEST_F(NavFixture, BackWalksTheScreenGraph) {
    struct Case {
        const char* from;
        const char* to;
    };
    const Case cases[] = {{"menu", "home"},
                          {"background", "menu"},
                          {"final_show", "background"},
                          {"home", "home"},
                          {"show", "show"} /* no doll: nothing */};
    for (const auto& c : cases) {
        go(c.from);
        back();
        EXPECT_EQ(g.scene(), c.to) << "from " << c.from;
    }
}

// This doll has seven steps, with indexes 0 to 6. Next and Back move the index, and leaving at
// either end leads to the show or to the menu.
TEST_F(NavFixture, WalkingADollsSteps) {
    go("menu");
    go("pick", 0);
    EXPECT_EQ(g.scene(), "makeup");
    EXPECT_EQ(Global::_nav.doll, 0);
    EXPECT_EQ(Global::_nav.index, 0);
    EXPECT_TRUE(DollProgress::isEnded(0)) << "picking marks the doll at once";
    ASSERT_TRUE(Global::currentScene);
    EXPECT_EQ(Global::currentScene->meta, Global::dolls[0]->scenes->at(0));

    // The screens after the first one, so steps[i] belongs to index i + 1. Makeup and shoes each
    // occur twice in the walk, so the index is checked along with the name.
    const std::vector<std::string> steps = {"makeup", "hairstyle", "dressup",
                                            "shoes",  "jewelry",   "shoes"};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        next();
        EXPECT_EQ(g.scene(), steps[i]);
        EXPECT_EQ(Global::_nav.index, static_cast<int>(i) + 1);
    }
    next();  // past the last step
    EXPECT_EQ(g.scene(), "show");
    EXPECT_EQ(Global::_nav.index, 6) << "the index stays on the last step";
    EXPECT_EQ(Global::currentScene->name, "show");
    // The index was left at 6 on the show, which is how Back finds the last step again instead of
    // skipping to the one before it.
    back();
    EXPECT_EQ(g.scene(), "shoes");
    EXPECT_EQ(Global::_nav.index, 6);
    for (int i = 5; i >= 0; --i) {
        back();
        EXPECT_EQ(Global::_nav.index, i);
    }
    EXPECT_EQ(g.scene(), "makeup");
    back();  // before the first step
    EXPECT_EQ(g.scene(), "menu");
    EXPECT_TRUE(Global::_nav.empty()) << "entering the menu empties the record";
}

TEST_F(NavFixture, TheManDollHasHisOwnShow) {
    go("pick", 1);
    EXPECT_EQ(g.scene(), "hairstyle_men");
    // This doll has six steps: five Nexts lead from index 0 to the last one, index 5, and a sixth
    // opens the show.
    for (int i = 0; i < 5; ++i)
        next();
    EXPECT_EQ(g.scene(), "dressup_men");
    next();
    EXPECT_EQ(g.scene(), "show_men");
    EXPECT_EQ(Global::currentScene->name, "show") << "the screen is still called show";
    back();
    EXPECT_EQ(g.scene(), "dressup_men");
    EXPECT_EQ(Global::_nav.index, 5);
}

// Jumping to a step by name picks no doll, so the record is empty and neither direction has a step
// to go to.
TEST_F(NavFixture, NextOnAStepWithoutADollDoesNothing) {
    go("makeup");
    ASSERT_TRUE(Global::_nav.empty());
    next();
    EXPECT_EQ(g.scene(), "makeup");
    back();
    EXPECT_EQ(g.scene(), "makeup");
}

TEST_F(NavFixture, ANavigationUnderWayDropsOthers) {
    go("pick", 0);
    Nav::next();  // accepted: the curtain is up for 100 ms
    EXPECT_TRUE(Nav::_going);
    // The index moves when the request is accepted, not when the screen is built. A dropped
    // request must therefore leave before touching it: an obeyed Back would show 0 here, and an
    // obeyed Next 2.
    EXPECT_EQ(Global::_nav.index, 1);
    Nav::back();
    Nav::next();
    Nav::go("home");
    g.runFor(150);
    EXPECT_EQ(g.scene(), "makeup");
    EXPECT_EQ(Global::_nav.index, 1) << "the dropped requests did not move the step";
    EXPECT_FALSE(Nav::_going);
}

TEST_F(NavFixture, TheCurtainCoversTheChangeAndRemovesItself) {
    Nav::go("menu");
    EXPECT_EQ(g.scene(), "curtain") << "the old screen has exited";
    // The last child is drawn on top, so the curtain hides the old screen's exit and the new one's
    // building.
    auto* curtain = g.stage->childAt(g.stage->numChildren() - 1).get();
    EXPECT_EQ(curtain->name(), "____curtain__scNB");
    g.runFor(150);
    EXPECT_EQ(g.scene(), "menu");
    EXPECT_EQ(g.stage->numChildren(), 2) << "the curtain still plays";
    g.runFor(2000);
    EXPECT_EQ(g.stage->numChildren(), 1) << "gone after its frame 26";
}

// Picking a doll marks it at once, so two picks are enough to set both marks without walking any
// steps.
TEST_F(NavFixture, AFullResetClearsTheFinishedMarks) {
    go("pick", 0);
    go("menu");
    go("pick", 1);
    go("fullreset");
    EXPECT_EQ(g.scene(), "menu");
    EXPECT_FALSE(DollProgress::isEnded(0));
    EXPECT_FALSE(DollProgress::isEnded(1));
}

TEST_F(NavFixture, AFailedBuildIsLoggedAndReleasesTheLock) {
    // Replaces the background's factory with one that returns no object, which Nav must treat like
    // a missing class.
    SceneRegistry::add("Sc_background", [] { return std::shared_ptr<KScene>(); });
    go("menu");
    auto menu = Global::currentScene;
    zr::Log::clear();
    go("background");
    EXPECT_TRUE(zr::Log::contains("there is no screen class Sc_background"));
    EXPECT_FALSE(Nav::_going);
    EXPECT_EQ(g.scene(), "background") << "the document shows the target anyway";
    EXPECT_EQ(Global::currentScene, menu) << "the old screen object stays current";
    back();  // Back still works: it reads the scene's name
    EXPECT_EQ(g.scene(), "menu");

    // An unknown scene name and an unknown doll number fail in other ways, yet each must free the
    // lock too, or every later request would be dropped.
    go("nowhere");
    EXPECT_TRUE(zr::Log::contains("there is no timeline scene 'nowhere'"));
    go("pick", 7);
    EXPECT_TRUE(zr::Log::contains("no doll 7"));
    EXPECT_FALSE(Nav::_going);
}

// The key goes in through the stage, so this covers the path from the key handler to Nav as well
// as the step itself.
TEST_F(NavFixture, TheBackKeyWalksBackToo) {
    go("menu");
    g.stage->keyDown(zr::key::kBack);
    g.runFor(150);
    EXPECT_EQ(g.scene(), "home");
}

}  // namespace
}  // namespace zv
