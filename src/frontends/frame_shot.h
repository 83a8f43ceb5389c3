#pragma once

#include <functional>
#include <string>

#include "runtime/stage.h"

namespace zf {

// Renders the stage and writes it as a PNG; returns "" on success or why it failed. Empty when
// this build has no compositor.
std::function<std::string(zr::Stage&, const std::string& file)> frameShotFunction();

}  // namespace zf
