/*
 * Checks how ad records get into the store and from there into the lists kept per size. Most tests
 * launch the game with a scripted check answer and ad list, whose lines set or unset records;
 * others write to Global directly and then call AdManager::add. The results are read back as the
 * stored ad_ls_ and ad_ls_new_ texts or through AdManager's getters. In the stored texts "-"
 * stands for no value at all, while an empty text is a list without entries.
 */
#include "ads/ad_manager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ads/kupdater.h"
#include "ads/updater_fixture.h"

namespace zv {
namespace {

using testing::adRecord;
using testing::UpdaterTest;

// Keeps the order of the ads and marks new ones with "*", so one comparison covers both.
std::vector<std::string> ids(const std::vector<nlohmann::json>& ads) {
    std::vector<std::string> out;
    for (const auto& ad : ads)
        out.push_back(AdManager::idOf(ad) + (ad.value("isNew", false) ? "*" : ""));
    return out;
}

TEST_F(UpdaterTest, AnAdIsAddedToItsSizeListsAndRemovedAgain) {
    launch("ad", "set-json adserver 17 " + adRecord("17"));
    EXPECT_EQ(stored("ad_ls_120x160"), "17");
    // An entry in the new list is the id and the day on which it stops being new, ten days after
    // today.
    EXPECT_EQ(stored("ad_ls_new_120x160"), "17:" + std::to_string(testing::kToday + 10));
    EXPECT_EQ(AdManager::getUrl("17"), "https://games.example/17");

    answerAdList("unset adserver 17");
    EXPECT_EQ(stored("ad_ls_120x160"), "");
    // This size reads as an empty list too, although the ad was only ever listed under 120x160.
    EXPECT_EQ(stored("ad_ls_120x215"), "");
    EXPECT_TRUE(Global::getVal("17", "adserver")->is_null());
    // Unsetting the ad leaves its entry in the new list, so getAllAds has to cope with an id whose
    // record is gone.
    EXPECT_TRUE(AdManager::getAllAds("120x160").empty()) << "its new-ads entry is skipped";
    EXPECT_EQ(AdManager::getUrl("17"), "");
}

TEST_F(UpdaterTest, AnAdListUnsetNeedsAllThreeFields) {
    launch("ad", "set-json adserver 17 " + adRecord("17"));
    // The first two lines lack fields and are refused with a log line; the third is complete, and
    // its extra word does not stop the removal.
    answerAdList("unset adserver\nunset\nunset adserver 17 extra");
    EXPECT_EQ(stored("ad_ls_120x160"), "") << "the full line removes it";
    EXPECT_TRUE(zr::Log::contains("without an ad id"));
}

// Records the ad list may not store: each is logged, nothing is stored or listed, and an
// older record of the same id is not brought back.
TEST_F(UpdaterTest, HostileAdRecords) {
    // One byte over the picture limit; the loop below likewise builds one picture more than an ad
    // may have.
    const std::string big(AdManager::kMaxPictureTextBytes + 1, 'A');
    std::string many = "[";
    for (std::size_t i = 0; i <= AdManager::kMaxPicturesPerAd; ++i)
        many += std::string(i ? "," : "") + "\"iVBORw0KGgo=\"";
    many += "]";
    // Each record is aimed at a single rule and paired with a piece of the message expected for
    // it, so a refusal for another reason fails the case. The id "17x" shows that starting with
    // the right number is not enough.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"[1,2]", "must be an object"},
        {adRecord("18"), "is not its key"},
        {"{\"id\":\"17x\",\"size\":\"120x160\",\"images\":[\"iVBORw0KGgo=\"],\"url\":\"https://"
         "a.example/\"}",
         "is not its key"},
        {adRecord("17", "300x250"), "size is not one the game shows"},
        {"{\"id\":17,\"size\":\"120x160\",\"images\":[],\"url\":\"https://a.example/\"}",
         "has no pictures"},
        {"{\"id\":17,\"size\":\"120x160\",\"images\":" + many + ",\"url\":\"https://a.example/\"}",
         "more than"},
        {"{\"id\":17,\"size\":\"120x160\",\"images\":[\"" + big +
             "\"],\"url\":\"https://a.example/\"}",
         "longer than"},
        {"{\"id\":17,\"size\":\"120x160\",\"images\":[\"iVBORw0KGgo=\"],\"url\":7}",
         "no text link"},
        {"{\"id\":17,\"size\":\"120x160\",\"images\":[\"iVBORw0KGgo=\"],\"url\":\"javascript://"
         "x\"}",
         "link is refused"},
        {"{\"id\":17,\"size\":\"120x160\",\"images\":[\"iVBORw0KGgo=\"],\"url\":\"file:///etc/"
         "passwd\"}",
         "link is refused"},
    };
    for (const auto& [record, why] : cases) {
        // Cut short because one of the records carries a picture text beyond the size limit.
        SCOPED_TRACE(record.substr(0, 120));
        // Cleared for each case, so a message left by an earlier one cannot satisfy the check.
        zr::Log::clear();
        // An older record of the id, stored but no longer listed.
        g.storeBeforeStart({{"adserver", {{"17", nlohmann::json::parse(adRecord("17"))}}}});
        launch("ad", "set-json adserver 17 " + record);
        EXPECT_TRUE(zr::Log::contains(why)) << why;
        EXPECT_EQ(stored("ad_ls_120x160"), "-");
        EXPECT_EQ(stored("ad_ls_new_120x160"), "-");
        // The older record must come through unchanged, while the "-" above shows that the refused
        // one did not get it listed again.
        EXPECT_EQ(Global::getVal("17", "adserver"), nlohmann::json::parse(adRecord("17")));
        g.stop();
        // Every case launches afresh within one fixture, so the settings are emptied after the
        // stop to keep the next case from seeing this one's data.
        g.settings.bytes().clear();
    }
}

// Here the record arrives in the check answer instead of the ad list and must pass the same
// checks; with an id alone it is refused, and nothing is stored.
TEST_F(UpdaterTest, TheCheckAnswerWritingToAdsIsCheckedToo) {
    launch("set-json adserver 17 {\"id\":17}");
    EXPECT_EQ(stored("17", "adserver"), "-");
    EXPECT_TRUE(zr::Log::contains("adserver 17 keeps its value"));
}

TEST_F(UpdaterTest, NewAdsComeFirstUntilTenDaysHavePassed) {
    launch(std::nullopt);
    // The new list holds three entries, so adding ad 4 pushes out ad 1, which stays listed without
    // the mark.
    for (const char* id : {"1", "2", "3", "4"}) {
        Global::setVal(id, nlohmann::json::parse(adRecord(id)), "adserver");
        AdManager::add(id);
    }
    auto ads = ids(AdManager::getAllAds("120x160"));
    ASSERT_EQ(ads.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(ads.begin(), ads.begin() + 3),
              (std::vector<std::string>{"2*", "3*", "4*"}));
    EXPECT_EQ(ads[3], "1");

    // Re-adding one that is new moves it to the end with one entry.
    AdManager::add("3");
    ads = ids(AdManager::getAllAds("120x160"));
    EXPECT_EQ(std::vector<std::string>(ads.begin(), ads.begin() + 3),
              (std::vector<std::string>{"2*", "4*", "3*"}));

    // Moves the clock to the very day written in the entries, which is already too late to count
    // as new.
    g.wallClockMs += 10 * 86400000.0;
    ads = ids(AdManager::getAllAds("120x160"));
    // Compared as a set because the order of ads that are no longer new is not part of the test;
    // the missing "*" shows that none is.
    EXPECT_EQ(std::set<std::string>(ads.begin(), ads.end()),
              (std::set<std::string>{"1", "2", "3", "4"}));
    // Reading the ads also drops the expired entries from the stored list.
    EXPECT_EQ(stored("ad_ls_new_120x160"), "");
}

TEST_F(UpdaterTest, TheGamesOwnIdIsNeverListed) {
    // The id is pasted into the record as it stands, so a text id has to bring its own quotes.
    launch("ad", "set-json adserver zorvine " + adRecord("\"zorvine\"") + "\nset-json adserver 5 " +
                     adRecord("5"));
    EXPECT_FALSE(Global::getVal("zorvine", "adserver")->is_null()) << "stored";
    EXPECT_EQ(stored("ad_ls_120x160"), "5");
    // Even when the server lists it by hand.
    Global::setVal("ad_ls_120x160", "zorvine,5");
    Global::setVal("ad_ls_new_120x160", "zorvine:" + std::to_string(testing::kToday + 3));
    EXPECT_EQ(ids(AdManager::getAllAds("120x160")), (std::vector<std::string>{"5"}));
    // A lone ad comes only every other time, so several calls are needed and an empty answer is
    // accepted.
    for (int i = 0; i < 4; ++i) {
        const auto ad = AdManager::getAd("120x160");
        if (ad) {
            EXPECT_EQ(AdManager::idOf(*ad), "5");
        }
    }
    EXPECT_EQ(AdManager::getUrl("zorvine"), "");
}

TEST_F(UpdaterTest, SlotsTakeTurnsAndASingleAdComesEveryOtherTime) {
    launch(std::nullopt);
    auto next = [] {
        const auto ad = AdManager::getAd("120x215");
        return ad ? AdManager::idOf(*ad) : std::string("none");
    };
    Global::setVal("8", nlohmann::json::parse(adRecord("8", "120x215")), "adserver");
    AdManager::add("8");
    // With a single ad the slot alternates between that ad and nothing.
    EXPECT_EQ(next(), "8");
    EXPECT_EQ(next(), "none");
    EXPECT_EQ(next(), "8");
    Global::setVal("9", nlohmann::json::parse(adRecord("9", "120x215")), "adserver");
    AdManager::add("9");
    // The three calls run from left to right, so a, b and c are consecutive turns: two ads
    // alternate without an empty turn, and the third repeats the first.
    const std::string a = next(), b = next(), c = next();
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_EQ(a, c);
}

// The unset leaves a null under the list's key before ad 6 is added. The list must then read
// exactly "6", with no trace of the null in front.
TEST_F(UpdaterTest, AStoredNullReadsAsAnEmptyList) {
    launch("unset global ad_ls_120x160\nad", "set-json adserver 6 " + adRecord("6"));
    EXPECT_EQ(stored("ad_ls_120x160"), "6");
}

}  // namespace
}  // namespace zv
