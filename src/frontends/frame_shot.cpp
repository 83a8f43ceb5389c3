#include "frontends/frame_shot.h"

namespace zf {

std::function<std::string(zr::Stage&, const std::string&)> frameShotFunction() {
    // The compositor brings frames; until it is part of the runtime there is nothing to draw
    // with, and the driver reports that clearly.
    return {};
}

}  // namespace zf
