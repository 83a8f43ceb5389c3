#pragma once

#include <cstdint>

#if defined(__SSE2__) && !defined(ZR_PORTABLE_PIXELS)
#include <emmintrin.h>
#endif

// Small integer helpers on premultiplied ARGB words, shared by the raster kernels. Two colour
// channels are processed per 32-bit operation (0x00ff00ff lanes), the same rounding pixman uses.
namespace zr::raster {

// p * a / 255 for every channel of p (a in 0..255), rounded.
inline std::uint32_t mulPixel(std::uint32_t p, std::uint32_t a) {
    std::uint32_t rb = (p & 0x00ff00ffu) * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    std::uint32_t ag = ((p >> 8) & 0x00ff00ffu) * a + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    return rb | ag;
}

inline std::uint32_t mul255(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t t = a * b + 0x80u;
    return ((t >> 8) + t) >> 8;
}

// Source over destination.
inline std::uint32_t over(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t sa = s >> 24;
    if (sa == 255) return s;
    if (s == 0) return d;
    return s + mulPixel(d, 255 - sa);
}

// Spreads 0xAARRGGBB into four 16-bit lanes 0x00AA00RR00GG00BB and back, for filtering with
// 8-bit weights without overflow.
inline std::uint64_t expand(std::uint32_t p) {
    std::uint64_t x = p;
    x = (x | (x << 16)) & 0x0000ffff0000ffffull;
    x = (x | (x << 8)) & 0x00ff00ff00ff00ffull;
    return x;
}
inline std::uint32_t compact(std::uint64_t x) {
    x &= 0x00ff00ff00ff00ffull;
    x = (x | (x >> 8)) & 0x0000ffff0000ffffull;
    x = (x | (x >> 16)) & 0xffffffffull;
    return static_cast<std::uint32_t>(x);
}

// Bilinear blend of four texels with weights wx, wy in 0..256 (weight of the right / lower
// texel): first down each column, then across, rounding after each step. The vector version
// (SSE2, where the machine has it) computes exactly the same numbers, so every path gives the same
// pixels.
inline std::uint32_t bilerp(std::uint32_t t00, std::uint32_t t10, std::uint32_t t01,
                            std::uint32_t t11, std::uint32_t wx, std::uint32_t wy) {
    constexpr std::uint64_t kRound = 0x0080008000800080ull;
    constexpr std::uint64_t kLanes = 0x00ff00ff00ff00ffull;
    if ((t00 | t10 | t01 | t11) == 0) return 0;
    const std::uint64_t left =
        ((expand(t00) * (256 - wy) + expand(t01) * wy + kRound) >> 8) & kLanes;
    const std::uint64_t right =
        ((expand(t10) * (256 - wy) + expand(t11) * wy + kRound) >> 8) & kLanes;
    return compact((left * (256 - wx) + right * wx + kRound) >> 8);
}

// bilerp() with no weight across: t (upper) and b (lower) blended with weight w (0..255) of b.
inline std::uint32_t lerpRows(std::uint32_t t, std::uint32_t b, std::uint32_t w) {
    constexpr std::uint64_t kRound = 0x0080008000800080ull;
    constexpr std::uint64_t kLanes = 0x00ff00ff00ff00ffull;
    return compact(((expand(t) * (256 - w) + expand(b) * w + kRound) >> 8) & kLanes);
}

#if defined(__SSE2__) && !defined(ZR_PORTABLE_PIXELS)
// The same blend as bilerp() for texels that are all inside the picture: the pair at
// row0[0..1] over the pair at row1[0..1], two texels' channels per register.
inline std::uint32_t bilerpPairs(const std::uint32_t* row0, const std::uint32_t* row1,
                                 std::uint32_t wx, std::uint32_t wy) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i top =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0)), zero);
    const __m128i bottom =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row1)), zero);
    const __m128i round = _mm_set1_epi16(128);
    const __m128i col = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(short(256 - wy))),
                                    _mm_mullo_epi16(bottom, _mm_set1_epi16(short(wy)))),
                      round),
        8);
    const __m128i h = _mm_mullo_epi16(
        col, _mm_unpacklo_epi64(_mm_set1_epi16(short(256 - wx)), _mm_set1_epi16(short(wx))));
    const __m128i swapped = _mm_shuffle_epi32(h, _MM_SHUFFLE(1, 0, 3, 2));
    const __m128i sum = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(h, swapped), round), 8);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
}

// Two pixels at once: each sampled from its own 2 x 2 texels (rows a0/a1 and b0/b1), scaled by
// `alpha` (0..255) and painted over the two destination pixels at d[0], d[1]. Exactly the
// numbers of bilerp(), mulPixel() and over() one pixel at a time.
inline void bilerpOverPair(const std::uint32_t* a0, const std::uint32_t* a1, std::uint32_t awx,
                           std::uint32_t awy, const std::uint32_t* b0, const std::uint32_t* b1,
                           std::uint32_t bwx, std::uint32_t bwy, std::uint32_t alpha,
                           std::uint32_t* d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi16(128);
    auto column = [&](const std::uint32_t* r0, const std::uint32_t* r1, std::uint32_t wy) {
        const __m128i top =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0)), zero);
        const __m128i bottom =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1)), zero);
        return _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(short(256 - wy))),
                                        _mm_mullo_epi16(bottom, _mm_set1_epi16(short(wy)))),
                          round),
            8);
    };
    auto weights = [](std::uint32_t wx) {
        return _mm_unpacklo_epi64(_mm_set1_epi16(short(256 - wx)), _mm_set1_epi16(short(wx)));
    };
    const __m128i ha = _mm_mullo_epi16(column(a0, a1, awy), weights(awx));
    const __m128i hb = _mm_mullo_epi16(column(b0, b1, bwy), weights(bwx));
    // [a left | b left] + [a right | b right]
    __m128i s = _mm_add_epi16(_mm_unpacklo_epi64(ha, hb), _mm_unpackhi_epi64(ha, hb));
    s = _mm_srli_epi16(_mm_add_epi16(s, round), 8);
    auto mul255 = [&](__m128i x, __m128i y) {
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), round);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    if (alpha != 255) s = mul255(s, _mm_set1_epi16(short(alpha)));
    __m128i sa = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
    sa = _mm_shufflehi_epi16(sa, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i dst =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(d)), zero);
    const __m128i out = _mm_add_epi16(s, mul255(dst, _mm_sub_epi16(_mm_set1_epi16(255), sa)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(out, out));
}
#define ZR_HAVE_PAIR_FILTER 1
#else
inline std::uint32_t bilerpPairs(const std::uint32_t* row0, const std::uint32_t* row1,
                                 std::uint32_t wx, std::uint32_t wy) {
    return bilerp(row0[0], row0[1], row1[0], row1[1], wx, wy);
}
#endif

}  // namespace zr::raster
