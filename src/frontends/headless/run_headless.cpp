#include "frontends/headless/run_headless.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "frontends/app.h"
#include "frontends/frame_shot.h"
#include "frontends/headless/driver.h"
#include "platform/desktop/desktop_services.h"
#include "platform/device_profile.h"
#include "runtime/log.h"
#include "runtime/render/compositor.h"

namespace zf {

int runHeadless(const LaunchOptions& options) {
    std::ifstream in(options.script, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "zorvine: cannot read the script %s\n", options.script.c_str());
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    const ParsedScript script = parseScript(text.str());
    if (!script.ok()) {
        std::fprintf(stderr, "zorvine: %s: %s\n", options.script.c_str(), script.error.c_str());
        return 2;
    }

    const auto profile =
        zp::DeviceProfile::byName(options.device).value_or(zp::DeviceProfile::defaultProfile());
    zr::VirtualClock clock;
    auto stage = zr::Stage::create(profile.visibleWidth(), profile.visibleHeight(), clock);
    // Exact text metrics and touches from the first frame on.
    zr::installRenderer();
    std::string error;
    auto services = zp::makeHeadlessServices(options.serviceOptions(), *stage, error);
    if (!services) {
        std::fprintf(stderr, "zorvine: %s\n", error.c_str());
        return 2;
    }
    auto app = startApp(*stage, options, *services);

    HeadlessHooks hooks;
    hooks.sceneName = [&app] { return app->sceneName(); };
    hooks.setting = [&app](const std::string& g, const std::string& k) {
        return app->setting(g, k);
    };
    hooks.shot = frameShotFunction();
    hooks.frame = frameComposeFunction();
    HeadlessDriver driver(*stage, clock, std::move(hooks), options.out);
    const auto result = driver.run(script);
    if (result.exitCode != 0)
        std::fprintf(stderr, "zorvine: %s: %s\n", options.script.c_str(), result.message.c_str());
    // Tear the game down before the clock and stage it refers to.
    app.reset();
    services.reset();
    stage->removeAllChildren();
    stage->scheduler().clear();
    stage->tweens().stopAll();
    return result.exitCode;
}

}  // namespace zf
