#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/services.h"
#include "runtime/stage.h"

namespace zp {

// The desktop backends: the settings file in the data folder (or --store), libcurl, SDL2_mixer
// (silent without an audio device), SDL's URL opener, the system's preferred languages and the
// simulated ad network on the stage. nullptr with `error` set when an option does not read.
std::unique_ptr<Services> makeDesktopServices(const ServiceOptions& options, zr::Stage& stage,
                                              std::string& error);

// Headless runs: the settings file only when --store is given (else memory), silent sound,
// no network unless asked for (then libcurl), recorded links, the profile's language unless --lang,
// and the simulated ads.
std::unique_ptr<Services> makeHeadlessServices(const ServiceOptions& options, zr::Stage& stage,
                                               std::string& error);

// SDL's list of the user's preferred locales as "ll" or "ll-CC" texts, best first.
std::vector<std::string> systemPreferredLanguages();

}  // namespace zp
