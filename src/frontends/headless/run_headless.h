#pragma once

#include "frontends/launch_options.h"

namespace zf {

// Runs the app on virtual time under the script of the options; returns the process exit code
// (0 every expectation held, 1 one failed, 2 the script does not parse or cannot be read).
int runHeadless(const LaunchOptions& options);

}  // namespace zf
