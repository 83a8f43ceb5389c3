#pragma once

// A whole game on virtual time with a small document drawn in code: every screen the walk
// needs, with the instance names the game looks for.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/global.h"
#include "app/linker.h"
#include "app/ports.h"
#include "game/game.h"
#include "platform/fake/fake_http.h"
#include "platform/fake/memory_settings_storage.h"
#include "platform/fake/recording_link_opener.h"
#include "platform/fake/recording_sound.h"
#include "platform/simulated_ad_network.h"
#include "runtime/clip.h"
#include "runtime/frame_loop.h"
#include "runtime/log.h"
#include "runtime/stage.h"

namespace zv::testing {

struct DeviceSetup {
    std::string os = "android";
    int width = 1080, height = 1920, visibleHeight = 1920, dpi = 480;
    std::vector<std::string> languages = {"en-US"};
};

// 2026-12-20 12:00 UTC: day key 20807.
inline constexpr double kNoonOfDay20807 = 20807.0 * 86400000.0 + 12 * 3600000.0;

class GameFixture {
  public:
    zr::VirtualClock clock;
    std::shared_ptr<zr::Stage> stage;
    zp::MemorySettingsStorage settings;
    zp::RecordingSound music;
    std::unique_ptr<zp::FakeHttp> http;  // made with the stage (it answers on its scheduler)
    zp::RecordingLinkOpener links;
    double wallClockMs = kNoonOfDay20807;
    std::unique_ptr<zr::FrameLoop> loop;
    // Ads: the simulated network with this behaviour when set before start(), or a network the
    // test made itself; neither, and the game runs without an ad network.
    std::optional<zp::AdSimConfig> simulatedAds;
    std::unique_ptr<zp::SimulatedAdNetwork> ads;
    zp::AdNetwork* customAds = nullptr;
    // Where photos of the shows go; none unless a test sets one before start().
    zp::PhotoSaver* photos = nullptr;
    std::shared_ptr<Linker> document;

    GameFixture() { zr::Log::setEcho(false); }
    ~GameFixture() { stop(); }

    // Registers the art in code and starts the game.
    void start(const DeviceSetup& d = {});
    void stop();
    void runFor(std::int64_t ms) { loop->runUntil(clock, clock.nowMs() + ms); }
    std::string scene() const { return document ? document->currentScene().name : ""; }
    // The settings as they are stored now ({} when nothing is).
    nlohmann::json stored() const { return settings.stored().value_or(nlohmann::json::object()); }
    int musicStarts() const {
        int n = 0;
        for (const auto& r : music.requests())
            n += r.kind == zp::RecordingSound::Request::Kind::Play;
        return n;
    }
    void storeBeforeStart(const nlohmann::json& doc) { settings.save(doc); }
    // Taps the centre of the object's visible part; false when it is not there.
    bool tap(const std::string& path);
    zr::DisplayObject* find(const std::string& path);

    // The art: symbols registered with the stage's library.
    static std::shared_ptr<const zr::ClipSymbol> buildArt(zr::Library& library);
};

}  // namespace zv::testing
