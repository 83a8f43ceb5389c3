// Enters doll 0's makeup screen of the real game with the compiled art on the phone profile
// at its full 1080 x 1920 and times whole frames, tick and render, while the thumbnail strip is
// flung to and fro and the category wheel is dragged round. A framebuffer memcpy measured in the
// same run is the yardstick.
//
//   dressing_bench [--frames N] [--assets DIR] [--png FILE] [--still-strip] [--still-wheel]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frontends/app.h"
#include "frontends/headless/driver.h"
#include "frontends/headless/object_path.h"
#include "frontends/launch_options.h"
#include "platform/device_profile.h"
#include "runtime/log.h"
#include "runtime/render/compositor.h"
#include "runtime/render/png.h"
#include "support/bench_game.h"

namespace {

using zb::median;
using zb::ms;
using zb::WallClock;

zr::Point centreOf(zr::Stage& stage, const char* path) {
    zr::DisplayObject* o = zf::findByPath(stage, path);
    return o ? o->getBounds(nullptr).center() : zr::Point{0, 0};
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 400;
    std::string assets, png;
    bool fling = true, turn = true;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::max(60, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--assets") && i + 1 < argc)
            assets = argv[++i];
        else if (!std::strcmp(argv[i], "--png") && i + 1 < argc)
            png = argv[++i];
        else if (!std::strcmp(argv[i], "--still-strip"))
            fling = false;
        else if (!std::strcmp(argv[i], "--still-wheel"))
            turn = false;
    }
    zb::useCompiledArt(argv[0], assets);
    zf::LaunchOptions options;
    options.device = "phone";
    options.seed = 7;
    // The phone's full 1080 x 1920, without system bars, so the whole screen is the game's.
    auto profile = zp::DeviceProfile::byName(options.device).value();
    profile.statusBarHeight = profile.navigationBarHeight = 0;
    auto game = zb::HeadlessGame::start("dressing_bench", options, profile);
    if (!game) return 2;
    auto& stage = game->stage;
    auto& app = game->app;
    zr::VirtualClock& clock = game->clock;
    zf::HeadlessDriver driver(*stage, clock, {}, ".");
    driver.wait(1500);
    driver.tap("_btn_next");
    driver.wait(1500);
    driver.tap("_btn_pick_0");
    driver.wait(2000);
    if (app->sceneName() != "makeup") {
        std::fprintf(stderr, "dressing_bench: no makeup screen (scene '%s'); is the art at %s?\n",
                     app->sceneName().c_str(), zf::artLibraryPath().c_str());
        return 2;
    }

    const zr::Point strip = centreOf(*stage, "items_bar");
    const zr::Point wheel = centreOf(*stage, "cat_wheel");
    const double frameMs = 1000.0 / stage->frameRate();
    zr::Compositor compositor;
    auto fb = zr::PixelBuffer::create(stage->stageWidth(), stage->stageHeight());

    // One cycle of 60 frames: a fling of the strip (left or right in turn) at its start, then
    // a drag that turns the category wheel by about a slot and a half while the strip slides.
    auto input = [&](int f) {
        const int phase = f % 60;
        const double dir = (f / 60) % 2 == 0 ? -1 : 1;
        if (fling && phase == 0) stage->pointerDown(strip);
        if (fling && phase >= 1 && phase <= 3)
            stage->pointerMove({strip.x + dir * 120 * phase, strip.y});
        if (fling && phase == 4) stage->pointerUp({strip.x + dir * 360, strip.y});
        if (!turn) return;
        const zr::Point grip{wheel.x + 150, wheel.y};
        if (phase == 8) stage->pointerDown(grip);
        if (phase > 8 && phase < 40) stage->pointerMove({grip.x, grip.y - dir * 8 * (phase - 8)});
        if (phase == 40) stage->pointerUp({grip.x, grip.y - dir * 8 * 31});
    };
    for (int f = 0; f < 30; ++f) {  // warm up: pictures and glyphs settle
        input(f);
        driver.wait(frameMs);
        compositor.renderStage(*stage, *fb);
    }
    std::vector<double> frameTimes, tickTimes, copyTimes;
    double dirty = 0;
    for (int f = 0; f < frames; ++f) {
        input(f);
        const auto t0 = WallClock::now();
        driver.wait(frameMs);
        const auto t1 = WallClock::now();
        compositor.renderStage(*stage, *fb);
        frameTimes.push_back(ms(WallClock::now() - t0));
        tickTimes.push_back(ms(t1 - t0));
        dirty += double(compositor.stats().dirtyPixels);
    }
    std::vector<std::uint32_t> copy(std::size_t(fb->width()) * std::size_t(fb->height()));
    for (int i = 0; i < frames; ++i) {
        const auto t0 = WallClock::now();
        std::memcpy(copy.data(), fb->data(), copy.size() * sizeof(std::uint32_t));
        copyTimes.push_back(ms(WallClock::now() - t0));
        if (copy[std::size_t(i) % copy.size()] == 0x12345678u) std::puts("");
    }
    const double x = median(frameTimes), m = median(copyTimes);
    std::printf("screen: %s %dx%d, %d frames\n", app->sceneName().c_str(), fb->width(),
                fb->height(), frames);
    std::printf("tick median = %.3f ms, %d draw commands, %.0f%% of the frame redrawn\n",
                median(tickTimes), compositor.stats().commands,
                100.0 * dirty / frames / (double(fb->width()) * fb->height()));
    std::printf("memcpy median = %.3f ms\n", m);
    std::printf("dressing median = %.3f ms\n", x);
    std::printf("dressing/memcpy = %.2f\n", m > 0 ? x / m : 0);
    if (!png.empty()) zr::writePng(*fb, png);

    return 0;
}
