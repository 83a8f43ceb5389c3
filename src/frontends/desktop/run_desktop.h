#pragma once

#include "frontends/launch_options.h"

namespace zf {

// Plays the game in an SDL window shaped like the device: mouse as touch, Escape and Backspace
// as Back, focus as activate/deactivate, F12 for a screenshot. Returns the exit code. Without a
// display it says so and runs the headless demo instead.
int runDesktop(const LaunchOptions& options);

}  // namespace zf
