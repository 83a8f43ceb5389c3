#include "runtime/render/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/per_thread.h"
#include "runtime/render/pixel_math.h"
#include "runtime/render/spans.h"

namespace zr::raster {

IntRect intersect(const IntRect& a, const IntRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width);
    const int y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

IntRect unite(const IntRect& a, const IntRect& b) {
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width);
    const int y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool contains(const IntRect& o, const IntRect& i) {
    if (i.isEmpty()) return true;
    return i.x >= o.x && i.y >= o.y && i.x + i.width <= o.x + o.width &&
           i.y + i.height <= o.y + o.height;
}

IntRect roundOut(const Rect& r, int margin) {
    if (r.isEmpty() || !std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) ||
        !std::isfinite(r.height))
        return {};
    // Far outside any picture: keep the numbers in int range.
    constexpr double kFar = 1 << 24;
    const double l = std::clamp(std::floor(r.left()) - margin, -kFar, kFar);
    const double t = std::clamp(std::floor(r.top()) - margin, -kFar, kFar);
    const double rt = std::clamp(std::ceil(r.right()) + margin, -kFar, kFar);
    const double b = std::clamp(std::ceil(r.bottom()) + margin, -kFar, kFar);
    return {int(l), int(t), int(rt - l), int(b - t)};
}

void OwnedSurface::reset(const IntRect& area) {
    const std::size_t n = static_cast<std::size_t>(std::max(0, area.width)) *
                          static_cast<std::size_t>(std::max(0, area.height));
    if (pixels.size() < n) pixels.resize(n);
    std::fill_n(pixels.begin(), n, 0u);
    surface = {pixels.data(), area.width, area};
}

// ---- colour transforms

PixelColor::PixelColor(const ColorTransform& ct) {
    auto to255 = [](double v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    if (ct.isIdentity()) return;
    if (ct.onlyAlpha() && ct.alphaMultiplier >= 0 && ct.alphaMultiplier <= 1) {
        kind_ = Kind::Alpha;
        alpha_ = to255(ct.alphaMultiplier);
        invisible_ = alpha_ == 0;
        return;
    }
    if (ct.redMultiplier == 0 && ct.greenMultiplier == 0 && ct.blueMultiplier == 0 &&
        ct.alphaOffset == 0 && ct.alphaMultiplier >= 0 && ct.alphaMultiplier <= 1) {
        kind_ = Kind::Tint;
        alpha_ = to255(ct.alphaMultiplier);
        auto ch = [](double v) {
            return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 255.0)));
        };
        tintR_ = ch(ct.redOffset);
        tintG_ = ch(ct.greenOffset);
        tintB_ = ch(ct.blueOffset);
        invisible_ = alpha_ == 0;
        return;
    }
    // Multipliers between 0 and 1 without offsets (retinted art): on premultiplied pixels that
    // is one product per channel, with no division to take the alpha out and put it back.
    auto unit = [](double v) { return v >= 0 && v <= 1; };
    if (ct.redOffset == 0 && ct.greenOffset == 0 && ct.blueOffset == 0 && ct.alphaOffset == 0 &&
        unit(ct.alphaMultiplier) && unit(ct.redMultiplier) && unit(ct.greenMultiplier) &&
        unit(ct.blueMultiplier)) {
        kind_ = Kind::Multiply;
        auto x256 = [](double v) { return static_cast<std::uint32_t>(std::lround(v * 256)); };
        premul_[0] = x256(ct.alphaMultiplier);
        premul_[1] = x256(ct.redMultiplier * ct.alphaMultiplier);
        premul_[2] = x256(ct.greenMultiplier * ct.alphaMultiplier);
        premul_[3] = x256(ct.blueMultiplier * ct.alphaMultiplier);
        invisible_ = premul_[0] == 0;
        return;
    }
    kind_ = Kind::General;
    auto fx = [](double v) {
        return static_cast<std::int32_t>(std::lround(std::clamp(v, -65536.0, 65536.0) * 256));
    };
    mul_[0] = fx(ct.alphaMultiplier);
    mul_[1] = fx(ct.redMultiplier);
    mul_[2] = fx(ct.greenMultiplier);
    mul_[3] = fx(ct.blueMultiplier);
    off_[0] = fx(ct.alphaOffset);
    off_[1] = fx(ct.redOffset);
    off_[2] = fx(ct.greenOffset);
    off_[3] = fx(ct.blueOffset);
    invisible_ = mul_[0] <= 0 && off_[0] <= 0;
}

std::uint32_t PixelColor::applyGeneral(std::uint32_t p) const {
    const std::uint32_t a = p >> 24;
    // A fully transparent pixel has no colour to transform, but an alpha offset can still
    // make it show: it then takes the colour offsets.
    std::int32_t c[4] = {std::int32_t(a), 0, 0, 0};
    if (a != 0) {
        for (int i = 1; i < 4; ++i) {
            const std::uint32_t v = (p >> (24 - 8 * i)) & 255;
            c[i] = std::int32_t(std::min<std::uint32_t>(255, (v * 255 + a / 2) / a));
        }
    }
    std::uint32_t out[4];
    for (int i = 0; i < 4; ++i) {
        const std::int64_t v = (std::int64_t(c[i]) * mul_[i] + off_[i] + 128) >> 8;
        out[i] = static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, 0, 255));
    }
    if (out[0] == 0) return 0;
    return (out[0] << 24) | (mul255(out[1], out[0]) << 16) | (mul255(out[2], out[0]) << 8) |
           mul255(out[3], out[0]);
}

std::uint32_t PixelColor::apply(std::uint32_t p) const {
    switch (kind_) {
        case Kind::Identity:
            return p;
        case Kind::Alpha:
            return alpha_ == 255 ? p : mulPixel(p, alpha_);
        case Kind::Tint: {
            const std::uint32_t a = mul255(p >> 24, alpha_);
            if (a == 0) return 0;
            return mulPixel(0xff000000u | (tintR_ << 16) | (tintG_ << 8) | tintB_, a);
        }
        case Kind::Multiply: {
            const std::uint32_t a = ((p >> 24) * premul_[0] + 128) >> 8;
            if (a == 0) return 0;
            const std::uint32_t r = (((p >> 16) & 255) * premul_[1] + 128) >> 8;
            const std::uint32_t g = (((p >> 8) & 255) * premul_[2] + 128) >> 8;
            const std::uint32_t b = ((p & 255) * premul_[3] + 128) >> 8;
            return (a << 24) | (r << 16) | (g << 8) | b;
        }
        case Kind::General:
            return applyGeneral(p);
    }
    return p;
}

std::uint32_t PixelColor::applyToColor(Color c) const {
    return apply(PixelBuffer::premultiply(c.argb()));
}

// ---- images

