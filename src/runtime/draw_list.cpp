#include "runtime/draw_list.h"

#include "runtime/container.h"

namespace zr {
namespace {

bool needsGroup(const DisplayObject& o) {
    return o.blendMode() != BlendMode::Normal || o.mask() || o.cacheAsBitmap();
}

// Maps root-space coordinates (what concatenatedMatrix() gives) to target pixels, for masks
// that sit elsewhere in the tree.
struct WalkContext {
    Matrix rootToTarget;
    DrawList& out;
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

void walk(const DisplayObject& o, const Matrix& parentMatrix, const ColorTransform& parentColor,
          WalkContext& ctx, bool applyOwnTransform) {
    DrawList& out = ctx.out;
    if (!o.visible() || o.isMask()) return;
    const Matrix m = applyOwnTransform ? parentMatrix * o.matrix() : parentMatrix;
    ColorTransform own = o.colorTransform();
    own.alphaMultiplier *= o.alpha();
    ColorTransform color = parentColor * own;

    const bool group = needsGroup(o);
    if (group) {
        DrawCommand begin = command(DrawCommand::Op::BeginGroup, o, m, color);
        begin.blend = o.blendMode();
        begin.cache = o.cacheAsBitmap();
        if (const auto& mask = o.mask()) {
            begin.mask = mask.get();
            // The mask sits wherever it is in the tree; place it by its own chain.
            begin.maskMatrix = ctx.rootToTarget * mask->concatenatedMatrix();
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
                walk(*c, m, color, ctx, true);
            break;
    }

    if (group) out.commands.push_back(command(DrawCommand::Op::EndGroup, o, m, {}));
}

}  // namespace

void buildDrawList(const DisplayObject& root, const Matrix& base, DrawList& out,
                   bool skipRootTransform) {
    // What the root's ancestors did is replaced by `base`.
    const Matrix c = root.concatenatedMatrix();
    const Matrix replaced = skipRootTransform ? c : c * root.matrix().inverted();
    WalkContext ctx{base * replaced.inverted(), out};
    walk(root, base, ColorTransform{}, ctx, !skipRootTransform);
}

}  // namespace zr
