/*
 * Turns the command line into a LaunchOptions, and that into the settings the platform services
 * start from. parseLaunchOptions walks argv once, fills a local struct and stops at the first bad
 * argument, so a caller gets either a complete result or nullopt with `error` set. The device
 * name, the seed, the parental gate and the ads list are checked here, while values such as paths
 * and the language pass through as text. serviceOptions later copies out what the services need
 * and leaves fields such as the script and the look behind.
 */
#include "frontends/launch_options.h"

#include <charconv>
#include <string_view>

#include "platform/device_profile.h"
#include "platform/simulated_ad_network.h"

namespace zf {

zp::ServiceOptions LaunchOptions::serviceOptions() const {
    zp::ServiceOptions s;
    s.device = device;
    s.lang = lang;
    s.store = store;
    s.seed = seed;
    s.ads = ads;
    s.allowLoopbackHttp = localHttp;
    // Naming an update server is what turns the real network on; --update-ca alone leaves this
    // false.
    s.realNetwork = updateServer.has_value();
    if (updateCa) s.caFile = *updateCa;
    s.photoFolder = out;
    return s;
}

std::string usageText() {
    return "usage: zorvine [--device PROFILE] [--lang CODE] [--store FILE] [--seed N] [--ads "
           "LIST]\n"
           "       zorvine --headless [--device PROFILE] [--lang CODE] [--store FILE] [--seed N]\n"
           "               [--ads LIST] --script FILE [--out DIR]\n"
           "  --device   one of: " +
           zp::DeviceProfile::names() +
           " (default phone)\n"
           "  --lang     the device language, e.g. fr or pt-BR\n"
           "  --store    the settings file to use instead of the one in the data folder\n"
           "  --seed     seed of the game's randomness (runs repeat exactly)\n"
           "  --ads      simulated ad network, e.g. fill=0.8,latency=1000 (also close=MS, quit=S, "
           "late=1)\n"
           "  --local-http  development: allow plain HTTP to this machine (a local update server)\n"
           "  --update-server URL  development: ask this update server (both endpoints)\n"
           "  --update-ca FILE     development: trust this certificate for the update server\n"
           "  --look     open this look code on its doll's show, as a try-on\n"
           "  --parental-gate on|off  the adult check before links out (default: the build's)\n"
           "  --script   headless: the script of commands to run\n"
           "  --out      headless: the folder that `shot` writes into (default .)\n";
}

std::optional<LaunchOptions> parseLaunchOptions(int argc, const char* const* argv,
                                                std::string& error) {
    LaunchOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Advances the loop's own `i`, so an argument taken as a value is not read again as an
        // option. It is taken as it stands, even with leading dashes: `--store --seed` makes
        // "--seed" the store.
        auto value = [&](std::string& into) -> bool {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--device") {
            if (!value(o.device)) return std::nullopt;
            if (!zp::DeviceProfile::byName(o.device)) {
                error =
                    "unknown device '" + o.device + "' (known: " + zp::DeviceProfile::names() + ")";
                return std::nullopt;
            }
        } else if (a == "--lang") {
            if (!value(v)) return std::nullopt;
            o.lang = v;
        } else if (a == "--store") {
            if (!value(v)) return std::nullopt;
            o.store = v;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), o.seed);
            // from_chars may succeed on a prefix, so the end pointer is checked too: `12x` yields
            // 12 but stops at the x and is refused. The seed is unsigned, so `-1` fails, as do an
            // empty value and one too large for 64 bits.
            if (ec != std::errc() || p != v.data() + v.size()) {
                error = "--seed needs a whole number, not '" + v + "'";
                return std::nullopt;
            }
            o.seedGiven = true;
        } else if (a == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else if (a == "--out") {
            if (!value(o.out)) return std::nullopt;
        } else if (a == "--local-http") {
            o.localHttp = true;
        } else if (a == "--update-server") {
            if (!value(v)) return std::nullopt;
            o.updateServer = v;
        } else if (a == "--update-ca") {
            if (!value(v)) return std::nullopt;
            o.updateCa = v;
        } else if (a == "--look") {
            if (!value(v)) return std::nullopt;
            o.look = v;
        } else if (a == "--parental-gate") {
            if (!value(v)) return std::nullopt;
            if (v != "on" && v != "off") {
                error = "--parental-gate needs on or off, not '" + v + "'";
                return std::nullopt;
            }
            o.parentalGate = v == "on";
        } else if (a == "--ads") {
            if (!value(o.ads)) return std::nullopt;
            // The parsed config is dropped here, as only its validity matters; serviceOptions
            // passes on the text in o.ads.
            if (!zp::AdSimConfig::parse(o.ads, error)) return std::nullopt;
        } else {
            error = "unknown option '" + std::string(a) + "'";
            return std::nullopt;
        }
    }
    // Waits until the loop is done because --script may come before or after --headless. With
    // --help the script is not required.
    if (o.headless && o.script.empty() && !o.help) {
        error = "--headless needs --script FILE";
        return std::nullopt;
    }
    return o;
}

}  // namespace zf
