#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/services.h"

namespace zf {

// What the game binary was asked to do, from its command line.
struct LaunchOptions {
    bool headless = false;
    bool help = false;
    std::string device = "phone";
    std::optional<std::string> lang;   // overrides the system's preferred language
    std::optional<std::string> store;  // settings file instead of the one in the data folder
    std::uint64_t seed = 1;            // the one source of randomness
    bool seedGiven = false;
    std::string script;      // headless: the script to run
    std::string out = ".";   // headless: where `shot` files go
    std::string ads;         // simulated ad network, e.g. "fill=0.8,latency=1000"
    bool localHttp = false;  // development: plain HTTP to this machine is allowed
    // Development: the update server both endpoints point at, and a certificate to trust for it.
    std::optional<std::string> updateServer;
    std::optional<std::string> updateCa;
    // A look code to open as a try-on (checked by the game; a bad one is refused there).
    std::optional<std::string> look;
    // The adult check before links out, on or off for this run (the build's setting when empty).
    std::optional<bool> parentalGate;

    // What the platform backends are asked for.
    zp::ServiceOptions serviceOptions() const;
};

// Parses argv. On failure returns nullopt and sets `error` to a one-line explanation.
std::optional<LaunchOptions> parseLaunchOptions(int argc, const char* const* argv,
                                                std::string& error);

std::string usageText();

}  // namespace zf
