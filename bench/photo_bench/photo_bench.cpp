// Doll 0's show of the real game with the compiled art on the phone profile. Timed, each the
// median of N runs: a frame of the show (tick and render, as the game loop draws it), a
// framebuffer memcpy, composing a photo (the part of a photo the game thread does: the screen
// drawn without its controls, and the mark), and encoding and writing the photo (the part the
// desktop's worker thread does). The show keeps its frame rate while a photo is saved when the
// compose fits in the time a frame leaves over.
//
//   photo_bench [--runs N] [--assets DIR]
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/nav.h"
#include "frontends/headless/driver.h"
#include "platform/photo_saver.h"
#include "screens/show_photo.h"
#include "support/bench_game.h"

int main(int argc, char** argv) {
    int runs = 15;
    std::string assets;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::max(3, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--assets") && i + 1 < argc)
            assets = argv[++i];
    }
    zb::useCompiledArt(argv[0], assets);
    zf::LaunchOptions options;
    options.device = "phone";
    options.seed = 7;
    options.ads = "fill=0";
    const auto profile = zp::DeviceProfile::byName(options.device).value();
    auto game = zb::HeadlessGame::start("photo_bench", options, profile);
    if (!game) return 2;
    auto& stage = game->stage;
    zf::HeadlessDriver driver(*stage, game->clock, {}, ".");
    driver.wait(1500);
    driver.tap("_btn_next");
    driver.wait(1500);
    driver.tap("_btn_pick_0");
    driver.wait(1500);
    zv::Nav::go("show");
    driver.wait(2000);
    if (game->app->sceneName() != "show") {
        std::fprintf(stderr, "photo_bench: no show screen (scene '%s'); is the art at %s?\n",
                     game->app->sceneName().c_str(), zf::artLibraryPath().c_str());
        return 2;
    }
    const double frameMs = 1000.0 / stage->frameRate();
    auto fb = zr::PixelBuffer::create(stage->stageWidth(), stage->stageHeight());
    auto copy = zr::PixelBuffer::create(stage->stageWidth(), stage->stageHeight());
    for (int f = 0; f < 20; ++f) {  // warm up: pictures and glyphs settle
        driver.wait(frameMs);
        zr::renderStage(*stage, *fb);
    }
    const auto folder = std::filesystem::temp_directory_path() / "zorvine-photo-bench";
    std::vector<double> frame, memcpyMs, compose, encode;
    for (int r = 0; r < runs; ++r) {
        auto t0 = zb::WallClock::now();
        driver.wait(frameMs);
        zr::renderStage(*stage, *fb);
        frame.push_back(zb::ms(zb::WallClock::now() - t0));

        t0 = zb::WallClock::now();
        std::memcpy(copy->data(), fb->data(), std::size_t(fb->width()) * fb->height() * 4);
        memcpyMs.push_back(zb::ms(zb::WallClock::now() - t0));

        t0 = zb::WallClock::now();
        auto photo = zv::ShowPhoto::compose();
        compose.push_back(zb::ms(zb::WallClock::now() - t0));
        if (!photo) {
            std::fprintf(stderr, "photo_bench: no photo\n");
            return 2;
        }
        t0 = zb::WallClock::now();
        const auto out = zp::writePhotoFile(*photo, folder.string(), "photo.png");
        encode.push_back(zb::ms(zb::WallClock::now() - t0));
        if (!out.saved) {
            std::fprintf(stderr, "photo_bench: %s\n", out.error.c_str());
            return 2;
        }
        std::filesystem::remove(out.where);
    }
    std::filesystem::remove_all(folder);
    const double f = zb::median(frame), c = zb::median(compose), e = zb::median(encode);
    std::printf("show %d x %d, %d runs, a frame every %.0f ms\n", stage->stageWidth(),
                stage->stageHeight(), runs, frameMs);
    std::printf("show frame = %.2f ms (tick and render)\n", f);
    std::printf("memcpy = %.2f ms\n", zb::median(memcpyMs));
    std::printf("photo compose = %.2f ms (game thread), %.1f x a show frame\n", c, c / f);
    std::printf("photo encode and write = %.2f ms (worker thread), %.1f x a show frame\n", e,
                e / f);
    std::printf("frame + compose = %.2f ms of the %.0f ms a frame has\n", f + c, frameMs);
    return 0;
}
