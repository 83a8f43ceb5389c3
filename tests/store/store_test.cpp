/*
 * Checks the Store's balance, its premium labels, what counts as owned, the joined catalogue and
 * the answers given when no dialog can open. All tests but the plain one on winnings run on a game
 * StoreFixture has started, because Store works on the shared Global state and saves into the
 * document the fixture reads back. Where ownership or a catalogue matters, a test first plants the
 * "purchased" and "rented" groups or the premium lists, then calls initStore, which runs the day's
 * check and builds Global::store.data. Table rows that use the game share one instance, so what a
 * row leaves behind must be cleared before the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/global.h"
#include "runtime/log.h"
#include "store/store.h"
#include "support/game_fixture.h"
#include "ui/dialog.h"
#include "ui/util.h"

namespace zv {
namespace {

using nlohmann::json;

constexpr int kToday = 20807;  // the fixture's day

struct StoreFixture : ::testing::Test {
    testing::GameFixture g;
    void SetUp() override { g.start(); }

    // Both dolls' premium lists as their art would give them: doll 0 lists a scarf before a
    // hat (label order, not the order of the prefixes' text), doll 1 shares the gown at another
    // price, and one label is malformed.
    static void fillPremiumLists() {
        // Each entry maps a price and code to the full label it came from. Sorted by the key's
        // text, "25$gown7" would precede "9$scarf", as '2' sorts before '9'; sorted by label,
        // "0|9$scarf" comes first.
        auto& p = Global::store.premium;
        p["doll0"]["pet"] = {{"25$gown7", "4|25$gown7#ff00aa"}, {"9$scarf", "0|9$scarf"}};
        p["doll0"]["lips"] = {{"abc$bad", "2|abc$bad"}, {"10$hat", "1|10$hat"}};
        p["doll0"]["blush"] = {};
        p["doll1"]["pet"] = {{"30$gown7", "6|30$gown7#00ff00"}, {"12$bone", "2|12$bone"}};
    }
    // Gives a category's codes in catalogue order, or an empty list for a name the catalogue
    // lacks. It dereferences Global::store.data, so the catalogue has to be built first.
    static std::vector<std::string> codesOf(const std::string& category) {
        std::vector<std::string> codes;
        for (const auto& c : *Global::store.data)
            if (c.name == category)
                for (const auto& [code, entry] : c.items)
                    codes.push_back(code);
        return codes;
    }
};

TEST_F(StoreFixture, TheBalanceStartsFromEitherDefaultAndEveryChangeIsSavedAtOnce) {
    EXPECT_EQ(Store::getCoins(), 50) << "a fresh install is seeded with 50";
    Store::addCoins(16);
    EXPECT_EQ(g.stored()["global"]["_coins"], 66);
    Store::subtractCoins(60);
    EXPECT_EQ(g.stored()["global"]["_coins"], 6);
    Store::subtractCoins(10);
    EXPECT_EQ(Store::getCoins(), -4) << "the store itself keeps no floor";
    // From -4 the first addition gives 2147483643, which still fits; only the second would pass
    // the 32-bit limit and has to stop there.
    Store::addCoins(std::numeric_limits<std::int32_t>::max());
    Store::addCoins(std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Store::getCoins(), std::numeric_limits<std::int32_t>::max()) << "never wraps";

    // "_coins" gone while the store is still marked ready: the read default, written back.
    g.stop();
    // stop() leaves the settings alone, so the saved document can still be read and handed on with
    // one key removed.
    json doc = g.stored();
    doc["global"].erase("_coins");
    testing::GameFixture fresh;
    // The document has to be in place before start(), or the game would open as a fresh install
    // with the seeded 50 instead of the read default of 54.
    fresh.storeBeforeStart(doc);
    fresh.start();
    EXPECT_EQ(Store::getCoins(), 54);
    EXPECT_EQ(fresh.stored()["global"]["_coins"], 54);
}

TEST(StoreRules, DiamondsWonAtTheFinalShow) {
    struct Case {
        double score;
        int dolls;
        int won;
    };
    // The rows fit 0.32 diamonds a point, cut toward zero: 49.9 gives 15.968 and so 15, -10 gives
    // -3.2 and so -3. The doll count changes nothing in them, since 200 points with two dolls pay
    // at the same rate as 100 with one.
    for (const Case c :
         {Case{100, 1, 32}, {200, 2, 64}, {49.9, 1, 15}, {0, 0, 0}, {250, 1, 80}, {-10, 1, -3}})
        EXPECT_EQ(Store::calcWonCoins(c.score, c.dolls), c.won) << c.score << " / " << c.dolls;
}

TEST_F(StoreFixture, PremiumLabelsAndTheirMalformedNeighbours) {
    struct Case {
        const char* keyOrPrefix;
        bool premium;
        const char* code;  // parseCode, premium or not
        int price;         // parsePrice
        bool logged;       // named in a log line as not premium
    };
    // The rows read a label as an optional part up to '|', then price, '$', code and an optional
    // ending from '#'. So "4|25$gown7#ff00aa" gives 25 and gown7, and a second '$' ends the code
    // too. A label without '$' is an ordinary free item and is not logged. A malformed one still
    // yields what can be read of it: 3000000000 is held at 2147483647, yet the item is not
    // premium.
    const Case cases[] = {
        {"4|25$gown7#ff00aa", true, "gown7", 25, false},
        {"25$gown7", true, "gown7", 25, false},
        {"1|25$gown7$x#00ff00", true, "gown7", 25, false},
        {"0$gift", true, "gift", 0, false},
        {" 7$pin", true, "pin", 7, false},
        {"3|skirt#101010", false, "", 0, false},
        {"skirt", false, "", 0, false},
        {"abc$gown", false, "gown", 0, true},       // no price: not sold for nothing
        {"2|12abc$gown", false, "gown", 12, true},  // not a whole number
        {"-5$gown", false, "gown", -5, true},
        {"3000000000$gown", false, "gown", std::numeric_limits<std::int32_t>::max(), true},
        {"25$", false, "", 25, true},
        {"5|25$#ff0000", false, "", 25, true},
        {"25$track", false, "track", 25, true},  // would be emptied with the day's "track"
    };
    for (const auto& c : cases) {
        zr::Log::clear();
        const std::string what = c.keyOrPrefix;
        EXPECT_EQ(Store::isPremium(c.keyOrPrefix), c.premium) << what;
        // The repeated check matters: for a malformed label the log count below must stay at 1
        // however often it is asked about.
        EXPECT_EQ(Store::isPremium(c.keyOrPrefix), c.premium) << what;
        EXPECT_EQ(Store::parseCode(c.keyOrPrefix), c.code) << what;
        EXPECT_EQ(Store::parsePrice(c.keyOrPrefix), c.price) << what;
        EXPECT_EQ(zr::Log::count(), c.logged ? 1u : 0u) << what << ": one line, not one a check";
        // Only a valid premium key can be locked.
        EXPECT_EQ(Store::isPurchasedByKey(c.keyOrPrefix), !c.premium) << what;
        // Nothing is bought or rented in this test, so a true answer comes from the label alone: a
        // free or malformed item counts as owned.
        EXPECT_EQ(Store::isRentedByKey(c.keyOrPrefix), !c.premium) << what;
    }
}

TEST_F(StoreFixture, OwnershipBoughtRentedAndTheDailyTrack) {
    struct Case {
        const char* name;
        std::function<void()> before;  // runs before the store opens
        bool purchased, rented;
    };
    const Case cases[] = {
        {"nothing", [] {}, false, false},
        {"bought", [] { Store::buy("gown7"); }, true, false},
        {"rented today",
         [] {
             // Today's number on the list keeps the day's check in initStore from emptying it.
             Global::setVal("track", kToday, "rented");
             Global::setVal("gown7", "1", "rented");
         },
         false, true},
        {"rented yesterday",
         [] {
             // Being one day behind is enough for initStore to drop the rental written next.
             Global::setVal("track", kToday - 1, "rented");
             Global::setVal("gown7", "1", "rented");
         },
         false, false},
        {"rented today after yesterday's track",  // the rental itself runs the day's check
         [] {
             // rent() has to clear yesterday's list and stamp today before it adds the gown. With
             // the old stamp left in place, initStore would empty the list again and lose the new
             // rental.
             Global::setVal("track", kToday - 1, "rented");
             Store::rent("gown7");
         },
         false, true},
        {"bought and rented",
         [] {
             Store::rent("gown7");
             Store::buy("gown7");
         },
         true, true},
        // The update server's "unset" stores a null: an emptied entry owns nothing.
        {"an unset purchase and rental",
         [] {
             // The track is valid here, so it is the null entry itself, not the day's check, that
             // makes the gown read as not rented.
             Global::setVal("track", kToday, "rented");
             Global::setVal("gown7", nullptr, "purchased");
             Global::setVal("gown7", nullptr, "rented");
         },
         false, false},
        {"an unset day track",  // the day's check empties the rentals it cannot date
         [] {
             Global::setVal("track", nullptr, "rented");
             Global::setVal("gown7", "1", "rented");
         },
         false, false},
    };
    for (const auto& c : cases) {
        // With no key given, the value replaces the whole group, so a purchase or rental from the
        // row before cannot reach this one.
        Global::setVal(std::nullopt, nullptr, "purchased");
        Global::setVal(std::nullopt, nullptr, "rented");
        c.before();
        Store::initStore();
        EXPECT_EQ(Store::isPurchased("gown7"), c.purchased) << c.name;
        EXPECT_EQ(Store::isRented("gown7"), c.rented) << c.name;
        EXPECT_EQ(Store::isPurchasedByKey("4|25$gown7#ff00aa"), c.purchased) << c.name;
        EXPECT_EQ(Store::isRentedByKey("4|25$gown7#ff00aa"), c.rented) << c.name;
        // Whichever track a row leaves, be it absent, null or yesterday's, the check ends with
        // today's number saved.
        EXPECT_EQ(g.stored()["rented"]["track"], kToday) << c.name;
    }
}

TEST_F(StoreFixture, ARentalLastsUntilTheDaysFirstCheck) {
    Store::rent("gown7");
    // Exactly 24 hours in milliseconds, which moves the day number from 20807 to 20808 whatever
    // the hour.
    g.wallClockMs += 86400000.0;  // the next day
    EXPECT_TRUE(Store::isRented("gown7")) << "nothing has checked the day yet";
    Store::checkRentList();  // the item bar being built, or the store opening
    EXPECT_FALSE(Store::isRented("gown7"));
    // The whole group is compared, so no rental may remain beside the new day's stamp.
    EXPECT_EQ(g.stored()["rented"], (json{{"track", kToday + 1}}));
}

TEST_F(StoreFixture, TheCatalogueJoinsBothDollsInTheirOrderOnce) {
    fillPremiumLists();
    Store::initStore();
    ASSERT_TRUE(Global::store.data);

    std::vector<std::string> categories;
    for (const auto& c : *Global::store.data)
        categories.push_back(c.name);
    EXPECT_EQ(categories, (std::vector<std::string>{"lips", "blush", "pet"}))
        << "the dressing steps' order; a category without premium items still listed";
    // Doll 0's labels come first, "0|9$scarf" before "4|25$gown7#ff00aa". Doll 1 then adds only
    // what is new: its gown joins the entry already there, and the bone goes last although its
    // label starts with 2.
    EXPECT_EQ(codesOf("pet"), (std::vector<std::string>{"scarf", "gown7", "bone"}));
    EXPECT_EQ(codesOf("lips"), (std::vector<std::string>{"hat"})) << "the malformed label is free";

    const StoreEntry* gown = Store::findEntry("pet", "gown7");
    ASSERT_NE(gown, nullptr);
    EXPECT_EQ(gown->dolls, (std::vector<int>{0, 1}));
    EXPECT_EQ(gown->price, 25) << "priced by the doll met first";
    EXPECT_EQ(gown->key, "4|25$gown7#ff00aa");
    const StoreEntry* bone = Store::findEntry("pet", "bone");
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->dolls, (std::vector<int>{1}));
    EXPECT_EQ(bone->price, 12);
    EXPECT_EQ(Store::findEntry("lips", "gown7"), nullptr);

    // at() throws on a missing key, so the lists must be emptied while the dolls' own entries
    // stay.
    for (const char* d : {"doll0", "doll1"})
        EXPECT_TRUE(Global::store.premium.at(d).empty()) << d << " taken over, still marked done";
    // A list planted after the build must not show up, and buying the scarf must not take it out
    // of the catalogue.
    Global::store.premium["doll0"]["pet"] = {{"1$late", "9|1$late"}};
    Store::buy("scarf");
    Store::initStore();
    EXPECT_EQ(codesOf("pet"), (std::vector<std::string>{"scarf", "gown7", "bone"}))
        << "built once; purchases are read live, not by rebuilding";
}

TEST_F(StoreFixture, TheStoresDoorAnswersZeroWhenThereIsNothingToOpen) {
    fillPremiumLists();
    struct Case {
        const char* name;
        std::function<void(Store::Response)> open;
        const char* logged;
    };
    const Case cases[] = {
        {"the store's art missing",  // this fixture's art has no dialogs
         [](Store::Response cb) { Store::showStoreDialog(cb); },
         "Dialog: the art has no dialog StoreDialog"},
        {"the get-more dialog's art missing",
         [](Store::Response cb) { Store::showStoreGetMoreDialog(cb); },
         "Dialog: the art has no dialog StoreGetMoreDialog"},
        {"an item with no catalogue entry",
         [](Store::Response cb) { Store::buyThis("pet", "nosuch", cb); },
         "Store: no item 'nosuch' in the category 'pet' of the store"},
        {"an item of another category",
         [](Store::Response cb) { Store::buyThis("lips", "gown7", cb); },
         "Store: no item 'gown7' in the category 'lips' of the store"},
    };
    for (const auto& c : cases) {
        zr::Log::clear();
        // The answers are collected and compared as soon as the call returns, so a second answer,
        // or one that arrives only later, fails the test too.
        std::vector<std::string> answers;
        c.open([&answers](const std::string& r) { answers.push_back(r); });
        EXPECT_EQ(answers, (std::vector<std::string>{"0"})) << c.name;
        EXPECT_TRUE(zr::Log::contains(c.logged)) << c.name;
        EXPECT_EQ(Dialog::openCount(), 0u) << c.name << ": nothing left to close";
    }
}

}  // namespace
}  // namespace zv