namespace {

struct Texels {
    const Image& im;
    int x0, y0, x1, y1;  // region edges
    explicit Texels(const Image& i)
        : im(i),
          x0(i.region.x),
          y0(i.region.y),
          x1(i.region.x + i.region.width),
          y1(i.region.y + i.region.height) {}
    std::uint32_t at(int x, int y) const {
        if (x < x0 || y < y0 || x >= x1 || y >= y1) return 0;
        return im.pixels[static_cast<std::ptrdiff_t>(y) * im.stride + x];
    }
};

// How a sampled pixel lands on the destination; chosen once per draw so that the pixel loops
// carry no per-pixel decisions about the colour.
struct PutPlain {
    static constexpr bool kPairs = true;
    std::uint32_t pairAlpha() const { return 255; }
    void operator()(std::uint32_t* d, std::uint32_t s) const { *d = over(s, *d); }
};
struct PutAlpha {
    static constexpr bool kPairs = true;
    std::uint32_t alpha;
    std::uint32_t pairAlpha() const { return alpha; }
    void operator()(std::uint32_t* d, std::uint32_t s) const { *d = over(mulPixel(s, alpha), *d); }
};
struct PutColor {
    static constexpr bool kPairs = false;
    std::uint32_t pairAlpha() const { return 255; }
    const PixelColor* color;
    void operator()(std::uint32_t* d, std::uint32_t s) const { *d = over(color->apply(s), *d); }
};

template <class Fn>
void withPut(const PixelColor& color, Fn&& fn) {
    switch (color.kind()) {
        case PixelColor::Kind::Identity:
            return fn(PutPlain{});
        case PixelColor::Kind::Alpha:
            return fn(PutAlpha{color.alphaScale()});
        default:
            return fn(PutColor{&color});
    }
}

// Whole pixels at or below / at or above t, for t already limited to a small range (no libm
// call: without SSE4.1 floor and ceil are function calls, and this runs once per row).
#if defined(__x86_64__) && !defined(__SSE4_1__)
inline double floorSmall(double t) {
    const double i = static_cast<double>(static_cast<std::int64_t>(t));
    return i > t ? i - 1 : i;
}
inline double ceilSmall(double t) {
    const double i = static_cast<double>(static_cast<std::int64_t>(t));
    return i < t ? i + 1 : i;
}
#else
// One instruction here (wasm, SSE4.1, ARM).
inline double floorSmall(double t) {
    return std::floor(t);
}
inline double ceilSmall(double t) {
    return std::ceil(t);
}
#endif

// Source pixels reached by a device row, found analytically from where the row's pixel centres
// map into the image, so that empty parts of the row are never visited. The reciprocals are
// taken once per picture; the margins of the result cover their rounding.
class RowSpans {
  public:
    RowSpans(const Matrix& inv, double uLo, double uHi, double vLo, double vHi)
        : inv_(inv), uLo_(uLo), uHi_(uHi), vLo_(vLo), vHi_(vHi) {
        ra_ = std::abs(inv.a) < 1e-12 ? 0 : 1 / inv.a;
        rb_ = std::abs(inv.b) < 1e-12 ? 0 : 1 / inv.b;
    }
    // The span [x0, x1) of row y inside [clipX0, clipX1); false when empty.
    bool row(int y, int clipX0, int clipX1, int& x0, int& x1) const {
        double lo = clipX0, hi = clipX1;
        const double near0 = clipX0 - 4.0, near1 = clipX1 + 4.0;
        const double cy = y + 0.5;
        // u(x) = inv.a * (x + 0.5) + inv.c * cy + inv.tx, likewise v.
        auto limit = [&](double r, double base, double minV, double maxV) {
            if (r == 0) {
                if (base <= minV || base >= maxV) hi = lo;  // the row misses the picture
                return;
            }
            double t0 = (minV - base) * r - 0.5, t1 = (maxV - base) * r - 0.5;
            if (t0 > t1) std::swap(t0, t1);
            lo = std::max(lo, floorSmall(std::clamp(t0, near0, near1)) - 1);
            hi = std::min(hi, ceilSmall(std::clamp(t1, near0, near1)) + 2);
        };
        limit(ra_, inv_.c * cy + inv_.tx, uLo_, uHi_);
        limit(rb_, inv_.d * cy + inv_.ty, vLo_, vHi_);
        if (!(hi > lo)) return false;
        x0 = static_cast<int>(lo);
        x1 = static_cast<int>(hi);
        return x1 > x0;
    }

