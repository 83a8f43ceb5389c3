#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zp {

// A device the game can be run as: its screen and what the system reports about it.
struct DeviceProfile {
    std::string name;      // "phone", "iphone", ...
    std::string platform;  // "android" or "ios"
    int width = 0;         // full-screen size in device pixels, portrait
    int height = 0;
    int dpi = 160;
    std::string language = "en-US";  // the system's preferred language
    // Android keeps a status bar at the top and a navigation bar at the bottom; the app draws
    // between them. iOS apps get the whole screen.
    int statusBarHeight = 0;
    int navigationBarHeight = 0;

    bool isAndroid() const { return platform == "android"; }
    // The area the game draws into (the stage): the screen less the system bars.
    int visibleTop() const { return statusBarHeight; }
    int visibleWidth() const { return width; }
    int visibleHeight() const { return height - statusBarHeight - navigationBarHeight; }
    // The system's name and the manufacturer text the runtime reports.
    std::string osName() const { return isAndroid() ? "Android" : "iOS"; }
    std::string manufacturer() const { return isAndroid() ? "Android Linux" : "Apple iOS"; }
    // Device pixels per unit of the ad network SDK (Android's dp, iOS's points).
    double pixelsPerSdkUnit() const;

    // The profiles the game knows, the default first.
    static const std::vector<DeviceProfile>& all();
    static const DeviceProfile& defaultProfile() { return all().front(); }
    // A known profile by name, or a browser's screen written "web:1082x2402@420" (":ios" after
    // it for an Apple device).
    static std::optional<DeviceProfile> byName(std::string_view name);
    // A browser page's screen: no system bars, the platform the page reports.
    static DeviceProfile custom(int width, int height, int dpi, const std::string& platform);
    // "phone, iphone, ..." for help texts and error messages.
    static std::string names();
};

// What the running system says about itself: the profile's screen, and the preferred
// languages (from the system, or --lang).
struct DeviceInfo {
    DeviceProfile profile;
    std::vector<std::string> preferredLanguages;  // best first, e.g. "pt-BR"; never empty

    const std::string& platform() const { return profile.platform; }
    std::string manufacturer() const { return profile.manufacturer(); }
    int fullScreenWidth() const { return profile.width; }
    int fullScreenHeight() const { return profile.height; }
    // The visible bounds in screen pixels: x, y, width, height.
    struct Bounds {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Bounds visibleBounds() const {
        return {0, profile.visibleTop(), profile.visibleWidth(), profile.visibleHeight()};
    }
    // The runtime's capability text: URL-encoded key=value pairs joined by "&", the screen's
    // DPI last ("...&DP=480").
    std::string capabilities() const;

    // The profile with the languages: `forced` when given, else the system's list, else the
    // profile's own language.
    static DeviceInfo make(const DeviceProfile& profile, const std::optional<std::string>& forced,
                           const std::vector<std::string>& system);
};

// Percent-encoding of everything but letters, digits and "-._~".
std::string urlEncode(std::string_view text);

}  // namespace zp
