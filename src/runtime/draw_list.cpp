#include "runtime/draw_list.h"

#include <algorithm>
#include <cmath>

#include "runtime/container.h"
#include "runtime/log.h"

namespace zr {
namespace {

// Masks may themselves hold masked content; a mask that (through others) masks itself would
// recurse forever, so nesting is bounded.
constexpr int kMaxMaskDepth = 8;

bool needsGroup(const DisplayObject& o) {
    return o.blendMode() != BlendMode::Normal || o.mask() || o.cacheAsBitmap() || o.cacheAsLayer();
}

bool invisibleColor(const ColorTransform& c) {
    return c.alphaMultiplier <= 0 && c.alphaOffset <= 0;
}

// The clip in effect below an object: none, or a rectangle of target pixels.
struct Clip {
    bool on = false;
    IntRect rect;
};

// A clip rectangle in target pixels. Edges of an axis-aligned rectangle snap to the nearest
// pixel edge, so a window at whole device pixels cuts exactly there; a turned one is cut to the
// box around it.
IntRect deviceClip(const Rect& local, const Matrix& m) {
    const Rect r = m.apply(local);
    if (r.isEmpty() || !std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) ||
        !std::isfinite(r.height))
        return {};
    constexpr double kFar = 1 << 24;  // far outside any picture; keeps the numbers in int range
    auto edge = [&](double v, bool low) {
        const double e = m.isAxisAligned() ? std::round(v) : (low ? std::floor(v) : std::ceil(v));
        return static_cast<int>(std::clamp(e, -kFar, kFar));
    };
    const int l = edge(r.left(), true), t = edge(r.top(), true);
    const int rt = edge(r.right(), false), b = edge(r.bottom(), false);
    if (rt <= l || b <= t) return {};
    return {l, t, rt - l, b - t};
}

IntRect intersectClip(const IntRect& a, const IntRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width);
    const int y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Maps root-space coordinates (what concatenatedMatrix() gives) to target pixels, for masks
// that sit elsewhere in the tree.
struct WalkContext {
    Matrix rootToTarget;
    DrawList& out;
    int maskDepth;
};

DrawCommand command(DrawCommand::Op op, const DisplayObject& o, const Matrix& m,
                    const ColorTransform& c, const Clip& clip) {
    DrawCommand d{};
    d.op = op;
    d.object = &o;
    d.matrix = m;
    d.color = c;
    d.clipped = clip.on;
    d.clip = clip.rect;
    return d;
}

void buildMaskList(const DisplayObject& mask, const Matrix& maskMatrix, DrawList& out,
                   const Matrix& rootToTarget, int depth);

void walk(const DisplayObject& o, const Matrix& parentMatrix, const ColorTransform& parentColor,
          Clip clip, WalkContext& ctx, bool isRoot, const DrawListOptions& opt) {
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
    if (const auto& r = o.clipRect()) {
        const IntRect own = deviceClip(*r, m);
        clip.rect = clip.on ? intersectClip(clip.rect, own) : own;
        clip.on = true;
        if (clip.rect.isEmpty()) return;  // nothing below can show
    }

    // A turned clip rectangle cuts like a mask; a mask of the object's own goes first (then
    // only the pixel box around the rectangle cuts).
    const bool turnedClip = ownLook && o.clipRect() && !m.isAxisAligned() && !o.mask();
    const bool group = ownLook && (needsGroup(o) || turnedClip);
    if (group) {
        DrawCommand begin = command(DrawCommand::Op::BeginGroup, o, m, color, clip);
        begin.blend = o.blendMode();
        begin.cache = o.cacheAsBitmap();
        begin.layer = o.cacheAsLayer();
        if (begin.layer) {
            begin.parentMatrix = parentMatrix;
            if (ownTransform) begin.ownMatrix = o.matrix();
        }
        if (turnedClip) {
            if (ctx.maskDepth >= kMaxMaskDepth) {
                Log::write("Render: masks nested too deeply, mask ignored");
            } else {
                const DisplayObject& mask = *o.clipMask();
                begin.mask = &mask;
                begin.maskMatrix = m;
                begin.maskList = static_cast<int>(out.masks.size());
                buildMaskList(mask, m, out.addMask(), ctx.rootToTarget, ctx.maskDepth + 1);
            }
        } else if (const auto& mask = o.mask()) {
            if (ctx.maskDepth >= kMaxMaskDepth) {
                Log::write("Render: masks nested too deeply, mask ignored");
            } else {
                begin.mask = mask.get();
                // The mask sits wherever it is in the tree; place it by its own chain.
                begin.maskMatrix = ctx.rootToTarget * mask->concatenatedMatrix();
                begin.maskList = static_cast<int>(out.masks.size());
                buildMaskList(*mask, begin.maskMatrix, out.addMask(), ctx.rootToTarget,
                              ctx.maskDepth + 1);
            }
        }
        out.commands.push_back(begin);
        color = ColorTransform{};  // content is relative to the group
    }

    switch (o.kind()) {
        case DisplayKind::Shape:
            out.commands.push_back(command(DrawCommand::Op::Shape, o, m, color, clip));
            break;
        case DisplayKind::Bitmap:
            out.commands.push_back(command(DrawCommand::Op::Bitmap, o, m, color, clip));
            break;
        case DisplayKind::Text:
            out.commands.push_back(command(DrawCommand::Op::Text, o, m, color, clip));
            break;
        case DisplayKind::Container:
        case DisplayKind::Clip:
        case DisplayKind::Stage:
            for (const auto& c : static_cast<const Container&>(o).children())
                walk(*c, m, color, clip, ctx, false, opt);
            break;
    }

    if (group) out.commands.push_back(command(DrawCommand::Op::EndGroup, o, m, {}, clip));
}

void buildMaskList(const DisplayObject& mask, const Matrix& maskMatrix, DrawList& out,
                   const Matrix& rootToTarget, int depth) {
    // A mask shapes by its drawing: its own alpha, colour and visibility do not weaken it.
    WalkContext ctx{rootToTarget, out, depth};
    DrawListOptions opt;
    opt.skipRootTransform = true;
    opt.skipRootAppearance = true;
    walk(mask, maskMatrix, ColorTransform{}, Clip{}, ctx, true, opt);
}

}  // namespace

void buildDrawList(const DisplayObject& root, const Matrix& base, DrawList& out,
                   const DrawListOptions& options) {
    // What the root's ancestors did is replaced by `base`.
    const Matrix c = root.concatenatedMatrix();
    const Matrix replaced = options.skipRootTransform ? c : c * root.matrix().inverted();
    WalkContext ctx{base * replaced.inverted(), out, 0};
    walk(root, base, ColorTransform{}, Clip{}, ctx, true, options);
}

}  // namespace zr
