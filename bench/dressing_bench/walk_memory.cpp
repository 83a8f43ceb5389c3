// Runs a headless script on a device profile with the compiled art and draws every frame, as a
// device does, then prints the peak resident memory of the process. The plain headless run
// draws only the frames it saves, so the art's atlas pages it shows are never released (they
// go after some frames without being drawn); this run lets them go as the game does.
//
//   dressing_walk_memory --device NAME --script FILE [--assets DIR]
#include <sys/resource.h>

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
#include "platform/desktop/desktop_services.h"
#include "platform/device_profile.h"
#include "runtime/log.h"
#include "runtime/render/compositor.h"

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
    if (assets.empty() && !std::getenv("ZORVINE_ASSETS"))
        assets = (std::filesystem::path(argv[0]).parent_path() / ".." / "assets").string();
    if (!assets.empty()) setenv("ZORVINE_ASSETS", assets.c_str(), 1);
    std::ifstream in(scriptPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const zf::ParsedScript script = zf::parseScript(text.str());
    if (!in || !script.ok()) {
        std::fprintf(stderr, "dressing_walk_memory: cannot run the script %s\n",
                     scriptPath.c_str());
        return 2;
    }
    zr::Log::setEcho(false);

    zf::LaunchOptions options;
    options.device = device;
    options.seed = 7;
    // No fill, as the game's own dressing walks run: the walk lasts minutes, and automatic
    // interstitials would cover its screen changes.
    options.ads = "fill=0";
    const auto profile = zp::DeviceProfile::byName(device);
    if (!profile) return 2;
    zr::VirtualClock clock;
    auto stage = zr::Stage::create(profile->visibleWidth(), profile->visibleHeight(), clock);
    zr::installRenderer();
    std::string error;
    auto services = zp::makeHeadlessServices(options.serviceOptions(), *stage, error);
    if (!services) return 2;
    auto app = zf::startApp(*stage, options, *services);
    zr::Compositor compositor;
    auto fb = zr::PixelBuffer::create(stage->stageWidth(), stage->stageHeight());
    stage->addEventListener(zr::ev::kEnterFrame,
                            [&](zr::Event&) { compositor.renderStage(*stage, *fb); });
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
    app.reset();
    services.reset();
    stage->removeAllChildren();
    stage->scheduler().clear();
    stage->tweens().stopAll();
    return result.exitCode;
}
