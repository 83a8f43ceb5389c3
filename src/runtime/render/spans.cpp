#include "runtime/render/spans.h"

#include "runtime/render/pixel_math.h"
#include "runtime/render/span_kernels.h"

#if defined(__SSE2__) && !defined(ZR_PORTABLE_PIXELS)
#include <emmintrin.h>
#define ZR_SPANS_SSE2 1
#endif

namespace zr::raster::spans {
namespace {

// ---- plain C++: the reference every vector path must match

inline const std::uint32_t* texel(const AffineRun& r, std::uint32_t u, std::uint32_t v) {
    return r.pixels + static_cast<std::ptrdiff_t>(static_cast<std::int32_t>(v) >> 16) * r.stride +
           (static_cast<std::int32_t>(u) >> 16);
}

// Positions step in unsigned arithmetic: a step past the end of the run may wrap, harmlessly.
template <bool kAlpha>
void bilinearOverPortable(const AffineRun& r, std::uint32_t alpha, std::uint32_t* dst, int count) {
    std::uint32_t u = static_cast<std::uint32_t>(r.u), v = static_cast<std::uint32_t>(r.v);
    const auto du = static_cast<std::uint32_t>(r.du), dv = static_cast<std::uint32_t>(r.dv);
    for (int k = 0; k < count; ++k, u += du, v += dv) {
        const std::uint32_t* t = texel(r, u, v);
        std::uint32_t s =
            bilerp(t[0], t[1], t[r.stride], t[r.stride + 1], (u >> 8) & 255, (v >> 8) & 255);
        if (kAlpha) s = mulPixel(s, alpha);
        dst[k] = raster::over(s, dst[k]);
    }
}

void bilinearOverPortableAny(const AffineRun& r, std::uint32_t alpha, std::uint32_t* dst,
                             int count) {
    if (alpha == 255)
        bilinearOverPortable<false>(r, alpha, dst, count);
    else
        bilinearOverPortable<true>(r, alpha, dst, count);
}

void overPortable(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t alpha) {
    for (int i = 0; i < count; ++i) {
        const std::uint32_t s = alpha == 255 ? src[i] : mulPixel(src[i], alpha);
        dst[i] = raster::over(s, dst[i]);
    }
}

constexpr detail::Kernels kPortable{&bilinearOverPortableAny, &overPortable};

#ifdef ZR_SPANS_SSE2
// ---- SSE2: two pixels' channels per register, 16-bit lanes

// x * y / 255 per lane, rounded (mul255 of pixel_math.h).
inline __m128i mul255x(__m128i x, __m128i y) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// a * (256 - w) + b * w, rounded, >> 8: as a + (b - a) * w in wrapping 16-bit lanes, which
// ends in range (0 .. 65280) however the middle wraps.
inline __m128i lerp256(__m128i a, __m128i b, __m128i w) {
    const __m128i t = _mm_add_epi16(_mm_slli_epi16(a, 8), _mm_mullo_epi16(_mm_sub_epi16(b, a), w));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_set1_epi16(128)), 8);
}

// Source (16-bit lanes) over destination (16-bit lanes).
inline __m128i overx(__m128i s, __m128i d) {
    __m128i sa = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
    sa = _mm_shufflehi_epi16(sa, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_add_epi16(s, mul255x(d, _mm_sub_epi16(_mm_set1_epi16(255), sa)));
}

inline __m128i load2(const std::uint32_t* a, const std::uint32_t* b) {
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
}

template <bool kAlpha>
void bilinearOverSse2(const AffineRun& r, std::uint32_t alpha, std::uint32_t* dst, int count) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i a16 = _mm_set1_epi16(static_cast<short>(alpha));
    const __m128i low8 = _mm_set1_epi32(255);
    std::uint32_t u = static_cast<std::uint32_t>(r.u), v = static_cast<std::uint32_t>(r.v);
    const auto du = static_cast<std::uint32_t>(r.du), dv = static_cast<std::uint32_t>(r.dv);
    const std::ptrdiff_t st = r.stride;
    __m128i U = _mm_setr_epi32(int(u), int(u + du), int(u + 2 * du), int(u + 3 * du));
    __m128i V = _mm_setr_epi32(int(v), int(v + dv), int(v + 2 * dv), int(v + 3 * dv));
    const __m128i U4 = _mm_set1_epi32(int(4 * du)), V4 = _mm_set1_epi32(int(4 * dv));
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        const std::uint32_t* p0 = texel(r, u, v);
        const std::uint32_t* p1 = texel(r, u + du, v + dv);
        const std::uint32_t* p2 = texel(r, u + 2 * du, v + 2 * dv);
        const std::uint32_t* p3 = texel(r, u + 3 * du, v + 3 * dv);
        const __m128i top01 = load2(p0, p1), bot01 = load2(p0 + st, p1 + st);
        const __m128i top23 = load2(p2, p3), bot23 = load2(p2 + st, p3 + st);
        // Weights: [w0 w0 w1 w1 w2 w2 w3 w3] spread to what each register needs.
        const __m128i wx = _mm_and_si128(_mm_srli_epi32(U, 8), low8);
        const __m128i wy = _mm_and_si128(_mm_srli_epi32(V, 8), low8);
        const __m128i x2 = _mm_unpacklo_epi16(_mm_packs_epi32(wx, wx), _mm_packs_epi32(wx, wx));
        const __m128i y2 = _mm_unpacklo_epi16(_mm_packs_epi32(wy, wy), _mm_packs_epi32(wy, wy));
        const __m128i wx01 = _mm_unpacklo_epi32(x2, x2), wx23 = _mm_unpackhi_epi32(x2, x2);
        const __m128i y01 = _mm_unpacklo_epi32(y2, y2), y23 = _mm_unpackhi_epi32(y2, y2);
        // Down each column of a pixel's 2 x 2 texels, then across.
        const __m128i c0 = lerp256(_mm_unpacklo_epi8(top01, zero), _mm_unpacklo_epi8(bot01, zero),
                                   _mm_unpacklo_epi64(y01, y01));
        const __m128i c1 = lerp256(_mm_unpackhi_epi8(top01, zero), _mm_unpackhi_epi8(bot01, zero),
                                   _mm_unpackhi_epi64(y01, y01));
        const __m128i c2 = lerp256(_mm_unpacklo_epi8(top23, zero), _mm_unpacklo_epi8(bot23, zero),
                                   _mm_unpacklo_epi64(y23, y23));
        const __m128i c3 = lerp256(_mm_unpackhi_epi8(top23, zero), _mm_unpackhi_epi8(bot23, zero),
                                   _mm_unpackhi_epi64(y23, y23));
        __m128i s01 = lerp256(_mm_unpacklo_epi64(c0, c1), _mm_unpackhi_epi64(c0, c1), wx01);
        __m128i s23 = lerp256(_mm_unpacklo_epi64(c2, c3), _mm_unpackhi_epi64(c2, c3), wx23);
        if (kAlpha) {
            s01 = mul255x(s01, a16);
            s23 = mul255x(s23, a16);
        }
        __m128i* out = reinterpret_cast<__m128i*>(dst + k);
        const __m128i d = _mm_loadu_si128(out);
        _mm_storeu_si128(out, _mm_packus_epi16(overx(s01, _mm_unpacklo_epi8(d, zero)),
                                               overx(s23, _mm_unpackhi_epi8(d, zero))));
        u += 4 * du;
        v += 4 * dv;
        U = _mm_add_epi32(U, U4);
        V = _mm_add_epi32(V, V4);
    }
    if (k < count) {
        AffineRun rest = r;
        rest.u = static_cast<std::int32_t>(u);
        rest.v = static_cast<std::int32_t>(v);
        bilinearOverPortable<kAlpha>(rest, alpha, dst + k, count - k);
    }
}

