#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "runtime/geometry.h"
#include "runtime/render/raster.h"
#include "runtime/text/text_layout.h"

namespace zr::text {

// A glyph rasterised for one size and orientation on the device: 8-bit coverage, placed
// relative to the pen position on the baseline (rounded to whole pixels).
struct GlyphImage {
    std::vector<std::uint8_t> coverage;
    int width = 0, height = 0;
    int left = 0, top = 0;  // offset of the top-left pixel from the pen position (y down)
};

// Rasterised glyphs by face, glyph, device size and orientation. Bounded: when it grows past
// its limit it starts over, which costs only re-rasterising the glyphs still in use.
class GlyphCache {
  public:
    static constexpr std::size_t kMaxGlyphs = 4096;

    // The transform's linear part (a, b, c, d of the local-to-device matrix) times the font
    // size gives the glyph's device shape. nullptr when the glyph cannot be rendered.
    const GlyphImage* get(const FontFace& face, std::uint32_t glyph, double size,
                          const Matrix& localToDevice);
    std::size_t size() const { return glyphs_.size(); }

  private:
    struct Key {
        const FontFace* face;
        std::uint32_t glyph;
        std::int32_t m[4];  // size-scaled linear transform, 1/64 pixel
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    std::unordered_map<Key, GlyphImage, KeyHash> glyphs_;
};

// Draws laid-out text with a premultiplied colour, with the glyphs of the layout's fonts.
void drawText(const raster::Surface& dst, const IntRect& clip, const TextLayout& layout,
              const Matrix& localToDevice, std::uint32_t premultipliedColor);

// Device-pixel bounds of the ink of laid-out text (for deciding what a change repaints).
Rect inkBounds(const TextLayout& layout, const Matrix& localToDevice);

}  // namespace zr::text
