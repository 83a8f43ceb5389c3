// Enters doll 0's makeup screen of the real game with the compiled art on the phone profile
// (1080 x 1920) and times whole frames, tick and render, while the thumbnail strip is flung to
// and fro and the category wheel is dragged round. A framebuffer memcpy measured in the same
// run is the yardstick.
//
//   dressing_bench [--frames N] [--assets DIR] [--png FILE]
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
#include "platform/desktop/desktop_services.h"
#include "platform/device_profile.h"
#include "runtime/log.h"
#include "runtime/render/compositor.h"
#include "runtime/render/png.h"

namespace {

using WallClock = std::chrono::steady_clock;

double ms(WallClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

zr::Point centreOf(zr::Stage& stage, const char* path) {
    zr::DisplayObject* o = zf::findByPath(stage, path);
    return o ? o->getBounds(nullptr).center() : zr::Point{0, 0};
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 400;
    std::string assets, png;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::max(60, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--assets") && i + 1 < argc)
            assets = argv[++i];
        else if (!std::strcmp(argv[i], "--png") && i + 1 < argc)
            png = argv[++i];
    }
    // The benchmarks live in build/<preset>/bench/, the compiled art in build/<preset>/assets/.
    if (assets.empty() && !std::getenv("ZORVINE_ASSETS"))
        assets = (std::filesystem::path(argv[0]).parent_path() / ".." / "assets").string();
    if (!assets.empty()) setenv("ZORVINE_ASSETS", assets.c_str(), 1);
    zr::Log::setEcho(false);

    zf::LaunchOptions options;
    options.device = "phone";
    options.seed = 7;
    const auto profile = zp::DeviceProfile::byName(options.device).value();
    zr::VirtualClock clock;
    auto stage = zr::Stage::create(profile.visibleWidth(), profile.visibleHeight(), clock);
    zr::installRenderer();
    std::string error;
    auto services = zp::makeHeadlessServices(options.serviceOptions(), *stage, error);
    if (!services) {
        std::fprintf(stderr, "dressing_bench: %s\n", error.c_str());
        return 2;
    }
    auto app = zf::startApp(*stage, options, *services);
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
        if (phase == 0) stage->pointerDown(strip);
        if (phase >= 1 && phase <= 3) stage->pointerMove({strip.x + dir * 120 * phase, strip.y});
        if (phase == 4) stage->pointerUp({strip.x + dir * 360, strip.y});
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
    std::vector<double> frameTimes, copyTimes;
    for (int f = 0; f < frames; ++f) {
        input(f);
        const auto t0 = WallClock::now();
        driver.wait(frameMs);
        compositor.renderStage(*stage, *fb);
        frameTimes.push_back(ms(WallClock::now() - t0));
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
    std::printf("memcpy median = %.3f ms\n", m);
    std::printf("dressing median = %.3f ms\n", x);
    std::printf("dressing/memcpy = %.2f\n", m > 0 ? x / m : 0);
    if (!png.empty()) zr::writePng(*fb, png);

    app.reset();
    services.reset();
    stage->removeAllChildren();
    stage->scheduler().clear();
    stage->tweens().stopAll();
    return 0;
}
