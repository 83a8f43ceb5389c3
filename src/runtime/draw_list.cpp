#include "runtime/draw_list.h"

#include "runtime/container.h"
#include "runtime/log.h"

namespace zr {
namespace {

// Masks may themselves hold masked content; a mask that (through others) masks itself would
// recurse forever, so nesting is bounded.
constexpr int kMaxMaskDepth = 8;

bool needsGroup(const DisplayObject& o) {
    return o.blendMode() != BlendMode::Normal || o.mask() || o.cacheAsBitmap();
}

bool invisibleColor(const ColorTransform& c) {
    return c.alphaMultiplier <= 0 && c.alphaOffset <= 0;
}

// Maps root-space coordinates (what concatenatedMatrix() gives) to target pixels, for masks
// that sit elsewhere in the tree.
struct WalkContext {
    Matrix rootToTarget;
    DrawList& out;
    int maskDepth;
};

DrawCommand command(DrawCommand::Op op, const DisplayObject& o, const Matrix& m,
                    const ColorTransform& c) {
    DrawCommand d{};
    d.op = op;
    d.object = &o;
    d.matrix = m;
    d.color = c;
    return d;
}

void buildMaskList(const DisplayObject& mask, const Matrix& maskMatrix, DrawList& out,
                   const Matrix& rootToTarget, int depth);

void walk(const DisplayObject& o, const Matrix& parentMatrix, const ColorTransform& parentColor,
          WalkContext& ctx, bool isRoot, const DrawListOptions& opt) {
    DrawList& out = ctx.out;
    if (!isRoot && (!o.visible() || o.isMask())) return;
    const bool ownTransform = !(isRoot && opt.skipRootTransform);
    const bool ownLook = !(isRoot && opt.skipRootAppearance);
    const Matrix m = ownTransform ? parentMatrix * o.matrix() : parentMatrix;
    ColorTransform color = parentColor;
    if (ownLook) {
        ColorTransform own = o.colorTransform();
        own.alphaMultiplier *= o.alpha();
        color = parentColor * own;
        // Nothing of it can show (an erasing object of alpha 0 erases nothing either).
        if (invisibleColor(color)) return;
    }

    const bool group = ownLook && needsGroup(o);
    if (group) {
        DrawCommand begin = command(DrawCommand::Op::BeginGroup, o, m, color);
        begin.blend = o.blendMode();
        begin.cache = o.cacheAsBitmap();
        if (const auto& mask = o.mask()) {
            if (ctx.maskDepth >= kMaxMaskDepth) {
                Log::write("Render: masks nested too deeply, mask ignored");
            } else {
                begin.mask = mask.get();
                // The mask sits wherever it is in the tree; place it by its own chain.
                begin.maskMatrix = ctx.rootToTarget * mask->concatenatedMatrix();
                begin.maskList = static_cast<int>(out.masks.size());
                out.masks.emplace_back();
                buildMaskList(*mask, begin.maskMatrix, out.masks.back(), ctx.rootToTarget,
                              ctx.maskDepth + 1);
            }
        }
        out.commands.push_back(begin);
        color = ColorTransform{};  // content is relative to the group
    }

    switch (o.kind()) {
        case DisplayKind::Shape:
            out.commands.push_back(command(DrawCommand::Op::Shape, o, m, color));
            break;
        case DisplayKind::Bitmap:
            out.commands.push_back(command(DrawCommand::Op::Bitmap, o, m, color));
            break;
        case DisplayKind::Text:
            out.commands.push_back(command(DrawCommand::Op::Text, o, m, color));
            break;
        case DisplayKind::Container:
        case DisplayKind::Clip:
        case DisplayKind::Stage:
            for (const auto& c : static_cast<const Container&>(o).children())
                walk(*c, m, color, ctx, false, opt);
            break;
    }

    if (group) out.commands.push_back(command(DrawCommand::Op::EndGroup, o, m, {}));
}

void buildMaskList(const DisplayObject& mask, const Matrix& maskMatrix, DrawList& out,
                   const Matrix& rootToTarget, int depth) {
    // A mask shapes by its drawing: its own alpha, colour and visibility do not weaken it.
    WalkContext ctx{rootToTarget, out, depth};
    DrawListOptions opt;
    opt.skipRootTransform = true;
    opt.skipRootAppearance = true;
    walk(mask, maskMatrix, ColorTransform{}, ctx, true, opt);
}

}  // namespace

void buildDrawList(const DisplayObject& root, const Matrix& base, DrawList& out,
                   const DrawListOptions& options) {
    // What the root's ancestors did is replaced by `base`.
    const Matrix c = root.concatenatedMatrix();
    const Matrix replaced = options.skipRootTransform ? c : c * root.matrix().inverted();
    WalkContext ctx{base * replaced.inverted(), out, 0};
    walk(root, base, ColorTransform{}, ctx, true, options);
}

}  // namespace zr
