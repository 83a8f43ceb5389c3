// Renders a reference dressing-screen scene at 1080 x 1920 with the compositor and with the
// Cairo peer in the same run and prints the medians and their ratios. Per frame the particles
// move, turn and fade and one wheel turns; everything else stands still. A second run of the
// same scene with nothing moving gives the cost of a still screen.
//
//   compositor_bench [--frames N] [--png FILE] [--still-particles] [--still-wheel] [--fonts DIR]
//                    [--busy-only] [--kernels portable|sse2|simd128|avx2]
//
// --busy-only draws only the moving frames (no peer, copy or still frames), for profiling;
// --kernels runs the row kernels of that instruction set (default: the widest there is).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#ifndef ZORVINE_BENCH_NO_PEER
#include "render/cairo_peer.h"
#endif
#include "runtime/bitmap.h"
#include "runtime/container.h"
#include "runtime/log.h"
#include "runtime/render/compositor.h"
#include "runtime/render/png.h"
#include "runtime/render/spans.h"
#include "runtime/shape.h"
#include "runtime/stage.h"
#include "runtime/text/fonts.h"
#include "runtime/text_field.h"

namespace {

using namespace zr;
using WallClock = std::chrono::steady_clock;

constexpr int kWidth = 1080, kHeight = 1920;

std::shared_ptr<PixelBuffer> gradientPicture(int w, int h, std::uint32_t seed, bool soft) {
    auto px = PixelBuffer::create(w, h, true);
    std::uint32_t* d = px->data();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double fx = double(x) / w, fy = double(y) / h;
            std::uint32_t a = 255;
            if (soft) {
                const double r = std::hypot(fx - 0.5, fy - 0.5) * 2;
                a = std::uint32_t(std::clamp(1.4 - 1.4 * r, 0.0, 1.0) * 255);
            }
            const std::uint32_t r = std::uint32_t(128 + 127 * std::sin(fx * 6 + seed));
            const std::uint32_t g = std::uint32_t(128 + 127 * std::sin(fy * 5 + seed * 2));
            const std::uint32_t b = std::uint32_t(128 + 127 * std::cos((fx + fy) * 4 + seed));
            d[y * w + x] = PixelBuffer::premultiply((a << 24) | (r << 16) | (g << 8) | b);
        }
    px->touch();
    return px;
}

std::shared_ptr<Bitmap> bitmap(std::shared_ptr<PixelBuffer> px, double x, double y,
                               double scale = 1, double rotation = 0) {
    auto b = Bitmap::create(std::move(px));
    b->setPosition(x, y);
    b->setScale(scale);
    b->setRotation(rotation);
    return b;
}

struct Particle {
    std::shared_ptr<Bitmap> b;
    double vx, vy, spin, fade;
};

// The reference scene: what the busiest dressing screen shows.
struct Scene {
    VirtualClock clock;
    std::shared_ptr<Stage> stage = Stage::create(kWidth, kHeight, clock);
    std::shared_ptr<Container> turningWheel;
    std::vector<Particle> particles;
    // The scene's own generator (splitmix64), drawn in statement order: standard library
    // distributions and the order of a call's arguments differ between compilers, and the scene
    // must be the same natively and in the browser.
    std::uint64_t state = 42;
    double uniform(double lo, double hi) {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z ^= z >> 31;
        return lo + (hi - lo) * double(z >> 11) * 0x1.0p-53;
    }

