// Doll 0's show screen of the real game with the compiled art on the phone profile at its full
// 1080 x 1920, then on the tablet profile at its full 1600 x 2560: its entry preset played
// again each time it ends, the background glitter, and the next button pulsing with a button
// sparkle every second. Whole frames (tick and render) are timed against a memcpy of each
// profile's framebuffer, measured in the same run.
//
// Allocations are counted with a replaced global operator new. A frame may allocate for the
// particles it creates (an art instance and its record each); the check of the budget is a
// stretch of frames with spawning off (performance 0), where the live particles still move,
// turn, fade, recolour, die and are drawn: those frames should allocate nothing.
//
//   sparkles_bench [--frames N] [--assets DIR] [--png FILE] [--device phone|tablet]
//                  [--trace-allocations]
//
// --png writes each profile's frame (FILE with the profile's name before the extension);
// --trace-allocations prints the call stack of every allocation in the frames without spawning.
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "app/linker.h"
#include "app/nav.h"
#include "effects/kparticles.h"
#include "effects/presets_scene.h"
#include "frontends/app.h"
#include "frontends/headless/driver.h"
#include "frontends/launch_options.h"
#include "platform/device_profile.h"
#include "runtime/log.h"
#include "runtime/render/compositor.h"
#include "runtime/render/png.h"
#include "support/bench_game.h"
#include "ui/ui.h"

namespace {

std::atomic<long> g_allocations{0};
bool g_trace = false;

void traceAllocation() {
    if (!g_trace) return;
    g_trace = false;  // backtrace() itself may allocate
    void* frames[24];
    const int n = backtrace(frames, 24);
    std::fputs("allocation:\n", stderr);
    backtrace_symbols_fd(frames, n, 2);
    g_trace = true;
}

}  // namespace

// GCC, inlining these replacements into their callers, takes the malloc inside them for a
// mismatch with the free below; they are the pair, so its warning is wrong here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t n) {
    ++g_allocations;
    traceAllocation();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    ++g_allocations;
    traceAllocation();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

using zb::median;
using zb::ms;
using zb::WallClock;

double g_particlePixels = 0;

// Live particles and emitters anywhere below o.
void countParticles(const zr::DisplayObject& o, std::size_t& particles, int& emitters) {
    if (auto* e = dynamic_cast<const zv::KParticlesBase*>(&o)) {
        particles += e->liveParticles();
        ++emitters;
        for (const auto& src : e->objs)
            for (const auto& p : src.particleArray) {
                const zr::Rect r = p.mc->getBounds(nullptr);
                g_particlePixels += r.width * r.height;
            }
    }
    if (auto* c = dynamic_cast<const zr::Container*>(&o))
        for (const auto& child : c->children())
            countParticles(*child, particles, emitters);
}

struct Options {
    int frames = 400;
    std::string png;
    bool trace = false;
};

