#pragma once

#include "runtime/geometry.h"
#include "runtime/shape.h"

namespace zr::render {

// Whether a sprite covers a local point with any opacity: the texel under the point (the one
// the compositor's nearest filtering would show) is not fully transparent.
bool spriteCoverageHit(const DrawSprite& sprite, Point local);

}  // namespace zr::render