    Scene() {
        // Background scaled to cover the screen, proportions kept, centred.
        auto bgPixels = gradientPicture(640, 960, 1, false);
        const double cover = std::max(double(kWidth) / 640, double(kHeight) / 960);
        stage->addChild(
            bitmap(bgPixels, (kWidth - 640 * cover) / 2, (kHeight - 960 * cover) / 2, cover));

        // The doll: 40 overlapping parts, some of them turned a little.
        auto doll = Container::create();
        for (int i = 0; i < 40; ++i) {
            const int w = 80 + int(uniform(0, 260));
            const int h = 80 + int(uniform(0, 300));
            const double x = uniform(0, 560 - w * 0.5);
            const double y = uniform(0, 1150 - h * 0.5);
            const double turn = i % 4 == 0 ? uniform(-12, 12) : 0;
            auto part = bitmap(gradientPicture(w, h, 10 + i, i % 3 == 0), x, y, 1, turn);
            doll->addChild(part);
        }
        doll->setPosition(260, 300);
        stage->addChild(doll);

        // Two wheels of slots, turned; the second one turns every frame.
        for (int w = 0; w < 2; ++w) {
            auto wheel = Container::create();
            wheel->addChild(bitmap(gradientPicture(360, 360, 50 + w, true), -180, -180));
            for (int k = 0; k < 8; ++k) {
                const double ang = k * 45 * 3.14159265 / 180;
                wheel->addChild(bitmap(gradientPicture(70, 70, 60 + k, false),
                                       std::cos(ang) * 120 - 35, std::sin(ang) * 120 - 35, 1,
                                       k * 45));
            }
            wheel->setPosition(w == 0 ? 200 : 880, 1450);
            wheel->setRotation(17 + w * 30);
            stage->addChild(wheel);
            if (w == 1) turningWheel = wheel;
        }

        // A strip of 12 thumbnails along the bottom.
        auto strip = Container::create();
        for (int i = 0; i < 12; ++i)
            strip->addChild(bitmap(gradientPicture(150, 150, 80 + i, false), i * 170.0, 0, 0.55));
        strip->setPosition(20, 1750);
        stage->addChild(strip);

        // 300 sparkles around the doll, turning and fading as they drift.
        auto sparkle = gradientPicture(32, 32, 99, true);
        auto sparkles = Container::create();
        for (int i = 0; i < 300; ++i) {
            const double x = uniform(250, 830);
            const double y = uniform(350, 1400);
            const double scale = uniform(0.6, 1.4);
            const double turn = uniform(-180, 180);
            const double vx = uniform(-2, 2);
            const double vy = uniform(-3, 1);
            const double spin = uniform(-8, 8);
            const double fade = uniform(0.005, 0.03);
            Particle p{bitmap(sparkle, x, y, scale, turn), vx, vy, spin, fade};
            p.b->setAlpha(uniform(0.3, 1));
            sparkles->addChild(p.b);
            particles.push_back(p);
        }
        stage->addChild(sparkles);

        // Ten labels: the screen's buttons and captions.
        for (int i = 0; i < 10; ++i) {
            auto t = TextField::create();
            TextFormat f;
            f.size = 34;
            f.color = Color{60, 20, 90, 255};
            f.align = TextAlign::Center;
            t->setFormat(f);
            t->setEmbedFonts(true);
            t->setBox(320, 50);
            t->setText(i % 2 ? "Dress me up!" : "Next step");
            t->setPosition(i < 5 ? 30 : 730, 60 + (i % 5) * 60);
            stage->addChild(t);
        }
    }
    ~Scene() { stage->removeAllChildren(); }

    bool moveParticles = true, turnWheel = true;

    void step() {
        for (Particle& p : particles) {
            if (!moveParticles) break;
            p.b->setPosition(p.b->x() + p.vx, p.b->y() + p.vy);
            if (p.b->y() < 300) p.b->setY(1400);
            if (p.b->x() < 200 || p.b->x() > 880) p.vx = -p.vx;
            p.b->setRotation(p.b->rotation() + p.spin);
            double a = p.b->alpha() - p.fade;
            if (a <= 0.05) a = 1;
            p.b->setAlpha(a);
        }
        if (turnWheel) turningWheel->setRotation(turningWheel->rotation() + 1.5);
    }
};

