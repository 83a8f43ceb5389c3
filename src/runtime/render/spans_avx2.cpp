// The row kernels with AVX2: four pixels' channels per register. This file alone is built for
// AVX2; spans.cpp calls it only where the processor has it.
#include <immintrin.h>

#include "runtime/render/span_kernels.h"

namespace zr::raster::spans {
namespace {

// The one-pixel formulas for the ends of a row. Not pixel_math.h's: inline functions built for
// AVX2 here could be the copy the linker keeps for the whole program.
std::uint32_t mulPixel1(std::uint32_t p, std::uint32_t a) {
    std::uint32_t rb = (p & 0x00ff00ffu) * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    std::uint32_t ag = ((p >> 8) & 0x00ff00ffu) * a + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    return rb | ag;
}

std::uint32_t over1(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t sa = s >> 24;
    if (sa == 255) return s;
    if (s == 0) return d;
    return s + mulPixel1(d, 255 - sa);
}

// x * y / 255 rounded per 16-bit lane (mul255 of pixel_math.h): with t = x * y + 128,
// (t + (t >> 8)) >> 8 is (t * 257) >> 16 for every t below 65536, one high multiply instead of
// two shifts and an add.
inline __m256i mul255h(__m256i x, __m256i y) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

// a + ((b - a) * w + 128) >> 8 for w128 = w * 128 (w in 0..255): the rounding high multiply
// computes ((b - a) * w * 128 + 16384) >> 15, the very same number; a * (256 - w) + b * w
// rounded and shifted, as bilerp and lerpRows compute it.
inline __m256i lerpHigh(__m256i a, __m256i b, __m256i w128) {
    return _mm256_add_epi16(a, _mm256_mulhrs_epi16(_mm256_sub_epi16(b, a), w128));
}

inline __m256i overx(__m256i s, __m256i d) {
    const __m256i alphaOf =
        _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7,
                         6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    const __m256i sa = _mm256_shuffle_epi8(s, alphaOf);
    return _mm256_add_epi16(s, mul255h(d, _mm256_sub_epi16(_mm256_set1_epi16(255), sa)));
}

// Four 16-bit lanes, pixel by pixel, back to four packed pixels.
inline __m128i pack4(__m256i x) {
    const __m256i p = _mm256_packus_epi16(x, x);
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(p, _MM_SHUFFLE(3, 1, 2, 0)));
}

// Texel pairs at four places, [p0 p1 | p2 p3]. Plain loads: gathers are slower on some
// processors that have AVX2.
inline __m256i load4(const std::uint32_t* p0, const std::uint32_t* p1, const std::uint32_t* p2,
                     const std::uint32_t* p3) {
    auto two = [](const std::uint32_t* a, const std::uint32_t* b) {
        return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
    };
    return _mm256_inserti128_si256(_mm256_castsi128_si256(two(p0, p1)), two(p2, p3), 1);
}

template <bool kAlpha, class Source>
void bilinearOverAvx2(const AffineRun& r, Source src, std::uint32_t alpha, std::uint32_t* dst,
                      int count) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i a16 = _mm256_set1_epi16(static_cast<short>(alpha));
    const __m128i frac = _mm_set1_epi32(0x7f80);  // a position's weight (0..255) times 128
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    // Byte pickers spreading [w0 w1 w2 w3] (16-bit weights in 32-bit lanes) to the registers'
    // pixel layout:
    // rows are [p0 | p2] and [p1 | p3] (eight lanes each), pairs [p0 p1 | p2 p3].
    const __m256i spreadEven = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 8,
                                                9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9);
    const __m256i spreadOdd =
        _mm256_setr_epi8(4, 5, 4, 5, 4, 5, 4, 5, 4, 5, 4, 5, 4, 5, 4, 5, 12, 13, 12, 13, 12, 13, 12,
                         13, 12, 13, 12, 13, 12, 13, 12, 13);
    const __m256i spreadPairs =
        _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 8, 9, 8, 9, 8, 9, 8, 9, 12,
                         13, 12, 13, 12, 13, 12, 13);
    const std::ptrdiff_t st = src.below;
    const __m128i rowStep = _mm_set1_epi32(static_cast<int>(src.below));
    alignas(16) std::uint32_t pu[4], pv[4];
    auto place = [&](int k, int n) {
        for (int j = 0; j < 4; ++j) {
            const auto at = static_cast<std::uint32_t>(k + (j < n ? j : n - 1));
            pu[j] = static_cast<std::uint32_t>(r.u) + at * static_cast<std::uint32_t>(r.du);
            pv[j] = static_cast<std::uint32_t>(r.v) + at * static_cast<std::uint32_t>(r.dv);
        }
    };
    place(0, 4);
    const auto du4 = 4 * static_cast<std::uint32_t>(r.du),
               dv4 = 4 * static_cast<std::uint32_t>(r.dv);
    __m128i U = _mm_load_si128(reinterpret_cast<const __m128i*>(pu));
    __m128i V = _mm_load_si128(reinterpret_cast<const __m128i*>(pv));
    const __m128i U4 = _mm_set1_epi32(static_cast<int>(du4)),
                  V4 = _mm_set1_epi32(static_cast<int>(dv4));
    for (int k = 0; k < count; k += 4) {
        // The last block repeats its last sample in the lanes past the end (never stored), so
        // that only texels the run reaches are read.
        const int n = count - k < 4 ? count - k : 4;
        if (n < 4) {
            place(k, n);
            U = _mm_load_si128(reinterpret_cast<const __m128i*>(pu));
            V = _mm_load_si128(reinterpret_cast<const __m128i*>(pv));
        }
        // Texel indices in the vector (the picture's indices fit 32 bits; the caller checks).
        const __m128i at =
            _mm_add_epi32(_mm_mullo_epi32(_mm_srai_epi32(V, 16), rowStep), _mm_srai_epi32(U, 16));
        const std::uint32_t* p0 = src.pixels + _mm_cvtsi128_si32(at);
        const std::uint32_t* p1 = src.pixels + _mm_extract_epi32(at, 1);
        const std::uint32_t* p2 = src.pixels + _mm_extract_epi32(at, 2);
        const std::uint32_t* p3 = src.pixels + _mm_extract_epi32(at, 3);
        const __m256i top = load4(p0, p1, p2, p3);
        const __m256i bot = load4(p0 + st, p1 + st, p2 + st, p3 + st);
        // Four clear texels a sample (the room around a turned disc): nothing to paint. Four
        // opaque ones (inside it, unscaled by alpha): the sample is opaque and hides what is
        // there, so the destination is neither read nor blended.
        const __m256i either = _mm256_or_si256(top, bot);
        const bool clear = _mm256_testz_si256(either, either);
        const bool solid = !kAlpha && !clear &&
                           _mm256_movemask_epi8(_mm256_cmpeq_epi32(
                               _mm256_and_si256(_mm256_and_si256(top, bot), opaque), opaque)) == -1;
        if (clear) {
            U = _mm_add_epi32(U, U4);
            V = _mm_add_epi32(V, V4);
            continue;
        }
        const __m256i wx = _mm256_broadcastsi128_si256(_mm_and_si128(_mm_srli_epi32(U, 1), frac));
        const __m256i wy = _mm256_broadcastsi128_si256(_mm_and_si128(_mm_srli_epi32(V, 1), frac));
        const __m256i cEven =
            lerpHigh(_mm256_unpacklo_epi8(top, zero), _mm256_unpacklo_epi8(bot, zero),
                     _mm256_shuffle_epi8(wy, spreadEven));
        const __m256i cOdd =
            lerpHigh(_mm256_unpackhi_epi8(top, zero), _mm256_unpackhi_epi8(bot, zero),
                     _mm256_shuffle_epi8(wy, spreadOdd));
        __m256i s = lerpHigh(_mm256_unpacklo_epi64(cEven, cOdd), _mm256_unpackhi_epi64(cEven, cOdd),
                             _mm256_shuffle_epi8(wx, spreadPairs));
        if (kAlpha) s = mul255h(s, a16);
        __m128i* out = reinterpret_cast<__m128i*>(dst + k);
        if (n == 4) {
            if (solid) {
                _mm_storeu_si128(out, pack4(s));
            } else {
                const __m256i d = _mm256_cvtepu8_epi16(_mm_loadu_si128(out));
                _mm_storeu_si128(out, pack4(overx(s, d)));
            }
        } else {
            // Through a small buffer: nothing past the row is read or written.
            alignas(16) std::uint32_t t[4] = {0, 0, 0, 0};
            for (int j = 0; j < n; ++j)
                t[j] = dst[k + j];
            const __m256i d = _mm256_cvtepu8_epi16(_mm_load_si128(reinterpret_cast<__m128i*>(t)));
            _mm_store_si128(reinterpret_cast<__m128i*>(t), pack4(solid ? s : overx(s, d)));
            for (int j = 0; j < n; ++j)
                dst[k + j] = t[j];
        }
        U = _mm_add_epi32(U, U4);
        V = _mm_add_epi32(V, V4);
    }
    // The callers are SSE code: leaving the upper halves dirty slows every SSE instruction
    // after the return on some processors, and the compiler leaves them so on some paths.
    _mm256_zeroupper();
}

