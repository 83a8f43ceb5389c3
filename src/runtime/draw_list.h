#pragma once

#include <vector>

#include "runtime/display_object.h"
#include "runtime/geometry.h"

namespace zr {

// The seam between the display tree and whatever draws it: the tree is walked into a flat list
// of commands, each carrying its full transform and colour, and a renderer executes them in
// order. Groups bracket subtrees that must be composed on their own first (layers, erasers,
// masked or cached subtrees).
struct DrawCommand {
    enum class Op {
        Shape,       // object is a Shape
        Bitmap,      // object is a Bitmap
        Text,        // object is a TextField
        BeginGroup,  // object is the subtree's root; the group's content follows
        EndGroup,
    };
    Op op;
    const DisplayObject* object;
    // Object space to target pixels. Inside a group, still to target pixels: a group changes
    // how its pixels are combined, not where they land.
    Matrix matrix;
    // Colour of the content. Inside a group it is relative to the group, whose own colour
    // (alpha included) applies when the group is composited.
    ColorTransform color;
    // Groups only.
    BlendMode blend = BlendMode::Normal;
    const DisplayObject* mask = nullptr;
    Matrix maskMatrix;  // the mask's space to target pixels
    bool cache = false;
};

struct DrawList {
    std::vector<DrawCommand> commands;
    void clear() { commands.clear(); }
};

// Walks a subtree into draw commands. The root itself is drawn with `base` as the transform
// to target pixels (its own matrix is applied on top unless skipRootTransform).
void buildDrawList(const DisplayObject& root, const Matrix& base, DrawList& out,
                   bool skipRootTransform = false);

}  // namespace zr
