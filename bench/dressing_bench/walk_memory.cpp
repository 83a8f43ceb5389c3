// Runs a headless script on a device profile with the compiled art and draws every frame, as a
// device does, then prints the peak resident memory of the process. The plain headless run
// draws only the frames it saves, so the art's atlas pages it shows are never released (they
// go after some frames without being drawn); this run lets them go as the game does.
//
//   dressing_walk_memory --device NAME --script FILE [--assets DIR]
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frontends/app.h"
#include "frontends/headless/driver.h"
#include "frontends/launch_options.h"
#include "platform/device_profile.h"
#include "runtime/log.h"
#include "runtime/render/compositor.h"
#include "support/bench_game.h"

namespace {

// Resident memory now, in MB of 10^6 bytes (0 where /proc is not there).
double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    std::string device = "tablet", scriptPath, assets;
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--device"))
            device = argv[++i];
        else if (!std::strcmp(argv[i], "--script"))
            scriptPath = argv[++i];
        else if (!std::strcmp(argv[i], "--assets"))
            assets = argv[++i];
    }
    zb::useCompiledArt(argv[0], assets);
    std::ifstream in(scriptPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const zf::ParsedScript script = zf::parseScript(text.str());
    if (!in || !script.ok()) {
        std::fprintf(stderr, "dressing_walk_memory: cannot run the script %s\n",
                     scriptPath.c_str());
        return 2;
    }
    zf::LaunchOptions options;
    options.device = device;
    options.seed = 7;
    // No fill, as the game's own dressing walks run: the walk lasts minutes, and automatic
    // interstitials would cover its screen changes.
    options.ads = "fill=0";
    const auto profile = zp::DeviceProfile::byName(device);
    if (!profile) return 2;
    auto game = zb::HeadlessGame::start("dressing_walk_memory", options, *profile);
    if (!game) return 2;
    auto& stage = game->stage;
    auto& app = game->app;
    zr::VirtualClock& clock = game->clock;
    zr::Compositor compositor;
    auto fb = zr::PixelBuffer::create(stage->stageWidth(), stage->stageHeight());
    // Where the bytes are at the frame of the highest resident memory.
    struct Peak {
        double rss = 0, pages = 0, kept = 0, scratch = 0;
        std::string scene;
    } peak;
    stage->addEventListener(zr::ev::kEnterFrame, [&](zr::Event&) {
        compositor.renderStage(*stage, *fb);
        const double rss = residentMb();
        if (rss <= peak.rss) return;
        peak = {rss, double(app->decodedArtBytes()) / 1e6,
                double(compositor.keptPictureBytes()) / 1e6,
                double(compositor.scratchBytes()) / 1e6, app->sceneName()};
    });
    // Every frame is drawn already; a "shot" of the script saves nothing.
    zf::HeadlessHooks hooks;
    hooks.sceneName = [&app] { return app->sceneName(); };
    hooks.shot = [](zr::Stage&, const std::string&) { return std::string(); };
    zf::HeadlessDriver driver(*stage, clock, std::move(hooks), ".");
    const auto result = driver.run(script);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("walk on %s: %s\n", device.c_str(),
                result.exitCode == 0 ? "every expectation held" : result.message.c_str());
    std::printf("peak resident memory = %.1f MB\n", double(usage.ru_maxrss) / 1024.0);
    std::printf(
        "at the frame of the peak (%s, %.1f MB resident): decoded pages %.1f MB, kept pictures "
        "%.1f MB, layer scratch %.1f MB, frame %.1f MB\n",
        peak.scene.c_str(), peak.rss, peak.pages, peak.kept, peak.scratch,
        double(fb->byteSize()) / 1e6);
    return result.exitCode;
}
