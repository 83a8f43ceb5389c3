/*
 * Checks how stored settings are converted when read, when a write reaches the device, and what a
 * first start puts into the store. The conversion table works on bare JSON values, while the other
 * tests start a whole game. Some of those place a store on the device beforehand, because start-up
 * decides then whether to seed it. Reads through Global see the values in memory and g.stored()
 * shows what was saved, so the two can differ until the next save. The last test follows stored
 * rating settings through to the rating dialog's flag.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ads/kads.h"
#include "app/global.h"
#include "app/value_conversions.h"
#include "runtime/log.h"
#include "support/game_fixture.h"
#include "ui/ktimer.h"

namespace zv {
namespace {

using nlohmann::json;

// Each stored value is read as an integer, a number, a text and a flag, so one row shows how the
// four readings may disagree: "12abc" is not a number, reads as integer 0 and is still true.
TEST(SettingsConversions, EveryStoredKindReadsAsEveryType) {
    struct Case {
        json stored;
        std::int32_t asInt;
        double asNumber;  // NaN: not-a-number
        const char* asText;
        bool asBool;
    };
    const double nan = std::nan("");
    // Fractions are cut towards zero, so 7.9 gives 7 and -7.9 gives -7. A text must be a number as
    // a whole, apart from spaces around it. The smallest 64-bit integer is written as a
    // subtraction because its digits without the sign do not fit a long long.
    const Case cases[] = {
        {7.9, 7, 7.9, "7.9", true},
        {-7.9, -7, -7.9, "-7.9", true},
        // Outside the 32-bit range an integer read clamps to its ends.
        {4294967297.0, 2147483647, 4294967297.0, "4294967297", true},
        {2147483648.0, 2147483647, 2147483648.0, "2147483648", true},
        {-2147483649.0, -2147483648, -2147483649.0, "-2147483649", true},
        {json(2147483648LL), 2147483647, 2147483648.0, "2147483648", true},
        {json(-9223372036854775807LL - 1), -2147483648, -9223372036854775808.0,
         "-9223372036854775808", true},
        {json(18446744073709551615ULL), 2147483647, 18446744073709551615.0, "18446744073709551615",
         true},
        {json(2147483647), 2147483647, 2147483647.0, "2147483647", true},
        {"3000000000", 2147483647, 3e9, "3000000000", true},
        {"-1e300", -2147483648, -1e300, "-1e300", true},
        {0, 0, 0, "0", false},
        {nan, 0, nan, "NaN", false},
        {"42", 42, 42, "42", true},
        {" 12.5 ", 12, 12.5, " 12.5 ", true},
        {"0x1F", 31, 31, "0x1F", true},
        {"12abc", 0, nan, "12abc", true},
        {"", 0, 0, "", false},
        {"false", 0, nan, "false", true},  // any non-empty text is true
        {true, 1, 1, "true", true},
        {false, 0, 0, "false", false},
        {nullptr, 0, 0, "null", false},
    };
    for (const auto& c : cases) {
        // The JSON library writes not-a-number as null, so a failure in the NaN row is labelled
        // like one in the nullptr row.
        const std::string what = c.stored.dump();
        EXPECT_EQ(toInt32(c.stored), c.asInt) << what;
        // NaN is unequal even to itself, so that row needs its own test instead of a comparison.
        if (std::isnan(c.asNumber))
            EXPECT_TRUE(std::isnan(toNumber(c.stored))) << what;
        else
            EXPECT_DOUBLE_EQ(toNumber(c.stored), c.asNumber) << what;
        EXPECT_EQ(toText(c.stored), c.asText) << what;
        EXPECT_EQ(toBool(c.stored), c.asBool) << what;
    }
}

struct SettingsFixture : ::testing::Test {
    testing::GameFixture g;
    void SetUp() override { g.start(); }
};

// The default stands in for a missing key only. The stored text "25" is converted to 25, and a
// stored null becomes "null" or 0 rather than the default passed in.
TEST_F(SettingsFixture, TypedReadsConvertTheStoredValueNeverTheDefault) {
    Global::setVal("n", "25");
    EXPECT_EQ(Global::getIntVal("n", 3), 25);
    EXPECT_EQ(Global::getStrVal("missing", "dflt"), "dflt");
    EXPECT_EQ(Global::getIntVal("missing", 9), 9);
    // An empty value is a value: the key exists.
    Global::setVal("empty", nullptr);
    EXPECT_TRUE(Global::exist("empty"));
    EXPECT_EQ(Global::getStrVal("empty", "dflt"), "null");
    EXPECT_EQ(Global::getIntVal("empty", 9), 0);
    // Read without a default, a missing key gives an empty optional, which keeps it apart from a
    // key that holds null.
    EXPECT_FALSE(Global::getVal("missing").has_value());
}

TEST_F(SettingsFixture, AMissingGroupIsLoggedAndReadsTheDefault) {
    // Cleared after the start, so that only a line logged by the two calls below can satisfy the
    // check.
    zr::Log::clear();
    EXPECT_EQ(Global::getIntVal("track", 5, "rented"), 5);
    EXPECT_FALSE(Global::exist("track", "rented"));
    EXPECT_TRUE(zr::Log::contains("there is no group 'rented' track rented"));
}

TEST_F(SettingsFixture, EveryWriteIsSavedButEmptyingAGroupWaitsForTheNext) {
    Global::setVal("code1", "1", "purchased");
    // Counted after the first write, so any further save would come from the emptying itself.
    const int saves = static_cast<int>(g.settings.saveCount());
    EXPECT_EQ(g.stored()["purchased"]["code1"], "1");
    // A write without a key empties the whole group, in memory only for now.
    Global::setVal(std::nullopt, nullptr, "purchased");
    EXPECT_EQ(static_cast<int>(g.settings.saveCount()), saves) << "emptying does not save";
    EXPECT_EQ(g.stored()["purchased"]["code1"], "1") << "the device still has the old keys";
    EXPECT_FALSE(Global::exist("code1", "purchased"));
    // This write goes to the global group, yet it also brings the emptied group to the device,
    // because a save covers the other groups as well.
    Global::setVal("other", 1);
    EXPECT_TRUE(g.stored()["purchased"].empty()) << "the next write saves the emptied group";
}

TEST_F(SettingsFixture, AFailedSaveKeepsTheValueAndSaysSo) {
    g.settings.failSaves(1000);
    zr::Log::clear();
    Global::setVal("_coins", 99);
    // The read is served from memory, so a failed save costs the device's copy but not the value
    // the running game uses.
    EXPECT_EQ(Global::getIntVal("_coins", 0), 99);
    EXPECT_TRUE(zr::Log::contains("the settings could not be saved"));
}

// Each listed key must be present and the total must match: 22 keys and the locale make 23. A
// newly seeded key therefore fails the size check until it is added to the list.
TEST(FirstRun, SeedsTwentyTwoKeysInOrder) {
    testing::GameFixture g;
    g.start();
    const std::vector<std::string> order = {"app_id",
                                            "rating_key",
                                            "dy_rating_timer",
                                            "rating_never",
                                            "dy_privacypolicy",
                                            "dy_more_url",
                                            "dy_interstitial_diff_time",
                                            "dy_check_url",
                                            "dy_adserver_url",
                                            "dy_update_token",
                                            "ad_support_sizes",
                                            "updater_url_params",
                                            "dy_share_message",
                                            "volume",
                                            "sound_state",
                                            "ready",
                                            "_coins",
                                            "dy_interstitial_type",
                                            "dy_interstitial_delay_a",
                                            "dy_interstitial_delay_b",
                                            "dy_interstitial_delay_c",
                                            "updater_track"};
    const json global = g.stored()["global"];
    for (const auto& k : order)
        EXPECT_TRUE(global.contains(k)) << k;
    // Plus the language chosen from the device as the last seeding step.
    EXPECT_EQ(global.size(), order.size() + 1);
    EXPECT_EQ(global["locale"], "en");
    EXPECT_EQ(global["_coins"], 50);
    EXPECT_EQ(global["volume"], 2);
    // Seeded as text, unlike the volume and the coins. A typed read converts it, just as "25"
    // reads as 25 above.
    EXPECT_EQ(global["dy_interstitial_delay_a"], "60000");
    // Only the ends of the addresses are compared, so the host may change without touching these
    // lines.
    EXPECT_TRUE(global["dy_check_url"].get<std::string>().ends_with("/apps/check_du-v3.php"));
    EXPECT_TRUE(global["dy_adserver_url"].get<std::string>().ends_with("/apps/adserver-v3.php"));
    EXPECT_NE(global["dy_privacypolicy"].get<std::string>().find("/apps/privacy-policy/"),
              std::string::npos);
    EXPECT_NE(global["dy_check_url"].get<std::string>().find(".example"), std::string::npos);
}

// Without the ready flag the store counts as unseeded: the volume goes from 7 back to 2, but a
// balance of 120 survives. Seeding sets the flag, which marks the store as ready from then on.
TEST(FirstRun, AStoreWithoutReadyIsSeededAgainKeepingItsDiamonds) {
    testing::GameFixture g;
    g.storeBeforeStart({{"global", {{"_coins", 120}, {"volume", 7}}}});
    g.start();
    EXPECT_EQ(Global::getIntVal("_coins", 0), 120);
    EXPECT_EQ(Global::getIntVal("volume", 0), 2) << "the other keys are seeded afresh";
    EXPECT_TRUE(Global::getBoolVal("ready", false));
}

// Once the store is ready, start-up does not fill gaps, so each reader's own default applies: 6
// for the volume and 54 for the coins here, not the seeded 2 and 50.
TEST(FirstRun, DefaultsOfMissingKeys) {
    testing::GameFixture g;
    g.storeBeforeStart({{"global", {{"ready", true}}}});
    g.start();
    EXPECT_EQ(Global::getIntVal("volume", 6), 6);
    EXPECT_EQ(Global::getIntVal("_coins", 54), 54);
    EXPECT_FALSE(g.stored()["global"].contains("app_id")) << "a ready store is not seeded";
}

// The fixture's day is 20807. The timer is armed when rating_key lies before that day and
// rating_never is unset: 20806 arms it, while 20807 and the later 20808 do not.
TEST(RatingTimer, ArmedOnlyAfterTheDayOfNotNow) {
    struct Case {
        json ratingKey;
        bool never;
        bool armed;
    };
    const Case cases[] = {
        {0, false, true},      {20806, false, true},
        {20807, false, false},  // today: the player said not now today
        {20808, false, false}, {0, true, false},
    };
    for (const auto& c : cases) {
        testing::GameFixture g;
        g.storeBeforeStart({{"global",
                             {{"ready", true},
                              {"rating_key", c.ratingKey},
                              {"rating_never", c.never},
                              {"dy_rating_timer", 1000},
                              {"sound_state", false}}}});
        g.start();
        // Runs 100 ms past the 1000 ms timer, so an armed timer has fired by now and an unset flag
        // really means it was not armed.
        g.runFor(1100);
        EXPECT_EQ(KAds::getInstance().show_rating_dialog, c.armed) << c.ratingKey << " " << c.never;
    }
}

}  // namespace
}  // namespace zv