  private:
    const Matrix& inv_;
    double uLo_, uHi_, vLo_, vHi_;
    double ra_, rb_;
};

// std::llround without the library call: the row starts of the kernels use it once per row.
inline std::int64_t roundHalfAway(double x) {
    if (!(std::abs(x) < 4e18)) return std::llround(x);
    auto r = static_cast<std::int64_t>(x);  // towards zero
    const double rest = x - static_cast<double>(r);
    if (rest >= 0.5)
        ++r;
    else if (rest <= -0.5)
        --r;
    return r;
}

// The per-draw kernels stay out of line: a call per draw costs nothing, and a profile then
// names each pixel path.
#define ZR_KERNEL __attribute__((noinline))

template <class Put>
ZR_KERNEL void drawTranslated(const Surface& dst, const IntRect& area, const Image& im, int dx,
                              int dy, Put put) {
    for (int y = area.y; y < area.y + area.height; ++y) {
        const std::uint32_t* s =
            im.pixels + static_cast<std::ptrdiff_t>(y - dy) * im.stride + (area.x - dx);
        std::uint32_t* d = dst.at(area.x, y);
        if constexpr (Put::kPairs) {
            spans::over(d, s, area.width, put.pairAlpha());
        } else {
            for (int i = 0; i < area.width; ++i)
                if (s[i]) put(d + i, s[i]);
        }
    }
}

// Turned and scaled pictures filter the inside of their rows with the row kernels. Not in the
// browser: measured there, the frame is faster with the pair filter inline (the rows of
// sparkles are short, and a call per row costs more in wasm than the kernel saves).
#ifdef __wasm__
constexpr bool kRowKernels = false;
#else
constexpr bool kRowKernels = true;
#endif

// A sample exactly between two texels takes the lower one (as pixman does).
constexpr double kNearestBias = 1.0 / 65536;

struct Column {
    int x;            // left texel
    std::uint32_t w;  // weight of the right texel, 0..255
};

template <class Put>
ZR_KERNEL void drawAxisAligned(const Surface& dst, const IntRect& area, const Image& im,
                               const Matrix& inv, Put put, Filter filter) {
    const Texels tx(im);
    ZR_PER_THREAD std::vector<Column> cols;
    cols.resize(static_cast<std::size_t>(area.width));
    const bool bilinear = filter == Filter::Bilinear;
    for (int i = 0; i < area.width; ++i) {
        const double u = inv.a * (area.x + i + 0.5) + inv.tx;
        if (bilinear) {
            const std::int64_t f = std::llround((u - 0.5) * 65536.0);
            cols[i] = {static_cast<int>(f >> 16), static_cast<std::uint32_t>((f >> 8) & 255)};
        } else {
            cols[i] = {static_cast<int>(std::floor(u - kNearestBias)), 0};
        }
    }
    for (int y = area.y; y < area.y + area.height; ++y) {
        const double v = inv.d * (y + 0.5) + inv.ty;
        std::uint32_t* d = dst.at(area.x, y);
        if (!bilinear) {
            const int ty = static_cast<int>(std::floor(v - kNearestBias));
            if (ty < tx.y0 || ty >= tx.y1) continue;
            for (int i = 0; i < area.width; ++i) {
                const std::uint32_t s = tx.at(cols[i].x, ty);
                if (s) put(d + i, s);
            }
            continue;
        }
        const std::int64_t f = std::llround((v - 0.5) * 65536.0);
        const int ty = static_cast<int>(f >> 16);
        const std::uint32_t wy = static_cast<std::uint32_t>((f >> 8) & 255);
        const bool r0 = ty >= tx.y0 && ty < tx.y1, r1 = ty + 1 >= tx.y0 && ty + 1 < tx.y1;
        if (!r0 && !r1) continue;
        const std::uint32_t* row0 =
            r0 ? im.pixels + static_cast<std::ptrdiff_t>(ty) * im.stride : nullptr;
        const std::uint32_t* row1 =
            r1 ? im.pixels + static_cast<std::ptrdiff_t>(ty + 1) * im.stride : nullptr;
        for (int i = 0; i < area.width; ++i) {
            const int x = cols[i].x;
            std::uint32_t t00, t10, t01, t11;
#ifdef ZR_HAVE_PAIR_FILTER
            if constexpr (Put::kPairs) {
                if (r0 && r1 && i + 1 < area.width && x >= tx.x0 && cols[i + 1].x + 1 < tx.x1 &&
                    x + 1 < tx.x1 && cols[i + 1].x >= tx.x0) {
                    const int x2 = cols[i + 1].x;
                    bilerpOverPair(row0 + x, row1 + x, cols[i].w, wy, row0 + x2, row1 + x2,
                                   cols[i + 1].w, wy, put.pairAlpha(), d + i);
                    ++i;
                    continue;
                }
            }
#endif
            if (x >= tx.x0 && x + 1 < tx.x1 && r0 && r1) {
                const std::uint32_t s = bilerpPairs(row0 + x, row1 + x, cols[i].w, wy);
                if (s) put(d + i, s);
                continue;
            } else {
                t00 = tx.at(x, ty);
                t10 = tx.at(x + 1, ty);
                t01 = tx.at(x, ty + 1);
                t11 = tx.at(x + 1, ty + 1);
            }
            const std::uint32_t s = bilerp(t00, t10, t01, t11, cols[i].w, wy);
            if (s) put(d + i, s);
        }
    }
}

// A picture at whole pixels across (x scale 1, whole-pixel x offset) and anywhere down: each
// texel column lands on one pixel column, so every pixel takes the texel above and the texel
// below with the row's weight (what the axis-aligned path computes with no weight across).
template <class Put>
ZR_KERNEL void drawRows(const Surface& dst, const IntRect& area, const Image& im, const Matrix& inv,
                        int dx, Put put, Filter filter, const Covered* covered) {
    const Texels tx(im);
    const int x0 = std::max(area.x, tx.x0 + dx), x1 = std::min(area.x + area.width, tx.x1 + dx);
    if (x1 <= x0) return;
    const int n = x1 - x0;
    // A missing row (above or below the picture) reads as clear; pixels through a colour
    // transform are first filtered into a row of their own.
    ZR_PER_THREAD std::vector<std::uint32_t> clearRow, filtered;
    if (clearRow.size() < static_cast<std::size_t>(n)) clearRow.assign(std::size_t(n), 0u);
    if constexpr (!Put::kPairs) filtered.resize(static_cast<std::size_t>(n));
    auto texels = [&](int y) {
        return im.pixels + static_cast<std::ptrdiff_t>(y) * im.stride + (x0 - dx);
    };
    for (int y = area.y; y < area.y + area.height; ++y) {
        const double v = inv.d * (y + 0.5) + inv.ty;
        std::uint32_t* d = dst.at(x0, y);
        // The row in at most two pieces, [piece[0], piece[1]) and [piece[2], piece[3]): on
        // either side of what is painted over later.
        int piece[4] = {0, n, n, n};
        if (covered) {
            const Span c = covered->at(y);
            if (!c.empty() && c.x0 < x1 && c.x1 > x0) {
                piece[1] = std::max(c.x0, x0) - x0;
                piece[2] = std::min(c.x1, x1) - x0;
            }
        }
        if (filter == Filter::Nearest) {
            const int ty = static_cast<int>(std::floor(v - kNearestBias));
            if (ty < tx.y0 || ty >= tx.y1) continue;
            const std::uint32_t* s = texels(ty);
            for (int k = 0; k < 4; k += 2) {
                const int a = piece[k], len = piece[k + 1] - a;
                if (len <= 0) continue;
                if constexpr (Put::kPairs) {
                    spans::over(d + a, s + a, len, put.pairAlpha());
                } else {
                    for (int i = a; i < a + len; ++i)
                        if (s[i]) put(d + i, s[i]);
                }
            }
            continue;
        }
        const std::int64_t f = std::llround((v - 0.5) * 65536.0);
        const int ty = static_cast<int>(f >> 16);
        const std::uint32_t wy = static_cast<std::uint32_t>((f >> 8) & 255);
        const bool r0 = ty >= tx.y0 && ty < tx.y1, r1 = ty + 1 >= tx.y0 && ty + 1 < tx.y1;
        if (!r0 && (!r1 || wy == 0)) continue;
        const std::uint32_t* top = r0 ? texels(ty) : clearRow.data();
        const std::uint32_t* bottom = r1 ? texels(ty + 1) : clearRow.data();
        for (int k = 0; k < 4; k += 2) {
            const int a = piece[k], len = piece[k + 1] - a;
            if (len <= 0) continue;
            if constexpr (Put::kPairs) {
                if (wy == 0)
                    spans::over(d + a, top + a, len, put.pairAlpha());
                else
                    spans::rowsOver(top + a, bottom + a, wy, put.pairAlpha(), d + a, len);
            } else {
                std::fill(filtered.begin(), filtered.begin() + len, 0u);
                spans::rowsOver(top + a, bottom + a, wy, 255, filtered.data(), len);
                for (int i = 0; i < len; ++i)
                    if (filtered[std::size_t(i)]) put(d + a + i, filtered[std::size_t(i)]);
            }
        }
    }
}

// Steps k in [lo, hi) for which lowest <= start + k * step < limit (integer arithmetic, so the
// answer agrees exactly with the stepping loop that uses it).
void narrowSteps(std::int64_t start, std::int64_t step, std::int64_t lowest, std::int64_t limit,
                 int& lo, int& hi) {
    auto floorDiv = [](std::int64_t a, std::int64_t b) {  // b > 0
        return a >= 0 ? a / b : -((-a + b - 1) / b);
    };
    auto ceilDiv = [&](std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); };
    std::int64_t l = lo, h = hi;
    if (step == 0) {
        if (start < lowest || start >= limit) h = l;
    } else if (step > 0) {
        l = std::max(l, ceilDiv(lowest - start, step));
        h = std::min(h, ceilDiv(limit - start, step));
    } else {
        h = std::min(h, floorDiv(start - lowest, -step) + 1);
        l = std::max(l, floorDiv(start - limit, -step) + 1);
    }
    lo = static_cast<int>(std::clamp<std::int64_t>(l, lo, hi));
    hi = static_cast<int>(std::clamp<std::int64_t>(h, lo, hi));
}

