// The quad kernels and filtering down in wasm SIMD of their own, for the browser build. Through
// Emscripten's mapping of the SSE2 kernels every lerp is six instructions and the weights are
// spread by packs and unpacks; here a lerp is a rounding high multiply (three) and the weights
// are spread by one byte shuffle, with the very same numbers.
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

// a * (256 - w) + b * w, rounded, >> 8, for w128 = w * 128 (w in 0..255): the rounding high
// multiply gives ((b - a) * w * 128 + 16384) >> 15, which is ((b - a) * w + 128) >> 8, and
// a plus that is the blend of lerp256 and bilerp. b - a lies in -255..255, so the multiply
// never saturates.
inline v128_t lerp(v128_t a, v128_t b, v128_t w128) {
    return wasm_i16x8_add(a, wasm_i16x8_q15mulr_sat(wasm_i16x8_sub(b, a), w128));
}

// Each pixel's alpha in all four of its 16-bit lanes.
inline v128_t alphaOf(v128_t x) {
    return wasm_i8x16_shuffle(x, x, 6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
}

// Source (16-bit lanes) over destination (16-bit lanes).
inline v128_t over(v128_t s, v128_t d) {
    return wasm_i16x8_add(s, mul255(d, wasm_i16x8_sub(wasm_i16x8_splat(255), alphaOf(s))));
}

// The 16-bit low half of 32-bit lane j, in all eight lanes.
template <int j>
inline v128_t spread8(v128_t x) {
    return wasm_i8x16_shuffle(x, x, 4 * j, 4 * j + 1, 4 * j, 4 * j + 1, 4 * j, 4 * j + 1, 4 * j,
                              4 * j + 1, 4 * j, 4 * j + 1, 4 * j, 4 * j + 1, 4 * j, 4 * j + 1,
                              4 * j, 4 * j + 1);
}
// Those of lanes j and j + 1, four lanes each.
template <int j>
inline v128_t spread4(v128_t x) {
    return wasm_i8x16_shuffle(x, x, 4 * j, 4 * j + 1, 4 * j, 4 * j + 1, 4 * j, 4 * j + 1, 4 * j,
                              4 * j + 1, 4 * j + 4, 4 * j + 5, 4 * j + 4, 4 * j + 5, 4 * j + 4,
                              4 * j + 5, 4 * j + 4, 4 * j + 5);
}

// The first n (< 4) pixels at p and back, through a small buffer, so that nothing past the row
// is read or written.
inline v128_t loadFew(const std::uint32_t* p, int n) {
    alignas(16) std::uint32_t t[4] = {0, 0, 0, 0};
    for (int j = 0; j < n; ++j)
        t[j] = p[j];
    return wasm_v128_load(t);
}
inline void storeFew(std::uint32_t* p, int n, v128_t x) {
    alignas(16) std::uint32_t t[4];
    wasm_v128_store(t, x);
    for (int j = 0; j < n; ++j)
        p[j] = t[j];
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

// Quad samples, four pixels a step: each pixel's entry is one load, blended down its two
// columns and then across (the numbers of bilerp), painted, then over the destination.
template <Paint::Kind kKind, bool kAlpha>
void quads(const QuadSource& src, const QuadRun* runs, int count, const Paint& paint) {
    const Painter<kKind, kAlpha> painted(paint);
    const v128_t high = wasm_i32x4_splat(static_cast<std::int32_t>(0xffff0000u));
    const v128_t frac = wasm_i32x4_splat(0x7f80);
    // Word offsets of the entries: (x, y) 16-bit pairs times (4, 4 * stride).
    const v128_t toWords = wasm_i32x4_splat(
        static_cast<std::int32_t>((static_cast<std::uint32_t>(src.stride) * 4u << 16) | 4u));
    const auto du = static_cast<std::uint32_t>(src.du), dv = static_cast<std::uint32_t>(src.dv);
    const std::uint32_t* const entries = src.quads;
    // Four samples at U, V over d (four destination pixels), packed.
    auto block = [&](v128_t U, v128_t V, v128_t d) {
        const v128_t at = wasm_i32x4_dot_i16x8(
            wasm_v128_or(wasm_u32x4_shr(U, 16), wasm_v128_and(V, high)), toWords);
        const v128_t q0 = wasm_v128_load(entries + wasm_u32x4_extract_lane(at, 0));
        const v128_t q1 = wasm_v128_load(entries + wasm_u32x4_extract_lane(at, 1));
        const v128_t q2 = wasm_v128_load(entries + wasm_u32x4_extract_lane(at, 2));
        const v128_t q3 = wasm_v128_load(entries + wasm_u32x4_extract_lane(at, 3));
        // Weights x 128 in the low half of each lane.
        const v128_t wx = wasm_v128_and(wasm_u32x4_shr(U, 1), frac);
        const v128_t wy = wasm_v128_and(wasm_u32x4_shr(V, 1), frac);
        // Down the columns: [left right] of each pixel.
        auto down = [](v128_t q, v128_t w) {
            return lerp(wasm_u16x8_extend_low_u8x16(q), wasm_u16x8_extend_high_u8x16(q), w);
        };
        const v128_t c0 = down(q0, spread8<0>(wy));
        const v128_t c1 = down(q1, spread8<1>(wy));
        const v128_t c2 = down(q2, spread8<2>(wy));
        const v128_t c3 = down(q3, spread8<3>(wy));
        // Across: two pixels a register.
        const v128_t s01 = lerp(wasm_i64x2_shuffle(c0, c1, 0, 2), wasm_i64x2_shuffle(c0, c1, 1, 3),
                                spread4<0>(wx));
        const v128_t s23 = lerp(wasm_i64x2_shuffle(c2, c3, 0, 2), wasm_i64x2_shuffle(c2, c3, 1, 3),
                                spread4<2>(wx));
        return wasm_u8x16_narrow_i16x8(over(painted(s01), wasm_u16x8_extend_low_u8x16(d)),
                                       over(painted(s23), wasm_u16x8_extend_high_u8x16(d)));
    };
    const v128_t U4 = wasm_i32x4_splat(static_cast<std::int32_t>(4 * du));
    const v128_t V4 = wasm_i32x4_splat(static_cast<std::int32_t>(4 * dv));
    // Lanes at steps 0 .. 3, the last ones held at step `last`: a short block repeats its last
    // sample (never stored), so that only entries the run reaches are read.
    auto lanes = [](std::uint32_t start, std::uint32_t step, int last) {
        auto at = [&](int j) { return start + std::uint32_t(j < last ? j : last) * step; };
        return wasm_u32x4_make(at(0), at(1), at(2), at(3));
    };
    for (int i = 0; i < count; ++i) {
        const QuadRun& r = runs[i];
        std::uint32_t* const dst = r.dst;
        const int n = r.count;
        const auto u = static_cast<std::uint32_t>(r.u), v = static_cast<std::uint32_t>(r.v);
        v128_t U = lanes(u, du, 3), V = lanes(v, dv, 3);
        int k = 0;
        for (; k + 4 <= n; k += 4) {
            wasm_v128_store(dst + k, block(U, V, wasm_v128_load(dst + k)));
            U = wasm_i32x4_add(U, U4);
            V = wasm_i32x4_add(V, V4);
        }
        if (k < n) {
            const int rest = n - k;
            storeFew(dst + k, rest,
                     block(lanes(u + std::uint32_t(k) * du, du, rest - 1),
                           lanes(v + std::uint32_t(k) * dv, dv, rest - 1), loadFew(dst + k, rest)));
        }
    }
}

// Rows of a picture scaled without turning, four pixels a step: the texel pairs of the two
// rows at the table's columns, the row's weight down, the table's weights (already x 128 and
// laid out four lanes a column) across.
template <Paint::Kind kKind, bool kAlpha>
void quadRows(const QuadColumns& c, const QuadRowRun* runs, int count, const Paint& paint) {
    const Painter<kKind, kAlpha> painted(paint);
    // Four pixels from the columns' words and weights, over d (four destination pixels).
    auto block = [&](const std::uint32_t* top, const std::uint32_t* bottom, v128_t wy,
                     const std::int32_t* words, const std::uint16_t* weights, v128_t d) {
        // A sample's pair above in the low half, below in the high half: down its columns.
        auto down = [&](int j) {
            const v128_t e =
                wasm_v128_load64_lane(bottom + words[j], wasm_v128_load64_zero(top + words[j]), 1);
            return lerp(wasm_u16x8_extend_low_u8x16(e), wasm_u16x8_extend_high_u8x16(e), wy);
        };
        const v128_t c0 = down(0), c1 = down(1), c2 = down(2), c3 = down(3);
        const v128_t s01 = lerp(wasm_i64x2_shuffle(c0, c1, 0, 2), wasm_i64x2_shuffle(c0, c1, 1, 3),
                                wasm_v128_load(weights));
        const v128_t s23 = lerp(wasm_i64x2_shuffle(c2, c3, 0, 2), wasm_i64x2_shuffle(c2, c3, 1, 3),
                                wasm_v128_load(weights + 8));
        return wasm_u8x16_narrow_i16x8(over(painted(s01), wasm_u16x8_extend_low_u8x16(d)),
                                       over(painted(s23), wasm_u16x8_extend_high_u8x16(d)));
    };
    for (int i = 0; i < count; ++i) {
        const QuadRowRun& r = runs[i];
        std::uint32_t* const dst = r.dst;
        const int n = r.count;
        const v128_t wy = wasm_i16x8_splat(static_cast<std::int16_t>(r.weight * 128));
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
    const v128_t w128 = wasm_i16x8_splat(static_cast<std::int16_t>(w * 128));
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
        v128_t lo = lerp(wasm_u16x8_extend_low_u8x16(t), wasm_u16x8_extend_low_u8x16(b), w128);
        v128_t hi = lerp(wasm_u16x8_extend_high_u8x16(t), wasm_u16x8_extend_high_u8x16(b), w128);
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
