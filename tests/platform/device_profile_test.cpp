/*
 * Checks the device description that the game receives against a fixed table of profiles, then the
 * exact capability text and the choice of languages. Each test builds a DeviceInfo from a profile,
 * an optional command-line language and the system's list, so no real device is read.
 */
#include "platform/device_profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace zp {
namespace {

// What the game reads from the capability text: everything after the first "&DP=", unescaped,
// as a number.
double dpiFromCapabilities(const std::string& text) {
    const auto at = text.find("&DP=");
    if (at == std::string::npos) return -1;
    char* end = nullptr;
    const std::string rest = text.substr(at + 4);
    const double v = std::strtod(rest.c_str(), &end);
    // Anything after the number gives -1, so DP has to be the last pair: "480" passes, "480&X=1"
    // does not.
    return *end == '\0' ? v : -1;  // the whole rest must be the number
}

TEST(DeviceProfileTest, EveryProfileReportsItsScreenAndSystem) {
    struct Expect {
        const char* name;
        const char* platform;
        int width, height, dpi, visibleHeight;
        double sdkUnit;
    };
    const Expect table[] = {
        {"phone", "android", 1080, 1920, 480, 1704, 3.0},
        {"iphone", "ios", 640, 1136, 326, 1136, 2.0},
        {"ipad", "ios", 1536, 2048, 264, 2048, 2.0},
        {"small-phone", "android", 480, 800, 240, 692, 1.5},
        {"tablet", "android", 1600, 2560, 320, 2416, 2.0},
    };
    // A profile added without a row in this table fails here.
    ASSERT_EQ(DeviceProfile::all().size(), std::size(table));
    for (const auto& e : table) {
        SCOPED_TRACE(e.name);
        const auto p = DeviceProfile::byName(e.name);
        ASSERT_TRUE(p);
        const auto info = DeviceInfo::make(*p, std::nullopt, {});
        EXPECT_EQ(info.platform(), e.platform);
        EXPECT_EQ(info.fullScreenWidth(), e.width);
        EXPECT_EQ(info.fullScreenHeight(), e.height);
        EXPECT_EQ(info.visibleBounds().height, e.visibleHeight);
        // The top inset, visible area and navigation bar must fill the screen exactly; on the
        // phone the two bars share 1920 - 1704 = 216 pixels.
        EXPECT_EQ(info.visibleBounds().y + info.visibleBounds().height + p->navigationBarHeight,
                  e.height);
        // In the Android rows the unit is dpi / 160, such as 240 / 160 = 1.5; both iOS rows have 2
        // despite different dpi.
        EXPECT_DOUBLE_EQ(p->pixelsPerSdkUnit(), e.sdkUnit);
        EXPECT_EQ(dpiFromCapabilities(info.capabilities()), e.dpi) << info.capabilities();
        // The game tells Android apart by the manufacturer text.
        EXPECT_EQ(info.manufacturer().find("Android") != std::string::npos,
                  std::string(e.platform) == "android");
    }
    EXPECT_FALSE(DeviceProfile::byName("watch"));
}

TEST(DeviceProfileTest, CapabilityTextIsUrlEncodedPairs) {
    const auto info = DeviceInfo::make(*DeviceProfile::byName("phone"), std::string("pt-BR"), {});
    // The region is dropped: pt-BR is reported as L=pt.
    EXPECT_EQ(info.capabilities(),
              "OS=Android&M=Android%20Linux&R=1080x1920&L=pt&PL=android&DP=480");
    // Escaping works on UTF-8 bytes, so é becomes two escapes.
    EXPECT_EQ(urlEncode("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
}

TEST(DeviceProfileTest, LanguagesComeFromTheCommandLineThenTheSystemThenTheProfile) {
    const auto& p = DeviceProfile::defaultProfile();
    // A command-line language replaces the system's list rather than going in front of it.
    EXPECT_EQ(DeviceInfo::make(p, std::string("fr"), {"de-DE"}).preferredLanguages,
              std::vector<std::string>{"fr"});
    EXPECT_EQ(DeviceInfo::make(p, std::nullopt, {"de-DE", "en-GB"}).preferredLanguages,
              (std::vector<std::string>{"de-DE", "en-GB"}));
    // An empty command-line language counts as not given, and with no system languages either the
    // profile's own is used.
    EXPECT_EQ(DeviceInfo::make(p, std::string(""), {}).preferredLanguages,
              std::vector<std::string>{"en-US"});
}

}  // namespace
}  // namespace zp
