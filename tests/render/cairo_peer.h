#pragma once

#include "runtime/draw_list.h"
#include "runtime/pixel_buffer.h"
#include "runtime/stage.h"

namespace zt {

// A second renderer of the same draw commands, built on Cairo (pixman), trusted as the
// reference the compositor's pictures are compared with and as the peer its speed is
// measured against. It draws every frame whole; it keeps nothing between frames except fonts.
class CairoPeer {
  public:
    // Clears target and draws the stage into it.
    void renderStage(zr::Stage& stage, zr::PixelBuffer& target);
    // Draws a list over target's pixels.
    void drawList(const zr::DrawList& list, zr::PixelBuffer& target, zr::RenderQuality quality);
};

}  // namespace zt
