/*
 * Checks the daily update check from the question sent to the values stored afterwards. A test
 * starts the simulated game, supplies the server's answer and runs the virtual clock past the
 * check, then reads the settings, the day mark, the requests and the log. An answer is a text of
 * command lines that write straight into the stored settings, so much of the work is showing which
 * values are refused and which answers count as a completed check.
 */
#include "ads/kupdater.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/updater_fixture.h"

namespace zv {
namespace {

using testing::UpdaterTest;

// The second game is a fresh fixture given the first one's stored settings, as on a restart of the
// application. The day mark among them is what keeps it from asking again.
TEST_F(UpdaterTest, TheFirstLaunchAsksWithTheSeededQueryAndASecondLaunchThatDayAsksNothing) {
    launch("set global dy_interstitial_delay_b 90000");
    ASSERT_EQ(g.http->requests().size(), 1u);
    EXPECT_EQ(g.http->requests()[0], testing::checkUrl());
    EXPECT_EQ(stored("dy_interstitial_delay_b"), "90000");
    EXPECT_TRUE(dayMarked());

    // Copied before stop(), while the first game still holds what it saved.
    const auto kept = g.stored();
    g.stop();
    testing::GameFixture again;
    again.storeBeforeStart(kept);
    again.start();
    again.runFor(5000);
    EXPECT_TRUE(again.http->requests().empty());
}

TEST_F(UpdaterTest, AClockSetBackChecksAgainOnAnotherDay) {
    g.start();
    // The mark lies five days ahead of today, as after a clock that was wrong. Any day other than
    // today has to lead to a check; a test for "later than the mark" would stay silent for those
    // five days.
    Global::setVal("updater_track", testing::kToday + 5);
    g.http->respond(testing::checkUrl(), "set global dy_interstitial_delay_b 90000");
    // Starting the game does not send the question at once; the clock has to run first, and 3500
    // ms is enough for the check to fall due.
    g.runFor(3500);
    EXPECT_EQ(g.http->requests().size(), 1u);
    EXPECT_TRUE(dayMarked());
}

// One check answer each: what is stored afterwards, whether the day is marked, what is logged.
TEST_F(UpdaterTest, CheckAnswers) {
    // An empty want or log means that nothing is checked there, while the day mark is checked for
    // each row.
    struct Case {
        const char* name;
        std::string body;
        std::vector<std::pair<std::string, std::string>> want;  // key in "global" → text
        bool marked;
        std::string log = "";
    };
    // The filler alone is as long as the limit, so the command line in front pushes the body over
    // it. That command is valid on purpose: the delay staying at its seeded 120000 shows that the
    // whole body was refused, not just its tail.
    const std::string longPage =
        "set global dy_interstitial_delay_b 90000\n" + std::string(KUpdater::kMaxBodyBytes, 'x');
    // Lines are worked through in order and each stands alone, so a bad one does not undo those
    // before it: the cut-off answer still stores its delay and marks the day. A line is split at
    // spaces into command, group, key and value, which is why "Hello dear friend" keeps just
    // "Hello". A refused value still counts as an answer and marks the day, whereas a body with no
    // command in it does not.
    const std::vector<Case> cases = {
        {"one line",
         "set global dy_interstitial_delay_b 90000",
         {{"dy_interstitial_delay_b", "90000"}},
         true},
        {"text from the fourth space on is dropped",
         "set global dy_share_message Hello dear friend",
         {{"dy_share_message", "Hello"}},
         true},
        {"a carriage return is trimmed",
         "set global dy_interstitial_delay_c 150000\r\nad\r",
         {{"dy_interstitial_delay_c", "150000"}},
         true},
        {"the error flag blocks the token and the day",
         "set global updater_error 1\nset global dy_update_token 5",
         {{"dy_update_token", "0"}, {"updater_error", "1"}},
         false},
        {"an unset error flag is no error",
         "set global updater_error 1\nunset global updater_error\nset global dy_update_token 5",
         {{"dy_update_token", "5"}},
         true},
        {"an empty body changes nothing",
         "",
         {{"dy_interstitial_delay_b", "120000"}},
         false,
         "held no command"},
        {"a page without commands is not an answer",
         "<html><body>Sign in to the hotel network</body></html>",
         {},
         false,
         "held no command"},
        {"set-json writes the parsed value", "set-json extra record {\"a\":[1,2]}", {}, true},
        {"a JSON value that does not parse is logged",
         "set-json global dy_x {\"a\":",
         {{"dy_x", "-"}},
         true,
         "error parse json"},
        {"an answer cut off mid-line",
         "set global dy_interstitial_delay_b 90000\nset-json adserver 17 "
         "{\"id\":17,\"size\":\"120x1",
         {{"dy_interstitial_delay_b", "90000"}},
         true,
         "error parse json"},
        {"a body over the limit is not worked on",
         longPage,
         {{"dy_interstitial_delay_b", "120000"}},
         false,
         "larger than"},
        {"an endpoint must be HTTPS",
         "set global dy_check_url http://evil.example/apps/check_du-v3.php",
         {{"dy_check_url", Global::seededCheckUrl()}},
         true,
         "keeps its value"},
        {"an endpoint must name a host",
         "set global dy_adserver_url https:///apps/adserver-v3.php",
         {{"dy_adserver_url", Global::seededAdserverUrl()}},
         true,
         "keeps its value"},
        {"an HTTPS endpoint is taken",
         "set global dy_adserver_url https://other.example/apps/adserver-v3.php",
         {{"dy_adserver_url", "https://other.example/apps/adserver-v3.php"}},
         true},
        {"a delay must be a whole number",
         "set global dy_interstitial_delay_a 6e4",
         {{"dy_interstitial_delay_a", "60000"}},
         true,
         "keeps its value"},
        {"a delay must be in range",
         "set global dy_interstitial_delay_a 0\nset-json global dy_rating_timer 99999999999",
         {{"dy_interstitial_delay_a", "60000"}, {"dy_rating_timer", "1200000"}},
         true,
         "keeps its value"},
        {"a delay cannot be unset",
         "unset global dy_rating_timer",
         {{"dy_rating_timer", "1200000"}},
         true,
         "keeps its value"},
        {"a JSON delay in range is taken",
         "set-json global dy_rating_timer 5000",
         {{"dy_rating_timer", "5000"}},
         true},
        {"short lines are skipped", "set global\nunset global\nfrobnicate a b c", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a message logged by an earlier row could satisfy the check of a later one.
        zr::Log::clear();
        launch(c.body);
        for (const auto& [key, text] : c.want)
            EXPECT_EQ(stored(key), text) << key;
        EXPECT_EQ(dayMarked(), c.marked);
        if (!c.log.empty()) {
            EXPECT_TRUE(zr::Log::contains(c.log)) << c.log;
        }
        g.stop();
        // Emptying the saved settings makes the next row a first launch again, with seeded values
        // and no day mark; otherwise the row before would keep it from asking.
        g.settings.bytes().clear();
    }
}

TEST_F(UpdaterTest, TheServerMayWriteAnyGroupAndKey) {
    launch("set purchased 4$top 1\nset-json extra list [1,\"a\"]\nunset global dy_more_url");
    EXPECT_EQ(stored("4$top", "purchased"), "1");
    EXPECT_EQ(Global::getVal("list", "extra"), nlohmann::json::parse("[1,\"a\"]"));
    // Unsetting does not delete the key: it stays and holds null, so a test for existence alone
    // cannot tell the two states apart.
    EXPECT_TRUE(Global::exist("dy_more_url"));
    EXPECT_TRUE(Global::getVal("dy_more_url")->is_null());
}

TEST_F(UpdaterTest, TheLaunchOptionPointsBothEndpointsAtOneServer) {
    g.start();
    struct Case {
        const char* base;
        bool taken;
    };
    // The three refused addresses use plain HTTP, name no host or carry a query. The accepted one
    // comes last, so the endpoints checked below are the ones it wrote, and its closing slash must
    // not appear twice in them.
    for (const Case& c :
         {Case{"http://127.0.0.1:8080", false}, Case{"https://", false},
          Case{"https://127.0.0.1:8443?x=1", false}, Case{"https://127.0.0.1:8443/", true}}) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(KUpdater::useServer(c.base), c.taken);
    }
    EXPECT_EQ(stored("dy_check_url"), "https://127.0.0.1:8443/apps/check_du-v3.php");
    EXPECT_EQ(stored("dy_adserver_url"), "https://127.0.0.1:8443/apps/adserver-v3.php");
}

// Reading with both defaults is what proves the point: the key exists, yet the answer follows
// whatever default the caller gives, true or false.
TEST_F(UpdaterTest, AnUnsetFlagReadsAsNeverSet) {
    launch("set global flag_a 1\nunset global flag_a\nunset global sound_state");
    EXPECT_TRUE(Global::exist("flag_a"));
    EXPECT_TRUE(Global::getBoolVal("flag_a", true));
    EXPECT_FALSE(Global::getBoolVal("flag_a", false));
    EXPECT_TRUE(Global::getBoolVal("sound_state", true));
}

TEST_F(UpdaterTest, TheQueryCarriesTheStoredIdEncodedAndRefusesParametersThatBreakIt) {
    g.start();
    Global::setVal("app_id", "a&b=c");
    Global::setVal("updater_url_params", "v=3#frag");
    // The stored id is encoded, '&' to %26 and '=' to %3D, so it stays a single parameter. The
    // extra parameters are dropped whole because '#' would start a fragment and cut the query
    // there; the text therefore ends right after the id.
    EXPECT_EQ(KUpdater::requestQuery(), "tkn=0&pltf=android&id=a%26b%3Dc&");
    EXPECT_TRUE(zr::Log::contains("not a query text"));
}

TEST_F(UpdaterTest, AStoredEndpointThatIsNotAllowedIsNotAsked) {
    g.start();
    // The value is written straight into the settings, past the checks made on a server's answer,
    // so the address has to be checked again before it is asked.
    Global::setVal("dy_check_url", "ftp://files.example/check");
    g.runFor(3500);
    EXPECT_TRUE(g.http->requests().empty());
    EXPECT_TRUE(zr::Log::contains("dy_check_url is not an address to ask"));
}

}  // namespace
}  // namespace zv