void bilinearOverAny(const AffineRun& r, std::uint32_t alpha, std::uint32_t* dst, int count) {
    const detail::InPicture src{r.pixels, r.stride};
    if (alpha == 255)
        bilinearOverAvx2<false>(r, src, alpha, dst, count);
    else
        bilinearOverAvx2<true>(r, src, alpha, dst, count);
}

template <bool kAlpha>
void overAvx2(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t alpha) {
    const __m256i a16 = _mm256_set1_epi16(static_cast<short>(alpha));
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i* out = reinterpret_cast<__m256i*>(dst + i);
        if (!kAlpha) {
            // Runs of clear or opaque pixels (most of a sprite) need no arithmetic.
            if (_mm256_testz_si256(s, s)) continue;
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, opaque), opaque)) ==
                -1) {
                _mm256_storeu_si256(out, s);
                continue;
            }
        }
        const __m256i d = _mm256_loadu_si256(out);
        for (int h = 0; h < 2; ++h) {
            const __m128i s4 = h ? _mm256_extracti128_si256(s, 1) : _mm256_castsi256_si128(s);
            const __m128i d4 = h ? _mm256_extracti128_si256(d, 1) : _mm256_castsi256_si128(d);
            __m256i sx = _mm256_cvtepu8_epi16(s4);
            if (kAlpha) sx = mul255h(sx, a16);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 4 * h),
                             pack4(overx(sx, _mm256_cvtepu8_epi16(d4))));
        }
    }
    _mm256_zeroupper();
    for (; i < count; ++i) {
        const std::uint32_t s = kAlpha ? mulPixel1(src[i], alpha) : src[i];
        dst[i] = over1(s, dst[i]);
    }
}

