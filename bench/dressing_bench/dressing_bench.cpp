// Enters doll 0's makeup screen of the real game with the compiled art on the phone profile
// at its full 1080 x 1920, then on the tablet profile at its full 1600 x 2560, and times whole
// frames, tick and render, while the thumbnail strip is flung to and fro and the category wheel
// is dragged round. A memcpy of each profile's framebuffer, measured in the same run, is its
// yardstick.
//
//   dressing_bench [--frames N] [--assets DIR] [--png FILE] [--still-strip] [--still-wheel]
//                  [--dump] [--device phone|tablet]
//
// --png writes each profile's last frame (FILE with the profile's name before the extension).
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
#include "runtime/draw_list.h"
#include "runtime/log.h"
#include "runtime/render/compositor.h"
#include "runtime/render/png.h"
#include "runtime/render/prepared_list.h"
#include "support/bench_game.h"

namespace {

using zb::median;
using zb::ms;
using zb::WallClock;

zr::Point centreOf(zr::Stage& stage, const char* path) {
    zr::DisplayObject* o = zf::findByPath(stage, path);
    return o ? o->getBounds(nullptr).center() : zr::Point{0, 0};
}

std::string pathOf(const zr::DisplayObject* o) {
    std::string s;
    for (; o; o = o->parent())
        s = (o->name().empty() ? o->className() : o->name()) + (s.empty() ? "" : "/") + s;
    return s;
}

// One line per draw command of the stage: what it is, where, how many pixels it covers and
// whether a colour transform applies (what a profile of the frame is read against).
void dumpDrawList(zr::Stage& stage) {
    zr::DrawList list;
    zr::DrawListOptions opt;
    opt.skipRootAppearance = true;
    zr::buildDrawList(stage, zr::Matrix{}, list, opt);
    int depth = 0;
    for (const auto& c : list.commands) {
        if (c.op == zr::DrawCommand::Op::EndGroup) {
            --depth;
            continue;
        }
        const zr::IntRect b = zr::render::leafBounds(c, nullptr);
        static const char* ops[] = {"shape", "bitmap", "text", "group", "end"};
        std::printf("%*s%s %s %dx%d%s%s%s\n", depth * 2, "", ops[int(c.op)],
                    pathOf(c.object).c_str(), b.width, b.height,
                    c.color.isIdentity() ? "" : " colour",
                    c.matrix.isAxisAligned() ? "" : " turned", c.cache ? " cached" : "");
        if (c.op == zr::DrawCommand::Op::BeginGroup) ++depth;
    }
}

struct Options {
    int frames = 400;
    std::string png;
    bool fling = true, turn = true, dump = false;
};

// One profile's run; prints its figures, the figure names carrying `label` after "dressing".
int run(const std::string& device, const std::string& label, const Options& opt) {
    const int frames = opt.frames;
    const bool fling = opt.fling, turn = opt.turn;
    zf::LaunchOptions options;
    options.device = device;
    options.seed = 7;
    const auto profile = zb::fullScreenProfile(options.device);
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

    if (opt.dump) dumpDrawList(*stage);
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
    std::vector<double> frameTimes, tickTimes;
    double dirty = 0, hits = 0, builds = 0, layerPixels = 0;
    for (int f = 0; f < frames; ++f) {
        input(f);
        const auto t0 = WallClock::now();
        driver.wait(frameMs);
        const auto t1 = WallClock::now();
        compositor.renderStage(*stage, *fb);
        frameTimes.push_back(ms(WallClock::now() - t0));
        tickTimes.push_back(ms(t1 - t0));
        dirty += double(compositor.stats().dirtyPixels);
        hits += compositor.stats().cacheHits;
        builds += compositor.stats().cacheBuilds;
        layerPixels += double(compositor.stats().layerPixels);
    }
    const double x = median(frameTimes), m = median(zb::frameCopyTimes(*fb, frames));
    std::printf("screen: %s %s %dx%d, %d frames\n", device.c_str(), app->sceneName().c_str(),
                fb->width(), fb->height(), frames);
    std::printf("tick median = %.3f ms, %d draw commands, %.0f%% of the frame redrawn\n",
                median(tickTimes), compositor.stats().commands,
                100.0 * dirty / frames / (double(fb->width()) * fb->height()));
    std::printf(
        "kept pictures: %.1f reused and %.1f built a frame, holding %.1f MB; %.0f layer pixels "
        "redrawn a frame\n",
        hits / frames, builds / frames, double(compositor.keptPictureBytes()) / 1e6,
        layerPixels / frames);
    std::printf("memcpy median = %.3f ms\n", m);
    std::printf("dressing%s median = %.3f ms\n", label.c_str(), x);
    std::printf("dressing%s/memcpy = %.2f\n", label.c_str(), m > 0 ? x / m : 0);
    if (!opt.png.empty()) {
        std::filesystem::path file(opt.png);
        file.replace_filename(file.stem().string() + "-" + device + file.extension().string());
        zr::writePng(*fb, file.string());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    std::string assets, only;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            opt.frames = std::max(60, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--assets") && i + 1 < argc)
            assets = argv[++i];
        else if (!std::strcmp(argv[i], "--png") && i + 1 < argc)
            opt.png = argv[++i];
        else if (!std::strcmp(argv[i], "--still-strip"))
            opt.fling = false;
        else if (!std::strcmp(argv[i], "--still-wheel"))
            opt.turn = false;
        else if (!std::strcmp(argv[i], "--dump"))
            opt.dump = true;
        else if (!std::strcmp(argv[i], "--device") && i + 1 < argc)
            only = argv[++i];
    }
    zb::useCompiledArt(argv[0], assets);
    int rc = 0;
    if (only.empty() || only == "phone") rc = std::max(rc, run("phone", "", opt));
    if (only.empty() || only == "tablet") rc = std::max(rc, run("tablet", " tablet", opt));
    return rc;
}
