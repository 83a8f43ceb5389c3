/*
 * Describes the devices the game can run as and turns them into the text and units it reports. A
 * profile comes from the fixed table or, through byName(), from a "web:" name that is parsed and
 * passed to custom(). DeviceInfo::make() adds the preferred languages, and capabilities() writes
 * both out as encoded pairs.
 */
#include "platform/device_profile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace zp {

// The first entry is the one defaultProfile() returns. At 480 dpi a dp is 3 pixels, so the bars of
// "phone" are 24 * 3 = 72 and 48 * 3 = 144.
const std::vector<DeviceProfile>& DeviceProfile::all() {
    // System bars are 24 dp (status) and 48 dp (navigation) at each profile's density.
    static const std::vector<DeviceProfile> profiles = {
        {"phone", "android", 1080, 1920, 480, "en-US", 72, 144},
        {"iphone", "ios", 640, 1136, 326, "en-US", 0, 0},
        {"ipad", "ios", 1536, 2048, 264, "en-US", 0, 0},
        {"small-phone", "android", 480, 800, 240, "en-US", 36, 72},
        {"tablet", "android", 1600, 2560, 320, "en-US", 48, 96},
    };
    return profiles;
}

std::optional<DeviceProfile> DeviceProfile::byName(std::string_view name) {
    for (const auto& p : all())
        if (p.name == name) return p;
    // "web:WIDTHxHEIGHT@DPI" (and ":ios"): the screen a browser page reports, so that a native
    // run can draw exactly the frames of a page of that size.
    if (name.rfind("web:", 0) != 0) return std::nullopt;
    std::string_view rest = name.substr(4);
    std::string platform = "android";
    if (rest.size() > 4 && rest.substr(rest.size() - 4) == ":ios") {
        platform = "ios";
        rest.remove_suffix(4);
    }
    int w = 0, h = 0, dpi = 0;
    const char* p = rest.data();
    const char* end = rest.data() + rest.size();
    // Reads one number at p and moves p past it; zero, negative and overflowing values and those
    // above 16384 are refused.
    auto number = [&](int& out) {
        auto [q, ec] = std::from_chars(p, end, out);
        const bool ok = ec == std::errc() && q != p && out > 0 && out <= 16384;
        p = q;
        return ok;
    };
    // p == end is tested before each *p++, so a short name is not read past its end.
    // "1082x2402@420" gives 1082, 2402 and 420; text left over after the last number refuses the
    // name.
    if (!number(w) || p == end || *p++ != 'x' || !number(h) || p == end || *p++ != '@' ||
        !number(dpi) || p != end)
        return std::nullopt;
    return custom(w, h, dpi, platform);
}

DeviceProfile DeviceProfile::custom(int width, int height, int dpi, const std::string& platform) {
    DeviceProfile p;
    // Writes the name in the form byName() reads: 1082, 2402, 420 and "ios" give
    // "web:1082x2402@420:ios". A platform other than "ios" becomes "android" below.
    p.name = "web:" + std::to_string(width) + "x" + std::to_string(height) + "@" +
             std::to_string(dpi) + (platform == "ios" ? ":ios" : "");
    p.platform = platform == "ios" ? "ios" : "android";
    p.width = width;
    p.height = height;
    p.dpi = dpi;
    return p;
}

std::string DeviceProfile::names() {
    std::string out;
    for (const auto& p : all()) {
        if (!out.empty()) out += ", ";
        out += p.name;
    }
    return out;
}

double DeviceProfile::pixelsPerSdkUnit() const {
    // Android counts density-independent pixels of 1/160 inch; iOS counts points, a whole
    // number of pixels each (2 on the retina screens of these profiles).
    if (isAndroid()) return dpi / 160.0;
    // 326 dpi gives 2, and 264 gives 1.62, rounded to 2; the lower bound keeps a very low dpi from
    // rounding to 0.
    return std::max(1.0, std::round(dpi / 163.0));
}

std::string urlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // std::isalnum must not get a negative value, which a char above 127 can be. A space
        // becomes %20.
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

std::string DeviceInfo::capabilities() const {
    const std::string language =
        preferredLanguages.empty() ? profile.language : preferredLanguages.front();
    std::string text;
    auto pair = [&text](std::string_view key, std::string_view value) {
        if (!text.empty()) text += '&';
        text += key;
        text += '=';
        text += urlEncode(value);
    };
    pair("OS", profile.osName());
    pair("M", profile.manufacturer());
    pair("R", std::to_string(profile.width) + "x" + std::to_string(profile.height));
    pair("L", language.substr(0, 2));
    pair("PL", profile.platform);
    // Last, so that whoever reads the number after "&DP=" finds nothing else behind it.
    pair("DP", std::to_string(profile.dpi));
    return text;
}

DeviceInfo DeviceInfo::make(const DeviceProfile& profile, const std::optional<std::string>& forced,
                            const std::vector<std::string>& system) {
    DeviceInfo info;
    info.profile = profile;
    // An empty forced language counts as not given; a given one replaces the system's whole list.
    if (forced && !forced->empty())
        info.preferredLanguages = {*forced};
    else if (!system.empty())
        info.preferredLanguages = system;
    else
        info.preferredLanguages = {profile.language};
    return info;
}

}  // namespace zp
