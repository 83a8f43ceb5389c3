/*
 * Plays whole games as far as the show screens and checks what stands there: the finished dolls in
 * their holders, the background with its glitter, and the diamonds the final show pays. finish()
 * picks and scores the dolls and ends on the menu; go() waits out the curtain, while arrive()
 * stops on entry for checks on a screen's first moments. The other helpers read the document's
 * children or named objects, so the tests see what is really on the stage.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/global.h"
#include "app/nav.h"
#include "doll/doll.h"
#include "doll/progress.h"
#include "effects/kparticles.h"
#include "runtime/bitmap.h"
#include "runtime/text_field.h"
#include "store/store.h"
#include "support/game_fixture.h"
#include "ui/ui.h"

namespace zv {
namespace {

struct ShowsFixture : ::testing::Test {
    testing::GameFixture g;
    void SetUp() override { g.start(); }
    // Goes to a screen and waits until the curtain has gone.
    void go(const std::string& t, int n = 0) {
        Nav::go(t, n);
        g.runFor(1500);
    }
    // Goes to a screen and stops on the frame it was entered.
    void arrive(const std::string& screen) {
        Nav::go(screen, 0);
        // Steps of 10 ms stop within 10 ms of the entry. After 100 steps, one second, the loop
        // gives up, and the check below fails.
        for (int i = 0; i < 100 && g.scene() != screen; ++i)
            g.runFor(10);
        ASSERT_EQ(g.scene(), screen);
    }
    // Picks dolls (which marks them finished) and gives each a score.
    void finish(const std::vector<int>& dolls, double score = 0) {
        for (int d : dolls) {
            go("pick", d);
            auto doll = Doll::getInstance(d);
            ASSERT_TRUE(doll) << d;
            doll->scr_range = 100;
            doll->scr_play_times = static_cast<int>(score);
        }
        go("menu");
    }
    // Joins every background found, so two on the document at once give "bg0__scNB,bg1__scNB" and
    // fail a comparison with one name.
    std::string shownBackground() {
        std::string names;
        for (const auto& c : g.document->children())
            if (c->kind() == zr::DisplayKind::Bitmap && c->name().starts_with("bg"))
                names += (names.empty() ? "" : ",") + c->name();
        return names;
    }
    // Finds what the glitter is drawn from through the first particle of the "bg" effect. The
    // particle holds its source weakly, so a destroyed bitmap gives null here, as does an effect
    // that has no particles yet.
    std::shared_ptr<zr::DisplayObject> glitterSource() {
        for (const auto& c : g.document->children())
            if (auto e = std::dynamic_pointer_cast<KParticles>(c);
                e && e->prop.profileName == "bg" && !e->objs.empty())
                if (auto src = e->objs.front().mc.lock(); src && src->name().starts_with("bg"))
                    if (src->kind() == zr::DisplayKind::Bitmap) return src;
        return nullptr;
    }
    std::shared_ptr<zr::TextField> wonLabel() {
        auto won = std::dynamic_pointer_cast<zr::Container>(UI::getObjByName("won"));
        auto cnt =
            won ? std::dynamic_pointer_cast<zr::Container>(won->childByName("cnt")) : nullptr;
        return cnt ? std::dynamic_pointer_cast<zr::TextField>(
                         cnt->childByName("lbl_count_diamonds"))
                   : nullptr;
    }
};

TEST_F(ShowsFixture, FinishedDollsStandInTheGroupHolders) {
    struct Case {
        std::vector<int> finished;
        std::vector<std::string> holders;  // by doll
    };
    // The first number in a holder's name is the place among the finished dolls and the second how
    // many there are: doll 1 alone stands in container_doll0x1, but next to doll 0 in
    // container_doll1x2.
    const Case cases[] = {
        {{0}, {"container_doll0x1"}},
        {{1}, {"container_doll0x1"}},
        {{0, 1}, {"container_doll0x2", "container_doll1x2"}},
    };
    for (const auto& c : cases) {
        for (const char* screen : {"background", "final_show"}) {
            DollProgress::resetAll();
            Doll::resetAll();
            finish(c.finished);
            go(screen);
            for (std::size_t j = 0; j < c.finished.size(); ++j) {
                auto doll = Doll::getInstance(c.finished[j]);
                ASSERT_TRUE(doll && doll->mc);
                auto holder = UI::getObjByName(c.holders[j]);
                ASSERT_TRUE(holder) << c.holders[j];
                EXPECT_EQ(doll->mc->parent(), holder.get())
                    << screen << ": doll " << c.finished[j] << " in " << c.holders[j];
                // A percentage added to the doll's own scale: 10 on a scale of 1 gives 1.1. At 0
                // nothing is checked.
                const double dif = Global::dolls.at(c.finished[j])->show_dif_scale;
                if (dif != 0) {
                    EXPECT_DOUBLE_EQ(doll->mc->scaleX(), doll->init_scale + dif / 100)
                        << "its own show scale";
                }
            }
        }
    }
}

TEST_F(ShowsFixture, TheSwitchCyclesBackgroundsAndTheFinalShowKeepsTheLast) {
    finish({0});
    go("background");
    EXPECT_EQ(shownBackground(), "bg0__scNB");
    EXPECT_EQ(glitterSource(), UI::getObjByName("bg0")) << "the background glitters";
    for (const char* expected : {"bg1__scNB", "bg2__scNB", "bg3__scNB", "bg0__scNB"}) {
        // Held across the tap so that its pixel data can still be looked at once the switch has
        // taken it off the screen.
        auto old = std::dynamic_pointer_cast<zr::Bitmap>(glitterSource());
        ASSERT_TRUE(g.tap("_btn_switch_bg"));
        g.runFor(100);
        EXPECT_EQ(shownBackground(), expected);
        auto src = glitterSource();
        ASSERT_TRUE(src);
        EXPECT_EQ(src->name(), expected) << "the glitter follows the bitmap shown";
        ASSERT_TRUE(old);
        EXPECT_TRUE(!old->bitmapData() || old->bitmapData()->disposed()) << "old one released";
    }
    // Three taps lead from bg0 to bg3, so the final show cannot pass by starting again at the
    // first background.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(g.tap("_btn_switch_bg"));
    EXPECT_EQ(shownBackground(), "bg3__scNB");
    go("final_show");
    EXPECT_EQ(shownBackground(), "bg3__scNB") << "the last one chosen";
}

TEST_F(ShowsFixture, TheFinalShowPaysOncePerGame) {
    // Score 50 is worth 16 diamonds.
    finish({0}, 50);
    const int before = Store::getCoins();
    arrive("final_show");
    EXPECT_EQ(Store::getCoins(), before + 16) << "paid at once";
    auto label = wonLabel();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "+0") << "before the counter's first tick";
    std::set<std::string> seen;
    // Twenty samples 50 ms apart are enough for the sixteen steps. The set counts different texts,
    // so a step of two at once would leave fewer than 17.
    for (int tick = 0; tick < 20; ++tick) {
        g.runFor(50);
        seen.insert(label->text());
    }
    EXPECT_EQ(label->text(), "+16");
    EXPECT_EQ(seen.size(), 17u) << "+0 to +16, each shown";
    g.runFor(6500);
    EXPECT_FALSE(UI::getObjByName("won")) << "the badge removes itself";

    go("background");
    arrive("final_show");
    EXPECT_EQ(Store::getCoins(), before + 16) << "nothing more this game";
    EXPECT_FALSE(UI::getObjByName("won")->visible());

    g.runFor(1500);
    ASSERT_TRUE(g.tap("_btn_reset"));
    g.runFor(1500);
    EXPECT_EQ(g.scene(), "menu");
    EXPECT_FALSE(DollProgress::isEnded(0)) << "a new game";
    finish({0}, 50);
    arrive("final_show");
    EXPECT_EQ(Store::getCoins(), before + 32) << "a new game pays again";
}

TEST_F(ShowsFixture, AVisitThatWinsNothingKeepsThePaymentOwed) {
    finish({1}, 0);
    const int before = Store::getCoins();
    arrive("final_show");
    EXPECT_EQ(Store::getCoins(), before);
    EXPECT_FALSE(UI::getObjByName("won")->visible());
    // Still true after a visit that paid nothing, so the payment stays open for the next entry.
    EXPECT_TRUE(Global::_playing);

    Doll::getInstance(1)->scr_play_times = 50;
    // Leaves the final show first, since the payment is made on entering it.
    go("background");
    arrive("final_show");
    EXPECT_EQ(Store::getCoins(), before + 16) << "paid once something was won";
    EXPECT_TRUE(UI::getObjByName("won")->visible());
}

TEST_F(ShowsFixture, EachShowStandsItsDoll) {
    for (int d : {0, 1}) {
        go("pick", d);
        Nav::go("show", 0);
        g.runFor(150);
        EXPECT_EQ(g.scene(), d == 0 ? "show" : "show_men");
        auto doll = Doll::getInstance(d);
        ASSERT_TRUE(doll && doll->mc);
        EXPECT_EQ(doll->mc->parent(), UI::getObjByName("container_doll" + std::to_string(d)).get());
    }
}

}  // namespace
}  // namespace zv
