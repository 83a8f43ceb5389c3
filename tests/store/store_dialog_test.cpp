/*
 * Works the store by taps in a whole game standing on the menu: buying, browsing the grid, renting
 * by video, Back, and leaving the screen with dialogs open. The fixture adds the dialogs' art and
 * a small catalogue to the running game. recorder() makes the callback that a dialog answers into,
 * and the tests read answers to see that an opener heard once, "1" for the item it asked for and
 * "0" otherwise. With buyThis() the confirmation opens a little after the store, so runFor comes
 * in between. Purchases and balance outlast a dialog, so buying cases set them anew.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/global.h"
#include "app/linker.h"
#include "app/nav.h"
#include "effects/kparticles.h"
#include "runtime/log.h"
#include "runtime/text_field.h"
#include "store/rewarded_video.h"
#include "store/store.h"
#include "store/store_confirm_dialog.h"
#include "store/store_dialog.h"
#include "store_art.h"
#include "support/dialog_art.h"
#include "support/game_fixture.h"
#include "ui/garbage.h"
#include "ui/ui.h"

namespace zv {
namespace {

// The menu with the store's art and a catalogue of three pets (scarf 9, gown7 25, bone 12) and
// one pair of lips (hat 10).
struct StoreDialogFixture : ::testing::Test {
    testing::GameFixture g;
    std::vector<std::string> answers;

    void SetUp() override {
        // A slow fill: a video asked for is waited for through every test.
        g.simulatedAds = zp::AdSimConfig{1.0, 600000};
        g.start();
        testing::addStoreArt(g.stage->library());
        testing::dialog_art::add(
            g.stage->library(), "StoreGetMoreDialog",
            {testing::dialog_art::at(2, testing::dialog_art::button("gm_close"), "btn_close", 150,
                                     -250),
             testing::dialog_art::at(3, testing::dialog_art::videoButton("gm_video"),
                                     "btn_showvideo", 0, 150)});
        auto& p = Global::store.premium;
        // A key is the price, a $ and the item's code, so "25$gown7" costs 25. The pets are spread
        // over both dolls' entries, and the grid shows them in one list.
        p["doll0"]["pet"] = {{"9$scarf", "0|9$scarf"}, {"25$gown7", "4|25$gown7#ff00aa"}};
        p["doll0"]["lips"] = {{"10$hat", "1|10$hat"}};
        p["doll1"]["pet"] = {{"12$bone", "2|12$bone"}};
        Nav::go("menu");
        g.runFor(1500);
        ASSERT_EQ(g.scene(), "menu");
    }
    // addCoins takes a difference: with 1 held and 25 wanted it gets 24, and a negative number
    // when more is held than wanted.
    void setBalance(int n) { Store::addCoins(n - Store::getCoins()); }
    Store::Response recorder() {
        return [this](const std::string& r) { answers.push_back(r); };
    }
    std::shared_ptr<StoreDialog> store() const {
        return std::dynamic_pointer_cast<StoreDialog>(UI::getObjByName("store_dlg"));
    }
    std::shared_ptr<StoreConfirmDialog> confirm() const {
        return std::dynamic_pointer_cast<StoreConfirmDialog>(UI::getObjByName("store_cnfrm_dlg"));
    }
    // True only if the object and all its parents are visible. The walk ends with null both for a
    // missing path and for a full climb, so the path is looked up again to tell them apart.
    bool shown(const std::string& path) {
        auto* o = g.find(path);
        for (; o; o = o->parent())
            if (!o->visible()) return false;
        return g.find(path) != nullptr;
    }
    std::string text(const std::string& path) {
        auto* field = dynamic_cast<zr::TextField*>(g.find(path));
        return field ? field->text() : "(none)";
    }
    // Gives the names in the order the grid holds them. Entries that are not containers are left
    // out, and with no store open the list is empty.
    std::vector<std::string> cells() const {
        std::vector<std::string> names;
        if (auto s = store())
            for (const auto& c : s->bar_items_objs)
                if (std::dynamic_pointer_cast<zr::Container>(c)) names.push_back(c->name());
        return names;
    }
    // Everything a dialog leaves on the document: overlays and dialog clips.
    int dialogLeftovers() const {
        int n = 0;
        for (const auto& child : Linker::getInstance()->children()) {
            // The screen's own sparkles (the background's glitter) sit on the document too.
            if (std::dynamic_pointer_cast<KParticles>(child)) continue;
            const std::string base = UI::baseName(child->name());
            // Children without a base name count as leftovers too, so a test asking for 0 also
            // rules out nameless ones.
            n += base.empty() || base == "store_dlg" || base == "store_cnfrm_dlg" ||
                 child->name() == "____overlay__scNB";
        }
        return n;
    }
};

TEST_F(StoreDialogFixture, BuyingWithTheBalanceAgainstThePrice) {
    struct Case {
        int balance;
        bool buyOffered;  // else the get-more button
        int after;        // balance after tapping the offered button
        std::vector<std::string> answers;
    };
    const Case cases[] = {
        {26, true, 1, {"1"}},
        {25, true, 0, {"1"}},    // exactly the price
        {24, false, 24, {"0"}},  // one short: get more instead, which opens its dialog
    };
    for (const auto& c : cases) {
        // Forgets what the case before bought, so that gown7 is for sale again.
        Global::setVal(std::nullopt, nullptr, "purchased");
        setBalance(c.balance);
        answers.clear();
        // What the opener finds when the answer arrives: the item owned and paid for.
        bool ownedAtAnswer = false;
        // Not the balance of any case, so a callback that never ran is not mistaken for one that
        // saw 0.
        int balanceAtAnswer = -1;
        // Reads the store inside the callback, which shows that the purchase and the payment are
        // done before the opener is told.
        Store::buyThis("pet", "gown7", [&](const std::string& r) {
            answers.push_back(r);
            ownedAtAnswer = Store::isPurchased("gown7");
            balanceAtAnswer = Store::getCoins();
        });
        g.runFor(100);
        ASSERT_TRUE(confirm()) << c.balance;
        EXPECT_EQ(shown("store_cnfrm_dlg/btn_purchase"), c.buyOffered) << c.balance;
        EXPECT_EQ(shown("store_cnfrm_dlg/btn_getmore"), !c.buyOffered) << c.balance;
        EXPECT_EQ(text("store_cnfrm_dlg/lbl_price"), "25");
        EXPECT_TRUE(
            g.tap(c.buyOffered ? "store_cnfrm_dlg/btn_purchase" : "store_cnfrm_dlg/btn_getmore"));
        g.runFor(100);
        EXPECT_EQ(Store::getCoins(), c.after) << c.balance;
        EXPECT_EQ(g.stored()["global"]["_coins"], c.after) << c.balance;
        EXPECT_EQ(Store::isPurchased("gown7"), c.buyOffered) << c.balance;
        if (!c.buyOffered) {
            EXPECT_TRUE(confirm()) << "still offered";
            EXPECT_TRUE(UI::getObjByName("store_getmore_dlg")) << "the get-more dialog on top";
            // The get-more dialog it opened, the confirmation and the store.
            while (Dialog::closeTopmost()) {
            }
        }
        // In the case one diamond short, the "0" comes from closing the dialogs by hand, with
        // nothing bought and 24 still held.
        EXPECT_EQ(answers, c.answers) << c.balance;
        EXPECT_EQ(ownedAtAnswer, c.buyOffered) << c.balance;
        EXPECT_EQ(balanceAtAnswer, c.after) << c.balance;
        EXPECT_EQ(Dialog::openCount(), 0u) << c.balance;
    }
}

TEST_F(StoreDialogFixture, OpenedForALockedItemItAnswersOnceThatItemIsOwned) {
    struct Case {
        const char* name;
        std::function<void(StoreDialogFixture&)> play;  // after the store opened on gown7
        std::vector<std::string> answers;
    };
    const Case cases[] = {
        {"bought from the confirmation that opened at once",
         [](StoreDialogFixture& f) { EXPECT_TRUE(f.g.tap("store_cnfrm_dlg/btn_purchase")); },
         {"1"}},
        {"that confirmation closed, then the item bought from its cell",
         [](StoreDialogFixture& f) {
             EXPECT_TRUE(f.g.tap("store_cnfrm_dlg/btn_close"));
             f.g.runFor(100);
             EXPECT_TRUE(f.store()) << "the store stays open for browsing";
             // Closing the confirmation gives no answer: the store still stands for the item and
             // answers later.
             EXPECT_TRUE(f.answers.empty());
             EXPECT_TRUE(f.g.tap("store_dlg/gown7"));
             f.g.runFor(100);
             EXPECT_TRUE(f.g.tap("store_cnfrm_dlg/btn_purchase"));
         },
         {"1"}},
        {"another item bought, then the store closed",
         [](StoreDialogFixture& f) {
             EXPECT_TRUE(f.g.tap("store_cnfrm_dlg/btn_close"));
             f.g.runFor(100);
             EXPECT_TRUE(f.g.tap("store_dlg/scarf"));
             f.g.runFor(100);
             EXPECT_TRUE(f.g.tap("store_cnfrm_dlg/btn_purchase"));
             f.g.runFor(100);
             EXPECT_TRUE(f.store()) << "not the item it was opened for";
             EXPECT_EQ(f.cells(), (std::vector<std::string>{"gown7", "bone"}));
             EXPECT_TRUE(f.g.tap("store_dlg/btn_close"));
         },
         {"0"}},
    };
    for (const auto& c : cases) {
        Global::setVal(std::nullopt, nullptr, "purchased");
        setBalance(100);
        answers.clear();
        Store::buyThis("pet", "gown7", recorder());
        EXPECT_FALSE(confirm()) << c.name << ": the store is shown first";
        g.runFor(100);
        ASSERT_TRUE(confirm()) << c.name << ": the confirmation opens by itself";
        EXPECT_EQ(confirm()->cod, "gown7");
        c.play(*this);
        g.runFor(100);
        EXPECT_EQ(answers, c.answers) << c.name;
        EXPECT_EQ(Dialog::openCount(), 0u) << c.name;
        EXPECT_EQ(dialogLeftovers(), 0) << c.name;
    }
}

TEST_F(StoreDialogFixture, TheGridListsOnlyItemsNotYetBoughtTwoToARow) {
    // The hat is the only lips item, so buying it leaves that category with an icon but no cells.
    Store::buy("hat");
    Store::showStoreDialog(recorder());
    auto s = store();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->current_cat, "lips") << "the first category with entries, though all are bought";
    EXPECT_TRUE(cells().empty());
    EXPECT_TRUE(g.find("store_dlg/icon_lips")) << "its icon stays";

    EXPECT_TRUE(g.tap("store_dlg/icon_pet"));
    EXPECT_EQ(cells(), (std::vector<std::string>{"scarf", "gown7", "bone"}));
    auto* scarf = g.find("store_dlg/scarf");
    auto* gown = g.find("store_dlg/gown7");
    auto* bone = g.find("store_dlg/bone");
    ASSERT_TRUE(scarf && gown && bone);
    // The strip is 451 wide and split into two columns of 225.5, with centres at 112.75 and
    // 338.25. The third pet starts the second row, one cell height and a gap of 20 further down.
    const double h = scarf->height();
    EXPECT_DOUBLE_EQ(scarf->x(), 112.75);
    EXPECT_DOUBLE_EQ(gown->x(), 338.25);
    EXPECT_DOUBLE_EQ(bone->x(), 112.75);
    EXPECT_DOUBLE_EQ(scarf->y(), gown->y());
    EXPECT_DOUBLE_EQ(bone->y(), scarf->y() + h + 20);
    // Three items fill two rows, each with its gap: cells 150 high would give 340.
    EXPECT_EQ(s->scrll_items->contentSize().height, static_cast<int>(2 * (h + 20)));
    EXPECT_EQ(text("store_dlg/gown7/lbl_price"), "25");

    Store::rent("bone");
    Store::buy("scarf");
    // The pets are already the chosen category; true has their grid built again, so the purchase
    // and the rental show.
    s->onSelectCat("pet", true);
    EXPECT_EQ(cells(), (std::vector<std::string>{"gown7", "bone"}));
    EXPECT_TRUE(shown("store_dlg/bone/rented"));
    EXPECT_FALSE(shown("store_dlg/gown7/rented"));
}

TEST_F(StoreDialogFixture, WithNoPremiumItemsTheStripKeepsItsWidthAndNoGridIsBuilt) {
    // Empties the entries but keeps both dolls' keys. The strip is then as wide as its bar in the
    // art, 451.
    Global::store.premium["doll0"].clear();
    Global::store.premium["doll1"].clear();
    Store::showStoreDialog(recorder());
    auto s = store();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->scrll_cats->contentSize().width, 451);
    EXPECT_FALSE(s->bar_items_started);
    EXPECT_FALSE(s->current_cat);
}

TEST_F(StoreDialogFixture, ADialogSitsCentredAtTheContentScaleAndTakesEveryTouchOutside) {
    Store::showStoreDialog(recorder());
    auto s = store();
    ASSERT_TRUE(s);
    EXPECT_DOUBLE_EQ(s->x(), Linker::screenWidth / 2);
    EXPECT_DOUBLE_EQ(s->y(), Linker::screenHeight / 2);
    EXPECT_DOUBLE_EQ(s->scaleX(), Linker::content_scale_factor);
    // At a scale of 1 the check above would pass for a dialog that was never scaled.
    EXPECT_NE(Linker::content_scale_factor, 1.0) << "the fixture's phone scales";
    // Each tap is taken, yet the scene stays and the count stays at 1: a touch outside neither
    // reaches the button below nor closes the dialog.
    for (const char* below : {"_btn_pick_0", "_btn_back", "_btn_store"}) {
        EXPECT_TRUE(g.tap(below)) << below;
        g.runFor(1500);
        EXPECT_EQ(g.scene(), "menu") << below;
        EXPECT_EQ(Dialog::openCount(), 1u) << below;
    }
    EXPECT_TRUE(answers.empty());
}

TEST_F(StoreDialogFixture, BackClosesTheTopmostDialogFirst) {
    setBalance(100);
    Store::showStoreDialog(recorder());
    EXPECT_TRUE(g.tap("store_dlg/icon_pet"));
    EXPECT_TRUE(g.tap("store_dlg/gown7"));
    ASSERT_TRUE(confirm());
    EXPECT_TRUE(g.tap("store_cnfrm_dlg/btn_showvideo"));
    // The simulated fill is far slower than this test, so the video is still awaited when Back is
    // pressed.
    EXPECT_TRUE(RewardedVideo::waiting());

    // One press closes one dialog. The confirmation goes without an answer, since the store under
    // it has yet to give one.
    g.stage->keyDown(zr::key::kBack);
    g.runFor(100);
    EXPECT_FALSE(confirm()) << "the top one closed";
    EXPECT_FALSE(RewardedVideo::waiting()) << "as its close button does";
    EXPECT_TRUE(store()) << "the store below stays";
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(g.scene(), "menu");

    g.stage->keyDown(zr::key::kBack);
    g.runFor(1500);
    EXPECT_FALSE(store());
    EXPECT_EQ(answers, (std::vector<std::string>{"0"}));
    EXPECT_EQ(g.scene(), "menu");

    g.stage->keyDown(zr::key::kBack);
    g.runFor(1500);
    EXPECT_EQ(g.scene(), "home") << "with none open, Back navigates";
    EXPECT_FALSE(Store::isPurchased("gown7"));
    EXPECT_FALSE(Store::isRented("gown7"));
}

TEST_F(StoreDialogFixture, LeavingAScreenWithDialogsOpenLeavesNothingBehind) {
    setBalance(100);
    Store::buyThis("pet", "gown7", recorder());
    g.runFor(100);
    ASSERT_TRUE(confirm());
    EXPECT_TRUE(g.tap("store_cnfrm_dlg/btn_showvideo"));
    // Read now, because store() and confirm() give null once the dialogs are gone.
    const std::string storeList = store()->dialogName(), confirmList = confirm()->dialogName();
    EXPECT_TRUE(Garbage::data().count(storeList));

    Nav::go("home");
    g.runFor(1500);
    EXPECT_EQ(g.scene(), "home");
    EXPECT_EQ(answers, (std::vector<std::string>{"0"})) << "answered once, before the screen went";
    EXPECT_EQ(Dialog::openCount(), 0u);
    EXPECT_EQ(dialogLeftovers(), 0);
    EXPECT_FALSE(Garbage::data().count(storeList));
    EXPECT_FALSE(Garbage::data().count(confirmList));
    EXPECT_FALSE(RewardedVideo::waiting()) << "no late video can rent anything";
    // An overlay left behind would take this tap, and the scene would not change.
    EXPECT_TRUE(g.tap("_btn_next")) << "the new screen takes touches";
    g.runFor(1500);
    EXPECT_EQ(g.scene(), "menu");
}

TEST_F(StoreDialogFixture, AnAnswerAfterItsScreenIsGoneReachesNobody) {
    Store::showStoreDialog(recorder());
    auto s = store();
    ASSERT_TRUE(s);
    // A second reference keeps the scene alive while the global one is empty, so it can be put
    // back afterwards.
    auto opener = Global::currentScene;
    Global::currentScene.reset();  // the opener's screen gone while the dialog is up
    s->hide();
    Global::currentScene = opener;
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(zr::Log::contains("answered after its screen was gone"));
    // Only the answer is dropped; the overlay and the dialog are still taken away.
    EXPECT_EQ(dialogLeftovers(), 0);
}

TEST_F(StoreDialogFixture, AShowThatFailsLeavesNoOverlayAndAnswersZero) {
    struct Case {
        const char* name;
        std::function<void(StoreConfirmDialog&)> breakIt;
        std::vector<std::string> answers;  // to the failing show
    };
    const Case cases[] = {
        {"shown twice", [](StoreConfirmDialog& d) { ASSERT_TRUE(d.show()); }, {"0"}},
        {"hidden before", [](StoreConfirmDialog& d) { d.hide(); }, {}},  // answered already
    };
    for (const auto& c : cases) {
        answers.clear();
        Store::initStore();
        auto d = Dialog::make<StoreConfirmDialog>("StoreConfirmDialog", "pet", "gown7");
        d->build(recorder());
        c.breakIt(*d);
        // Drops what breakIt() caused, so only the answer of the failing show() counts. The dialog
        // hidden before gave its answer in hide(), and a dialog answers once, so nothing more
        // comes.
        answers.clear();
        EXPECT_FALSE(d->show()) << c.name;
        EXPECT_EQ(answers, c.answers) << c.name;
        EXPECT_EQ(dialogLeftovers(), 0) << c.name;
        EXPECT_EQ(Dialog::openCount(), 0u) << c.name;
        EXPECT_TRUE(g.tap("_btn_pick_0")) << c.name;
        g.runFor(1500);
        EXPECT_NE(g.scene(), "menu") << c.name << ": the screen takes touches again";
        Nav::go("menu");
        g.runFor(1500);
    }
}

TEST_F(StoreDialogFixture, RentingWaitsForAVideoAndARentedItemOffersOnlyTheBuy) {
    Store::showStoreDialog(recorder());
    EXPECT_TRUE(g.tap("store_dlg/icon_pet"));
    EXPECT_TRUE(g.tap("store_dlg/gown7"));
    EXPECT_TRUE(g.tap("store_cnfrm_dlg/btn_showvideo"));
    auto button = dynamic_cast<zr::Clip*>(g.find("store_cnfrm_dlg/btn_showvideo"));
    ASSERT_TRUE(button);
    // The tap has moved the button's clip from "normal" to "wait", where it runs as a sign that a
    // video is on its way.
    EXPECT_EQ(button->currentLabel(), "wait");
    EXPECT_TRUE(button->isPlaying());
    EXPECT_TRUE(g.tap("store_cnfrm_dlg/btn_close"));
    EXPECT_FALSE(RewardedVideo::waiting());

    // Rents directly, as the simulated video would not arrive during the test. The grid is then
    // rebuilt before the cell is tapped.
    Store::rent("gown7");
    store()->onSelectCat("pet", true);
    EXPECT_TRUE(g.tap("store_dlg/gown7"));
    EXPECT_FALSE(shown("store_cnfrm_dlg/btn_showvideo"));
    EXPECT_TRUE(shown("store_cnfrm_dlg/btn_showvideo_disabled"));
    // This test sets no balance, so either of the two may be the one offered.
    EXPECT_TRUE(shown("store_cnfrm_dlg/btn_purchase") || shown("store_cnfrm_dlg/btn_getmore"));
}

}  // namespace
}  // namespace zv
