#include "frontends/headless/run_headless.h"

#include <cstdio>

#include "frontends/app.h"
#include "frontends/frame_shot.h"
#include "frontends/headless/driver.h"
#include "platform/desktop/curl_http_client.h"
#include "platform/desktop/desktop_services.h"
#include "platform/device_profile.h"
#include "runtime/log.h"
#include "runtime/render/compositor.h"

namespace zf {

int runHeadless(const LaunchOptions& options) {
    // The whole script is checked before anything runs, then read again as it runs: a line
    // at a time both times, so its length costs no memory.
    ScriptFile script;
    std::string refused = script.open(options.script);
    if (refused.empty()) {
        ScriptCommand c{};
        while (script.next(c)) {
        }
        refused = script.error();
        if (refused.empty()) refused = script.open(options.script);
    }
    if (!refused.empty()) {
        std::fprintf(stderr, "zorvine: %s: %s\n", options.script.c_str(), refused.c_str());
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
    if (options.updateServer) {
        zp::Services* network = services.get();
        hooks.requestsInFlight = [network] { return network->http->inFlight(); };
        hooks.deliverAnswers = [network] { network->pump(); };
        // The client gives up on its own after its total time; a little more, then go on.
        hooks.networkWaitMs = static_cast<double>(zp::HttpOptions{}.totalTimeoutMs) + 5000;
    }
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
