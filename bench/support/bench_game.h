#pragma once

// What the benchmarks of the real game share: timing helpers, finding the compiled art, and the
// game started headless on a virtual clock, taken down in the right order.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontends/app.h"
#include "frontends/launch_options.h"
#include "frontends/session.h"
#include "platform/desktop/desktop_services.h"
#include "platform/device_profile.h"
#include "runtime/clock.h"
#include "runtime/log.h"
#include "runtime/pixel_buffer.h"
#include "runtime/render/compositor.h"
#include "runtime/stage.h"

namespace zb {

using WallClock = std::chrono::steady_clock;

inline double ms(WallClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The art the game loads: `assets` when given, else $ZORVINE_ASSETS, else the build's own copy
// (the benchmarks live in build/<preset>/bench/, the compiled art in build/<preset>/assets/).
inline void useCompiledArt(const char* argv0, std::string assets) {
    if (assets.empty() && !std::getenv("ZORVINE_ASSETS"))
        assets = (std::filesystem::path(argv0).parent_path() / ".." / "assets").string();
    if (!assets.empty()) setenv("ZORVINE_ASSETS", assets.c_str(), 1);
}

// The yardstick of the frame benchmarks: how long copying the framebuffer once takes, `runs`
// times.
inline std::vector<double> frameCopyTimes(const zr::PixelBuffer& frame, int runs) {
    std::vector<std::uint32_t> copy(std::size_t(frame.width()) * std::size_t(frame.height()));
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = WallClock::now();
        std::memcpy(copy.data(), frame.data(), copy.size() * sizeof(std::uint32_t));
        times.push_back(ms(WallClock::now() - t0));
        // Keeps the copy from being optimised away.
        if (copy[std::size_t(i) % copy.size()] == 0x12345678u) std::puts("");
    }
    return times;
}

// A device profile's full screen without system bars, so that the whole screen is the game's
// (the frame benchmarks measure every pixel of it).
inline zp::DeviceProfile fullScreenProfile(const std::string& device) {
    auto profile = zp::DeviceProfile::byName(device).value();
    profile.statusBarHeight = profile.navigationBarHeight = 0;
    return profile;
}

// The real game on a stage of the profile's visible size, headless services, a virtual clock:
// the session every frontend starts.
class HeadlessGame {
  public:
    zr::VirtualClock clock;
    std::unique_ptr<zf::Session> session;
    zr::Stage* stage = nullptr;
    zf::App* app = nullptr;

    // nullptr after a line on stderr (naming `who`) when the services cannot start.
    static std::unique_ptr<HeadlessGame> start(const char* who, const zf::LaunchOptions& options,
                                               const zp::DeviceProfile& profile) {
        zr::Log::setEcho(false);
        auto game = std::unique_ptr<HeadlessGame>(new HeadlessGame);
        std::string error;
        game->session = zf::Session::start(
            profile.visibleWidth(), profile.visibleHeight(), game->clock, options,
            [&](zr::Stage& stage, std::string& why) {
                auto services = zp::makeHeadlessServices(options.serviceOptions(), stage, why);
                // The profile as given (a bench may take the system bars away).
                if (services)
                    services->device =
                        zp::DeviceInfo::make(profile, std::nullopt, {profile.language});
                return services;
            },
            error);
        if (!game->session) {
            std::fprintf(stderr, "%s: %s\n", who, error.c_str());
            return nullptr;
        }
        game->stage = &game->session->stage();
        game->app = &game->session->app();
        return game;
    }

  private:
    HeadlessGame() = default;
};

}  // namespace zb