double ms(WallClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 60;
    std::string png, fonts;
    bool particles = true, wheel = true, busyOnly = false;
    std::string kernels;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::max(5, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--png") && i + 1 < argc)
            png = argv[++i];
        else if (!std::strcmp(argv[i], "--still-particles"))
            particles = false;
        else if (!std::strcmp(argv[i], "--still-wheel"))
            wheel = false;
        else if (!std::strcmp(argv[i], "--busy-only"))
            busyOnly = true;
        else if (!std::strcmp(argv[i], "--kernels") && i + 1 < argc)
            kernels = argv[++i];
        else if (!std::strcmp(argv[i], "--fonts") && i + 1 < argc)
            fonts = argv[++i];
    }
    Log::setEcho(false);
    for (auto l : {raster::spans::Level::Portable, raster::spans::Level::Sse2,
                   raster::spans::Level::Simd128, raster::spans::Level::Avx2})
        if (kernels == raster::spans::name(l) && raster::spans::use(l) != l)
            std::printf("no %s kernels here\n", kernels.c_str());
    Scene scene;
    installRenderer(*scene.stage);
    if (!fonts.empty()) scene.stage->services().fonts->setFolder(fonts);
    scene.moveParticles = particles;
    scene.turnWheel = wheel;
    auto ours = PixelBuffer::create(kWidth, kHeight);
    [[maybe_unused]] auto theirs = PixelBuffer::create(kWidth, kHeight);
    Compositor compositor;
#ifndef ZORVINE_BENCH_NO_PEER
    zt::CairoPeer cairo;
#endif

    // Warm up: fonts, glyphs and the kept pictures of still content settle.
    for (int i = 0; i < 8; ++i) {
        scene.step();
        compositor.renderStage(*scene.stage, *ours);
    }
    std::vector<double> oursMs, cairoMs, copyMs, stillMs;
    std::int64_t dirty = 0;
    int builds = 0, rects = 0;
    for (int i = 0; i < frames; ++i) {
        scene.step();
        auto t0 = WallClock::now();
        compositor.renderStage(*scene.stage, *ours);
        oursMs.push_back(ms(WallClock::now() - t0));
        dirty += compositor.stats().dirtyPixels;
        builds += compositor.stats().cacheBuilds;
        rects += compositor.stats().dirtyRects;
    }
    if (busyOnly) {
        std::printf("%.1f rectangles and %.2f kept pictures built per moving frame\n",
                    double(rects) / frames, double(builds) / frames);
        std::printf("ours median = %.3f ms\n", median(oursMs));
        return 0;
    }
#ifndef ZORVINE_BENCH_NO_PEER
    for (int i = 0; i < std::max(5, frames / 3); ++i) {
        scene.step();
        auto t0 = WallClock::now();
        cairo.renderStage(*scene.stage, *theirs);
        cairoMs.push_back(ms(WallClock::now() - t0));
    }
#endif
    std::vector<std::uint32_t> copyTarget(std::size_t(kWidth) * kHeight);
    for (int i = 0; i < frames; ++i) {
        auto t0 = WallClock::now();
        std::memcpy(copyTarget.data(), ours->data(), copyTarget.size() * sizeof(std::uint32_t));
        copyMs.push_back(ms(WallClock::now() - t0));
        // Keep the copy from being optimised away.
        if (copyTarget[std::size_t(i) % copyTarget.size()] == 0x12345678u) std::puts("");
    }
    // The same scene with nothing moving.
    compositor.renderStage(*scene.stage, *ours);
    compositor.renderStage(*scene.stage, *ours);
    for (int i = 0; i < frames; ++i) {
        auto t0 = WallClock::now();
        compositor.renderStage(*scene.stage, *ours);
        stillMs.push_back(ms(WallClock::now() - t0));
    }

    const double o = median(oursMs), m = median(copyMs), z = median(stillMs);
    [[maybe_unused]] const double c = median(cairoMs);
    std::printf("row kernels: %s\n", raster::spans::name(raster::spans::level()));
    std::printf("scene: %dx%d, %d draw commands, %.0f%% of the frame redrawn per moving frame\n",
                kWidth, kHeight, compositor.stats().commands,
                100.0 * double(dirty) / frames / (double(kWidth) * kHeight));
    std::printf("ours median = %.3f ms\n", o);
#ifndef ZORVINE_BENCH_NO_PEER
    std::printf("cairo median = %.3f ms\n", c);
    std::printf("cairo/ours = %.2f\n", o > 0 ? c / o : 0);
#endif
    std::printf("ours/memcpy = %.2f\n", m > 0 ? o / m : 0);
    std::printf("still median = %.3f ms\n", z);
    if (!png.empty()) {
        writePng(*ours, png);
        std::printf("frame written to %s\n", png.c_str());
    }
#ifndef ZORVINE_BENCH_NO_PEER
    if (!png.empty()) {
        cairo.renderStage(*scene.stage, *theirs);
        const std::string peer = png.substr(0, png.rfind('.')) + "-cairo.png";
        writePng(*theirs, peer);
        std::printf("peer frame written to %s\n", peer.c_str());
    }
#endif
    return 0;
}