void overAny(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t alpha) {
    if (alpha == 255)
        overAvx2<false>(dst, src, count, alpha);
    else
        overAvx2<true>(dst, src, count, alpha);
}

// Runs ahead of the one drawn whose destination is fetched into the cache meanwhile.
constexpr int kPrefetchAhead = 2;

inline void prefetchRow(const QuadRun& r) {
    const auto* p = reinterpret_cast<const char*>(r.dst);
    const auto* end = reinterpret_cast<const char*>(r.dst + r.count);
    for (; p < end; p += 64)
        __builtin_prefetch(p, 1);
    __builtin_prefetch(end - 1, 1);
}

// Samples (16-bit lanes, four pixels a register) through the paint, as raster.h's
// PixelColor::apply.
template <Paint::Kind kKind, bool kAlpha>
struct PainterAvx2 {
    __m256i a16, tint, mul, alphaOf;
    explicit PainterAvx2(const Paint& paint)
        : a16(_mm256_set1_epi16(static_cast<short>(paint.alpha))),
          tint(_mm256_cvtepu8_epi16(_mm_set1_epi32(static_cast<int>(0xff000000u | paint.tint)))),
          mul(_mm256_setr_epi16(
              short(paint.multiply[3]), short(paint.multiply[2]), short(paint.multiply[1]),
              short(paint.multiply[0]), short(paint.multiply[3]), short(paint.multiply[2]),
              short(paint.multiply[1]), short(paint.multiply[0]), short(paint.multiply[3]),
              short(paint.multiply[2]), short(paint.multiply[1]), short(paint.multiply[0]),
              short(paint.multiply[3]), short(paint.multiply[2]), short(paint.multiply[1]),
              short(paint.multiply[0]))),
          alphaOf(_mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6,
                                   7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15)) {}
    __m256i operator()(__m256i s) const {
        if constexpr (kKind == Paint::Kind::Alpha) {
            return mul255h(s, a16);
        } else if constexpr (kKind == Paint::Kind::Tint) {
            __m256i a = _mm256_shuffle_epi8(s, alphaOf);
            if (kAlpha) a = mul255h(a, a16);
            return mul255h(tint, a);
        } else if constexpr (kKind == Paint::Kind::Multiply) {
            const __m256i x = _mm256_srli_epi16(
                _mm256_add_epi16(_mm256_mullo_epi16(s, mul), _mm256_set1_epi16(128)), 8);
            // A channel factor can take the alpha to 0: the pixel is clear then.
            return _mm256_andnot_si256(
                _mm256_cmpeq_epi16(_mm256_shuffle_epi8(x, alphaOf), _mm256_setzero_si256()), x);
        } else {
            return s;
        }
    }
};

