#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ad_network.h"
#include "platform/device_profile.h"
#include "platform/http_client.h"
#include "platform/link_opener.h"
#include "platform/link_sharer.h"
#include "platform/parallel.h"
#include "platform/photo_saver.h"
#include "platform/picture_decoder.h"
#include "platform/settings_storage.h"
#include "platform/sound.h"

namespace zp {

// What a frontend asks of the platform, from its command line.
struct ServiceOptions {
    std::string device = "phone";
    std::optional<std::string> lang;   // overrides the system's preferred languages
    std::optional<std::string> store;  // a settings file instead of the default one
    std::uint64_t seed = 1;
    std::string ads;  // the simulated ad network, e.g. "fill=0.8,latency=1000"
    // Development: plain HTTP to this machine (a local update server).
    bool allowLoopbackHttp = false;
    // Headless runs use the real network only when asked (a development update server).
    bool realNetwork = false;
    // A certificate to trust instead of the system's (a development update server).
    std::string caFile;
    // Headless: where photos of the shows go (the run's --out).
    std::string photoFolder;
};

// The platform services the game is given, one object per interface. A frontend builds the
// bundle with the backends it runs on and keeps it alive as long as the game.
class Services {
  public:
    DeviceInfo device;
    std::unique_ptr<SettingsStorage> settings;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<ImageDecoder> images;
    std::unique_ptr<SoundPlayer> sound;
    std::unique_ptr<LinkOpener> links;
    std::unique_ptr<LinkSharer> sharer;
    std::unique_ptr<AdNetwork> ads;
    std::unique_ptr<PhotoSaver> photos;
    // Threads for work handed out in pieces (empty: none, do it in turn).
    RunParallel parallel;
    // True for a file of the game's assets that is not there yet but on its way (the browser
    // fetches the art in two parts); empty where every file is there from the start.
    std::function<bool(const std::string& path)> assetArriving;

    // Game thread, once per turn of the loop: delivers answers that arrived from other threads.
    void pump() {
        if (http) http->pump();
        if (images) images->pump();
        if (photos) photos->pump();
    }
};

}  // namespace zp