template <class Put>
ZR_KERNEL void drawAffine(const Surface& dst, const IntRect& area, const Image& im,
                          const Matrix& inv, Put put, Filter filter) {
    const Texels tx(im);
    const bool bilinear = filter == Filter::Bilinear;
    const double slack = bilinear ? 0.5 : 0.0;
    const double uLo = tx.x0 - slack, uHi = tx.x1 + slack;
    const double vLo = tx.y0 - slack, vHi = tx.y1 + slack;
    const std::int64_t du = std::llround(inv.a * 65536.0), dv = std::llround(inv.b * 65536.0);
    // The row kernels step in 32-bit lanes: every position inside the picture and every texel
    // index must fit (and for SSE2, coordinates and the stride in 16 bits).
    constexpr std::int64_t kLane = std::int64_t(1) << 31;
    const bool rowKernel = kRowKernels && tx.x0 >= 0 && tx.y0 >= 0 && tx.x1 < 32768 &&
                           tx.y1 < 32768 && im.stride < 32768 && std::abs(du) < kLane &&
                           std::abs(dv) < kLane && std::int64_t(tx.y1) * im.stride + tx.x1 < kLane;
    const RowSpans rows(inv, uLo, uHi, vLo, vHi);
    // A turned picture's rows walk across many rows of its page, a page's width apart: the
    // texels and the destination of the row after next are fetched while this one is drawn.
    auto prefetchRow = [&](int y) {
        int px0, px1;
        if (y >= area.y + area.height || !rows.row(y, area.x, area.x + area.width, px0, px1))
            return;
        const Point p = inv.apply(Point{0.5, y + 0.5});
        std::int64_t u = roundHalfAway(p.x * 65536.0) + px0 * du - 32768;
        std::int64_t v = roundHalfAway(p.y * 65536.0) + px0 * dv - 32768;
        const std::uint32_t* d = dst.at(px0, y);
        for (int k = 0; k < px1 - px0; k += 8, u += 8 * du, v += 8 * dv) {
            const std::int64_t iu = std::clamp<std::int64_t>(u >> 16, tx.x0, tx.x1 - 1);
            const std::int64_t iv = std::clamp<std::int64_t>(v >> 16, tx.y0, tx.y1 - 1);
            const std::uint32_t* t = im.pixels + iv * im.stride + iu;
            __builtin_prefetch(t);
            if (iv + 1 < tx.y1) __builtin_prefetch(t + im.stride);
            if ((k & 15) == 0) __builtin_prefetch(d + k, 1);
        }
    };
    for (int y = area.y; y < area.y + area.height; ++y) {
        int sx0, sx1;
        if (rowKernel && bilinear) prefetchRow(y + 2);
        if (!rows.row(y, area.x, area.x + area.width, sx0, sx1)) continue;
        // Positions step from the row's start at x = 0, whatever part of the row is drawn, so
        // that drawing a frame region by region gives exactly the same pixels.
        const Point p0 = inv.apply(Point{0.5, y + 0.5});
        std::int64_t u0 = roundHalfAway(p0.x * 65536.0) + sx0 * du;
        std::int64_t v0 = roundHalfAway(p0.y * 65536.0) + sx0 * dv;
        std::uint32_t* row = dst.at(sx0, y);
        const int n = sx1 - sx0;
        if (!bilinear) {
            u0 -= 1;  // ties go to the lower texel
            v0 -= 1;
            std::int64_t u = u0, v = v0;
            for (int k = 0; k < n; ++k, u += du, v += dv) {
                const std::uint32_t s = tx.at(static_cast<int>(u >> 16), static_cast<int>(v >> 16));
                if (s) put(row + k, s);
            }
            continue;
        }
        u0 -= 32768;
        v0 -= 32768;
        // Where all four texels lie inside the picture no checks are needed.
        int lo = 0, hi = n;
        narrowSteps(u0, du, std::int64_t(tx.x0) << 16, std::int64_t(tx.x1 - 1) << 16, lo, hi);
        narrowSteps(v0, dv, std::int64_t(tx.y0) << 16, std::int64_t(tx.y1 - 1) << 16, lo, hi);
        auto edgePixel = [&](int k) {
            const std::int64_t u = u0 + k * du, v = v0 + k * dv;
            const int ix = static_cast<int>(u >> 16), iy = static_cast<int>(v >> 16);
            if (ix + 1 < tx.x0 || iy + 1 < tx.y0 || ix >= tx.x1 || iy >= tx.y1) return;
            const std::uint32_t s =
                bilerp(tx.at(ix, iy), tx.at(ix + 1, iy), tx.at(ix, iy + 1), tx.at(ix + 1, iy + 1),
                       static_cast<std::uint32_t>((u >> 8) & 255),
                       static_cast<std::uint32_t>((v >> 8) & 255));
            if (s) put(row + k, s);
        };
        auto texel = [&](std::int64_t u, std::int64_t v) {
            return im.pixels + static_cast<std::ptrdiff_t>(v >> 16) * im.stride + (u >> 16);
        };
        for (int k = 0; k < lo; ++k)
            edgePixel(k);
        int k = lo;
        std::int64_t u = u0 + k * du, v = v0 + k * dv;
        if constexpr (Put::kPairs) {
            if (rowKernel && hi > lo) {
                const spans::AffineRun run{im.pixels,
                                           im.stride,
                                           static_cast<std::int32_t>(u),
                                           static_cast<std::int32_t>(v),
                                           static_cast<std::int32_t>(du),
                                           static_cast<std::int32_t>(dv)};
                spans::bilinearOver(run, put.pairAlpha(), row + lo, hi - lo);
                k = hi;
            }
        }
#ifdef ZR_HAVE_PAIR_FILTER
        if constexpr (Put::kPairs) {
            for (; k + 1 < hi; k += 2, u += 2 * du, v += 2 * dv) {
                const std::int64_t u2 = u + du, v2 = v + dv;
                const std::uint32_t* a = texel(u, v);
                const std::uint32_t* b = texel(u2, v2);
                bilerpOverPair(a, a + im.stride, static_cast<std::uint32_t>((u >> 8) & 255),
                               static_cast<std::uint32_t>((v >> 8) & 255), b, b + im.stride,
                               static_cast<std::uint32_t>((u2 >> 8) & 255),
                               static_cast<std::uint32_t>((v2 >> 8) & 255), put.pairAlpha(),
                               row + k);
            }
        }
#endif
        for (; k < hi; ++k, u += du, v += dv) {
            const std::uint32_t* a = texel(u, v);
            const std::uint32_t s =
                bilerpPairs(a, a + im.stride, static_cast<std::uint32_t>((u >> 8) & 255),
                            static_cast<std::uint32_t>((v >> 8) & 255));
            if (s) put(row + k, s);
        }
        for (k = std::max(hi, lo); k < n; ++k)
            edgePixel(k);
    }
}

// The directions of QuadPicture's bounds: every eighth of a half turn from (1, 0).
constexpr double kNx[QuadPicture::kBounds] = {
    1, 0.92387953251128674,  0.70710678118654752,  0.38268343236508977,
    0, -0.38268343236508977, -0.70710678118654752, -0.92387953251128674};
constexpr double kNy[QuadPicture::kBounds] = {
    0, 0.38268343236508977, 0.70710678118654752, 0.92387953251128674,
    1, 0.92387953251128674, 0.70710678118654752, 0.38268343236508977};

