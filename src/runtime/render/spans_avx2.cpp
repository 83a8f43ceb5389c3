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

inline __m256i mul255x(__m256i x, __m256i y) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// a * (256 - w) + b * w, rounded, >> 8, in wrapping 16-bit lanes (see spans.cpp).
inline __m256i lerp256(__m256i a, __m256i b, __m256i w) {
    const __m256i t =
        _mm256_add_epi16(_mm256_slli_epi16(a, 8), _mm256_mullo_epi16(_mm256_sub_epi16(b, a), w));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_set1_epi16(128)), 8);
}

inline __m256i overx(__m256i s, __m256i d) {
    const __m256i alphaOf =
        _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7,
                         6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    const __m256i sa = _mm256_shuffle_epi8(s, alphaOf);
    return _mm256_add_epi16(s, mul255x(d, _mm256_sub_epi16(_mm256_set1_epi16(255), sa)));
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
    const __m128i low8 = _mm_set1_epi32(255);
    // Byte pickers spreading [w0 w1 w2 w3] (32-bit lanes) to the registers' pixel layout:
    // rows are [p0 | p2] and [p1 | p3] (eight lanes each), pairs [p0 p1 | p2 p3].
    const __m256i spreadEven =
        _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 8, -1, 8, -1, 8,
                         -1, 8, -1, 8, -1, 8, -1, 8, -1, 8, -1);
    const __m256i spreadOdd =
        _mm256_setr_epi8(4, -1, 4, -1, 4, -1, 4, -1, 4, -1, 4, -1, 4, -1, 4, -1, 12, -1, 12, -1, 12,
                         -1, 12, -1, 12, -1, 12, -1, 12, -1, 12, -1);
    const __m256i spreadPairs =
        _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1, 8, -1, 8, -1, 8,
                         -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1);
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
        const __m256i wx = _mm256_broadcastsi128_si256(_mm_and_si128(_mm_srli_epi32(U, 8), low8));
        const __m256i wy = _mm256_broadcastsi128_si256(_mm_and_si128(_mm_srli_epi32(V, 8), low8));
        const __m256i cEven =
            lerp256(_mm256_unpacklo_epi8(top, zero), _mm256_unpacklo_epi8(bot, zero),
                    _mm256_shuffle_epi8(wy, spreadEven));
        const __m256i cOdd =
            lerp256(_mm256_unpackhi_epi8(top, zero), _mm256_unpackhi_epi8(bot, zero),
                    _mm256_shuffle_epi8(wy, spreadOdd));
        __m256i s = lerp256(_mm256_unpacklo_epi64(cEven, cOdd), _mm256_unpackhi_epi64(cEven, cOdd),
                            _mm256_shuffle_epi8(wx, spreadPairs));
        if (kAlpha) s = mul255x(s, a16);
        __m128i* out = reinterpret_cast<__m128i*>(dst + k);
        if (n == 4) {
            const __m256i d = _mm256_cvtepu8_epi16(_mm_loadu_si128(out));
            _mm_storeu_si128(out, pack4(overx(s, d)));
            U = _mm_add_epi32(U, U4);
            V = _mm_add_epi32(V, V4);
        } else {
            // Through a small buffer: nothing past the row is read or written.
            alignas(16) std::uint32_t t[4] = {0, 0, 0, 0};
            for (int j = 0; j < n; ++j)
                t[j] = dst[k + j];
            const __m256i d = _mm256_cvtepu8_epi16(_mm_load_si128(reinterpret_cast<__m128i*>(t)));
            _mm_store_si128(reinterpret_cast<__m128i*>(t), pack4(overx(s, d)));
            for (int j = 0; j < n; ++j)
                dst[k + j] = t[j];
        }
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
            if (kAlpha) sx = mul255x(sx, a16);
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
    const __m256i w16 = _mm256_set1_epi16(static_cast<short>(w));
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
        __m256i lo = lerp256(_mm256_unpacklo_epi8(t, zero), _mm256_unpacklo_epi8(b, zero), w16);
        __m256i hi = lerp256(_mm256_unpackhi_epi8(t, zero), _mm256_unpackhi_epi8(b, zero), w16);
        if (solid) {
            // Opaque above and below: the blend is opaque and hides what is there.
            _mm256_storeu_si256(out, _mm256_packus_epi16(lo, hi));
            continue;
        }
        if (kAlpha) {
            lo = mul255x(lo, a16);
            hi = mul255x(hi, a16);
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

const detail::Kernels detail::kAvx2{&bilinearOverAny, &overAny, &rowsOverAny};

}  // namespace zr::raster::spans
