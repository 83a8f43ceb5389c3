/*
 * Tracks which parts of a frame changed on a grid of square tiles and turns them into rectangles
 * to redraw. reset() sizes and clears the grid, so it comes before add(), which cuts each
 * rectangle to that size. rects() joins dirty tiles into runs along a row, then stacks equal runs
 * downwards; it reads the marks without clearing them.
 */
#include "runtime/render/dirty_region.h"

#include <algorithm>

namespace zr::render {

void DirtyRegion::reset(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    // Rounds up, so a frame 100 pixels wide gets 4 columns, the last holding only 4 real pixels.
    cols_ = (width_ + kTile - 1) / kTile;
    rows_ = (height_ + kTile - 1) / kTile;
    tiles_.assign(static_cast<std::size_t>(cols_) * rows_, 0);
    count_ = 0;
}

void DirtyRegion::add(const IntRect& r) {
    if (r.isEmpty()) return;
    const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
    const int x1 = std::min(width_, r.x + r.width), y1 = std::min(height_, r.y + r.height);
    if (x0 >= x1 || y0 >= y1) return;
    // The far edges are exclusive, hence the -1: x from 0 to 32 marks column 0 only, 0 to 33 marks
    // columns 0 and 1.
    for (int ty = y0 / kTile; ty <= (y1 - 1) / kTile; ++ty)
        for (int tx = x0 / kTile; tx <= (x1 - 1) / kTile; ++tx) {
            std::uint8_t& t = tiles_[static_cast<std::size_t>(ty) * cols_ + tx];
            // Counting a tile only when it turns dirty keeps overlapping rectangles from inflating
            // coverage().
            if (!t) {
                t = 1;
                ++count_;
            }
        }
}

void DirtyRegion::addAll() {
    add({0, 0, width_, height_});
}

double DirtyRegion::coverage() const {
    return tiles_.empty() ? 0.0 : double(count_) / double(tiles_.size());
}

std::vector<IntRect> DirtyRegion::rects() const {
    std::vector<IntRect> out;
    rects(out);
    return out;
}

void DirtyRegion::rects(std::vector<IntRect>& out) const {
    // The scratch runs are members, so a frame of the usual size allocates nothing.
    std::vector<Run>& open = open_;
    std::vector<Run>& done = done_;
    std::vector<Run>& row = row_;
    std::vector<Run>& next = next_;
    open.clear();
    done.clear();
    for (int ty = 0; ty < rows_; ++ty) {
        row.clear();
        for (int tx = 0; tx < cols_;) {
            if (!tiles_[static_cast<std::size_t>(ty) * cols_ + tx]) {
                ++tx;
                continue;
            }
            int e = tx;
            while (e < cols_ && tiles_[static_cast<std::size_t>(ty) * cols_ + e])
                ++e;
            row.push_back({tx, e, ty, ty + 1});
            tx = e;
        }
        // A run exactly below an open run of the same columns extends it.
        next.clear();
        for (Run& r : row) {
            auto it = std::find_if(open.begin(), open.end(),
                                   [&](const Run& o) { return o.x0 == r.x0 && o.x1 == r.x1; });
            if (it != open.end()) {
                it->y1 = ty + 1;
                next.push_back(*it);
                open.erase(it);
            } else {
                next.push_back(r);
            }
        }
        // Runs still in open found no equal run in this row, so they cannot grow and are finished.
        done.insert(done.end(), open.begin(), open.end());
        std::swap(open, next);
    }
    done.insert(done.end(), open.begin(), open.end());
    out.clear();
    for (const Run& r : done) {
        const int x0 = r.x0 * kTile, y0 = r.y0 * kTile;
        // Tiles of the last column and row may reach past the frame.
        const int x1 = std::min(width_, r.x1 * kTile), y1 = std::min(height_, r.y1 * kTile);
        out.push_back({x0, y0, x1 - x0, y1 - y0});
    }
}

}  // namespace zr::render