// Quad samples eight pixels a step. The positions' lanes are in the order [0 1 4 5 | 2 3 6 7],
// so that every spread of the weights stays within a half: entries go two a register
// ([p0 | p2], [p1 | p3], [p4 | p6], [p5 | p7]), down the columns, across into [p0 p1 | p2 p3]
// and [p4 p5 | p6 p7], painted, over the destination, and packed back into pixel order.
template <Paint::Kind kKind, bool kAlpha>
void quadsAvx2(const QuadSource& src, const QuadRun* runs, int count, const Paint& paint) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i high = _mm256_set1_epi32(static_cast<int>(0xffff0000u));
    const __m256i frac = _mm256_set1_epi32(0x7f80);
    // Word offsets of the entries: (x, y) 16-bit pairs times (4, 4 * stride).
    const __m256i toWords = _mm256_set1_epi32(
        static_cast<int>((static_cast<std::uint32_t>(src.stride) * 4u << 16) | 4u));
    // Byte pickers: the 16-bit weight of lane j of each half to all eight, or to four and four
    // (lanes j and j + 1).
    auto spread8 = [](char j) {
        const char a = char(4 * j), b = char(4 * j + 1);
        return _mm256_setr_epi8(a, b, a, b, a, b, a, b, a, b, a, b, a, b, a, b, a, b, a, b, a, b, a,
                                b, a, b, a, b, a, b, a, b);
    };
    auto spread4 = [](char j) {
        const char a = char(4 * j), b = char(4 * j + 1), c = char(4 * j + 4), d = char(4 * j + 5);
        return _mm256_setr_epi8(a, b, a, b, a, b, a, b, c, d, c, d, c, d, c, d, a, b, a, b, a, b, a,
                                b, c, d, c, d, c, d, c, d);
    };
    const __m256i lane0 = spread8(0), lane1 = spread8(1), lane2 = spread8(2), lane3 = spread8(3),
                  lanes01 = spread4(0), lanes23 = spread4(2);
    const auto du = static_cast<std::uint32_t>(src.du), dv = static_cast<std::uint32_t>(src.dv);
    const std::uint32_t* const quads = src.quads;
    const PainterAvx2<kKind, kAlpha> painted(paint);
    auto entry = [&](std::uint32_t word) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(quads + word));
    };
    auto pair = [&](std::uint32_t lo, std::uint32_t hi) {
        return _mm256_inserti128_si256(_mm256_castsi128_si256(entry(lo)), entry(hi), 1);
    };
    // Down the columns of two entries: [left right] of each.
    auto down = [&](__m256i e, __m256i w) {
        return lerpHigh(_mm256_unpacklo_epi8(e, zero), _mm256_unpackhi_epi8(e, zero), w);
    };
    // Eight samples at U, V over eight destination pixels (d0: the first four, d1: the next),
    // the result in pixel order.
    auto block = [&](__m256i U, __m256i V, __m128i d0, __m128i d1) {
        const __m256i at = _mm256_madd_epi16(
            _mm256_or_si256(_mm256_srli_epi32(U, 16), _mm256_and_si256(V, high)), toWords);
        const __m128i at0 = _mm256_castsi256_si128(at), at1 = _mm256_extracti128_si256(at, 1);
        // Lanes: at0 = pixels 0 1 4 5, at1 = pixels 2 3 6 7.
        const auto w0 = static_cast<std::uint32_t>(_mm_cvtsi128_si32(at0));
        const auto w1 = static_cast<std::uint32_t>(_mm_extract_epi32(at0, 1));
        const auto w4 = static_cast<std::uint32_t>(_mm_extract_epi32(at0, 2));
        const auto w5 = static_cast<std::uint32_t>(_mm_extract_epi32(at0, 3));
        const auto w2 = static_cast<std::uint32_t>(_mm_cvtsi128_si32(at1));
        const auto w3 = static_cast<std::uint32_t>(_mm_extract_epi32(at1, 1));
        const auto w6 = static_cast<std::uint32_t>(_mm_extract_epi32(at1, 2));
        const auto w7 = static_cast<std::uint32_t>(_mm_extract_epi32(at1, 3));
        const __m256i wy = _mm256_and_si256(_mm256_srli_epi32(V, 1), frac);
        const __m256i wx = _mm256_and_si256(_mm256_srli_epi32(U, 1), frac);
        const __m256i c02 = down(pair(w0, w2), _mm256_shuffle_epi8(wy, lane0));
        const __m256i c13 = down(pair(w1, w3), _mm256_shuffle_epi8(wy, lane1));
        const __m256i c46 = down(pair(w4, w6), _mm256_shuffle_epi8(wy, lane2));
        const __m256i c57 = down(pair(w5, w7), _mm256_shuffle_epi8(wy, lane3));
        const __m256i s0 =
            painted(lerpHigh(_mm256_unpacklo_epi64(c02, c13), _mm256_unpackhi_epi64(c02, c13),
                             _mm256_shuffle_epi8(wx, lanes01)));
        const __m256i s1 =
            painted(lerpHigh(_mm256_unpacklo_epi64(c46, c57), _mm256_unpackhi_epi64(c46, c57),
                             _mm256_shuffle_epi8(wx, lanes23)));
        const __m256i o0 = overx(s0, _mm256_cvtepu8_epi16(d0));
        const __m256i o1 = overx(s1, _mm256_cvtepu8_epi16(d1));
        return _mm256_permute4x64_epi64(_mm256_packus_epi16(o0, o1), _MM_SHUFFLE(3, 1, 2, 0));
    };
    // Positions of steps 0 .. 7 in the lanes' order, those past `last` held there: a short
    // block repeats its last sample (never stored), so that only entries the run reaches are
    // read.
    const __m256i order = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
    const __m256i dU = _mm256_set1_epi32(static_cast<int>(du));
    const __m256i dV = _mm256_set1_epi32(static_cast<int>(dv));
    auto lanes = [&](std::uint32_t start, __m256i step, __m256i steps) {
        return _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(start)),
                                _mm256_mullo_epi32(step, steps));
    };
    const __m256i U8 = _mm256_set1_epi32(static_cast<int>(8 * du));
    const __m256i V8 = _mm256_set1_epi32(static_cast<int>(8 * dv));
    for (int i = 0; i < count; ++i) {
        // The destination rows of a sprite lie a frame's width apart, rarely in the nearer
        // caches: the row after next is fetched while this one is drawn.
        if (i + kPrefetchAhead < count) prefetchRow(runs[i + kPrefetchAhead]);
        std::uint32_t* const dst = runs[i].dst;
        const int n = runs[i].count;
        const auto u = static_cast<std::uint32_t>(runs[i].u);
        const auto v = static_cast<std::uint32_t>(runs[i].v);
        __m256i U = lanes(u, dU, order), V = lanes(v, dV, order);
        int k = 0;
        for (; k + 8 <= n; k += 8) {
            auto* out = reinterpret_cast<__m128i*>(dst + k);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                                block(U, V, _mm_loadu_si128(out), _mm_loadu_si128(out + 1)));
            U = _mm256_add_epi32(U, U8);
            V = _mm256_add_epi32(V, V8);
        }
        if (k < n) {
            // Masked: nothing past the row is read or written.
            const int rest = n - k;
            const __m256i steps = _mm256_min_epi32(order, _mm256_set1_epi32(rest - 1));
            const __m256i keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(rest),
                                                    _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
            auto* at = reinterpret_cast<int*>(dst + k);
            const __m256i d = _mm256_maskload_epi32(at, keep);
            _mm256_maskstore_epi32(
                at, keep,
                block(lanes(u + std::uint32_t(k) * du, dU, steps),
                      lanes(v + std::uint32_t(k) * dv, dV, steps), _mm256_castsi256_si128(d),
                      _mm256_extracti128_si256(d, 1)));
        }
    }
    _mm256_zeroupper();
}

