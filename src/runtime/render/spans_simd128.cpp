// The quad kernels and filtering down in wasm SIMD of their own, for the browser build: exactly
// the numbers of the one-pixel formulas (pixel_math.h), as the SSE2 kernels, with what wasm has
// and Emscripten's mapping of SSE2 cannot use. Texel pairs are widened to 16-bit lanes as they
// are loaded (one instruction instead of a load and two unpacks), the weights are spread by one
// lane shuffle each instead of packs and unpacks, and a row's last pixels are loaded and stored
// lane by lane (a small buffer becomes calls out of wasm). The lerps stay multiplies of the low
// halves: the rounding high multiply of wasm (i16x8.q15mulr_sat) gives the same numbers in three
// instructions, but V8 adds a compare and a flip after each for the one product that saturates,
// which makes it the slower of the two.
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>

#include "runtime/render/pixel_math.h"
#include "runtime/render/span_kernels.h"

namespace zr::raster::spans {
namespace {

// x * y / 255 per 16-bit lane, rounded (mul255 of pixel_math.h).
inline v128_t mul255(v128_t x, v128_t y) {
    const v128_t t = wasm_i16x8_add(wasm_i16x8_mul(x, y), wasm_i16x8_splat(128));
    return wasm_u16x8_shr(wasm_i16x8_add(t, wasm_u16x8_shr(t, 8)), 8);
}

// a * (256 - w) + b * w, rounded, >> 8 (w in 0..255; the blend of bilerp): as a * 256 +
// (b - a) * w in wrapping 16-bit lanes, which ends in range (0 .. 65280) however the middle
// wraps.
inline v128_t lerp(v128_t a, v128_t b, v128_t w) {
    const v128_t t = wasm_i16x8_add(wasm_i16x8_shl(a, 8), wasm_i16x8_mul(wasm_i16x8_sub(b, a), w));
    return wasm_u16x8_shr(wasm_i16x8_add(t, wasm_i16x8_splat(128)), 8);
}

// Two texels at p, widened to 16-bit lanes.
inline v128_t texels2(const std::uint32_t* p) {
    return wasm_u16x8_load8x8(p);
}

// Each pixel's alpha in all four of its 16-bit lanes.
inline v128_t alphaOf(v128_t x) {
    return wasm_i8x16_shuffle(x, x, 6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
}

// Source (16-bit lanes) over destination (16-bit lanes).
inline v128_t over(v128_t s, v128_t d) {
    return wasm_i16x8_add(s, mul255(d, wasm_i16x8_sub(wasm_i16x8_splat(255), alphaOf(s))));
}

// The first n (< 4) pixels at p and back, lane by lane, so that nothing past the row is read or
// written.
inline v128_t loadFew(const std::uint32_t* p, int n) {
    if (n == 1) return wasm_v128_load32_zero(p);
    const v128_t two = wasm_v128_load64_zero(p);
    return n == 2 ? two : wasm_v128_load32_lane(p + 2, two, 2);
}
inline void storeFew(std::uint32_t* p, int n, v128_t x) {
    if (n == 1) return wasm_v128_store32_lane(p, x, 0);
    wasm_v128_store64_lane(p, x, 0);
    if (n == 3) wasm_v128_store32_lane(p + 2, x, 2);
}

// Two pixels' samples (16-bit lanes) through the paint, as raster.h's PixelColor::apply.
template <Paint::Kind kKind, bool kAlpha>
struct Painter {
    v128_t a16, tint, mul;
    explicit Painter(const Paint& paint)
        : a16(wasm_i16x8_splat(static_cast<std::int16_t>(paint.alpha))),
          tint(wasm_u16x8_extend_low_u8x16(
              wasm_i32x4_splat(static_cast<std::int32_t>(0xff000000u | paint.tint)))),
          mul(wasm_i16x8_make(std::int16_t(paint.multiply[3]), std::int16_t(paint.multiply[2]),
                              std::int16_t(paint.multiply[1]), std::int16_t(paint.multiply[0]),
                              std::int16_t(paint.multiply[3]), std::int16_t(paint.multiply[2]),
                              std::int16_t(paint.multiply[1]), std::int16_t(paint.multiply[0]))) {}
    v128_t operator()(v128_t s) const {
        if constexpr (kKind == Paint::Kind::Alpha) {
            return mul255(s, a16);
        } else if constexpr (kKind == Paint::Kind::Tint) {
            v128_t a = alphaOf(s);
            if (kAlpha) a = mul255(a, a16);
            return mul255(tint, a);
        } else if constexpr (kKind == Paint::Kind::Multiply) {
            const v128_t x =
                wasm_u16x8_shr(wasm_i16x8_add(wasm_i16x8_mul(s, mul), wasm_i16x8_splat(128)), 8);
            // A channel factor can take the alpha to 0: the pixel is clear then.
            return wasm_v128_andnot(x, wasm_i16x8_eq(alphaOf(x), wasm_i16x8_splat(0)));
        } else {
            return s;
        }
    }
};

// Quad samples, four pixels a step: each pixel's entry is two loads, blended down its two
// columns and then across (the numbers of bilerp), painted, then over the destination.
template <Paint::Kind kKind, bool kAlpha>
void quads(const QuadSource& src, const QuadRun* runs, int count, const Paint& paint) {
    const Painter<kKind, kAlpha> painted(paint);
    const v128_t high = wasm_i32x4_splat(static_cast<std::int32_t>(0xffff0000u));
    const v128_t low8 = wasm_i32x4_splat(255);
    // Word offsets of the entries: (x, y) 16-bit pairs times (4, 4 * stride).
    const v128_t toWords = wasm_i32x4_splat(
        static_cast<std::int32_t>((static_cast<std::uint32_t>(src.stride) * 4u << 16) | 4u));
    const auto du = static_cast<std::uint32_t>(src.du), dv = static_cast<std::uint32_t>(src.dv);
    const std::uint32_t* const entries = src.quads;
    // Four samples at U, V over d (four destination pixels), packed.
    auto block = [&](v128_t U, v128_t V, v128_t d) {
        const v128_t at = wasm_i32x4_dot_i16x8(
            wasm_v128_or(wasm_u32x4_shr(U, 16), wasm_v128_and(V, high)), toWords);
        const std::uint32_t* const e0 = entries + wasm_u32x4_extract_lane(at, 0);
        const std::uint32_t* const e1 = entries + wasm_u32x4_extract_lane(at, 1);
        const std::uint32_t* const e2 = entries + wasm_u32x4_extract_lane(at, 2);
        const std::uint32_t* const e3 = entries + wasm_u32x4_extract_lane(at, 3);
        // Weights in both 16-bit halves of each lane.
        v128_t wx = wasm_v128_and(wasm_u32x4_shr(U, 8), low8);
        v128_t wy = wasm_v128_and(wasm_u32x4_shr(V, 8), low8);
        wx = wasm_v128_or(wx, wasm_i32x4_shl(wx, 16));
        wy = wasm_v128_or(wy, wasm_i32x4_shl(wy, 16));
        // Down the columns: an entry's upper pair over its lower pair, [left right].
        auto down = [](const std::uint32_t* e, v128_t w) {
            return lerp(texels2(e), texels2(e + 2), w);
        };
        const v128_t c0 = down(e0, wasm_i32x4_shuffle(wy, wy, 0, 0, 0, 0));
        const v128_t c1 = down(e1, wasm_i32x4_shuffle(wy, wy, 1, 1, 1, 1));
        const v128_t c2 = down(e2, wasm_i32x4_shuffle(wy, wy, 2, 2, 2, 2));
        const v128_t c3 = down(e3, wasm_i32x4_shuffle(wy, wy, 3, 3, 3, 3));
        // Across: two pixels a register.
        const v128_t s01 = lerp(wasm_i64x2_shuffle(c0, c1, 0, 2), wasm_i64x2_shuffle(c0, c1, 1, 3),
                                wasm_i32x4_shuffle(wx, wx, 0, 0, 1, 1));
        const v128_t s23 = lerp(wasm_i64x2_shuffle(c2, c3, 0, 2), wasm_i64x2_shuffle(c2, c3, 1, 3),
                                wasm_i32x4_shuffle(wx, wx, 2, 2, 3, 3));
        return wasm_u8x16_narrow_i16x8(over(painted(s01), wasm_u16x8_extend_low_u8x16(d)),
                                       over(painted(s23), wasm_u16x8_extend_high_u8x16(d)));
    };
    const v128_t U4 = wasm_i32x4_splat(static_cast<std::int32_t>(4 * du));
    const v128_t V4 = wasm_i32x4_splat(static_cast<std::int32_t>(4 * dv));
    // Positions of steps 0 .. 3 from a row's start.
    auto steps = [](std::uint32_t step) { return wasm_u32x4_make(0, step, 2 * step, 3 * step); };
    const v128_t stepsU = steps(du), stepsV = steps(dv);
    // Byte pickers for the last block of a row, of 1, 2 or 3 pixels: the lanes past its end
    // repeat its last sample (never stored), so that only entries the row reaches are read.
    alignas(16) static constexpr std::uint8_t kHold[3][16] = {
        {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3},
        {0, 1, 2, 3, 4, 5, 6, 7, 4, 5, 6, 7, 4, 5, 6, 7},
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 8, 9, 10, 11},
    };
    for (int i = 0; i < count; ++i) {
        const QuadRun& r = runs[i];
        std::uint32_t* const dst = r.dst;
        const int n = r.count;
        v128_t U = wasm_i32x4_add(wasm_i32x4_splat(r.u), stepsU);
        v128_t V = wasm_i32x4_add(wasm_i32x4_splat(r.v), stepsV);
        int k = 0;
        for (; k + 4 <= n; k += 4) {
            wasm_v128_store(dst + k, block(U, V, wasm_v128_load(dst + k)));
            U = wasm_i32x4_add(U, U4);
            V = wasm_i32x4_add(V, V4);
        }
        if (k < n) {
            const int rest = n - k;
            const v128_t hold = wasm_v128_load(kHold[rest - 1]);
            storeFew(dst + k, rest,
                     block(wasm_i8x16_swizzle(U, hold), wasm_i8x16_swizzle(V, hold),
                           loadFew(dst + k, rest)));
        }
    }
}

// Rows of a picture scaled without turning, four pixels a step: the texel pairs of the two
// rows at the table's columns, the row's weight down, the table's weights (x 128, four lanes a
// column) across.
template <Paint::Kind kKind, bool kAlpha>
void quadRows(const QuadColumns& c, const QuadRowRun* runs, int count, const Paint& paint) {
    const Painter<kKind, kAlpha> painted(paint);
    // Four pixels from the columns' words and weights, over d (four destination pixels).
    auto block = [&](const std::uint32_t* top, const std::uint32_t* bottom, v128_t wy,
                     const std::int32_t* words, const std::uint16_t* weights, v128_t d) {
        auto down = [&](int j) {
            return lerp(texels2(top + words[j]), texels2(bottom + words[j]), wy);
        };
        auto across = [&](int j) { return wasm_u16x8_shr(wasm_v128_load(weights + 4 * j), 7); };
        const v128_t c0 = down(0), c1 = down(1), c2 = down(2), c3 = down(3);
        const v128_t s01 =
            lerp(wasm_i64x2_shuffle(c0, c1, 0, 2), wasm_i64x2_shuffle(c0, c1, 1, 3), across(0));
        const v128_t s23 =
            lerp(wasm_i64x2_shuffle(c2, c3, 0, 2), wasm_i64x2_shuffle(c2, c3, 1, 3), across(2));
        return wasm_u8x16_narrow_i16x8(over(painted(s01), wasm_u16x8_extend_low_u8x16(d)),
                                       over(painted(s23), wasm_u16x8_extend_high_u8x16(d)));
    };
    for (int i = 0; i < count; ++i) {
        const QuadRowRun& r = runs[i];
        std::uint32_t* const dst = r.dst;
        const int n = r.count;
        const v128_t wy = wasm_i16x8_splat(static_cast<std::int16_t>(r.weight));
        const std::int32_t* words = c.words + r.first;
        const std::uint16_t* weights = c.weights + 4 * r.first;
        int k = 0;
        for (; k + 4 <= n; k += 4)
            wasm_v128_store(dst + k, block(r.top, r.bottom, wy, words + k, weights + 4 * k,
                                           wasm_v128_load(dst + k)));
        if (k < n) {
            // The last column again in the lanes past the end (never stored).
            const int rest = n - k;
            std::int32_t w[4];
            alignas(16) std::uint16_t x[16];
            for (int j = 0; j < 4; ++j) {
                const int at = k + (j < rest ? j : rest - 1);
                w[j] = words[at];
                for (int l = 0; l < 4; ++l)
                    x[4 * j + l] = weights[4 * at + l];
            }
            storeFew(dst + k, rest, block(r.top, r.bottom, wy, w, x, loadFew(dst + k, rest)));
        }
    }
}

template <Paint::Kind kKind, bool kAlpha>
struct Quads {
    static void run(const QuadSource& src, const QuadRun* runs, int count, const Paint& paint) {
        quads<kKind, kAlpha>(src, runs, count, paint);
    }
};

template <Paint::Kind kKind, bool kAlpha>
struct QuadRows {
    static void run(const QuadColumns& c, const QuadRowRun* runs, int count, const Paint& paint) {
        quadRows<kKind, kAlpha>(c, runs, count, paint);
    }
};

template <bool kAlpha>
void rowsOver(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t w,
              std::uint32_t alpha, std::uint32_t* dst, int count) {
    const v128_t w16 = wasm_i16x8_splat(static_cast<std::int16_t>(w));
    const v128_t a16 = wasm_i16x8_splat(static_cast<std::int16_t>(alpha));
    const v128_t opaque = wasm_i32x4_splat(static_cast<std::int32_t>(0xff000000u));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const v128_t t = wasm_v128_load(top + i);
        const v128_t b = wasm_v128_load(bottom + i);
        // Clear in both rows (the room around a figure): nothing to paint. The same opaque
        // pixel in both (inside a figure): the pixel itself.
        if (!wasm_v128_any_true(wasm_v128_or(t, b))) continue;
        const bool solid = !kAlpha && wasm_i32x4_all_true(wasm_i32x4_eq(
                                          wasm_v128_and(wasm_v128_and(t, b), opaque), opaque));
        if (solid && wasm_i32x4_all_true(wasm_i32x4_eq(t, b))) {
            wasm_v128_store(dst + i, t);
            continue;
        }
        v128_t lo = lerp(wasm_u16x8_extend_low_u8x16(t), wasm_u16x8_extend_low_u8x16(b), w16);
        v128_t hi = lerp(wasm_u16x8_extend_high_u8x16(t), wasm_u16x8_extend_high_u8x16(b), w16);
        if (solid) {
            // Opaque above and below: the blend is opaque and hides what is there.
            wasm_v128_store(dst + i, wasm_u8x16_narrow_i16x8(lo, hi));
            continue;
        }
        if (kAlpha) {
            lo = mul255(lo, a16);
            hi = mul255(hi, a16);
        }
        const v128_t d = wasm_v128_load(dst + i);
        wasm_v128_store(dst + i,
                        wasm_u8x16_narrow_i16x8(over(lo, wasm_u16x8_extend_low_u8x16(d)),
                                                over(hi, wasm_u16x8_extend_high_u8x16(d))));
    }
    for (; i < count; ++i) {
        if ((top[i] | bottom[i]) == 0) continue;
        std::uint32_t s = lerpRows(top[i], bottom[i], w);
        if (kAlpha) s = mulPixel(s, alpha);
        dst[i] = raster::over(s, dst[i]);
    }
}

}  // namespace

void detail::quadsSimd128(const QuadSource& src, const QuadRun* runs, int count,
                          const Paint& paint) {
    quadsFor<Quads>(src, runs, count, paint);
}

void detail::quadRowsSimd128(const QuadColumns& c, const QuadRowRun* runs, int count,
                             const Paint& paint) {
    quadsFor<QuadRows>(c, runs, count, paint);
}

void detail::rowsOverSimd128(const std::uint32_t* top, const std::uint32_t* bottom,
                             std::uint32_t weight, std::uint32_t alpha, std::uint32_t* dst,
                             int count) {
    if (alpha == 255)
        rowsOver<false>(top, bottom, weight, alpha, dst, count);
    else
        rowsOver<true>(top, bottom, weight, alpha, dst, count);
}

}  // namespace zr::raster::spans
#endif
