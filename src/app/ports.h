#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/ad_network.h"
#include "platform/device_profile.h"
#include "platform/http_client.h"
#include "platform/link_opener.h"
#include "platform/link_sharer.h"
#include "platform/photo_saver.h"
#include "platform/picture_decoder.h"
#include "platform/settings_storage.h"
#include "platform/sound.h"

namespace zp {
class Services;
}

namespace zv {

// The device services the game uses, as the frontend hands them over. The frontend owns the
// services and keeps them alive as long as the game runs; any of them may be missing (tests).
struct Ports {
    zp::SettingsStorage* settings = nullptr;
    zp::HttpClient* http = nullptr;
    zp::ImageDecoder* pictures = nullptr;
    zp::SoundPlayer* music = nullptr;
    zp::LinkOpener* links = nullptr;
    zp::LinkSharer* sharer = nullptr;
    zp::AdNetwork* ads = nullptr;
    zp::PhotoSaver* photos = nullptr;
    zp::DeviceInfo device;
    // Milliseconds since 1970-01-01 UTC; the system clock when empty.
    std::function<double()> wallClock;
    std::uint64_t seed = 1;
    // Development: plain HTTP to this machine is allowed (a local update server).
    bool allowLoopbackHttp = false;
    // The adult check before links out: on or off for this run; the build's setting when empty.
    std::optional<bool> parentalGate;

    static Ports from(zp::Services& services, std::uint64_t seed);
};

}  // namespace zv