// What the quad kernels make of a colour transform; false for the kinds they leave to the
// pixel-by-pixel path.
bool paintOf(const PixelColor& c, spans::Paint& p) {
    switch (c.kind()) {
        case PixelColor::Kind::Identity:
            p.kind = spans::Paint::Kind::Plain;
            return true;
        case PixelColor::Kind::Alpha:
            p.kind = spans::Paint::Kind::Alpha;
            p.alpha = c.alphaScale();
            return true;
        case PixelColor::Kind::Tint:
            p.kind = spans::Paint::Kind::Tint;
            p.alpha = c.alphaScale();
            p.tint = c.tintColor();
            return true;
        case PixelColor::Kind::Multiply:
            p.kind = spans::Paint::Kind::Multiply;
            for (int i = 0; i < 4; ++i)
                p.multiply[i] = c.channelFactors()[i];
            return true;
        case PixelColor::Kind::General:
            return false;
    }
    return false;
}

// A turned picture, bilinear, through its quads: the same samples at the same fixed-point
// positions as drawAffine, but each row only where samples can show (inside the bounds of the
// picture's visible texels) and without an edge check. False when the steps do not fit the
// kernels' lanes (drawAffine draws it then).
ZR_KERNEL bool drawAffineQuads(const Surface& dst, const IntRect& area, const QuadPicture& q,
                               const Matrix& inv, const spans::Paint& paint) {
    if (q.clear) return true;
    const std::int64_t du = std::llround(inv.a * 65536.0), dv = std::llround(inv.b * 65536.0);
    constexpr std::int64_t kMaxStep = std::int64_t(1) << 28;  // four steps in a 32-bit lane
    if (std::abs(du) >= kMaxStep || std::abs(dv) >= kMaxStep) return false;
    // Entry (x, y) starts at texel (region.x + x - 1, region.y + y - 1): a sample's 16.16 entry
    // position is its texel position moved back half a texel, less that.
    const std::int64_t offU = (std::int64_t(q.region.x) - 1) * 65536 + 32768;
    const std::int64_t offV = (std::int64_t(q.region.y) - 1) * 65536 + 32768;
    const double ou = q.region.x - 0.5, ov = q.region.y - 0.5;
    const std::int64_t uLimit = std::int64_t(q.region.width + 1) << 16;
    const std::int64_t vLimit = std::int64_t(q.region.height + 1) << 16;
    // The fixed-point positions stray from the exact ones by under (|x| + 1) / 65536 of a texel
    // in each axis (the rounded row start and step); a 64th of a texel more covers the rounding
    // of the bounds themselves, so every sample that can show stays inside.
    const double reach = std::max(std::abs(area.x), std::abs(area.x + area.width)) + 1.0;
    const double margin = 1.0 / 64 + 2 * reach / 65536;
    // Where each bound lets a row start and end, as lines in y: x in [lo0 + y lo1, hi0 + y hi1]
    // (a bound parallel to the rows instead holds or misses a row as a whole). Each bound's pair
    // (start, -end) steps from row to row by one addition, and the row's span is the largest of
    // them: one maximum for both ends. (The steps drift by far less than the margin.)
    using Pair = double __attribute__((vector_size(16)));
    constexpr int kBounds = QuadPicture::kBounds;
    Pair ends[kBounds], steps[kBounds];
    double flat0[kBounds], flat1[kBounds], flatLo[kBounds], flatHi[kBounds];
    int flats = 0;
    const Point origin = inv.apply(Point{0.5, 0.5});
    const double y0 = area.y;
    for (int i = 0; i < kBounds; ++i) {
        const double step = kNx[i] * inv.a + kNy[i] * inv.b;
        // n . (entry position at x = 0) = base + y * rise
        const double base = kNx[i] * (origin.x - ou) + kNy[i] * (origin.y - ov);
        const double rise = kNx[i] * inv.c + kNy[i] * inv.d;
        const double l = q.lo[i] - margin, h = q.hi[i] + margin;
        if (std::abs(step) < 1e-12) {
            ends[i] = Pair{-HUGE_VAL, -HUGE_VAL};
            steps[i] = Pair{0, 0};
            flat0[flats] = base;
            flat1[flats] = rise;
            flatLo[flats] = l;
            flatHi[flats] = h;
            ++flats;
            continue;
        }
        const double r = 1 / step;
        double a0 = (l - base) * r, b0 = (h - base) * r;
        const double slope = -rise * r;
        if (r < 0) std::swap(a0, b0);
        ends[i] = Pair{a0 + y0 * slope, -(b0 + y0 * slope)};
        steps[i] = Pair{slope, -slope};
    }
    // A span's samples stray from the bounds by at most twice the margin: when that keeps them
    // inside the entries (a picture with a clear rim), no row needs the exact check below.
    const double reachOut = 2 * margin + 1.0 / 64;
    const bool within = q.lo[0] - reachOut > 0 && q.hi[0] + reachOut < q.region.width + 1 &&
                        q.lo[4] - reachOut > 0 && q.hi[4] + reachOut < q.region.height + 1;
    ZR_PER_THREAD std::vector<spans::QuadRun> runs;
    runs.clear();
    const Pair limits{double(area.x), -double(area.x + area.width)};
    for (int y = area.y; y < area.y + area.height; ++y) {
        Pair span = limits;
        for (int i = 0; i < kBounds; ++i) {
            span = span > ends[i] ? span : ends[i];
            ends[i] += steps[i];
        }
        const double lo = span[0];
        double hi = -span[1];
        for (int i = 0; i < flats; ++i) {
            const double b = flat0[i] + y * flat1[i];
            if (b < flatLo[i] || b > flatHi[i]) hi = lo - 1;  // the row misses the picture
        }
        if (!(hi >= lo)) continue;
        const Point p0 = inv.apply(Point{0.5, y + 0.5});
        // The pixels whose centres lie inside (the margin covers the rounding of the bounds).
        int x0 = static_cast<int>(ceilSmall(lo));
        int x1 = std::min(area.x + area.width, static_cast<int>(floorSmall(hi)) + 1);
        const std::int64_t u0 = roundHalfAway(p0.x * 65536.0) - offU;
        const std::int64_t v0 = roundHalfAway(p0.y * 65536.0) - offV;
        auto inside = [&](int x) {
            const std::int64_t u = u0 + x * du, v = v0 + x * dv;
            return u >= 0 && u < uLimit && v >= 0 && v < vLimit;
        };
        // The kernel reads only entries: where the span's ends leave them (a picture whose
        // texels reach its edges), the exact integer bounds.
        if (!within && x1 > x0 && (!inside(x0) || !inside(x1 - 1))) {
            narrowSteps(u0, du, 0, uLimit, x0, x1);
            narrowSteps(v0, dv, 0, vLimit, x0, x1);
        }
        if (x1 <= x0) continue;
        runs.push_back({dst.at(x0, y), static_cast<std::int32_t>(u0 + x0 * du),
                        static_cast<std::int32_t>(v0 + x0 * dv), x1 - x0});
    }
    spans::bilinearQuads(
        {q.quads.data(), q.stride, static_cast<std::int32_t>(du), static_cast<std::int32_t>(dv)},
        runs.data(), static_cast<int>(runs.size()), paint);
    return true;
}