// One profile's run; prints its figures, the figure names carrying `label` after "sparkles".
int run(const std::string& device, const std::string& label, const Options& opt) {
    const int frames = opt.frames;
    g_particlePixels = 0;
    zf::LaunchOptions options;
    options.device = device;
    options.seed = 7;
    const auto profile = zb::fullScreenProfile(options.device);
    auto game = zb::HeadlessGame::start("sparkles_bench", options, profile);
    if (!game) return 2;
    auto& stage = game->stage;
    auto& app = game->app;
    zr::VirtualClock& clock = game->clock;
    zf::HeadlessDriver driver(*stage, clock, {}, ".");
    driver.wait(1500);
    driver.tap("_btn_next");
    driver.wait(1500);
    driver.tap("_btn_pick_0");
    driver.wait(1500);
    zv::Nav::go("show");
    driver.wait(100);  // entered: its own entry preset is playing
    if (app->sceneName() != "show") {
        std::fprintf(stderr, "sparkles_bench: no show screen (scene '%s'); is the art at %s?\n",
                     app->sceneName().c_str(), zf::artLibraryPath().c_str());
        return 2;
    }

    auto button = zv::UI::getObjByName("_btn_next");
    zv::UI::animBtnHighlight(button, -1);
    // The entry preset again whenever it reaches its end.
    std::function<void()> replay = [&replay] {
        zv::PresetsScene::callPresetParticles("show", "on_enter", replay);
    };
    zv::PresetsScene::callPresetParticles("show", "on_enter", replay);

    const double frameMs = 1000.0 / stage->frameRate();
    zr::Compositor compositor;
    auto fb = zr::PixelBuffer::create(stage->stageWidth(), stage->stageHeight());
    auto frame = [&](int f) {
        if (f % 20 == 0 && button) zv::KParticles::show(button, "button");
        driver.wait(frameMs);
        compositor.renderStage(*stage, *fb);
    };
    for (int f = 0; f < 60; ++f)  // warm up: pictures and glyphs settle
        frame(f);

    std::vector<double> frameTimes;
    std::size_t particles = 0, most = 0;
    int emitters = 0;
    long allocations = 0;
    double dirty = 0, commands = 0, hits = 0, builds = 0, layerPixels = 0;
    for (int f = 0; f < frames; ++f) {
        const long a0 = g_allocations;
        const auto t0 = WallClock::now();
        frame(f);
        frameTimes.push_back(ms(WallClock::now() - t0));
        allocations += g_allocations - a0;
        dirty += double(compositor.stats().dirtyPixels);
        commands += compositor.stats().commands;
        hits += compositor.stats().cacheHits;
        builds += compositor.stats().cacheBuilds;
        layerPixels += double(compositor.stats().layerPixels);
        std::size_t p = 0;
        int e = 0;
        countParticles(*stage, p, e);
        particles += p;
        most = std::max(most, p);
        emitters = std::max(emitters, e);
    }
    if (!opt.png.empty()) {
        std::filesystem::path file(opt.png);
        file.replace_filename(file.stem().string() + "-" + device + file.extension().string());
        zr::writePng(*fb, file.string());
    }

    // Spawning off: what ticking and drawing the live particles costs in allocations.
    // (The application in the background: the frame performance itself is measured anew
    // every tick.)
    zv::Linker::is_active = false;
    replay = nullptr;
    long quietAllocations = 0;
    std::vector<double> quietCounts;
    int quietFrames = 0;
    std::size_t quietParticles = 0;
    for (int f = 1; f < 40; ++f) {  // not on a multiple of 20: no new button sparkle
        std::size_t p = 0;
        int e = 0;
        countParticles(*stage, p, e);
        g_trace = opt.trace && f > 2;
        const long a0 = g_allocations;
        driver.wait(frameMs);
        compositor.renderStage(*stage, *fb);
        g_trace = false;
        if (f > 2) {  // the frames that stop the last spawns
            quietAllocations += g_allocations - a0;
            quietCounts.push_back(double(g_allocations - a0));
            quietParticles += p;
            ++quietFrames;
        }
    }

    // The same screen drawn whole without a particle: what the sparkles add.
    for (int f = 0; f < 60; ++f)
        driver.wait(frameMs);
    std::size_t left = 0;
    int leftEmitters = 0;
    countParticles(*stage, left, leftEmitters);
    std::vector<double> plainTimes;
    for (int f = 0; f < 100; ++f) {
        compositor.invalidate();
        const auto t0 = WallClock::now();
        driver.wait(frameMs);
        compositor.renderStage(*stage, *fb);
        plainTimes.push_back(ms(WallClock::now() - t0));
    }

    const double x = median(frameTimes), m = median(zb::frameCopyTimes(*fb, frames));
    std::printf("screen: %s %s %dx%d, %d frames\n", device.c_str(), app->sceneName().c_str(),
                fb->width(), fb->height(), frames);
    std::printf("live particles: %.0f a frame on average, %zu at most, %d emitters at most\n",
                double(particles) / frames, most, emitters);
    std::printf(
        "redrawn: %.0f%% of the screen a frame, %.0f draw commands, kept pictures %.1f "
        "reused and %.1f built a frame, %.0f layer pixels redrawn a frame\n",
        100 * dirty / frames / (double(fb->width()) * fb->height()), commands / frames,
        hits / frames, builds / frames, layerPixels / frames);
    std::printf("particle pixels: %.0f a frame (bounds)\n", g_particlePixels / frames);
    std::printf("allocations: %.1f a frame while spawning\n", double(allocations) / frames);
    std::printf(
        "allocations without spawning: %ld in %d frames of %.0f live particles "
        "(median %.0f, most %.0f a frame)\n",
        quietAllocations, quietFrames, quietFrames ? double(quietParticles) / quietFrames : 0.0,
        median(quietCounts),
        quietCounts.empty() ? 0.0 : *std::max_element(quietCounts.begin(), quietCounts.end()));
    std::printf("the screen drawn whole with %zu particles: median %.3f ms\n", left,
                median(plainTimes));
    std::printf("memcpy median = %.3f ms\n", m);
    std::printf("sparkles%s median = %.3f ms\n", label.c_str(), x);
    std::printf("sparkles%s/memcpy = %.2f\n", label.c_str(), m > 0 ? x / m : 0);
    zv::Linker::is_active = true;  // as the next run's game starts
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
        else if (!std::strcmp(argv[i], "--device") && i + 1 < argc)
            only = argv[++i];
        else if (!std::strcmp(argv[i], "--trace-allocations"))
            opt.trace = true;
    }
    zb::useCompiledArt(argv[0], assets);
    int rc = 0;
    if (only.empty() || only == "phone") rc = std::max(rc, run("phone", "", opt));
    if (only.empty() || only == "tablet") rc = std::max(rc, run("tablet", " tablet", opt));
    return rc;
}
