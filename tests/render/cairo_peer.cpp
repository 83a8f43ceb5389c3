/*
 * Replays a list of draw commands through Cairo, straight into a pixel buffer's memory.
 * renderStage clears the buffer, has the list built from the stage and hands it to drawList, which
 * wraps the pixels in a Cairo surface and lets a Runner walk the commands. Groups go back into the
 * same walk for their content and their mask. Leaves read bitmaps, shapes and text through the
 * object pointers in the commands, so those objects must still exist while the list is drawn. The
 * shared Cairo context carries clip, matrix and source, and a save and restore around each drawn
 * command keeps them from leaking.
 */
#include "render/cairo_peer.h"

#include <cairo-ft.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <vector>

#include "runtime/bitmap.h"
#include "runtime/shape.h"
#include "runtime/text/text_layout.h"

namespace zt {
namespace {

using zr::DrawCommand;

// Both sides keep the coefficients in the same order: x' = a*x + c*y + tx and y' = b*x + d*y + ty.
cairo_matrix_t toCairo(const zr::Matrix& m) {
    cairo_matrix_t c;
    cairo_matrix_init(&c, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return c;
}

// Applies a colour transform to premultiplied pixels in place, in floating point: the
// straightforward formula, independent of the compositor's integer shortcuts.
void transformPixels(std::uint32_t* px, std::size_t count, const zr::ColorTransform& ct) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = px[i];
        const double a = (p >> 24) / 255.0;
        double c[3] = {0, 0, 0};
        // Dividing by alpha undoes the premultiplication, giving red, green and blue on a 0 to 255
        // scale. At zero alpha the colour stays 0, which avoids the division; offsets can still
        // make such a pixel visible.
        if (a > 0)
            for (int k = 0; k < 3; ++k)
                c[k] = ((p >> (16 - 8 * k)) & 255) / a;
        const double mul[3] = {ct.redMultiplier, ct.greenMultiplier, ct.blueMultiplier};
        const double off[3] = {ct.redOffset, ct.greenOffset, ct.blueOffset};
        const double na =
            std::clamp(a * 255 * ct.alphaMultiplier + ct.alphaOffset, 0.0, 255.0) / 255;
        std::uint32_t out = static_cast<std::uint32_t>(std::lround(na * 255)) << 24;
        for (int k = 0; k < 3; ++k) {
            // Clamping comes before multiplying by the new alpha, so no channel can end up above
            // alpha. For red 64 at alpha 128, the plain colour is 127.5; a multiplier of 2 makes
            // it 255, and premultiplying again stores 128.
            const double v = std::clamp(c[k] * mul[k] + off[k], 0.0, 255.0);
            out |= static_cast<std::uint32_t>(std::lround(v * na)) << (16 - 8 * k);
        }
        px[i] = na > 0 ? out : 0;
    }
}

// The transform works on the plain colour, and Cairo expects components that are not
// premultiplied, in 0 to 1, so no alpha is multiplied in here.
void setColor(cairo_t* cr, zr::Color c, const zr::ColorTransform& ct) {
    const zr::Color t = ct.apply(c);
    cairo_set_source_rgba(cr, t.r / 255.0, t.g / 255.0, t.b / 255.0, t.a / 255.0);
}

class Runner {
  public:
    Runner(cairo_t* cr, zr::RenderQuality q) : cr_(cr), quality_(q) {}
    // This body runs before the members are destroyed, so the map's references to the Cairo faces
    // are dropped while ownFonts_ still exists.
    ~Runner() {
        for (auto& [face, cf] : faces_)
            cairo_font_face_destroy(cf);
    }

    // Draws the half-open range [begin, end). Recursion passes the inside of a group, without its
    // BeginGroup and EndGroup.
    void run(const zr::DrawList& list, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const DrawCommand& c = list.commands[i];
            // A matched EndGroup is jumped over below, so one that arrives here has no opening
            // command in this range and is ignored.
            if (c.op == DrawCommand::Op::EndGroup) continue;
            cairo_save(cr_);
            // The clip is in device pixels, so the matrix must be identity while the rectangle is
            // added. cairo_clip intersects with the clip already in force, so a nested command can
            // narrow its group's clip but not widen it.
            if (c.clipped) {
                cairo_identity_matrix(cr_);
                cairo_rectangle(cr_, c.clip.x, c.clip.y, c.clip.width, c.clip.height);
                cairo_clip(cr_);
            }
            if (c.op == DrawCommand::Op::BeginGroup) {
                const std::size_t e = matchingEnd(list, i);
                group(list, i, e);
                // Leaves i on the EndGroup, and the loop's increment then steps past it. Without
                // this the group's content would be drawn a second time, outside the group.
                i = e;
            } else {
                leaf(c);
            }
            cairo_restore(cr_);
        }
    }