// A picture scaled without turning, bilinear: the same columns and rows as drawAxisAligned
// (each from its own rounded position), each row of pixels cut to the texels of its two rows
// of the picture that are not clear (the outline of its prepared form), and those two rows
// copied with a clear texel on either side, so that the kernel reads no texel twice over an
// edge and makes no edge checks. No copy of the picture is kept.
ZR_KERNEL void drawAxisAlignedRows(const Surface& dst, const IntRect& area, const Image& im,
                                   const QuadPicture& q, const Matrix& inv,
                                   const spans::Paint& paint) {
    if (q.clear) return;
    const int n = area.width, w = q.region.width, h = q.region.height;
    ZR_PER_THREAD std::vector<std::int32_t> entryX;
    ZR_PER_THREAD std::vector<std::uint16_t> weights;
    ZR_PER_THREAD std::vector<std::uint32_t> above, below;
    entryX.resize(static_cast<std::size_t>(n));
    weights.resize(4 * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double u = inv.a * (area.x + i + 0.5) + inv.tx;
        const std::int64_t f = std::llround((u - 0.5) * 65536.0);
        // Column x of the copied rows holds texel x - 1 of the region: the pair at x is the
        // pixel's two texels. Far outside the picture either way.
        const std::int64_t x =
            std::clamp<std::int64_t>((f >> 16) - q.region.x + 1, -1, std::int64_t(w) + 1);
        entryX[std::size_t(i)] = static_cast<std::int32_t>(x);
        const auto wx = static_cast<std::uint16_t>(((f >> 8) & 255) * 128);
        for (int l = 0; l < 4; ++l)
            weights[4 * std::size_t(i) + std::size_t(l)] = wx;
    }
    above.resize(static_cast<std::size_t>(w) + 2);
    below.resize(static_cast<std::size_t>(w) + 2);
    // Columns [lo, hi] of the copy of texel row ty (clear outside the picture).
    auto copyRow = [&](std::vector<std::uint32_t>& row, int ty, int lo, int hi) {
        std::uint32_t* out = row.data();
        const int a = std::max(lo, 1), b = std::min(hi, w);  // columns inside the picture
        if (ty < 0 || ty >= h || a > b) {
            std::fill(out + lo, out + hi + 1, 0u);
            return;
        }
        std::fill(out + lo, out + a, 0u);
        std::memcpy(out + a,
                    im.pixels + static_cast<std::ptrdiff_t>(q.region.y + ty) * im.stride +
                        q.region.x + a - 1,
                    static_cast<std::size_t>(b - a + 1) * sizeof(std::uint32_t));
        std::fill(out + b + 1, out + hi + 1, 0u);
    };
    // The table runs one way (left to right, or right to left when mirrored): the columns
    // whose pairs start in [first, last] are one stretch of it.
    const bool rising = inv.a > 0;
    const auto b = entryX.begin(), e = entryX.begin() + n;
    int copied = -2, copiedLo = 0, copiedHi = -1;  // the rows held: copied - 1 and copied
    for (int y = area.y; y < area.y + area.height; ++y) {
        const double v = inv.d * (y + 0.5) + inv.ty;
        const std::int64_t f = std::llround((v - 0.5) * 65536.0);
        const std::int64_t ey = (f >> 16) - q.region.y + 1;  // texel rows ey - 1 and ey
        if (ey < 0 || ey > h) continue;
        const int first = q.rowFirst[std::size_t(ey)], last = q.rowLast[std::size_t(ey)];
        if (first > last) continue;
        int i0, i1;
        if (rising) {
            i0 = int(std::partition_point(b, e, [&](std::int32_t x) { return x < first; }) - b);
            i1 = int(std::partition_point(b, e, [&](std::int32_t x) { return x <= last; }) - b);
        } else {
            i0 = int(std::partition_point(b, e, [&](std::int32_t x) { return x > last; }) - b);
            i1 = int(std::partition_point(b, e, [&](std::int32_t x) { return x >= first; }) - b);
        }
        if (i1 <= i0) continue;
        const int lo = std::min(entryX[std::size_t(i0)], entryX[std::size_t(i1 - 1)]);
        const int hi = std::max(entryX[std::size_t(i0)], entryX[std::size_t(i1 - 1)]) + 1;
        if (int(ey) != copied || lo < copiedLo || hi > copiedHi) {
            // The next row down (the usual step) keeps the lower row as the upper one.
            if (int(ey) == copied + 1 && lo >= copiedLo && hi <= copiedHi) {
                std::swap(above, below);
                copyRow(below, int(ey), copiedLo, copiedHi);
            } else {
                copyRow(above, int(ey) - 1, lo, hi);
                copyRow(below, int(ey), lo, hi);
                copiedLo = lo;
                copiedHi = hi;
            }
            copied = int(ey);
        }
        const spans::QuadRowRun run{dst.at(area.x + i0, y),
                                    above.data(),
                                    below.data(),
                                    static_cast<std::uint32_t>((f >> 8) & 255),
                                    i0,
                                    i1 - i0};
        spans::bilinearQuadRows({entryX.data(), weights.data()}, &run, 1, paint);
    }
}

bool nearInteger(double v, double& out) {
    out = std::round(v);
    return std::abs(v - out) < 1e-6;
}

}  // namespace

void drawImage(const Surface& dst, const IntRect& clip, const Image& im,
               const Matrix& imageToDevice, const PixelColor& color, Filter filter,
               const Covered* covered) {
    if (!im.pixels || im.region.isEmpty() || color.invisible()) return;
    if (!imageToDevice.isInvertible()) return;
    const Rect region{double(im.region.x), double(im.region.y), double(im.region.width),
                      double(im.region.height)};
    IntRect area = roundOut(imageToDevice.apply(region), 1);
    area = intersect(intersect(area, clip), dst.area);
    if (area.isEmpty()) return;
    const Matrix inv = imageToDevice.inverted();

    const Matrix& m = imageToDevice;
    double dx, dy;
    if (m.a == 1 && m.d == 1 && m.b == 0 && m.c == 0 && nearInteger(m.tx, dx) &&
        nearInteger(m.ty, dy)) {
        // Texel centres land on pixel centres: filtering changes nothing.
        const IntRect placed{im.region.x + int(dx), im.region.y + int(dy), im.region.width,
                             im.region.height};
        const IntRect a = intersect(area, placed);
        if (!a.isEmpty())
            withPut(color, [&](auto put) { drawTranslated(dst, a, im, int(dx), int(dy), put); });
        return;
    }
    if (m.a == 1 && m.b == 0 && m.c == 0 && nearInteger(m.tx, dx) && std::abs(dx) < 1e8) {
        // Whole pixels across, stretched or moved by a fraction down: rows only.
        withPut(color,
                [&](auto put) { drawRows(dst, area, im, inv, int(dx), put, filter, covered); });
        return;
    }
    if (m.b == 0 && m.c == 0) {
        // Scaling without turning: columns and rows each take their texels from a table.
        if (filter == Filter::Nearest) {
            const Rect placed = imageToDevice.apply(region);
            area = intersect(area, roundOut(placed, 0));
            if (area.isEmpty()) return;
        }
        spans::Paint paint;
        if (im.quads && filter == Filter::Bilinear && im.quads->region == im.region &&
            paintOf(color, paint)) {
            drawAxisAlignedRows(dst, area, im, *im.quads, inv, paint);
            return;
        }
        withPut(color, [&](auto put) { drawAxisAligned(dst, area, im, inv, put, filter); });
        return;
    }
    spans::Paint paint;
    if (im.quads && im.quads->hasEntries() && filter == Filter::Bilinear &&
        im.quads->region == im.region && paintOf(color, paint) &&
        drawAffineQuads(dst, area, *im.quads, inv, paint))
        return;
    withPut(color, [&](auto put) { drawAffine(dst, area, im, inv, put, filter); });
}

