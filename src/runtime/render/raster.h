#pragma once

#include <cstdint>
#include <vector>

#include "runtime/geometry.h"
#include "runtime/pixel_buffer.h"

// Pixel kernels of the compositor. Everything works on premultiplied ARGB words (0xAARRGGBB)
// and in device pixel coordinates; every operation is limited to a clip rectangle so that a
// frame can be redrawn region by region with exactly the same result. Plain portable C++: the
// same code runs natively and in the browser.
namespace zr::raster {

IntRect intersect(const IntRect& a, const IntRect& b);
IntRect unite(const IntRect& a, const IntRect& b);
bool contains(const IntRect& outer, const IntRect& inner);
// The pixels a rectangle touches, grown by `margin` pixels on every side.
IntRect roundOut(const Rect& r, int margin = 0);

// A window of pixels placed in device coordinates: pixel (x, y) of the device is
// px[(y - area.y) * stride + (x - area.x)].
struct Surface {
    std::uint32_t* px = nullptr;
    int stride = 0;
    IntRect area;

    std::uint32_t* row(int y) const {
        return px + static_cast<std::ptrdiff_t>(y - area.y) * stride;
    }
    std::uint32_t* at(int x, int y) const { return row(y) + (x - area.x); }
    static Surface of(PixelBuffer& b) { return {b.data(), b.width(), b.rect()}; }
};

// Owned pixels for layers, masks and caches.
struct OwnedSurface {
    std::vector<std::uint32_t> pixels;
    Surface surface;
    // Reuses the allocation when it is big enough; the pixels are cleared to transparent.
    void reset(const IntRect& area);
};

// A colour transform prepared for premultiplied pixels.
class PixelColor {
  public:
    enum class Kind { Identity, Alpha, Tint, Multiply, General };
    PixelColor() = default;
    explicit PixelColor(const ColorTransform& ct);
    Kind kind() const { return kind_; }
    bool invisible() const { return invisible_; }
    std::uint32_t alphaScale() const { return alpha_; }  // Alpha and Tint kinds
    std::uint32_t tintColor() const { return (tintR_ << 16) | (tintG_ << 8) | tintB_; }  // Tint
    // Multiply: what the premultiplied channels a, r, g, b are multiplied by (x256).
    const std::uint32_t* channelFactors() const { return premul_; }
    std::uint32_t apply(std::uint32_t premultiplied) const;
    // The colour of a solid fill (plain ARGB) after the transform, premultiplied.
    std::uint32_t applyToColor(Color c) const;

  private:
    std::uint32_t applyGeneral(std::uint32_t p) const;
    Kind kind_ = Kind::Identity;
    bool invisible_ = false;
    std::uint32_t alpha_ = 255;                        // Alpha and Tint: alpha scale 0..255
    std::uint32_t tintR_ = 0, tintG_ = 0, tintB_ = 0;  // Tint colour
    std::int32_t mul_[4] = {256, 256, 256, 256};       // General: a, r, g, b multipliers (x256)
    // Multiply: what each premultiplied channel a, r, g, b is multiplied by (x256)
    std::uint32_t premul_[4] = {256, 256, 256, 256};
    std::int32_t off_[4] = {0, 0, 0, 0};  // General: offsets (x256)
};

enum class Filter { Nearest, Bilinear };

// A picture made ready to be drawn turned or stretched with bilinear filtering: where in it
// samples can show at all, so that the clear parts of a sprite cost nothing, and for turned
// drawing (spans.h's QuadSource) every sample's four texels in one entry, the transparent rim
// included.
struct QuadPicture {
    // The largest pictures prepared (texels a side, and in all with entries: 16 bytes a texel;
    // an outline alone is eight bytes a row).
    static constexpr int kMaxSide = 4096;
    static constexpr std::int64_t kMaxTexels = std::int64_t(1) << 18;

    IntRect region;  // of the picture it was made from
    int stride = 0;  // entries a row: region.width + 1 (and region.height + 1 rows)
    std::vector<std::uint32_t> quads;  // four words an entry; none when prepared without
    // In entry coordinates (x, y): every sample that is not clear lies within lo[i] <= n_i . (x, y)
    // <= hi[i] for the unit directions n_i at every eighth of a half turn from (1, 0) (a
    // sixteen-sided box around the visible texels). `clear`: no texel shows at all.
    static constexpr int kBounds = 8;
    double lo[kBounds] = {}, hi[kBounds] = {};
    bool clear = true;
    // Per row of entries, the first and last entry that is not clear (first > last: none).
    std::vector<std::int32_t> rowFirst, rowLast;

