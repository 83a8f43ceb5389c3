#pragma once

#include <vector>

#include "runtime/display_object.h"
#include "runtime/geometry.h"
#include "runtime/pixel_buffer.h"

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
    // Target pixels outside this rectangle are left alone, when `clipped`: the intersection of
    // the clip rectangles of the object and its ancestors, in target pixels.
    bool clipped = false;
    IntRect clip;
    // Groups only.
    BlendMode blend = BlendMode::Normal;
    const DisplayObject* mask = nullptr;
    Matrix maskMatrix;   // the mask's space to target pixels
    int maskList = -1;   // index into DrawList::masks: the mask's own commands
    bool cache = false;  // keep the group's content rasterised while it does not change
    bool layer = false;  // keep it as a layer drawn with the group's transform (cacheAsLayer)
    // Layers only: `matrix` as where the parent places its children times the object's own
    // matrix (identity when the root's own transform is skipped). The layer's pixel grid follows
    // from the parent's, whatever the object's own transform is when the layer is made.
    Matrix parentMatrix;
    Matrix ownMatrix;
};

struct DrawList {
    std::vector<DrawCommand> commands;
    // The drawings of the masks used by groups of this list, placed in target pixels. Only
    // their coverage (alpha) counts.
    std::vector<DrawList> masks;
    // Empties the list; the masks' lists are kept aside with their allocations, so that the
    // next walk of the same tree allocates nothing.
    void clear() {
        commands.clear();
        for (DrawList& m : masks) {
            m.clear();
            spareMasks.push_back(std::move(m));
        }
        masks.clear();
    }
    // A new, empty mask list at the end of `masks`.
    DrawList& addMask() {
        if (spareMasks.empty()) return masks.emplace_back();
        masks.push_back(std::move(spareMasks.back()));
        spareMasks.pop_back();
        return masks.back();
    }
    std::vector<DrawList> spareMasks;
};

struct DrawListOptions {
    // The root's own matrix is not applied (base alone places it).
    bool skipRootTransform = false;
    // The root's own alpha, colour transform, blend mode, mask and cache request are ignored
    // (drawing an object into a picture, or using it as a mask).
    bool skipRootAppearance = false;
};

// Walks a subtree into draw commands. The root itself is drawn with `base` as the transform
// to target pixels (its own matrix is applied on top unless options.skipRootTransform).
// Invisible objects, objects that serve as masks and fully transparent objects are left out;
// the root is drawn even when it is a mask or invisible, since the caller asked for it.
void buildDrawList(const DisplayObject& root, const Matrix& base, DrawList& out,
                   const DrawListOptions& options = {});

}  // namespace zr