bool drawsThroughQuads(const Matrix& m) {
    return m.b != 0 || m.c != 0 || m.a != 1;
}

bool drawsFromEntries(const Matrix& m) {
    return m.b != 0 || m.c != 0;
}

bool prepareQuads(QuadPicture& out, const Image& im, bool entries) {
    const IntRect& r = im.region;
    out.region = r;
    out.clear = true;
    if (!im.pixels || !QuadPicture::fits(r, entries)) {
        out.quads.clear();
        out.rowFirst.clear();
        out.rowLast.clear();
        out.stride = 0;
        return false;
    }
    const int w = r.width, h = r.height, stride = w + 1;
    out.stride = stride;
    if (entries)
        out.quads.resize(static_cast<std::size_t>(stride) * static_cast<std::size_t>(h + 1) * 4);
    else
        std::vector<std::uint32_t>().swap(out.quads);
    std::uint32_t scratch[4];
    auto texel = [&](int x, int y) -> std::uint32_t {  // region coordinates; clear outside
        if (x < 0 || y < 0 || x >= w || y >= h) return 0;
        return im.pixels[static_cast<std::ptrdiff_t>(r.y + y) * im.stride + r.x + x];
    };
    constexpr int kBounds = QuadPicture::kBounds;
    double lo[kBounds], hi[kBounds];
    for (int i = 0; i < kBounds; ++i) {
        lo[i] = HUGE_VAL;
        hi[i] = -HUGE_VAL;
    }
    out.rowFirst.assign(static_cast<std::size_t>(h + 1), 0);
    out.rowLast.assign(static_cast<std::size_t>(h + 1), -1);
    for (int y = 0; y <= h; ++y) {
        std::uint32_t* row =
            entries ? out.quads.data() + static_cast<std::size_t>(y) * stride * 4 : nullptr;
        int first = -1, last = -1;
        for (int x = 0; x <= w; ++x) {
            std::uint32_t* e = entries ? row + 4 * x : scratch;
            e[0] = texel(x - 1, y - 1);
            e[1] = texel(x, y - 1);
            e[2] = texel(x - 1, y);
            e[3] = texel(x, y);
            if ((e[0] | e[1] | e[2] | e[3]) == 0) continue;
            if (first < 0) first = x;
            last = x;
        }
        if (first < 0) continue;
        out.rowFirst[static_cast<std::size_t>(y)] = first;
        out.rowLast[static_cast<std::size_t>(y)] = last;
        // The corners of the row's entries that show, [first, last + 1] x [y, y + 1].
        for (const double cx : {double(first), double(last + 1)}) {
            for (const double cy : {double(y), double(y + 1)}) {
                for (int i = 0; i < kBounds; ++i) {
                    const double p = kNx[i] * cx + kNy[i] * cy;
                    lo[i] = std::min(lo[i], p);
                    hi[i] = std::max(hi[i], p);
                }
            }
        }
        out.clear = false;
    }
    for (int i = 0; i < kBounds; ++i) {
        out.lo[i] = out.clear ? 0 : lo[i];
        out.hi[i] = out.clear ? 0 : hi[i];
    }
    return true;
}

Span opaqueSpan(const Matrix& m, const Span* opaque, int imageRows, int y) {
    double dx;
    if (m.a != 1 || m.b != 0 || m.c != 0 || !nearInteger(m.tx, dx) || !(std::abs(dx) < 1e8) ||
        !m.isInvertible())
        return {};
    // The row's texels and weight exactly as drawRows finds them.
    const Matrix inv = m.inverted();
    const double v = inv.d * (y + 0.5) + inv.ty;
    if (!(std::abs(v) < 1e9)) return {};
    const std::int64_t f = std::llround((v - 0.5) * 65536.0);
    const std::int64_t ty = f >> 16;
    const bool blended = ((f >> 8) & 255) != 0;
    if (ty < 0 || ty >= imageRows || (blended && ty + 1 >= imageRows)) return {};
    Span s = opaque[ty];
    if (blended) {
        // Two opaque texels blend to an opaque pixel.
        const Span& below = opaque[ty + 1];
        s = {std::max(s.x0, below.x0), std::min(s.x1, below.x1)};
    }
    if (s.empty()) return {};
    return {s.x0 + int(dx), s.x1 + int(dx)};
}

Span opaqueRun(const Surface& s, int y) {
    const std::uint32_t* row = s.row(y);
    Span best;
    int start = -1;
    for (int x = 0; x <= s.area.width; ++x) {
        const bool solid = x < s.area.width && (row[x] >> 24) == 255;
        if (solid && start < 0) start = x;
        if (!solid && start >= 0) {
            if (x - start > best.x1 - best.x0) best = {start, x};
            start = -1;
        }
    }
    return best;
}

std::uint32_t alphaAt(const Image& im, Point p) {
    if (!im.pixels) return 0;
    const int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
    return Texels(im).at(x, y) >> 24;
}

// ---- code-drawn figures

namespace {

// Coverage of a pixel by the inside of an edge: `t` is how far (device pixels) the pixel's
// centre lies inside, (nx, ny) the edge's unit normal. The exact area of a unit square cut by
// a straight line, so that slanted edges shade like an area-sampling rasteriser's.
inline std::uint32_t edgeCoverage(double t, double nx, double ny) {
    double a = std::abs(nx), b = std::abs(ny);
    if (a < b) std::swap(a, b);
    const double u = t + (a + b) / 2;  // 0 .. a + b across the pixel
    double area;
    if (u <= 0) {
        area = 0;
    } else if (u >= a + b) {
        area = 1;
    } else if (b < 1e-9) {
        area = u / a;
    } else if (u < b) {
        area = u * u / (2 * a * b);
    } else if (u <= a) {
        area = (u - b / 2) / a;
    } else {
        const double v = a + b - u;
        area = 1 - v * v / (2 * a * b);
    }
    return static_cast<std::uint32_t>(std::clamp(area, 0.0, 1.0) * 255 + 0.5);
}

template <class Sdf>
void fillBySdf(const Surface& dst, const IntRect& clip, const Rect& bounds,
               const Matrix& localToDevice, std::uint32_t color, Sdf sdf) {
    if (color == 0 || !localToDevice.isInvertible()) return;
    const IntRect area =
        intersect(intersect(roundOut(localToDevice.apply(bounds), 1), clip), dst.area);
    if (area.isEmpty()) return;
    const Matrix inv = localToDevice.inverted();
    // Distances measured in local units become device pixels by the transform's scale; near
    // the edge the device-space gradient gives the exact distance and direction.
    const double scale = std::sqrt(std::abs(localToDevice.determinant()));
    const Point ex{inv.a / 2, inv.b / 2}, ey{inv.c / 2, inv.d / 2};
    for (int y = area.y; y < area.y + area.height; ++y) {
        std::uint32_t* d = dst.at(area.x, y);
        Point p = inv.apply(Point{area.x + 0.5, y + 0.5});
        for (int x = 0; x < area.width; ++x, p.x += inv.a, p.y += inv.b) {
            const double dl = sdf(p);
            const double rough = dl * scale;
            std::uint32_t cov;
            if (rough >= 1.5) {
                continue;
            } else if (rough <= -1.5) {
                cov = 255;
            } else {
                const double gx = sdf(p + ex) - sdf(p - ex);
                const double gy = sdf(p + ey) - sdf(p - ey);
                const double g = std::hypot(gx, gy);
                if (g < 1e-12) {
                    cov = rough < 0 ? 255 : 0;
                } else {
                    cov = edgeCoverage(-dl / g, gx / g, gy / g);
                }
            }
            if (cov == 0) continue;
            d[x] = over(cov == 255 ? color : mulPixel(color, cov), d[x]);
        }
    }
}

double boxDistance(Point p, const Rect& r, double radius) {
    const double hx = r.width / 2 - radius, hy = r.height / 2 - radius;
    const double qx = std::abs(p.x - (r.x + r.width / 2)) - hx;
    const double qy = std::abs(p.y - (r.y + r.height / 2)) - hy;
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0) - radius;
}

