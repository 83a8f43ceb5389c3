/*
 * Checks a script, starts a session on a virtual clock and lets a HeadlessDriver play the script
 * against it. The hooks connect the driver to the session's app, drawing and, when an update
 * server is given, its network. A script that is refused or a session that does not start ends
 * with exit code 2 before any command runs; after that the driver's result decides.
 */
#include "frontends/headless/run_headless.h"

#include <cstdio>

#include "frontends/frame_shot.h"
#include "frontends/headless/driver.h"
#include "frontends/session.h"
#include "platform/desktop/curl_http_client.h"
#include "platform/desktop/desktop_services.h"
#include "platform/device_profile.h"

namespace zf {

int runHeadless(const LaunchOptions& options) {
    // The whole script is checked before anything runs, then read again as it runs: a line
    // at a time both times, so its length costs no memory.
    ScriptFile script;
    std::string refused = script.open(options.script);
    if (refused.empty()) {
        ScriptCommand c{};
        // Each command is parsed and dropped; the loop ends at the end of the file or at the first
        // bad line, and the error tells which.
        while (script.next(c)) {
        }
        refused = script.error();
        // Opening again goes back to the first line for the real run.
        if (refused.empty()) refused = script.open(options.script);
    }
    if (!refused.empty()) {
        std::fprintf(stderr, "zorvine: %s: %s\n", options.script.c_str(), refused.c_str());
        return 2;
    }

    // A device name that is not known falls back to the default profile.
    const auto profile =
        zp::DeviceProfile::byName(options.device).value_or(zp::DeviceProfile::defaultProfile());
    // Declared before the session, so it is destroyed after it.
    zr::VirtualClock clock;
    std::string error;
    auto session = Session::start(
        profile.visibleWidth(), profile.visibleHeight(), clock, options,
        [&options](zr::Stage& stage, std::string& why) {
            return zp::makeHeadlessServices(options.serviceOptions(), stage, why);
        },
        error);
    if (!session) {
        std::fprintf(stderr, "zorvine: %s\n", error.c_str());
        return 2;
    }
    App& app = session->app();

    HeadlessHooks hooks;
    hooks.sceneName = [&app] { return app.sceneName(); };
    hooks.setting = [&app](const std::string& g, const std::string& k) {
        return app.setting(g, k);
    };
    hooks.shot = frameShotFunction();
    // Without these hooks a wait runs straight to its end and never pauses for wall time.
    if (options.updateServer) {
        zp::Services* network = &session->services();
        hooks.requestsInFlight = [network] { return network->http->inFlight(); };
        hooks.deliverAnswers = [network] { network->pump(); };
        // The client gives up on its own after its total time; a little more, then go on.
        hooks.networkWaitMs = static_cast<double>(zp::HttpOptions{}.totalTimeoutMs) + 5000;
    }
    Session* s = session.get();
    hooks.frame = [s](zr::Stage&) -> std::string {
        return s->draw(true) ? "" : "the stage cannot be drawn";
    };
    // The driver and hooks refer to the session's stage, loop and app, so the session has to
    // outlive them.
    HeadlessDriver driver(session->stage(), clock, session->loop(), std::move(hooks), options.out);
    const auto result = driver.run(script);
    if (result.exitCode != 0)
        std::fprintf(stderr, "zorvine: %s: %s\n", options.script.c_str(), result.message.c_str());
    return result.exitCode;
}

}  // namespace zf
