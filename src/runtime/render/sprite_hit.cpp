/*
 * Tests a sprite's pixels under a point: after cheap rectangle checks, the point is scaled from
 * dest into source and its alpha read.
 */
#include "runtime/render/sprite_hit.h"

#include "runtime/render/raster.h"

namespace zr::render {

bool spriteCoverageHit(const DrawSprite& s, Point local) {
    if (!s.image || s.source.isEmpty() || !(s.dest.width > 0) || !(s.dest.height > 0)) return false;
    if (!s.dest.contains(local)) return false;
    const auto& px = s.image->pixels(s.source);
    if (!px || px->disposed()) return false;
    const IntRect region = raster::intersect(s.source, px->rect());
    // From dest x 0, width 40 to source x 10, width 20, local x 30 gives 25.
    const Point imagePoint{s.source.x + (local.x - s.dest.x) * s.source.width / s.dest.width,
                           s.source.y + (local.y - s.dest.y) * s.source.height / s.dest.height};
    return raster::alphaAt(raster::Image{px->data(), px->width(), region}, imagePoint) > 0;
}

}  // namespace zr::render