// Coverage of the pixels [p, p+1) by the interval [lo, hi), in 0..1.
inline double spanCoverage(double p, double lo, double hi) {
    return std::clamp(std::min(p + 1, hi) - std::max(p, lo), 0.0, 1.0);
}

}  // namespace

void fillRect(const Surface& dst, const IntRect& clip, const Rect& r, const Matrix& m,
              std::uint32_t color) {
    if (r.isEmpty() || color == 0) return;
    if (m.b == 0 && m.c == 0) {
        // Exact area coverage, separable into a column and a row factor.
        const Rect dr = m.apply(r);
        const IntRect area = intersect(intersect(roundOut(dr, 0), clip), dst.area);
        if (area.isEmpty()) return;
        ZR_PER_THREAD std::vector<std::uint32_t> colCov;
        colCov.resize(static_cast<std::size_t>(area.width));
        for (int i = 0; i < area.width; ++i)
            colCov[i] = static_cast<std::uint32_t>(
                spanCoverage(area.x + i, dr.left(), dr.right()) * 255 + 0.5);
        for (int y = area.y; y < area.y + area.height; ++y) {
            const double rowCov = spanCoverage(y, dr.top(), dr.bottom());
            const std::uint32_t rc = static_cast<std::uint32_t>(rowCov * 255 + 0.5);
            if (rc == 0) continue;
            std::uint32_t* d = dst.at(area.x, y);
            const std::uint32_t rowColor = rc == 255 ? color : mulPixel(color, rc);
            for (int i = 0; i < area.width; ++i) {
                const std::uint32_t c = colCov[i];
                if (c == 0) continue;
                d[i] = over(c == 255 ? rowColor : mulPixel(rowColor, c), d[i]);
            }
        }
        return;
    }
    fillBySdf(dst, clip, r, m, color, [&](Point p) { return boxDistance(p, r, 0); });
}

void fillRoundRect(const Surface& dst, const IntRect& clip, const Rect& r, double radius,
                   const Matrix& m, std::uint32_t color) {
    if (r.isEmpty()) return;
    const double rad = std::clamp(radius, 0.0, std::min(r.width, r.height) / 2);
    if (rad <= 0) return fillRect(dst, clip, r, m, color);
    fillBySdf(dst, clip, r, m, color, [&](Point p) { return boxDistance(p, r, rad); });
}

void fillCircle(const Surface& dst, const IntRect& clip, Point c, double radius, const Matrix& m,
                std::uint32_t color) {
    if (!(radius > 0)) return;
    const Rect b{c.x - radius, c.y - radius, 2 * radius, 2 * radius};
    fillBySdf(dst, clip, b, m, color, [&](Point p) { return (p - c).length() - radius; });
}

void fillMask(const Surface& dst, const IntRect& clip, const std::uint8_t* coverage, int pitch,
              int width, int height, int x, int y, std::uint32_t color) {
    if (color == 0) return;
    const IntRect area = intersect(intersect(IntRect{x, y, width, height}, clip), dst.area);
    if (area.isEmpty()) return;
    for (int py = area.y; py < area.y + area.height; ++py) {
        const std::uint8_t* c =
            coverage + static_cast<std::ptrdiff_t>(py - y) * pitch + (area.x - x);
        std::uint32_t* d = dst.at(area.x, py);
        for (int i = 0; i < area.width; ++i) {
            const std::uint32_t cv = c[i];
            if (cv == 0) continue;
            d[i] = over(cv == 255 ? color : mulPixel(color, cv), d[i]);
        }
    }
}

// ---- layers

void composite(const Surface& dst, const IntRect& clip, const Surface& src, const PixelColor& color,
               const Surface* mask, Composite op) {
    IntRect area = intersect(intersect(clip, dst.area), src.area);
    if (mask) area = intersect(area, mask->area);
    if (area.isEmpty()) return;
    const bool plain = color.kind() == PixelColor::Kind::Identity && !mask;
    if (op == Composite::Over && !mask && (plain || color.kind() == PixelColor::Kind::Alpha)) {
        const std::uint32_t alpha = plain ? 255 : color.alphaScale();
        for (int y = area.y; y < area.y + area.height; ++y)
            spans::over(dst.at(area.x, y), src.at(area.x, y), area.width, alpha);
        return;
    }
    for (int y = area.y; y < area.y + area.height; ++y) {
        const std::uint32_t* s = src.at(area.x, y);
        const std::uint32_t* mk = mask ? mask->at(area.x, y) : nullptr;
        std::uint32_t* d = dst.at(area.x, y);
        for (int i = 0; i < area.width; ++i) {
            std::uint32_t p = s[i];
            if (p == 0) continue;
            if (!plain) {
                p = color.apply(p);
                if (mk) p = mulPixel(p, mk[i] >> 24);
                if (p == 0) continue;
            }
            if (op == Composite::Over) {
                d[i] = over(p, d[i]);
            } else {
                d[i] = mulPixel(d[i], 255 - (p >> 24));
            }
        }
    }
}

void copy(const Surface& dst, const IntRect& clip, const Surface& src, const Covered* covered) {
    const IntRect area = intersect(intersect(clip, dst.area), src.area);
    if (area.isEmpty()) return;
    const int x1 = area.x + area.width;
    auto piece = [&](int y, int a, int b) {
        if (b > a)
            std::memcpy(dst.at(a, y), src.at(a, y),
                        static_cast<std::size_t>(b - a) * sizeof(std::uint32_t));
    };
    for (int y = area.y; y < area.y + area.height; ++y) {
        const Span c = covered ? covered->at(y) : Span{};
        if (c.empty() || c.x0 >= x1 || c.x1 <= area.x) {
            piece(y, area.x, x1);
        } else {
            piece(y, area.x, c.x0);
            piece(y, c.x1, x1);
        }
    }
}

void clear(const Surface& dst, const IntRect& clip) {
    const IntRect area = intersect(clip, dst.area);
    if (area.isEmpty()) return;
    for (int y = area.y; y < area.y + area.height; ++y)
        std::memset(dst.at(area.x, y), 0,
                    static_cast<std::size_t>(area.width) * sizeof(std::uint32_t));
}

}  // namespace zr::raster