// Rows of a picture scaled without turning, eight pixels a step: the texel pairs of the two
// rows at the table's columns (two samples a register, [c0 | c2], [c1 | c3], ...), the row's
// weight down, the table's weights across (already laid out [c0 x4, c1 x4 | c2 x4, c3 x4]).
template <Paint::Kind kKind, bool kAlpha>
void quadRowsAvx2(const QuadColumns& c, const QuadRowRun* runs, int count, const Paint& paint) {
    const __m256i zero = _mm256_setzero_si256();
    const PainterAvx2<kKind, kAlpha> painted(paint);
    // Eight pixels: the columns' words and weights, over d0 (the first four) and d1.
    auto block = [&](const std::uint32_t* top, const std::uint32_t* bottom, __m256i wy,
                     const std::int32_t* words, const std::uint16_t* weights, __m128i d0,
                     __m128i d1) {
        // The texel pairs above and below: the four texels of a sample in one register.
        auto entry = [&](int j) {
            return _mm_unpacklo_epi64(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + words[j])),
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + words[j])));
        };
        auto down = [&](int lo, int hi) {
            const __m256i e =
                _mm256_inserti128_si256(_mm256_castsi128_si256(entry(lo)), entry(hi), 1);
            return lerpHigh(_mm256_unpacklo_epi8(e, zero), _mm256_unpackhi_epi8(e, zero), wy);
        };
        auto across = [&](int j) {
            return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + 4 * j));
        };
        const __m256i c02 = down(0, 2), c13 = down(1, 3), c46 = down(4, 6), c57 = down(5, 7);
        const __m256i s0 = painted(
            lerpHigh(_mm256_unpacklo_epi64(c02, c13), _mm256_unpackhi_epi64(c02, c13), across(0)));
        const __m256i s1 = painted(
            lerpHigh(_mm256_unpacklo_epi64(c46, c57), _mm256_unpackhi_epi64(c46, c57), across(4)));
        const __m256i o0 = overx(s0, _mm256_cvtepu8_epi16(d0));
        const __m256i o1 = overx(s1, _mm256_cvtepu8_epi16(d1));
        return _mm256_permute4x64_epi64(_mm256_packus_epi16(o0, o1), _MM_SHUFFLE(3, 1, 2, 0));
    };
    for (int i = 0; i < count; ++i) {
        if (i + kPrefetchAhead < count) {
            const QuadRowRun& next = runs[i + kPrefetchAhead];
            prefetchRow(QuadRun{next.dst, 0, 0, next.count});
        }
        const QuadRowRun& r = runs[i];
        std::uint32_t* const dst = r.dst;
        const std::uint32_t* const top = r.top;
        const std::uint32_t* const bottom = r.bottom;
        const int n = r.count;
        const __m256i wy = _mm256_set1_epi16(static_cast<short>(r.weight * 128));
        const std::int32_t* words = c.words + r.first;
        const std::uint16_t* weights = c.weights + 4 * r.first;
        int k = 0;
        for (; k + 8 <= n; k += 8) {
            auto* out = reinterpret_cast<__m128i*>(dst + k);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                                block(top, bottom, wy, words + k, weights + 4 * k,
                                      _mm_loadu_si128(out), _mm_loadu_si128(out + 1)));
        }
        if (k < n) {
            // The last column again in the lanes past the end (never stored); masked, nothing
            // past the row is read or written.
            const int rest = n - k;
            std::int32_t w[8];
            alignas(32) std::uint16_t x[32];
            for (int j = 0; j < 8; ++j) {
                const int at = k + (j < rest ? j : rest - 1);
                w[j] = words[at];
                for (int l = 0; l < 4; ++l)
                    x[4 * j + l] = weights[4 * at + l];
            }
            const __m256i keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(rest),
                                                    _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
            auto* at = reinterpret_cast<int*>(dst + k);
            const __m256i d = _mm256_maskload_epi32(at, keep);
            _mm256_maskstore_epi32(at, keep,
                                   block(top, bottom, wy, w, x, _mm256_castsi256_si128(d),
                                         _mm256_extracti128_si256(d, 1)));
        }
    }
    _mm256_zeroupper();
}

