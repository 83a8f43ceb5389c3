// The fast paths of the raster kernels (whole-pixel offsets, axis-aligned scaling, vector
// filtering of pixel pairs) must give exactly the pixels of the plain one-pixel formula.
#include <gtest/gtest.h>

#include <cmath>

#include "render/scenes.h"
#include "runtime/render/pixel_math.h"
#include "runtime/render/raster.h"
#include "runtime/render/spans.h"

namespace zt {
namespace {

using namespace zr;
using namespace zr::raster;

// The reference: every pixel on its own, with the same fixed-point sampling positions.
void referenceDraw(PixelBuffer& dst, const PixelBuffer& src, const Matrix& m, std::uint32_t alpha) {
    const Matrix inv = m.inverted();
    const Image im{src.data(), src.width(), src.rect()};
    auto at = [&](int x, int y) -> std::uint32_t {
        if (x < 0 || y < 0 || x >= src.width() || y >= src.height()) return 0;
        return im.pixels[y * src.width() + x];
    };
    for (int y = 0; y < dst.height(); ++y) {
        // Row start and step exactly as the kernels compute them.
        const Point p0 = inv.apply(Point{0.5, y + 0.5});
        std::int64_t u = std::llround(p0.x * 65536.0) - 32768,
                     v = std::llround(p0.y * 65536.0) - 32768;
        const std::int64_t du = std::llround(inv.a * 65536.0), dv = std::llround(inv.b * 65536.0);
        for (int x = 0; x < dst.width(); ++x, u += du, v += dv) {
            const int ix = int(u >> 16), iy = int(v >> 16);
            std::uint32_t s = bilerp(at(ix, iy), at(ix + 1, iy), at(ix, iy + 1), at(ix + 1, iy + 1),
                                     std::uint32_t((u >> 8) & 255), std::uint32_t((v >> 8) & 255));
            if (alpha != 255) s = mulPixel(s, alpha);
            std::uint32_t& d = dst.data()[y * dst.width() + x];
            d = over(s, d);
        }
    }
}

TEST(RasterTest, VectorPairsGiveTheOnePixelResult) {
    auto src = makePicture(47, 31, 5);
    for (double alpha : {1.0, 0.6}) {
        for (double angle : {0.3, 1.1, 2.5, -0.7}) {
            const Matrix m = Matrix::translation(40.3, 35.7) * Matrix::rotation(angle) *
                             Matrix::scaling(1.3, 0.8) * Matrix::translation(-20, -15);
            auto fast = PixelBuffer::create(80, 70, true, 0xff204060u);
            auto slow = PixelBuffer::create(80, 70, true, 0xff204060u);
            drawImage(Surface::of(*fast), fast->rect(),
                      Image{src->data(), src->width(), src->rect()}, m,
                      PixelColor(ColorTransform::alpha(alpha)), Filter::Bilinear);
            referenceDraw(*slow, *src, m, std::uint32_t(std::lround(alpha * 255)));
            int differing = 0;
            for (int i = 0; i < 80 * 70; ++i)
                differing += fast->data()[i] != slow->data()[i];
            EXPECT_EQ(differing, 0) << "angle " << angle << " alpha " << alpha;
        }
    }
}

TEST(RasterTest, FilteringTexelCentresGivesTheTexels) {
    // Scaling by 1 at whole-pixel offsets (the copy path) and the general path at a tiny turn
    // agree with the source picture itself.
    auto src = makePicture(20, 20, 1);
    auto dst = PixelBuffer::create(30, 30);
    drawImage(Surface::of(*dst), dst->rect(), Image{src->data(), 20, src->rect()},
              Matrix::translation(5, 6), PixelColor{}, Filter::Bilinear);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(dst->data()[(y + 6) * 30 + x + 5], src->data()[y * 20 + x]) << x << "," << y;
}

// Every instruction set the row kernels have here, so that the paths a processor without
// AVX2 (or the browser) takes are checked too.
class RowKernelsTest : public ::testing::TestWithParam<spans::Level> {
  protected:
    void SetUp() override {
        if (spans::use(GetParam()) != GetParam()) GTEST_SKIP() << "not on this processor";
    }
    void TearDown() override { spans::use(spans::widest()); }
};

TEST_P(RowKernelsTest, TurnedAndScaledPicturesGiveTheOnePixelResult) {
    // Widths from 1 to 9 texels leave every remainder of the kernels' blocks at the row ends.
    for (int w : {1, 2, 5, 9, 47}) {
        auto src = makePicture(w, 31, 7);
        for (double alpha : {1.0, 0.45}) {
            for (double angle : {0.3, 2.5, -1.2}) {
                const Matrix m = Matrix::translation(40.3, 35.7) * Matrix::rotation(angle) *
                                 Matrix::scaling(1.7, 0.9) * Matrix::translation(-w / 2.0, -15);
                auto fast = PixelBuffer::create(80, 70, true, 0xc0204060u);
                auto slow = PixelBuffer::create(80, 70, true, 0xc0204060u);
                drawImage(Surface::of(*fast), fast->rect(),
                          Image{src->data(), src->width(), src->rect()}, m,
                          PixelColor(ColorTransform::alpha(alpha)), Filter::Bilinear);
                referenceDraw(*slow, *src, m, std::uint32_t(std::lround(alpha * 255)));
                int differing = 0;
                for (int i = 0; i < 80 * 70; ++i)
                    differing += fast->data()[i] != slow->data()[i];
                EXPECT_EQ(differing, 0)
                    << "width " << w << " angle " << angle << " alpha " << alpha;
            }
        }
    }
}

TEST_P(RowKernelsTest, PaintingARowGivesTheOnePixelResult) {
    // Clear, opaque and translucent source pixels mixed, over translucent destinations.
    auto src = makePicture(37, 1, 3);
    std::vector<std::uint32_t> s(src->data(), src->data() + 37);
    for (int i = 0; i < 37; i += 5)
        s[std::size_t(i)] = 0;
    for (int i = 16; i < 24; ++i)
        s[std::size_t(i)] |= 0xff000000u;
    for (std::uint32_t alpha : {255u, 128u, 1u}) {
        for (int n = 0; n <= 37; ++n) {
            std::vector<std::uint32_t> fast(37, 0x80402010u), slow(37, 0x80402010u);
            spans::over(fast.data(), s.data(), n, alpha);
            for (int i = 0; i < n; ++i)
                slow[std::size_t(i)] =
                    over(alpha == 255 ? s[std::size_t(i)] : mulPixel(s[std::size_t(i)], alpha),
                         slow[std::size_t(i)]);
            EXPECT_EQ(fast, slow) << "count " << n << " alpha " << alpha;
        }
    }
}

// A picture inside a larger one (an atlas page): its neighbours are opaque, and must not show.
std::shared_ptr<PixelBuffer> inFrame(const PixelBuffer& picture, int border) {
    auto page = PixelBuffer::create(picture.width() + 2 * border, picture.height() + 2 * border,
                                    true, 0xff20c040u);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            page->data()[(y + border) * page->width() + x + border] =
                picture.data()[y * picture.width() + x];
    return page;
}

// A soft spot in the middle of a clear square: most of its texels are transparent.
std::shared_ptr<PixelBuffer> spotInClear(int size, int spot) {
    auto px = PixelBuffer::create(size, size, true, 0);
    auto s = makeSoftSpot(spot);
    const int at = (size - spot) / 2;
    for (int y = 0; y < spot; ++y)
        for (int x = 0; x < spot; ++x)
            px->data()[(y + at) * size + x + at] = s->data()[y * spot + x];
    return px;
}

TEST_P(RowKernelsTest, PicturesThroughQuadsGiveTheGeneralPathsPixels) {
    struct Picture {
        const char* name;
        std::shared_ptr<PixelBuffer> pixels;
        int border;  // of the page around it
    };
    const Picture pictures[] = {
        {"picture 47x31", makePicture(47, 31, 7), 0},
        {"picture 5x9 in a page", inFrame(*makePicture(5, 9, 2), 3), 3},
        {"one texel", makePicture(1, 1, 4), 0},
        {"spot in clear", spotInClear(40, 18), 0},
        {"spot in a page", inFrame(*spotInClear(24, 16), 2), 2},
        {"all clear", PixelBuffer::create(12, 12, true, 0), 0},
    };
    struct Place {
        double angle, sx, sy, x, y;
    };
    // Turns of every quadrant (and nearly a right angle: one step along the rows is nearly
    // zero), shrinking and heavy enlarging, mirrored, pictures cut by the surface's edges; and
    // scaled without turning (a table of columns), mirrored and cut too.
    const Place places[] = {
        {0.3, 1.7, 0.9, 40.3, 35.7},   {2.5, 1.0, 1.0, 41.0, 30.2},
        {-1.2, 3.9, 3.9, 38.5, 36.1},  {1.5707, 2.2, 1.3, 40.0, 35.0},
        {0.05, 0.35, 0.4, 20.6, 50.2}, {-2.8, -1.4, 1.1, 44.2, 33.3},
        {0.9, 6.0, 5.0, 5.5, 62.0},    {-0.4, 2.5, 2.5, 77.0, 3.0},
        {0, 1.7, 0.9, 40.3, 35.7},     {0, 0.35, 0.6, 20.4, 50.5},
        {0, -1.45, 1.15, 44.2, 33.3},  {0, 3.1, -2.6, 4.0, 66.5},
        {0, 1.08, 1.08, 40.25, 35.25},
    };
    struct Colour {
        const char* name;
        ColorTransform ct;
    };
    const Colour colours[] = {
        {"none", ColorTransform{}},
        {"alpha 0.45", ColorTransform::alpha(0.45)},
        {"tint", ColorTransform::solidTint(Color::fromRgb(0x40c0ff))},
        {"tint at alpha 0.3", {0, 0, 0, 0.3, 255, 96, 12, 0}},
        {"multiply", {0.8, 0.5, 0.25, 0.7, 0, 0, 0, 0}},
        {"multiply to clear red", {0, 1, 1, 0.02, 0, 0, 0, 0}},
    };
    // A clip that cuts the pictures, and the whole surface.
    const IntRect clips[] = {{0, 0, 80, 70}, {13, 9, 41, 37}};
    for (const Picture& pic : pictures) {
        const PixelBuffer& px = *pic.pixels;
        const IntRect region{pic.border, pic.border, px.width() - 2 * pic.border,
                             px.height() - 2 * pic.border};
        Image im{px.data(), px.width(), region};
        // With entries (for turning) and with the outline alone (stretching; turned, the
        // general path).
        QuadPicture quads, outline;
        ASSERT_TRUE(prepareQuads(quads, im)) << pic.name;
        ASSERT_TRUE(prepareQuads(outline, im, false)) << pic.name;
        EXPECT_FALSE(outline.hasEntries());
        for (const Place& pl : places) {
            const Matrix m = Matrix::translation(pl.x, pl.y) * Matrix::rotation(pl.angle) *
                             Matrix::scaling(pl.sx, pl.sy) *
                             Matrix::translation(-region.width / 2.0 - region.x,
                                                 -region.height / 2.0 - region.y);
            for (const Colour& c : colours) {
                for (int k = 0; k < 2 * 2; ++k) {
                    const IntRect& clip = clips[k % 2];
                    auto fast = PixelBuffer::create(80, 70, true, 0xc0204060u);
                    auto slow = PixelBuffer::create(80, 70, true, 0xc0204060u);
                    im.quads = k < 2 ? &quads : &outline;
                    drawImage(Surface::of(*fast), clip, im, m, PixelColor(c.ct), Filter::Bilinear);
                    im.quads = nullptr;
                    drawImage(Surface::of(*slow), clip, im, m, PixelColor(c.ct), Filter::Bilinear);
                    int differing = 0;
                    for (int i = 0; i < 80 * 70; ++i)
                        differing += fast->data()[i] != slow->data()[i];
                    EXPECT_EQ(differing, 0)
                        << pic.name << ", angle " << pl.angle << ", scale " << pl.sx << " x "
                        << pl.sy << ", colour " << c.name << ", clip " << clip.width
                        << (k < 2 ? "" : ", outline only");
                }
            }
        }
    }
}

TEST_P(RowKernelsTest, PicturesTooLargeForEntriesStretchThroughTheirOutline) {
    // More texels than entries are kept for (a figure's long hair): no entries, but the outline
    // that lets a stretched drawing skip the clear parts, with the general path's pixels.
    auto px = spotInClear(530, 400);
    Image im{px->data(), px->width(), px->rect()};
    QuadPicture quads, outline;
    EXPECT_FALSE(prepareQuads(quads, im));
    ASSERT_TRUE(prepareQuads(outline, im, false));
    for (const double scale : {0.13, 0.2}) {
        const Matrix m = Matrix::translation(4.3, 2.6) * Matrix::scaling(scale, scale * 1.1);
        auto fast = PixelBuffer::create(80, 70, true, 0xc0204060u);
        auto slow = PixelBuffer::create(80, 70, true, 0xc0204060u);
        for (const ColorTransform& ct :
             {ColorTransform{}, ColorTransform{0.8, 0.5, 0.25, 0.7, 0, 0, 0, 0}}) {
            im.quads = &outline;
            drawImage(Surface::of(*fast), fast->rect(), im, m, PixelColor(ct), Filter::Bilinear);
            im.quads = nullptr;
            drawImage(Surface::of(*slow), slow->rect(), im, m, PixelColor(ct), Filter::Bilinear);
        }
        int differing = 0;
        for (int i = 0; i < 80 * 70; ++i)
            differing += fast->data()[i] != slow->data()[i];
        EXPECT_EQ(differing, 0) << "scale " << scale;
    }
}

// The reference of the axis-aligned paths: every pixel on its own, its sampling position in
// 16.16 fixed point along each axis (nearest: the texel under it, ties to the lower one).
void referenceAxisAligned(PixelBuffer& dst, const IntRect& clip, const PixelBuffer& src,
                          const Matrix& m, const PixelColor& color, Filter filter) {
    const Matrix inv = m.inverted();
    auto at = [&](std::int64_t x, std::int64_t y) -> std::uint32_t {
        if (x < 0 || y < 0 || x >= src.width() || y >= src.height()) return 0;
        return src.data()[y * src.width() + x];
    };
    for (int y = clip.y; y < clip.y + clip.height; ++y) {
        for (int x = clip.x; x < clip.x + clip.width; ++x) {
            const double u = inv.a * (x + 0.5) + inv.tx, v = inv.d * (y + 0.5) + inv.ty;
            std::uint32_t s;
            if (filter == Filter::Bilinear) {
                const std::int64_t fu = std::llround((u - 0.5) * 65536.0),
                                   fv = std::llround((v - 0.5) * 65536.0);
                const std::int64_t ix = fu >> 16, iy = fv >> 16;
                s = bilerp(at(ix, iy), at(ix + 1, iy), at(ix, iy + 1), at(ix + 1, iy + 1),
                           std::uint32_t((fu >> 8) & 255), std::uint32_t((fv >> 8) & 255));
            } else {
                s = at(std::int64_t(std::floor(u - 1.0 / 65536)),
                       std::int64_t(std::floor(v - 1.0 / 65536)));
            }
            if (s == 0) continue;
            std::uint32_t& d = dst.data()[y * dst.width() + x];
            d = over(color.apply(s), d);
        }
    }
}

TEST_P(RowKernelsTest, PicturesAtWholePixelsAcrossGiveTheOnePixelResult) {
    // A picture at x scale 1 and a whole-pixel x offset, moved by fractions and stretched
    // down (a breathing figure, a part lifted by a breath), takes its rows-only path; it must
    // give exactly the filtering of the general one, through every colour transform.
    struct Place {
        const char* what;
        double scaleY, y;
        int x;
    };
    const Place places[] = {
        {"moved down by a fraction", 1, 3.37, 4},
        {"moved up by a quarter, off the left edge", 1, -0.25, -2},
        {"half a pixel down", 1, 5.5, 0},
        {"a breath in", 1.006, -0.4, 6},
        {"a breath out", 0.993, 2.81, 3},
        {"stretched far", 1.7, 1.2, 1},
        {"upside down", -1, 40.6, 2},
        {"whole pixels", 1, 7, 5},
    };
    const struct {
        const char* what;
        ColorTransform ct;
    } colours[] = {
        {"plain", {}},
        {"faded", ColorTransform::alpha(0.6)},
        {"tinted", ColorTransform{0, 0, 0, 0.8, 200, 40, 90, 0}},
        {"multiplied", ColorTransform{0.9, 0.5, 0.3, 1, 0, 0, 0, 0}},
        {"offset", ColorTransform{1.2, 0.8, 1, 0.9, 20, -10, 5, 0}},
    };
    const IntRect clips[] = {{0, 0, 80, 70}, {3, 5, 50, 41}};
    // Widths leave every remainder of the kernels' blocks of four and eight pixels.
    for (int w : {1, 2, 3, 5, 8, 9, 17, 47}) {
        auto src = makePicture(w, 31, 11);
        std::uint32_t* px = src->data();
        // Clear columns and rows, an opaque stretch the same in several rows, as in a figure.
        for (int y = 0; y < 31; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint32_t& p = px[y * w + x];
                if (x % 7 == 3 || y < 2) p = 0;
                if (y >= 12 && y < 18) p = 0xff336699u;
            }
        for (const Place& place : places) {
            const Matrix m{1, 0, 0, place.scaleY, double(place.x), place.y};
            for (const auto& colour : colours) {
                const PixelColor color(colour.ct);
                for (Filter filter : {Filter::Bilinear, Filter::Nearest}) {
                    for (const IntRect& clip : clips) {
                        auto fast = PixelBuffer::create(80, 70, true, 0xc0204060u);
                        auto slow = PixelBuffer::create(80, 70, true, 0xc0204060u);
                        drawImage(Surface::of(*fast), clip,
                                  Image{src->data(), src->width(), src->rect()}, m, color, filter);
                        referenceAxisAligned(*slow, clip, *src, m, color, filter);
                        int differing = 0;
                        for (int i = 0; i < 80 * 70; ++i)
                            differing += fast->data()[i] != slow->data()[i];
                        EXPECT_EQ(differing, 0)
                            << "width " << w << ", " << place.what << ", " << colour.what
                            << (filter == Filter::Nearest ? ", nearest" : "") << ", clip "
                            << clip.width;
                    }
                }
            }
        }
    }
}

TEST(RasterTest, QuadsOfAPictureFollowItsVisibleTexels) {
    // The bounds of where samples can show hold the spot and stop at its rim; a clear picture
    // has none; a picture too large for the kernels is refused.
    auto spot = spotInClear(40, 18);
    QuadPicture q;
    ASSERT_TRUE(prepareQuads(q, Image{spot->data(), 40, spot->rect()}));
    EXPECT_FALSE(q.clear);
    EXPECT_EQ(q.stride, 41);
    EXPECT_EQ(q.quads.size(), 41u * 41u * 4u);
    // The spot's texels are 11 .. 28 of each axis; entries are one texel on.
    EXPECT_GE(q.lo[0], 11);
    EXPECT_LE(q.lo[0], 12);
    EXPECT_GE(q.hi[0], 29);
    EXPECT_LE(q.hi[0], 30);
    auto clear = PixelBuffer::create(9, 9, true, 0);
    ASSERT_TRUE(prepareQuads(q, Image{clear->data(), 9, clear->rect()}));
    EXPECT_TRUE(q.clear);
    auto wide = PixelBuffer::create(QuadPicture::kMaxSide + 1, 2, true, 0xffffffffu);
    EXPECT_FALSE(prepareQuads(q, Image{wide->data(), wide->width(), wide->rect()}));
}

TEST_P(RowKernelsTest, FilteringDownARowGivesTheOnePixelResult) {
    // The kernel alone at every weight class and count over translucent destinations: texels
    // above and below clear here and there, then translucent, the same and opaque, opaque and
    // differing, in stretches long enough for whole blocks of every instruction set.
    auto a = makePicture(48, 2, 4);
    std::vector<std::uint32_t> top(a->data(), a->data() + 48),
        bottom(a->data() + 48, a->data() + 96);
    for (int i = 0; i < 12; i += 5)
        top[std::size_t(i)] = bottom[std::size_t(i)] = 0;
    for (int i = 12; i < 16; ++i)
        top[std::size_t(i)] = bottom[std::size_t(i)] =
            ((top[std::size_t(i)] | 0xff000000u) >> 1) & 0x7f7f7f7fu;
    for (int i = 16; i < 32; ++i)
        top[std::size_t(i)] = bottom[std::size_t(i)] = 0xff808080u | top[std::size_t(i)];
    for (int i = 32; i < 48; ++i) {
        top[std::size_t(i)] |= 0xff000000u;
        bottom[std::size_t(i)] = 0xff102030u + std::uint32_t(i) * 0x030507u;
    }
    for (std::uint32_t weight : {0u, 1u, 77u, 128u, 255u}) {
        for (std::uint32_t alpha : {255u, 128u, 1u}) {
            for (int n = 0; n <= 48; ++n) {
                std::vector<std::uint32_t> fast(48, 0x80402010u), slow(48, 0x80402010u);
                spans::rowsOver(top.data(), bottom.data(), weight, alpha, fast.data(), n);
                for (int i = 0; i < n; ++i) {
                    std::uint32_t s =
                        bilerp(top[std::size_t(i)], 0, bottom[std::size_t(i)], 0, 0, weight);
                    if (alpha != 255) s = mulPixel(s, alpha);
                    slow[std::size_t(i)] = over(s, slow[std::size_t(i)]);
                }
                EXPECT_EQ(fast, slow)
                    << "count " << n << " weight " << weight << " alpha " << alpha;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, RowKernelsTest,
                         ::testing::Values(spans::Level::Portable, spans::Level::Sse2,
                                           spans::Level::Simd128, spans::Level::Avx2),
                         [](const auto& info) { return std::string(spans::name(info.param)); });

}  // namespace
}  // namespace zt
