#pragma once

#include <cstdint>
#include <vector>

#include "runtime/pixel_buffer.h"

namespace zr::render {

// The parts of a frame that must be redrawn, kept as a grid of tiles so that many small
// changes (particles) merge into a few rectangles without growing into one huge box.
class DirtyRegion {
  public:
    static constexpr int kTile = 32;

    void reset(int width, int height);
    void add(const IntRect& r);
    void addAll();
    bool empty() const { return count_ == 0; }
    // Share of the frame that is dirty, 0..1.
    double coverage() const;
    // Rectangles covering every dirty tile (rows of tiles merged, then equal rows stacked),
    // cut to the frame.
    std::vector<IntRect> rects() const;
    // The same into `out`, reusing its allocation and the region's own scratch.
    void rects(std::vector<IntRect>& out) const;

  private:
    int width_ = 0, height_ = 0, cols_ = 0, rows_ = 0;
    int count_ = 0;
    std::vector<std::uint8_t> tiles_;
    struct Run {
        int x0, x1;  // tile columns
        int y0, y1;  // tile rows, y1 exclusive
    };
    mutable std::vector<Run> open_, done_, row_, next_;
};

}  // namespace zr::render