template <Paint::Kind kKind, bool kAlpha>
struct QuadRowsAvx2 {
    static void run(const QuadColumns& c, const QuadRowRun* runs, int count, const Paint& paint) {
        quadRowsAvx2<kKind, kAlpha>(c, runs, count, paint);
    }
};

template <Paint::Kind kKind, bool kAlpha>
struct QuadsAvx2 {
    static void run(const QuadSource& src, const QuadRun* runs, int count, const Paint& paint) {
        quadsAvx2<kKind, kAlpha>(src, runs, count, paint);
    }
};

// lerpRows() of pixel_math.h, for the ends of a row.
std::uint32_t lerpRows1(std::uint32_t t, std::uint32_t b, std::uint32_t w) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t x = (t >> shift) & 255, y = (b >> shift) & 255;
        out |= ((x * (256 - w) + y * w + 128) >> 8) << shift;
    }
    return out;
}

template <bool kAlpha>
void rowsOverAvx2(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t w,
                  std::uint32_t alpha, std::uint32_t* dst, int count) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i w128 = _mm256_set1_epi16(static_cast<short>(w * 128));
    const __m256i a16 = _mm256_set1_epi16(static_cast<short>(alpha));
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + i));
        __m256i* out = reinterpret_cast<__m256i*>(dst + i);
        // Clear in both rows (the room around a figure): nothing to paint. The same opaque
        // pixel in both (inside a figure): the pixel itself.
        const __m256i either = _mm256_or_si256(t, b);
        if (_mm256_testz_si256(either, either)) continue;
        const bool solid =
            !kAlpha && _mm256_movemask_epi8(_mm256_cmpeq_epi32(
                           _mm256_and_si256(_mm256_and_si256(t, b), opaque), opaque)) == -1;
        if (solid && _mm256_movemask_epi8(_mm256_cmpeq_epi32(t, b)) == -1) {
            _mm256_storeu_si256(out, t);
            continue;
        }
        // Unpacking and packing stay within each 128-bit half, so the pixels keep their order.
        __m256i lo = lerpHigh(_mm256_unpacklo_epi8(t, zero), _mm256_unpacklo_epi8(b, zero), w128);
        __m256i hi = lerpHigh(_mm256_unpackhi_epi8(t, zero), _mm256_unpackhi_epi8(b, zero), w128);
        if (solid) {
            // Opaque above and below: the blend is opaque and hides what is there.
            _mm256_storeu_si256(out, _mm256_packus_epi16(lo, hi));
            continue;
        }
        if (kAlpha) {
            lo = mul255h(lo, a16);
            hi = mul255h(hi, a16);
        }
        const __m256i d = _mm256_loadu_si256(out);
        _mm256_storeu_si256(out, _mm256_packus_epi16(overx(lo, _mm256_unpacklo_epi8(d, zero)),
                                                     overx(hi, _mm256_unpackhi_epi8(d, zero))));
    }
    _mm256_zeroupper();
    for (; i < count; ++i) {
        if ((top[i] | bottom[i]) == 0) continue;
        std::uint32_t s = lerpRows1(top[i], bottom[i], w);
        if (kAlpha) s = mulPixel1(s, alpha);
        dst[i] = over1(s, dst[i]);
    }
}

void rowsOverAny(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t w,
                 std::uint32_t alpha, std::uint32_t* dst, int count) {
    if (alpha == 255)
        rowsOverAvx2<false>(top, bottom, w, alpha, dst, count);
    else
        rowsOverAvx2<true>(top, bottom, w, alpha, dst, count);
}

}  // namespace

const detail::Kernels detail::kAvx2{&bilinearOverAny, &overAny, &detail::quadsFor<QuadsAvx2>,
                                    &detail::quadsFor<QuadRowsAvx2>, &rowsOverAny};

}  // namespace zr::raster::spans
