/*
 * Turns font glyphs into 8-bit coverage masks with FreeType, keeps them in a map, and paints
 * laid-out text from them. drawText walks the layout's placed glyphs, asks the cache of the
 * layout's font library for each mask, and passes it to raster::fillMask at the transformed pen
 * position. A mask depends on the face, the glyph and the size-scaled linear part of the matrix,
 * so moving text reuses its masks. inkBounds works from the line boxes alone and rasterises
 * nothing.
 */
#include "runtime/text/glyph_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstring>

namespace zr::text {

std::size_t GlyphCache::KeyHash::operator()(const Key& k) const {
    // Multiplying after each xor makes the result depend on the order of the matrix entries. The
    // cast through uint32 keeps a negative entry from sign-extending over the upper half of the
    // hash.
    std::size_t h =
        std::hash<const void*>()(k.face) ^ (std::size_t(k.glyph) * 0x9e3779b97f4a7c15ull);
    for (std::int32_t v : k.m)
        h = (h ^ std::size_t(std::uint32_t(v))) * 0x100000001b3ull;
    return h;
}

const GlyphImage* GlyphCache::get(const FontFace& face, std::uint32_t glyph, double size,
                                  const Matrix& m) {
    // Written as a negated comparison so that a NaN size is refused along with zero and negative
    // ones.
    if (!face.face || !(size > 0)) return nullptr;
    // Rounding to 1/64 pixel lets nearly equal transforms share a mask: size 12 with m.a = 1.5
    // gives 1152. The shape below is rebuilt from these rounded values, so the mask does not
    // depend on which caller came first.
    Key key{&face,
            glyph,
            {static_cast<std::int32_t>(std::lround(m.a * size * 64)),
             static_cast<std::int32_t>(std::lround(m.b * size * 64)),
             static_cast<std::int32_t>(std::lround(m.c * size * 64)),
             static_cast<std::int32_t>(std::lround(m.d * size * 64))}};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    // Inserting leaves pointers to other entries valid, but clearing ends them all, so a returned
    // image must be used before the next call to get.
    if (glyphs_.size() >= kMaxGlyphs) glyphs_.clear();

    // The device shape of the glyph is the font at a pixel size of `scale`, turned and
    // stretched by the normalised remainder of the transform.
    const double a = key.m[0] / 64.0, b = key.m[1] / 64.0, c = key.m[2] / 64.0, d = key.m[3] / 64.0;
    // The square root of the area factor: a = 24, d = 6 without rotation gives scale 12, leaving a
    // stretch of 2 across and 0.5 down for the matrix.
    const double scale = std::sqrt(std::abs(a * d - b * c));
    GlyphImage img;
    // A collapsed transform has scale 0 and would divide by zero below. The empty image is stored,
    // so the next request is an ordinary hit, and drawText skips it.
    if (scale < 1.0 / 64 || scale > 2048) {
        return &(glyphs_[key] = std::move(img));
    }
    FT_Face ft = face.face;
    FT_Set_Char_Size(ft, 0, static_cast<FT_F26Dot6>(std::lround(scale * 64)), 72, 72);
    // FreeType's y axis points up, the device's down.
    FT_Matrix fm;
    // 16.16 fixed point, where 65536 is 1. Flipping y on both the input and the output side leaves
    // the diagonal alone and negates the two cross terms.
    fm.xx = static_cast<FT_Fixed>(std::lround(a / scale * 65536));
    fm.xy = static_cast<FT_Fixed>(std::lround(-c / scale * 65536));
    fm.yx = static_cast<FT_Fixed>(std::lround(-b / scale * 65536));
    fm.yy = static_cast<FT_Fixed>(std::lround(d / scale * 65536));
    FT_Vector zero{0, 0};
    FT_Set_Transform(ft, &fm, &zero);
    const bool ok = FT_Load_Glyph(ft, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
                    FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) == 0;
    // The transform stays set on the FT_Face, so it is reset whether or not the load succeeded;
    // otherwise later loads from this face would inherit it.
    FT_Set_Transform(ft, nullptr, nullptr);
    if (ok) {
        const FT_Bitmap& bm = ft->glyph->bitmap;
        if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.width > 0 && bm.rows > 0) {
            img.width = static_cast<int>(bm.width);
            img.height = static_cast<int>(bm.rows);
            img.left = ft->glyph->bitmap_left;
            // bitmap_top counts upwards from the baseline to the top row, so 9 becomes -9 in
            // y-down pixels.
            img.top = -ft->glyph->bitmap_top;
            img.coverage.resize(static_cast<std::size_t>(img.width) * img.height);
            // Rows are copied one by one because FreeType's pitch can differ from the width. The
            // packed result lets drawText pass the width as the stride.
            for (int y = 0; y < img.height; ++y)
                std::memcpy(img.coverage.data() + static_cast<std::size_t>(y) * img.width,
                            bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch,
                            static_cast<std::size_t>(img.width));
        }
    }
    return &(glyphs_[key] = std::move(img));
}

void drawText(const raster::Surface& dst, const IntRect& clip, const TextLayout& layout,
              const Matrix& m, std::uint32_t color) {
    if (color == 0 || !layout.fonts) return;
    GlyphCache& cache = layout.fonts->glyphs();
    for (const PlacedGlyph& g : layout.glyphs) {
        const GlyphImage* img = cache.get(*g.face, g.glyph, layout.size, m);
        if (!img || img->coverage.empty()) continue;
        // Pen positions snap to whole pixels, so a glyph looks the same wherever it lands.
        const Point p = m.apply(Point{g.x, g.y});
        const int px = static_cast<int>(std::lround(p.x)), py = static_cast<int>(std::lround(p.y));
        raster::fillMask(dst, clip, img->coverage.data(), img->width, img->width, img->height,
                         px + img->left, py + img->top, color);
    }
}

Rect inkBounds(const TextLayout& layout, const Matrix& m) {
    Rect r;
    for (const LineBox& l : layout.lines) {
        // Glyphs may reach a little beyond their advance box (italics, accents above caps).
        const double pad = layout.size * 0.5;
        // Half the font size is added on every side: at size 12, a 100 by 14 line becomes 112 by
        // 26 before the transform.
        r = r.united(m.apply(Rect{l.x - pad, l.y - pad, l.width + 2 * pad, l.height + 2 * pad}));
    }
    return r;
}

}  // namespace zr::text
