/*
 * Tables of addresses checked against two sets of rules: one for links that are opened or shared
 * outside the game, one for what the game fetches itself. Both rule functions return the reason
 * for a refusal, and an empty text means allowed. For links, the recording opener and sharer are
 * run next to the rule function, so all three have to agree on each row. The last test covers how
 * addresses are written into log lines.
 */
#include "platform/url_policy.h"

#include <gtest/gtest.h>

#include "platform/fake/recording_link_opener.h"
#include "platform/fake/recording_link_sharer.h"
#include "runtime/log.h"

namespace zp {
namespace {

TEST(LinkPolicyTest, OnlyWebAndStoreAddressesAreOpened) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // Seven rows are allowed, and the count after the loop depends on that; adding an allowed row
    // means raising it. Schemes are matched in upper, lower or mixed case.
    const Case cases[] = {
        {"https://example.com/apps/privacy-policy/", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"market://details?id=com.example.game", true},
        {"MARKET://details?id=x", true},
        {"itms-apps://itunes.apple.com/app/id123456", true},
        {"ItMs-ApPs://itunes.apple.com/app/id1", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,hi", false},
        {"mailto:someone@example.com", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"itms://itunes.apple.com", false},
        {"ftp://example.com/file", false},
        {"/usr/bin/xterm", false},
        {"-e xterm", false},
        {"", false},
        {"https:example.com", false},     // no "//": readers disagree on what it means
        {"https://", false},              // no host
        {"https://exa mple.com", false},  // a space
        {"https://example.com/\n--x", false},
        {"https://user@example.com/", false},
        {"https://example.com\\@evil.test/", false},
        {"market:details?id=x", false},
    };
    zr::Log::setEcho(false);
    RecordingLinkOpener opener;
    // A shared link leaves the game as well: the same rules, whatever the build's web address.
    RecordingLinkSharer sharer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Emptied for each row, so a line logged for an earlier address cannot satisfy the
        // searches below.
        zr::Log::clear();
        EXPECT_EQ(linkRefusal(c.url).empty(), c.allowed) << linkRefusal(c.url);
        EXPECT_EQ(opener.open(c.url), c.allowed);
        EXPECT_TRUE(zr::Log::contains(c.allowed ? "Link opened: " : "Link refused ("));
        EXPECT_EQ(sharer.share(c.url, "Zorvine"), c.allowed);
        EXPECT_TRUE(zr::Log::contains(c.allowed ? "Share: offered " : "Share refused ("));
    }
    EXPECT_EQ(opener.opened().size(), 7u);
    // Compares the addresses and their order, not just how many there were.
    EXPECT_EQ(sharer.shared(), opener.opened());
    zr::Log::setEcho(true);
}

TEST(FetchPolicyTest, HttpsOnlyAndPlainHttpOnlyToThisMachineInDevelopment) {
    struct Case {
        const char* url;
        bool allowed;               // in a normal run
        bool allowedInDevelopment;  // with plain HTTP to loopback allowed
    };
    const Case cases[] = {
        {"https://updates.example.com/apps/check_du-v3.php?tkn=0&pltf=android", true, true},
        {"http://updates.example.com/apps/check_du-v3.php", false, false},
        {"http://127.0.0.1:8080/apps/check_du-v3.php", false, true},
        {"http://127.10.0.1/", false, true},
        {"http://localhost:9000/x", false, true},
        {"http://LOCALHOST/x", false, true},
        {"http://[::1]:9000/x", false, true},
        {"http://127.0.0.1.evil.test/", false, false},
        {"http://0177.0.0.1/", false, false},  // octal spellings are not taken as loopback
        {"http://2130706433/", false, false},
        {"http://128.0.0.1/", false, false},
        {"http://[::2]/", false, false},
        {"ftp://127.0.0.1/", false, false},
        {"file:///tmp/x", false, false},
        {"https://", false, false},
        {"not a url", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Each address is judged under both settings, so a row also shows whether the switch
        // changes anything for it.
        EXPECT_EQ(fetchRefusal(c.url, false).empty(), c.allowed) << fetchRefusal(c.url, false);
        EXPECT_EQ(fetchRefusal(c.url, true).empty(), c.allowedInDevelopment)
            << fetchRefusal(c.url, true);
    }
}

TEST(FetchPolicyTest, AddressesInLogLinesCannotForgeLines) {
    // The line break becomes a question mark, which keeps the address on one log line.
    EXPECT_EQ(printableUrl("https://a.test/\nfake line"), "https://a.test/?fake line");
    // 400 characters come back as 303, so a long address is shortened and cannot flood the log.
    EXPECT_EQ(printableUrl(std::string(400, 'a')).size(), 303u);
}

}  // namespace
}  // namespace zp
