#pragma once

#include <string>
#include <vector>

#include "diagnostics.h"
#include "model.h"

namespace artc {

// A rectangle packer (maximal free rectangles, best short side fit).
class RectPacker {
  public:
    RectPacker(int width, int height);
    // Finds a place for a w x h rectangle; false when none is left.
    bool insert(int w, int h, int& x, int& y);

  private:
    struct R {
        int x, y, w, h;
    };
    void split(const R& used);
    void prune();
    std::vector<R> free_;
};

struct Page {
    std::string family;
    int width = 0, height = 0;  // in 1x pixels
};

// Packs the measured drawings into pages of at most maxSide x maxSide units (1x pixels). A
// page holds drawings of one family only (one source file), and the drawings of one group (one
// symbol: a category's frames) stay together unless they need more than a page. Layout is in
// 1x pixels; every other scale multiplies it, so all scales share one layout.
std::vector<Page> packAtlases(Library& library, int maxSide);

}  // namespace artc
