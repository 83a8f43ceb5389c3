#include "platform/device_profile.h"

namespace zp {

const std::vector<DeviceProfile>& DeviceProfile::all() {
    static const std::vector<DeviceProfile> profiles = {
        {"phone", "android", 1080, 1920, 480, "en-US"},
        {"iphone", "ios", 640, 1136, 326, "en-US"},
        {"ipad", "ios", 1536, 2048, 264, "en-US"},
        {"small-phone", "android", 480, 800, 240, "en-US"},
        {"tablet", "android", 1600, 2560, 320, "en-US"},
    };
    return profiles;
}

std::optional<DeviceProfile> DeviceProfile::byName(std::string_view name) {
    for (const auto& p : all())
        if (p.name == name) return p;
    return std::nullopt;
}

std::string DeviceProfile::names() {
    std::string out;
    for (const auto& p : all()) {
        if (!out.empty()) out += ", ";
        out += p.name;
    }
    return out;
}

}  // namespace zp
