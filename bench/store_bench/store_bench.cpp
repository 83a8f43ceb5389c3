// Opens the store from the menu of the real game with the compiled art on the phone profile
// (1080 x 1920), with one category of the catalogue grown to many items (each real item listed
// several times over), and times whole frames, tick and render, while the grid is flung up and
// down. A framebuffer memcpy measured in the same run is the yardstick.
//
//   store_bench [--frames N] [--items N] [--assets DIR] [--png FILE]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/global.h"
#include "frontends/app.h"
#include "frontends/headless/driver.h"
#include "frontends/headless/object_path.h"
#include "frontends/launch_options.h"
#include "platform/device_profile.h"
#include "runtime/log.h"
#include "runtime/render/compositor.h"
#include "runtime/render/png.h"
#include "store/store.h"
#include "support/bench_game.h"

namespace {

using zb::median;
using zb::ms;
using zb::WallClock;

}  // namespace

int main(int argc, char** argv) {
    int frames = 400, items = 60;
    std::string assets, png;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::max(60, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--items") && i + 1 < argc)
            items = std::max(2, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--assets") && i + 1 < argc)
            assets = argv[++i];
        else if (!std::strcmp(argv[i], "--png") && i + 1 < argc)
            png = argv[++i];
    }
    zb::useCompiledArt(argv[0], assets);
    zf::LaunchOptions options;
    options.device = "phone";
    options.seed = 7;
    const auto profile = zp::DeviceProfile::byName(options.device).value();
    auto game = zb::HeadlessGame::start("store_bench", options, profile);
    if (!game) return 2;
    auto& stage = game->stage;
    auto& app = game->app;
    zr::VirtualClock& clock = game->clock;
    zf::HeadlessDriver driver(*stage, clock, {}, ".");
    driver.wait(1500);
    driver.tap("_btn_next");
    driver.wait(1500);
    if (app->sceneName() != "menu") {
        std::fprintf(stderr, "store_bench: no menu (scene '%s'); is the art at %s?\n",
                     app->sceneName().c_str(), zf::artLibraryPath().c_str());
        return 2;
    }

    // The first category with items, grown to `items` entries under codes of their own.
    zv::Store::initStore();
    auto& data = *zv::Global::store.data;
    auto first = std::find_if(data.begin(), data.end(),
                              [](const zv::StoreCategory& c) { return c.items.size() > 1; });
    if (first == data.end()) {
        std::fprintf(stderr, "store_bench: the catalogue has no category with items\n");
        return 2;
    }
    const auto real = first->items;
    for (int i = static_cast<int>(real.size()); i < items; ++i) {
        auto copy = real[static_cast<std::size_t>(i) % real.size()];
        copy.first += "_" + std::to_string(i);
        first->items.push_back(copy);
    }
    const std::string grown = first->name;
    // The strip opens on its first category; make the grown one the first.
    std::rotate(data.begin(), first, first + 1);
    driver.tap("_btn_store");
    driver.wait(1500);
    zr::DisplayObject* grid = zf::findByPath(*stage, "store_dlg/bar_items");
    if (!grid) {
        std::fprintf(stderr, "store_bench: the store did not open\n");
        return 2;
    }
    const zr::Point centre = grid->parent()->parent()->getBounds(nullptr).center();
    const double frameMs = 1000.0 / stage->frameRate();
    zr::Compositor compositor;
    auto fb = zr::PixelBuffer::create(stage->stageWidth(), stage->stageHeight());

    // One cycle of 60 frames: a fling up (or down, in turn) at its start, then the grid slides
    // and settles.
    auto input = [&](int f) {
        const int phase = f % 60;
        const double dir = (f / 60) % 2 == 0 ? -1 : 1;
        if (phase == 0) stage->pointerDown(centre);
        if (phase >= 1 && phase <= 3) stage->pointerMove({centre.x, centre.y + dir * 150 * phase});
        if (phase == 4) stage->pointerUp({centre.x, centre.y + dir * 450});
    };
    for (int f = 0; f < 30; ++f) {
        input(f);
        driver.wait(frameMs);
        compositor.renderStage(*stage, *fb);
    }
    std::vector<double> frameTimes;
    for (int f = 0; f < frames; ++f) {
        input(f);
        const auto t0 = WallClock::now();
        driver.wait(frameMs);
        compositor.renderStage(*stage, *fb);
        frameTimes.push_back(ms(WallClock::now() - t0));
    }
    const double x = median(frameTimes), m = median(zb::frameCopyTimes(*fb, frames));
    std::printf("store: %d items in '%s', %dx%d, %d frames\n", items, grown.c_str(), fb->width(),
                fb->height(), frames);
    std::printf("memcpy median = %.3f ms\n", m);
    std::printf("store scroll median = %.3f ms\n", x);
    std::printf("store scroll/memcpy = %.2f\n", m > 0 ? x / m : 0);
    if (!png.empty()) zr::writePng(*fb, png);

    return 0;
}