  private:
    // Expects b to be a BeginGroup, which brings the depth to 1. For Begin, Begin, End, End
    // starting at 0 the depth runs 1, 2, 1, 0 and the result is 3. A group that is never closed
    // gets the list's size, so it takes in all that follows.
    static std::size_t matchingEnd(const zr::DrawList& list, std::size_t b) {
        int depth = 0;
        for (std::size_t i = b; i < list.commands.size(); ++i) {
            if (list.commands[i].op == DrawCommand::Op::BeginGroup) ++depth;
            if (list.commands[i].op == DrawCommand::Op::EndGroup && --depth == 0) return i;
        }
        return list.commands.size();
    }

    cairo_filter_t filter(bool smoothing) const {
        return quality_ == zr::RenderQuality::High && smoothing ? CAIRO_FILTER_BILINEAR
                                                                : CAIRO_FILTER_NEAREST;
    }

    // Paints pixels (a region of a picture) placed by imageToDevice, with the colour applied.
    void paintImage(const zr::PixelBuffer& pb, zr::IntRect region, const zr::Matrix& imageToDevice,
                    const zr::ColorTransform& ct, bool smoothing) {
        const int w = pb.width(), h = pb.height();
        std::vector<std::uint32_t> copy;
        const std::uint32_t* src = pb.data();
        // A transform that touches nothing but alpha can be left to the paint call below, which
        // saves copying the pixels.
        const bool alphaOnly = ct.onlyAlpha();
        if (!alphaOnly) {
            // The whole picture is copied, not just the region, so that the row width and the
            // region's coordinates stay valid. The caller's pixels are not changed.
            copy.assign(src, src + std::size_t(w) * h);
            transformPixels(copy.data(), copy.size(), ct);
            src = copy.data();
        }
        // Cairo reads this memory in place, so copy has to outlive the drawing. The stride of w *
        // 4 bytes relies on rows without padding.
        cairo_surface_t* img = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(src)), CAIRO_FORMAT_ARGB32,
            w, h, w * 4);
        // Restricting the source to the region, with no extend, makes everything outside it
        // transparent, so neighbouring sprites of an atlas are not blended in at the edges.
        cairo_surface_t* sub = cairo_surface_create_for_rectangle(img, region.x, region.y,
                                                                  region.width, region.height);
        cairo_pattern_t* pat = cairo_pattern_create_for_surface(sub);
        cairo_pattern_set_filter(pat, filter(smoothing));
        cairo_pattern_set_extend(pat, CAIRO_EXTEND_NONE);
        // Pixel (0, 0) of the sub-surface is pixel (region.x, region.y) of the picture, so the
        // translation, applied first, puts it back in its place.
        const zr::Matrix placed = imageToDevice * zr::Matrix::translation(region.x, region.y);
        cairo_matrix_t m = toCairo(placed);
        // Cairo ties a pattern to the matrix in force when the source is set, so the matrix has to
        // come first.
        cairo_set_matrix(cr_, &m);
        cairo_set_source(cr_, pat);
        if (alphaOnly)
            cairo_paint_with_alpha(cr_, std::clamp(ct.alphaMultiplier, 0.0, 1.0));
        else
            cairo_paint(cr_);
        cairo_pattern_destroy(pat);
        cairo_surface_destroy(sub);
        cairo_surface_destroy(img);
    }

    void leaf(const DrawCommand& c) {
        // The op is the sole evidence of the object's type: the casts are unchecked, so op and
        // object must agree.
        switch (c.op) {
            case DrawCommand::Op::Bitmap: {
                const auto* b = static_cast<const zr::Bitmap*>(c.object);
                // Returning here skips just the painting; run still restores the context.
                if (!b->bitmapData() || b->bitmapData()->disposed()) return;
                // One picture pixel covers ps local units: at 0.5, a picture 100 pixels wide is 50
                // units wide.
                const double ps = b->pixelSize();
                paintImage(*b->bitmapData(), b->bitmapData()->rect(),
                           c.matrix * zr::Matrix::scaling(ps, ps), c.color, b->smoothing());
                break;
            }
            case DrawCommand::Op::Shape:
                shape(static_cast<const zr::Shape&>(*c.object), c);
                break;
            case DrawCommand::Op::Text:
                text(static_cast<const zr::TextField&>(*c.object), c);
                break;
            default:
                break;
        }
    }

    void shape(const zr::Shape& s, const DrawCommand& c) {
        for (const auto& sc : s.graphics().commands()) {
            cairo_save(cr_);
            cairo_matrix_t m = toCairo(c.matrix);
            // The command's matrix already leads to device space, so it replaces the current
            // matrix instead of being multiplied onto it.
            cairo_set_matrix(cr_, &m);
            std::visit(
                [&](const auto& g) {
                    using T = std::decay_t<decltype(g)>;
                    if constexpr (std::is_same_v<T, zr::FillRect>) {
                        cairo_rectangle(cr_, g.rect.x, g.rect.y, g.rect.width, g.rect.height);
                        setColor(cr_, g.color, c.color);
                        cairo_fill(cr_);
                    } else if constexpr (std::is_same_v<T, zr::FillRoundRect>) {
                        const zr::Rect& r = g.rect;
                        // A radius above half the shorter side would make the corner arcs overlap.
                        // A 40 by 20 rectangle with radius 15 is drawn with 10.
                        const double rad =
                            std::clamp(g.radius, 0.0, std::min(r.width, r.height) / 2);
                        const double pi = std::numbers::pi;
                        cairo_new_sub_path(cr_);
                        // Quarter arcs run from the top right corner clockwise on screen, as y
                        // points down. Cairo joins each arc to the end of the one before with a
                        // straight line, and those lines are the sides.
                        cairo_arc(cr_, r.right() - rad, r.top() + rad, rad, -pi / 2, 0);
                        cairo_arc(cr_, r.right() - rad, r.bottom() - rad, rad, 0, pi / 2);
                        cairo_arc(cr_, r.left() + rad, r.bottom() - rad, rad, pi / 2, pi);
                        cairo_arc(cr_, r.left() + rad, r.top() + rad, rad, pi, 3 * pi / 2);
                        cairo_close_path(cr_);
                        setColor(cr_, g.color, c.color);
                        cairo_fill(cr_);
                    } else if constexpr (std::is_same_v<T, zr::FillCircle>) {
                        cairo_arc(cr_, g.center.x, g.center.y, g.radius, 0, 2 * std::numbers::pi);
                        setColor(cr_, g.color, c.color);
                        cairo_fill(cr_);
                    } else {
                        // The return leaves just the visitor, so the restore below still runs. An
                        // empty source must stop here because its size is divided by next.
                        if (!g.image || g.source.isEmpty()) return;
                        const auto& px = g.image->pixels();
                        if (!px) return;
                        const double sx = g.dest.width / g.source.width;
                        const double sy = g.dest.height / g.source.height;
                        // Maps the source rectangle onto the destination. Source x 20 to 40 and
                        // destination x 40 to 70 give sx = 1.5 and an offset of 40 - 30 = 10, so
                        // 20 lands on 40 and 40 on 70.
                        const zr::Matrix imageToLocal{
                            sx, 0, 0, sy, g.dest.x - g.source.x * sx, g.dest.y - g.source.y * sy};
                        cairo_identity_matrix(cr_);
                        paintImage(*px, g.source, c.matrix * imageToLocal, c.color, true);
                    }
                },
                sc);
            cairo_restore(cr_);
        }
    }

    // Makes one Cairo face per font face and keeps it for the Runner's lifetime. Cairo uses the
    // FreeType face without owning it, so the font library has to outlive the entry.
    cairo_font_face_t* face(const zr::text::FontFace* f) {
        auto it = faces_.find(f);
        if (it != faces_.end()) return it->second;
        cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(
            reinterpret_cast<FT_Face>(f->face), FT_LOAD_NO_HINTING);
        faces_[f] = cf;
        return cf;
    }

    void text(const zr::TextField& field, const DrawCommand& c) {
        const zr::StageServices* services = zr::servicesFor(field);
        zr::text::FontLibrary& fonts = services && services->fonts ? *services->fonts : ownFonts_;
        const zr::text::TextLayout layout =
            zr::text::layoutText(field, field.contentBounds(), fonts);
        cairo_matrix_t m = toCairo(c.matrix);
        cairo_set_matrix(cr_, &m);
        setColor(cr_, field.format().color, c.color);
        // Hinting of outlines and metrics is off so that glyphs keep the fractional positions the
        // layout gave them.
        cairo_font_options_t* opt = cairo_font_options_create();
        cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
        cairo_set_font_options(cr_, opt);
        cairo_font_options_destroy(opt);
        cairo_set_font_size(cr_, layout.size);
        // Cairo shows glyphs in one font face per call, so a layout that mixes faces is split up.
        // Positions are absolute, so the split moves nothing.
        std::map<const zr::text::FontFace*, std::vector<cairo_glyph_t>> byFace;
        for (const auto& g : layout.glyphs)
            byFace[g.face].push_back({g.glyph, g.x, g.y});
        for (auto& [f, glyphs] : byFace) {
            cairo_set_font_face(cr_, face(f));
            cairo_show_glyphs(cr_, glyphs.data(), static_cast<int>(glyphs.size()));
        }
    }

    void group(const zr::DrawList& list, std::size_t b, std::size_t e) {
        const DrawCommand& g = list.commands[b];
        // Redirects drawing to a transparent surface of its own until the matching pop, so that
        // colour, mask and blend mode act on the group as one picture.
        cairo_push_group(cr_);
        run(list, b + 1, e);
        cairo_pattern_t* content = cairo_pop_group(cr_);
        const zr::ColorTransform& ct = g.color;
        double alpha = 1;
        if (ct.onlyAlpha()) {
            alpha = std::clamp(ct.alphaMultiplier, 0.0, 1.0);
        } else {
            cairo_surface_t* s = nullptr;
            cairo_pattern_get_surface(content, &s);
            // Pixels may be touched directly only after a flush, and Cairo has to be told of the
            // change afterwards. The surface belongs to the pattern and is not released here.
            cairo_surface_flush(s);
            auto* px = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
            const int stride = cairo_image_surface_get_stride(s) / 4;
            const int h = cairo_image_surface_get_height(s);
            transformPixels(px, std::size_t(stride) * h, ct);
            cairo_surface_mark_dirty(s);
        }
        cairo_pattern_t* mask = nullptr;
        // An index that is negative or past the end means the group has no mask.
        if (g.maskList >= 0 && g.maskList < static_cast<int>(list.masks.size())) {
            cairo_push_group(cr_);
            // The mask is a list of its own, drawn by the same walk under the group's clip. Its
            // alpha alone decides how much of the content shows.
            run(list.masks[static_cast<std::size_t>(g.maskList)], 0,
                list.masks[static_cast<std::size_t>(g.maskList)].commands.size());
            mask = cairo_pop_group(cr_);
        }
        if (mask && alpha != 1) {
            // Cairo takes one mask per operation: fold the alpha into the content first.
            cairo_push_group(cr_);
            cairo_set_source(cr_, content);
            cairo_paint_with_alpha(cr_, alpha);
            // The context holds its own reference to the old content by now, so ours can go before
            // the variable is reused.
            cairo_pattern_destroy(content);
            content = cairo_pop_group(cr_);
            alpha = 1;
        }
        cairo_save(cr_);
        cairo_identity_matrix(cr_);
        // DEST_OUT removes what lies beneath in proportion to the content's alpha: 0.25 leaves
        // three quarters of it. Blend modes other than Erase are drawn as a plain OVER.
        cairo_set_operator(
            cr_, g.blend == zr::BlendMode::Erase ? CAIRO_OPERATOR_DEST_OUT : CAIRO_OPERATOR_OVER);
        cairo_set_source(cr_, content);
        if (mask)
            cairo_mask(cr_, mask);
        else
            cairo_paint_with_alpha(cr_, alpha);
        cairo_restore(cr_);
        if (mask) cairo_pattern_destroy(mask);
        cairo_pattern_destroy(content);
    }

    cairo_t* cr_;
    zr::RenderQuality quality_;
    std::map<const zr::text::FontFace*, cairo_font_face_t*> faces_;
    zr::text::FontLibrary ownFonts_;  // for text on no stage
};

}  // namespace

void CairoPeer::drawList(const zr::DrawList& list, zr::PixelBuffer& target,
                         zr::RenderQuality quality) {
    if (!target.usable("cairo draw")) return;
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(target.data()), CAIRO_FORMAT_ARGB32, target.width(),
        target.height(), target.width() * 4);
    cairo_t* cr = cairo_create(s);
    {
        // The inner scope ends the Runner, and with it the font references, before the context is
        // destroyed.
        Runner r(cr, quality);
        r.run(list, 0, list.commands.size());
    }
    cairo_destroy(cr);
    // Pending drawing has to reach the memory before anyone reads it. Cairo wrote through the raw
    // pointer, so the buffer is told of the change separately by touch.
    cairo_surface_flush(s);
    cairo_surface_destroy(s);
    target.touch();
}

void CairoPeer::renderStage(zr::Stage& stage, zr::PixelBuffer& target) {
    if (!target.usable("cairo render")) return;
    target.fill(0);
    zr::DrawList list;
    zr::DrawListOptions opt;
    opt.skipRootAppearance = true;
    // The identity matrix makes one stage unit one target pixel.
    zr::buildDrawList(stage, zr::Matrix{}, list, opt);
    drawList(list, target, stage.quality());
}

}  // namespace zt
