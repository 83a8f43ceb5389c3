#pragma once

// Small doll art drawn in code: clips with frame labels and named children, enough for the
// doll model and the animations to find their parts.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/clip.h"
#include "runtime/geometry.h"
#include "runtime/shape.h"
#include "runtime/timeline.h"

namespace zv::testing {

struct Child {
    std::shared_ptr<const zr::ClipSymbol> symbol;
    std::string name;
    double x = 0, y = 0;
    bool mirrored = false;
};

// A clip of `frames` frames with the labels given (frame, label) and the children placed on
// every frame.
inline std::shared_ptr<const zr::ClipSymbol> clipArt(const std::string& symbol, int frames,
                                                     std::vector<zr::FrameLabel> labels = {},
                                                     std::vector<Child> children = {}) {
    auto s = std::make_shared<zr::ClipSymbol>(symbol);
    zr::Keyframe k;
    k.frame = 1;
    k.duration = frames;
    std::uint32_t id = 1;
    for (auto& c : children) {
        zr::PlacedObject p;
        p.id = id++;
        p.symbol = c.symbol;
        p.name = c.name;
        p.matrix =
            c.mirrored ? zr::Matrix{-1, 0, 0, 1, c.x, c.y} : zr::Matrix::translation(c.x, c.y);
        k.objects.push_back(std::move(p));
    }
    s->layers.push_back({"l", {k}});
    s->labels = std::move(labels);
    s->finalize();
    return s;
}

inline std::shared_ptr<zr::Clip> make(const std::shared_ptr<const zr::ClipSymbol>& s) {
    return std::static_pointer_cast<zr::Clip>(s->instantiate());
}

}  // namespace zv::testing