    bool hasEntries() const { return !quads.empty(); }
    // Whether a picture of this size is prepared at all, with entries or as an outline.
    static bool fits(const IntRect& region, bool entries) {
        return !region.isEmpty() && region.width <= kMaxSide && region.height <= kMaxSide &&
               (!entries || std::int64_t(region.width) * region.height <= kMaxTexels);
    }

    std::size_t bytes() const {
        return quads.capacity() * sizeof(std::uint32_t) +
               (rowFirst.capacity() + rowLast.capacity()) * sizeof(std::int32_t);
    }
};

// A picture to sample: `pixels` with the given stride; only texels inside `region` exist, the
// rest of the plane is transparent (so the edges of a sprite fade like any other edge).
// `quads`, when given, is the same picture prepared (prepareQuads of this region).
struct Image {
    const std::uint32_t* pixels = nullptr;
    int stride = 0;
    IntRect region;
    const QuadPicture* quads = nullptr;
};

// Fills `out` from the image's region, reusing its storage; without `entries`, only where its
// texels are not clear (what drawing it stretched without turning uses: no copy of the
// texels). False (out cleared) when the region is too large to prepare.
bool prepareQuads(QuadPicture& out, const Image& image, bool entries = true);
// Whether drawImage draws this transform, bilinear, from a picture's prepared form when the
// image has one: turned (from its entries), or stretched across (from its outline alone).
// Pictures at whole pixels or one texel a pixel across take paths of their own.
bool drawsThroughQuads(const Matrix& imageToDevice);
// Whether that is from its entries.
bool drawsFromEntries(const Matrix& imageToDevice);
// A stretch [x0, x1) of one device row.
struct Span {
    int x0 = 0, x1 = 0;
    bool empty() const { return x1 <= x0; }
};

// Per device row from y0 on (rows outside: none), the span that something drawn later in the
// same region paints over with opaque pixels: what lies beneath there need not be drawn.
struct Covered {
    int y0 = 0;
    const Span* rows = nullptr;
    int count = 0;
    Span at(int y) const { return y >= y0 && y < y0 + count ? rows[y - y0] : Span{}; }
};

// Draws the image with `imageToDevice` (image pixel coordinates to device pixels) over dst,
// inside clip. Integer offsets and axis-aligned scaling take faster paths with the same result.
// Where `covered` is given, pixels inside its spans may be left as they were (they are painted
// over with opaque pixels afterwards).
void drawImage(const Surface& dst, const IntRect& clip, const Image& image,
               const Matrix& imageToDevice, const PixelColor& color, Filter filter,
               const Covered* covered = nullptr);

// The pixels of an image drawn with `imageToDevice` at x scale 1 and a whole-pixel x offset
// (drawImage's rows-only path, bilinear): the span of device row y that comes out opaque, from
// `opaque`, the longest stretch of opaque texels of each image row (image columns, rows from
// the image's top). Empty when the row has none, or the transform is not of that kind.
Span opaqueSpan(const Matrix& imageToDevice, const Span* opaque, int imageRows, int y);
// The longest stretch of opaque pixels in row y of a surface (surface columns from 0).
Span opaqueRun(const Surface& s, int y);

// Code-drawn figures, anti-aliased, in local units placed by `localToDevice`.
void fillRect(const Surface& dst, const IntRect& clip, const Rect& r, const Matrix& localToDevice,
              std::uint32_t premultiplied);
void fillRoundRect(const Surface& dst, const IntRect& clip, const Rect& r, double radius,
                   const Matrix& localToDevice, std::uint32_t premultiplied);
void fillCircle(const Surface& dst, const IntRect& clip, Point center, double radius,
                const Matrix& localToDevice, std::uint32_t premultiplied);

// An 8-bit coverage mask (a glyph) tinted with a premultiplied colour, placed with its top-left
// pixel at (x, y).
void fillMask(const Surface& dst, const IntRect& clip, const std::uint8_t* coverage, int pitch,
              int width, int height, int x, int y, std::uint32_t premultiplied);

enum class Composite { Over, Erase };

// Combines a layer into dst inside clip: its pixels pass through `color`, are multiplied by the
// alpha of `mask` (when given) and are painted over (or erase) what dst holds.
void composite(const Surface& dst, const IntRect& clip, const Surface& src, const PixelColor& color,
               const Surface* mask, Composite op);

// Copies src into dst inside clip (both premultiplied; no blending), leaving the covered spans
// of each row when `covered` is given.
void copy(const Surface& dst, const IntRect& clip, const Surface& src,
          const Covered* covered = nullptr);
void clear(const Surface& dst, const IntRect& clip);

// One sample of an image as the compositor would draw it, for hit testing: the alpha (0..255)
// of the image's texel under the image point (nearest texel).
std::uint32_t alphaAt(const Image& image, Point imagePoint);

}  // namespace zr::raster
