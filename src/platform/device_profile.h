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

    // The profiles the game knows, the default first.
    static const std::vector<DeviceProfile>& all();
    static const DeviceProfile& defaultProfile() { return all().front(); }
    static std::optional<DeviceProfile> byName(std::string_view name);
    // "phone, iphone, ..." for help texts and error messages.
    static std::string names();
};

}  // namespace zp