void bilinearOverSse2Any(const AffineRun& r, std::uint32_t alpha, std::uint32_t* dst, int count) {
    if (alpha == 255)
        bilinearOverSse2<false>(r, alpha, dst, count);
    else
        bilinearOverSse2<true>(r, alpha, dst, count);
}

template <bool kAlpha>
void overSse2(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t alpha) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i a16 = _mm_set1_epi16(static_cast<short>(alpha));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i* out = reinterpret_cast<__m128i*>(dst + i);
        if (!kAlpha) {
            // Runs of clear or opaque pixels (most of a sprite) need no arithmetic.
            const int clear = _mm_movemask_epi8(_mm_cmpeq_epi32(s, zero));
            if (clear == 0xffff) continue;
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, opaque), opaque)) == 0xffff) {
                _mm_storeu_si128(out, s);
                continue;
            }
        }
        __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
        if (kAlpha) {
            slo = mul255x(slo, a16);
            shi = mul255x(shi, a16);
        }
        const __m128i d = _mm_loadu_si128(out);
        _mm_storeu_si128(out, _mm_packus_epi16(overx(slo, _mm_unpacklo_epi8(d, zero)),
                                               overx(shi, _mm_unpackhi_epi8(d, zero))));
    }
    overPortable(dst + i, src + i, count - i, alpha);
}

void overSse2Any(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t alpha) {
    if (alpha == 255)
        overSse2<false>(dst, src, count, alpha);
    else
        overSse2<true>(dst, src, count, alpha);
}

constexpr detail::Kernels kSse2{&bilinearOverSse2Any, &overSse2Any};
#endif

bool haveAvx2() {
#if defined(ZR_HAVE_AVX2_SPANS)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

const detail::Kernels& kernelsOf(Level l) {
    switch (l) {
#ifdef ZR_HAVE_AVX2_SPANS
        case Level::Avx2:
            return detail::kAvx2;
#endif
#ifdef ZR_SPANS_SSE2
        case Level::Sse2:
            return kSse2;
#endif
        default:
            return kPortable;
    }
}

bool available(Level l) {
    switch (l) {
        case Level::Portable:
            return true;
        case Level::Sse2:
#ifdef ZR_SPANS_SSE2
            return true;
#else
            return false;
#endif
        case Level::Avx2:
            return haveAvx2();
    }
    return false;
}

struct Active {
    Level level = widest();
    const detail::Kernels* kernels = &kernelsOf(level);
};

Active& active() {
    static Active a;
    return a;
}

}  // namespace

Level widest() {
    if (available(Level::Avx2)) return Level::Avx2;
    if (available(Level::Sse2)) return Level::Sse2;
    return Level::Portable;
}

Level level() {
    return active().level;
}

Level use(Level l) {
    Active& a = active();
    a.level = available(l) ? l : widest();
    a.kernels = &kernelsOf(a.level);
    return a.level;
}

const char* name(Level l) {
    switch (l) {
        case Level::Portable:
            return "portable";
        case Level::Sse2:
            return "sse2";
        case Level::Avx2:
            return "avx2";
    }
    return "?";
}

void bilinearOver(const AffineRun& run, std::uint32_t alpha, std::uint32_t* dst, int count) {
    if (count > 0) active().kernels->bilinearOver(run, alpha, dst, count);
}

void over(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t alpha) {
    if (count > 0) active().kernels->over(dst, src, count, alpha);
}

}  // namespace zr::raster::spans
