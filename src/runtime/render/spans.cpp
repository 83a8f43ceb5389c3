/*
 * Blends rows of 32-bit pixels, whose colours are already multiplied by their alpha, over a
 * destination row, with one set of kernels per instruction set. A kernel samples or fetches the
 * source, applies the alpha or the paint, then composites; four pixels go at a time in the vector
 * versions, and a short end goes through a small buffer or the portable loop. The public functions
 * at the bottom drop empty calls and go through a table of function pointers held by active().
 * That table is picked on first use from what the build and the processor offer, and use() swaps
 * it for later calls. The portable kernels define the numbers, so a change of rounding there has
 * to be made in the vector versions too.
 */
#include "runtime/render/spans.h"

#include "runtime/render/pixel_math.h"
#include "runtime/render/span_kernels.h"

#if defined(__SSE2__) && !defined(ZR_PORTABLE_PIXELS)
#include <emmintrin.h>
#define ZR_SPANS_SSE2 1
#endif
#if defined(__wasm_simd128__) && !defined(ZR_PORTABLE_PIXELS)
#include <wasm_simd128.h>
#define ZR_SPANS_SIMD128 1
#endif

namespace zr::raster::spans {
namespace {

// ---- plain C++: the reference every vector path must match

// Pixels k .. k + 3 of a run, or the n < 4 left at its end, whose lanes past the end repeat the
// last sample (never stored), so that only texels the run reaches are read.
struct Block {
    // Positions in 16.16 fixed point, kept unsigned so that they may wrap.
    std::uint32_t u[4], v[4];
    Block(const AffineRun& r, int k, int n) {
        for (int j = 0; j < 4; ++j) {
            // With k = 8 and n = 2 the lanes stand at steps 8, 9, 9, 9. Multiplying the step from
            // the start of the run gives the same value, modulo 2^32, as adding it once per pixel,
            // so the end of a row lines up with the blocks before it.
            const auto at = static_cast<std::uint32_t>(k + (j < n ? j : n - 1));
            u[j] = static_cast<std::uint32_t>(r.u) + at * static_cast<std::uint32_t>(r.du);
            v[j] = static_cast<std::uint32_t>(r.v) + at * static_cast<std::uint32_t>(r.dv);
        }
    }
};

// The first n (< 4) pixels at p, through a small buffer, so that nothing past the row is read
// or written.
template <class Vec, class Load>
Vec loadFew(const std::uint32_t* p, int n, Load load) {
    // The lanes from n on stay zero. They go through the arithmetic with the others and are
    // dropped again by storeFew.
    alignas(16) std::uint32_t t[4] = {0, 0, 0, 0};
    for (int j = 0; j < n; ++j)
        t[j] = p[j];
    return load(t);
}
// The other half of loadFew: the whole vector lands in the buffer and only its first n pixels
// reach p, so the destination past the row keeps its contents.
template <class Vec, class Store>
void storeFew(std::uint32_t* p, int n, Vec x, Store store) {
    alignas(16) std::uint32_t t[4];
    store(t, x);
    for (int j = 0; j < n; ++j)
        p[j] = t[j];
}

// Positions step in unsigned arithmetic: a step past the end of the run may wrap, harmlessly.
template <bool kAlpha, class Source>
void bilinearOverPortable(const AffineRun& r, Source src, std::uint32_t alpha, std::uint32_t* dst,
                          int count) {
    // The top 16 bits are the texel and the next 8 the blend weight: u = 0x00028000 is column 2
    // with weight 128, halfway to column 3. The lowest 8 bits only carry precision from step to
    // step.
    std::uint32_t u = static_cast<std::uint32_t>(r.u), v = static_cast<std::uint32_t>(r.v);
    const auto du = static_cast<std::uint32_t>(r.du), dv = static_cast<std::uint32_t>(r.dv);
    // In texels, not bytes. A sample reads t[0], t[1], t[st] and t[st + 1] even where a weight is
    // 0, so the texels to the right and below must be readable at the last column and row too.
    const std::ptrdiff_t st = src.below;
    for (int k = 0; k < count; ++k, u += du, v += dv) {
        const std::uint32_t* t = src.at(u, v, k);
        std::uint32_t s = bilerp(t[0], t[1], t[st], t[st + 1], (u >> 8) & 255, (v >> 8) & 255);
        // The alpha scales all four channels, since the colours already carry theirs; scaling only
        // the top byte would leave the colours too bright for over().
        if (kAlpha) s = mulPixel(s, alpha);
        dst[k] = raster::over(s, dst[k]);
    }
}

// A kernel as the entry point of Kernels, alpha 255 without the product.
template <template <bool, class> class Kernel>
struct Entries {
    // Tests alpha once per call, so the pixel loops hold no such branch. The false instantiation
    // ignores the alpha it is handed.
    static void picture(const AffineRun& r, std::uint32_t alpha, std::uint32_t* dst, int count) {
        const detail::InPicture src{r.pixels, r.stride};
        if (alpha == 255)
            Kernel<false, detail::InPicture>::run(r, src, alpha, dst, count);
        else
            Kernel<true, detail::InPicture>::run(r, src, alpha, dst, count);
    }
};

// A function template can't be a template template argument, so this struct gives the loop the
// shape Entries expects.
template <bool kAlpha, class Source>
struct Portable {
    static void run(const AffineRun& r, Source src, std::uint32_t alpha, std::uint32_t* dst,
                    int count) {
        bilinearOverPortable<kAlpha>(r, src, alpha, dst, count);
    }
};

// Also finishes the last 0 to 3 pixels of the vector versions of over, so it must accept a count
// of 0 and any alpha.
void overPortable(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t alpha) {
    for (int i = 0; i < count; ++i) {
        const std::uint32_t s = alpha == 255 ? src[i] : mulPixel(src[i], alpha);
        dst[i] = raster::over(s, dst[i]);
    }
}

// A sample through the paint: exactly what raster.h's PixelColor::apply makes of it.
inline std::uint32_t paintedPortable(std::uint32_t s, const Paint& p) {
    switch (p.kind) {
        case Paint::Kind::Plain:
            return s;
        case Paint::Kind::Alpha:
            return p.alpha == 255 ? s : mulPixel(s, p.alpha);
        case Paint::Kind::Tint: {
            // Only the sample's alpha counts here; the colour comes from the tint. With a sample
            // alpha of 128 and a paint alpha of 128, a is 64, and scaling the opaque tint by 64
            // gives a pixel of alpha 64 with its colours scaled to match.
            const std::uint32_t a = mul255(s >> 24, p.alpha);
            return a == 0 ? 0 : mulPixel(0xff000000u | p.tint, a);
        }
        case Paint::Kind::Multiply: {
            // The factors are in the order alpha, red, green, blue, and 256 leaves a channel as it
            // is: (200 * 256 + 128) >> 8 = 200, while a factor of 128 gives 100.
            const std::uint32_t a = ((s >> 24) * p.multiply[0] + 128) >> 8;
            // Colour left behind under an alpha of 0 would still be added to the destination by
            // over(), so the whole pixel is cleared.
            if (a == 0) return 0;
            const std::uint32_t r = (((s >> 16) & 255) * p.multiply[1] + 128) >> 8;
            const std::uint32_t g = (((s >> 8) & 255) * p.multiply[2] + 128) >> 8;
            const std::uint32_t b = ((s & 255) * p.multiply[3] + 128) >> 8;
            return (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // Reached only by a kind outside the enumerators, which is drawn like Plain.
    return s;
}

// The quad entry under a 16.16 position.
inline const std::uint32_t* quadAt(const QuadSource& src, std::uint32_t u, std::uint32_t v) {
    // An entry is four words: a texel, its right neighbour, then the two below them. The stride
    // counts entries, so at x = 2, y = 1 with a stride of 10 the entry starts at word 4 * (10 + 2)
    // = 48. The row is widened before the product, which would otherwise be a 32-bit one where
    // pointers are 64 bits wide.
    return src.quads +
           4 * (static_cast<std::ptrdiff_t>(static_cast<std::int32_t>(v) >> 16) * src.stride +
                (static_cast<std::int32_t>(u) >> 16));
}

// The step belongs to the source and is shared by all runs; a run brings its own start,
// destination and length. A run whose count is 0 or less draws nothing.
void quadsPortable(const QuadSource& src, const QuadRun* runs, int count, const Paint& paint) {
    const auto du = static_cast<std::uint32_t>(src.du), dv = static_cast<std::uint32_t>(src.dv);
    for (int i = 0; i < count; ++i) {
        const QuadRun& r = runs[i];
        std::uint32_t u = static_cast<std::uint32_t>(r.u), v = static_cast<std::uint32_t>(r.v);
        for (int k = 0; k < r.count; ++k, u += du, v += dv) {
            const std::uint32_t* q = quadAt(src, u, v);
            const std::uint32_t s = bilerp(q[0], q[1], q[2], q[3], (u >> 8) & 255, (v >> 8) & 255);
            r.dst[k] = raster::over(paintedPortable(s, paint), r.dst[k]);
        }
    }
}

// For pictures whose columns fall alike on every row: the horizontal offset and weight come from a
// table indexed by column, and a run adds only its two source rows and their weight. Column first
// + k of the table belongs to pixel k of the run.
void quadRowsPortable(const QuadColumns& c, const QuadRowRun* runs, int count, const Paint& paint) {
    for (int i = 0; i < count; ++i) {
        const QuadRowRun& r = runs[i];
        for (int k = 0; k < r.count; ++k) {
            const int col = r.first + k;
            // The table's entry is an offset in words that serves both rows, so top and bottom
            // must be laid out alike.
            const std::uint32_t* t = r.top + c.words[col];
            const std::uint32_t* b = r.bottom + c.words[col];
            // Table weights are kept times 128, so 16384 >> 7 = 128 is halfway; they must stay
            // below 32768 to give a weight below 256. The table holds four per column for the
            // vector versions, and this loop reads the first.
            const std::uint32_t s =
                bilerp(t[0], t[1], b[0], b[1], std::uint32_t(c.weights[4 * col]) >> 7, r.weight);
            r.dst[k] = raster::over(paintedPortable(s, paint), r.dst[k]);
        }
    }
}

void rowsOverPortable(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t w,
                      std::uint32_t alpha, std::uint32_t* dst, int count) {
    for (int i = 0; i < count; ++i) {
        // Two clear pixels blend to a clear one, which leaves the destination as it is, so
        // skipping them changes no result.
        if ((top[i] | bottom[i]) == 0) continue;
        // The blend between the rows comes before the alpha. Each step rounds, so the other order
        // could differ in the last bit from the vector versions.
        std::uint32_t s = lerpRows(top[i], bottom[i], w);
        if (alpha != 255) s = mulPixel(s, alpha);
        dst[i] = raster::over(s, dst[i]);
    }
}

// The initialisers go by position and must follow the order of the fields in Kernels.
constexpr detail::Kernels kPortable{&Entries<Portable>::picture, &overPortable, &quadsPortable,
                                    &quadRowsPortable, &rowsOverPortable};

#ifdef ZR_SPANS_SSE2
// ---- SSE2: two pixels' channels per register, 16-bit lanes

// x * y / 255 per lane, rounded (mul255 of pixel_math.h).
inline __m128i mul255x(__m128i x, __m128i y) {
    // Nothing overflows for inputs up to 255: 255 * 255 + 128 = 65153, and adding its high byte
    // gives 65407. The shifts must be logical, since such values have the top bit set. For 128 *
    // 255 the sum is 32768, then 32896, and the result is 128.
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// a * (256 - w) + b * w, rounded, >> 8: as a + (b - a) * w in wrapping 16-bit lanes, which
// ends in range (0 .. 65280) however the middle wraps.
inline __m128i lerp256(__m128i a, __m128i b, __m128i w) {
    // With a = 200, b = 100 and w = 64: 51200 - 6400 = 44800, and (44800 + 128) >> 8 = 175. The
    // product is negative here and wraps, but the sum wraps back. Equal inputs come out unchanged,
    // which the shortcuts for opaque pixels rely on.
    const __m128i t = _mm_add_epi16(_mm_slli_epi16(a, 8), _mm_mullo_epi16(_mm_sub_epi16(b, a), w));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_set1_epi16(128)), 8);
}

// Source (16-bit lanes) over destination (16-bit lanes).
inline __m128i overx(__m128i s, __m128i d) {
    // Lane 3 of each pixel is its alpha; the two shuffles copy it over the pixel's four lanes. As
    // long as no source channel exceeds its alpha, the sum stays within 255.
    __m128i sa = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
    sa = _mm_shufflehi_epi16(sa, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_add_epi16(s, mul255x(d, _mm_sub_epi16(_mm_set1_epi16(255), sa)));
}

// Eight bytes from each address, a texel and its right neighbour: a's pair in the low half, b's in
// the high half. Neither address needs alignment.
inline __m128i load2(const std::uint32_t* a, const std::uint32_t* b) {
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
}

// Four samples a step, with the same roundings in the same order as the portable loop: down,
// across, alpha, over. What it leaves out, for clear and for opaque blocks, is work whose result
// is already known.
template <bool kAlpha, class Source>
void bilinearOverSse2(const AffineRun& r, Source src, std::uint32_t alpha, std::uint32_t* dst,
                      int count) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i a16 = _mm_set1_epi16(static_cast<short>(alpha));
    const __m128i low8 = _mm_set1_epi32(255);
    const std::ptrdiff_t st = src.below;
    // Texel indices as (x, y) 16-bit pairs times (1, stride): the caller keeps both below 32768.
    const __m128i rowStep = _mm_set1_epi32(static_cast<int>((src.below << 16) | 1));
    const __m128i high = _mm_set1_epi32(static_cast<int>(0xffff0000u));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    auto block = [&](__m128i U, __m128i V, int k, int n) {
        // U gives x in the low 16 bits of a lane and V gives y in the high 16, and the
        // multiply-add makes x + y * stride of them: x = 5, y = 3 with a stride of 100 is 305.
        // SSE2 has no 32-bit low multiply, hence the pairs.
        const __m128i at =
            _mm_madd_epi16(_mm_or_si128(_mm_srli_epi32(U, 16), _mm_and_si128(V, high)), rowStep);
        const std::uint32_t* p0 = src.pixels + _mm_cvtsi128_si32(at);
        // The shuffle brings lane 1 to the bottom, the only lane that can be moved to a general
        // register this way; 2 and 3 do the same for the next pointers.
        const std::uint32_t* p1 = src.pixels + _mm_cvtsi128_si32(_mm_shuffle_epi32(at, 1));
        const std::uint32_t* p2 = src.pixels + _mm_cvtsi128_si32(_mm_shuffle_epi32(at, 2));
        const std::uint32_t* p3 = src.pixels + _mm_cvtsi128_si32(_mm_shuffle_epi32(at, 3));
        const __m128i top01 = load2(p0, p1), bot01 = load2(p0 + st, p1 + st);
        const __m128i top23 = load2(p2, p3), bot23 = load2(p2 + st, p3 + st);
        // Four clear texels a sample (the room around a turned disc): nothing to paint. Four
        // opaque ones (inside it, unscaled by alpha): the sample is opaque and hides what is
        // there, so the destination is neither read nor blended.
        const __m128i either = _mm_or_si128(_mm_or_si128(top01, bot01), _mm_or_si128(top23, bot23));
        // The test wants all 32 bits of all sixteen texels to be zero, so colour without alpha is
        // not skipped. In a short block the spare lanes repeat a sample of the run and can't upset
        // the test.
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(either, zero)) == 0xffff) return;
        const __m128i both =
            _mm_and_si128(_mm_and_si128(top01, bot01), _mm_and_si128(top23, bot23));
        // Blending alphas of 255 gives exactly 255, so opaque texels mean an opaque sample
        // whatever the weights. With kAlpha the sample is scaled down afterwards and the
        // destination shows through, so the test is left out.
        const bool solid = !kAlpha && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(both, opaque),
                                                                        opaque)) == 0xffff;
        // Weights: [w0 w0 w1 w1 w2 w2 w3 w3] spread to what each register needs.
        const __m128i wx = _mm_and_si128(_mm_srli_epi32(U, 8), low8);
        // The 8 bits under the texel index, as in the portable loop.
        const __m128i wy = _mm_and_si128(_mm_srli_epi32(V, 8), low8);
        // The pack narrows the four weights to 16 bits, which can't saturate since they are at
        // most 255, and the unpack with itself doubles each one.
        const __m128i x2 = _mm_unpacklo_epi16(_mm_packs_epi32(wx, wx), _mm_packs_epi32(wx, wx));
        const __m128i y2 = _mm_unpacklo_epi16(_mm_packs_epi32(wy, wy), _mm_packs_epi32(wy, wy));
        // Two pixels' weights, four lanes each, for the step across, where a register holds two
        // pixels.
        const __m128i wx01 = _mm_unpacklo_epi32(x2, x2), wx23 = _mm_unpackhi_epi32(x2, x2);
        // The weights down are spread once more below, to eight lanes of one pixel, because there
        // a register holds the left and right texel of a single pixel.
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
        // The low halves of c0 and c1 are the left columns of pixels 0 and 1 and the high halves
        // the right ones, so one lerp finishes two pixels.
        __m128i s01 = lerp256(_mm_unpacklo_epi64(c0, c1), _mm_unpackhi_epi64(c0, c1), wx01);
        __m128i s23 = lerp256(_mm_unpacklo_epi64(c2, c3), _mm_unpackhi_epi64(c2, c3), wx23);
        if (kAlpha) {
            s01 = mul255x(s01, a16);
            s23 = mul255x(s23, a16);
        }
        auto load = [](const std::uint32_t* q) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        };
        auto store = [](std::uint32_t* q, __m128i x) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(q), x);
        };
        __m128i out;
        if (solid) {
            // The same value overx would give: with a source alpha of 255 the destination's share
            // is 0.
            out = _mm_packus_epi16(s01, s23);
        } else {
            // A full load near the end of the row would read past it, so a short block goes
            // through the buffer.
            const __m128i d = n == 4 ? load(dst + k) : loadFew<__m128i>(dst + k, n, load);
            out = _mm_packus_epi16(overx(s01, _mm_unpacklo_epi8(d, zero)),
                                   overx(s23, _mm_unpackhi_epi8(d, zero)));
        }
        if (n == 4)
            store(dst + k, out);
        else
            storeFew(dst + k, n, out, store);
    };
    auto vec = [](const std::uint32_t* w) {
        return _mm_setr_epi32(int(w[0]), int(w[1]), int(w[2]), int(w[3]));
    };
    // Only computes positions and reads no texel, so asking for four is fine even when count is
    // less; the values are then not used.
    const Block first(r, 0, 4);
    __m128i U = vec(first.u), V = vec(first.v);
    // Four steps at once, in wrapping arithmetic like the single step, so the lanes equal the
    // positions the portable loop reaches.
    const __m128i U4 = _mm_set1_epi32(static_cast<int>(4 * static_cast<std::uint32_t>(r.du)));
    const __m128i V4 = _mm_set1_epi32(static_cast<int>(4 * static_cast<std::uint32_t>(r.dv)));
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        block(U, V, k, 4);
        U = _mm_add_epi32(U, U4);
        V = _mm_add_epi32(V, V4);
    }
    // The 1 to 3 pixels left get fresh positions from Block, because U and V would point the spare
    // lanes past the end of the run, at texels that may not exist.
    if (k < count) {
        const Block last(r, k, count - k);
        block(vec(last.u), vec(last.v), k, count - k);
    }
}

template <bool kAlpha, class Source>
struct Sse2 {
    static void run(const AffineRun& r, Source src, std::uint32_t alpha, std::uint32_t* dst,
                    int count) {
        bilinearOverSse2<kAlpha>(r, src, alpha, dst, count);
    }
};

// Source over destination, four pixels a step, the rest left to overPortable. Unaligned loads and
// stores, so a row may start at any pixel.
template <bool kAlpha>
void overSse2(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t alpha) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i a16 = _mm_set1_epi16(static_cast<short>(alpha));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i* out = reinterpret_cast<__m128i*>(dst + i);
        // Only without an alpha: a scaled opaque pixel no longer hides the destination, and
        // storing it as it is would be wrong.
        if (!kAlpha) {
            // Runs of clear or opaque pixels (most of a sprite) need no arithmetic.
            const int clear = _mm_movemask_epi8(_mm_cmpeq_epi32(s, zero));
            if (clear == 0xffff) continue;
            // All four must be opaque. A mixed block takes the arithmetic below, which gives the
            // same result for its clear and opaque pixels.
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
    // Takes the last 0 to 3 pixels singly, so nothing past either row is touched.
    overPortable(dst + i, src + i, count - i, alpha);
}

// Leaving out the product at 255 doesn't change the numbers, as mul255x(x, 255) is x: for 200,
// 51128 + 199 = 51327, and 51327 >> 8 = 200.
void overSse2Any(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t alpha) {
    if (alpha == 255)
        overSse2<false>(dst, src, count, alpha);
    else
        overSse2<true>(dst, src, count, alpha);
}

// Two pixels' samples (16-bit lanes) through the paint, as raster.h's PixelColor::apply.
template <Paint::Kind kKind, bool kAlpha>
struct PainterSse2 {
    // Each is laid out for two pixels of 16-bit lanes in memory order: blue, green, red, alpha.
    // The factors of multiply run the other way, from alpha to blue, so the constructor fills them
    // in from 3 down to 0.
    __m128i a16, tint, mul;
    explicit PainterSse2(const Paint& paint)
        : a16(_mm_set1_epi16(static_cast<short>(paint.alpha))),
          tint(_mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(0xff000000u | paint.tint)),
                                 _mm_setzero_si128())),
          mul(_mm_setr_epi16(short(paint.multiply[3]), short(paint.multiply[2]),
                             short(paint.multiply[1]), short(paint.multiply[0]),
                             short(paint.multiply[3]), short(paint.multiply[2]),
                             short(paint.multiply[1]), short(paint.multiply[0]))) {}
    // Copies each pixel's alpha over its four lanes, so that it can act as a factor or a mask for
    // the whole pixel.
    static __m128i alphaOf(__m128i x) {
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)),
                                   _MM_SHUFFLE(3, 3, 3, 3));
    }
    __m128i operator()(__m128i s) const {
        // Scales whatever kAlpha says: quadsFor sends an Alpha paint of 255 to Plain, so only real
        // scaling arrives here.
        if constexpr (kKind == Paint::Kind::Alpha) {
            return mul255x(s, a16);
        } else if constexpr (kKind == Paint::Kind::Tint) {
            // The tint's alpha lane is 255, so the product leaves a there and the scaled colour
            // beside it. An alpha of 0 makes every lane 0, which is why the portable version's
            // test isn't needed.
            __m128i a = alphaOf(s);
            if (kAlpha) a = mul255x(a, a16);
            return mul255x(tint, a);
        } else if constexpr (kKind == Paint::Kind::Multiply) {
            // With factors up to 256 the largest lane is 255 * 256 + 128 = 65408, which still fits
            // 16 bits. The mask below clears all four lanes of a pixel whose alpha came out as 0,
            // as the portable version does by returning 0.
            const __m128i x =
                _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s, mul), _mm_set1_epi16(128)), 8);
            // A channel factor can take the alpha to 0: the pixel is clear then.
            return _mm_andnot_si128(_mm_cmpeq_epi16(alphaOf(x), _mm_setzero_si128()), x);
        } else {
            return s;
        }
    }
};

// Quad samples, four pixels a step: each pixel's entry is one load, blended down its two
// columns and then across (the numbers of bilerp), painted, then over the destination.
template <Paint::Kind kKind, bool kAlpha>
void quadsSse2(const QuadSource& src, const QuadRun* runs, int count, const Paint& paint) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low8 = _mm_set1_epi32(255);
    const __m128i high = _mm_set1_epi32(static_cast<int>(0xffff0000u));
    // Word offsets of the entries: (x, y) 16-bit pairs times (4, 4 * stride).
    const __m128i toWords =
        _mm_set1_epi32(static_cast<int>((static_cast<std::uint32_t>(src.stride) * 4u << 16) | 4u));
    const auto du = static_cast<std::uint32_t>(src.du), dv = static_cast<std::uint32_t>(src.dv);
    const PainterSse2<kKind, kAlpha> painted(paint);
    auto block = [&](__m128i U, __m128i V, std::uint32_t* dst, int n) {
        // A signed 16-bit multiply-add: x = 2, y = 1 with a stride of 10 gives 2 * 4 + 1 * 40 =
        // 48, the word where the entry starts. It needs 4 * stride below 32768, so a stride of at
        // most 8191 entries.
        const __m128i at =
            _mm_madd_epi16(_mm_or_si128(_mm_srli_epi32(U, 16), _mm_and_si128(V, high)), toWords);
        // One 16-byte load brings all four texels of a sample; with a picture's rows it takes two
        // loads, one above and one below.
        auto entry = [&](int word) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(src.quads + word));
        };
        const __m128i q0 = entry(_mm_cvtsi128_si32(at));
        const __m128i q1 = entry(_mm_cvtsi128_si32(_mm_shuffle_epi32(at, 1)));
        const __m128i q2 = entry(_mm_cvtsi128_si32(_mm_shuffle_epi32(at, 2)));
        const __m128i q3 = entry(_mm_cvtsi128_si32(_mm_shuffle_epi32(at, 3)));
        // Weights [w0 w0 w1 w1 w2 w2 w3 w3], then spread to what each register needs.
        const __m128i wx = _mm_and_si128(_mm_srli_epi32(U, 8), low8);
        const __m128i wy = _mm_and_si128(_mm_srli_epi32(V, 8), low8);
        const __m128i x2 = _mm_unpacklo_epi16(_mm_packs_epi32(wx, wx), _mm_packs_epi32(wx, wx));
        const __m128i y2 = _mm_unpacklo_epi16(_mm_packs_epi32(wy, wy), _mm_packs_epi32(wy, wy));
        // Down the columns: [left right] of each pixel.
        auto down = [&](__m128i q, __m128i w) {
            // The low half of an entry is its upper pair and the high half its lower pair, so
            // widening the two halves gives the operands for the blend down.
            return lerp256(_mm_unpacklo_epi8(q, zero), _mm_unpackhi_epi8(q, zero), w);
        };
        // y2 holds each weight twice in one 32-bit lane; the shuffle repeats lane 0 across the
        // register, and the next ones take lanes 1, 2 and 3.
        const __m128i c0 = down(q0, _mm_shuffle_epi32(y2, 0x00));
        const __m128i c1 = down(q1, _mm_shuffle_epi32(y2, 0x55));
        const __m128i c2 = down(q2, _mm_shuffle_epi32(y2, 0xaa));
        const __m128i c3 = down(q3, _mm_shuffle_epi32(y2, 0xff));
        // Across: two pixels a register.
        const __m128i s01 = lerp256(_mm_unpacklo_epi64(c0, c1), _mm_unpackhi_epi64(c0, c1),
                                    _mm_shuffle_epi32(x2, _MM_SHUFFLE(1, 1, 0, 0)));
        const __m128i s23 = lerp256(_mm_unpacklo_epi64(c2, c3), _mm_unpackhi_epi64(c2, c3),
                                    _mm_shuffle_epi32(x2, _MM_SHUFFLE(3, 3, 2, 2)));
        auto load = [](const std::uint32_t* q) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        };
        auto store = [](std::uint32_t* q, __m128i x) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(q), x);
        };
        const __m128i d = n == 4 ? load(dst) : loadFew<__m128i>(dst, n, load);
        const __m128i out = _mm_packus_epi16(overx(painted(s01), _mm_unpacklo_epi8(d, zero)),
                                             overx(painted(s23), _mm_unpackhi_epi8(d, zero)));
        if (n == 4)
            store(dst, out);
        else
            storeFew(dst, n, out, store);
    };
    const __m128i U4 = _mm_set1_epi32(static_cast<int>(4 * du));
    const __m128i V4 = _mm_set1_epi32(static_cast<int>(4 * dv));
    // Lanes at steps 0 .. 3, the last ones held at step `last`: a short block repeats its last
    // sample (never stored), so that only entries the run reaches are read.
    auto lanes = [](std::uint32_t start, std::uint32_t step, int last) {
        // With last = 1 the steps are 0, 1, 1, 1. Unsigned products wrap the same way as repeated
        // additions.
        auto at = [&](int j) {
            return static_cast<int>(start + std::uint32_t(j < last ? j : last) * step);
        };
        return _mm_setr_epi32(at(0), at(1), at(2), at(3));
    };
    for (int i = 0; i < count; ++i) {
        const QuadRun& r = runs[i];
        const auto u = static_cast<std::uint32_t>(r.u), v = static_cast<std::uint32_t>(r.v);
        // Full lanes for the loop of whole blocks. A run shorter than four never uses them and
        // goes straight to the short block.
        __m128i U = lanes(u, du, 3), V = lanes(v, dv, 3);
        int k = 0;
        for (; k + 4 <= r.count; k += 4) {
            block(U, V, r.dst + k, 4);
            U = _mm_add_epi32(U, U4);
            V = _mm_add_epi32(V, V4);
        }
        if (k < r.count) {
            // From 1 to 3 pixels. Their positions are worked out anew from the start of the run,
            // with n - 1 as the last step that may be reached.
            const int n = r.count - k;
            block(lanes(u + std::uint32_t(k) * du, du, n - 1),
                  lanes(v + std::uint32_t(k) * dv, dv, n - 1), r.dst + k, n);
        }
    }
}

// Rows of a picture scaled without turning, four pixels a step: the texel pairs of the two
// rows at the table's columns, the row's weight down, the table's weights across.
template <Paint::Kind kKind, bool kAlpha>
void quadRowsSse2(const QuadColumns& c, const QuadRowRun* runs, int count, const Paint& paint) {
    const __m128i zero = _mm_setzero_si128();
    const PainterSse2<kKind, kAlpha> painted(paint);
    // Four pixels from the columns' words and weights at w, over dst (n of them).
    auto block = [&](const QuadRowRun& r, __m128i wy, const std::int32_t* words,
                     const std::uint16_t* weights, std::uint32_t* dst, int n) {
        // Eight bytes from each row: the texel at the column's offset and its right neighbour,
        // blended with the row's weight. The result is [left right] of one pixel.
        auto down = [&](int j) {
            const __m128i t = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r.top + words[j]));
            const __m128i b =
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r.bottom + words[j]));
            return lerp256(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(b, zero), wy);
        };
        // Eight weights in one load, the four of column j and the four of column j + 1, so j is 0
        // or 2. This is why the table repeats a column's weight four times: it is already spread
        // over the pixel's channels.
        auto across = [&](int j) {
            return _mm_srli_epi16(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 4 * j)), 7);
        };
        const __m128i c0 = down(0), c1 = down(1), c2 = down(2), c3 = down(3);
        const __m128i s01 =
            lerp256(_mm_unpacklo_epi64(c0, c1), _mm_unpackhi_epi64(c0, c1), across(0));
        const __m128i s23 =
            lerp256(_mm_unpacklo_epi64(c2, c3), _mm_unpackhi_epi64(c2, c3), across(2));
        auto load = [](const std::uint32_t* q) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        };
        auto store = [](std::uint32_t* q, __m128i x) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(q), x);
        };
        const __m128i d = n == 4 ? load(dst) : loadFew<__m128i>(dst, n, load);
        const __m128i out = _mm_packus_epi16(overx(painted(s01), _mm_unpacklo_epi8(d, zero)),
                                             overx(painted(s23), _mm_unpackhi_epi8(d, zero)));
        if (n == 4)
            store(dst, out);
        else
            storeFew(dst, n, out, store);
    };
    for (int i = 0; i < count; ++i) {
        const QuadRowRun& r = runs[i];
        // One weight for the whole run, so it is spread once, outside the pixel loop.
        const __m128i wy = _mm_set1_epi16(static_cast<short>(r.weight));
        const std::int32_t* words = c.words + r.first;
        // Four weights a column, so this index moves four times as fast as that of the words.
        const std::uint16_t* weights = c.weights + 4 * r.first;
        int k = 0;
        for (; k + 4 <= r.count; k += 4)
            block(r, wy, words + k, weights + 4 * k, r.dst + k, 4);
        if (k < r.count) {
            // The last columns again in the lanes past the end (never stored).
            const int n = r.count - k;
            // block reads four offsets and sixteen weights whatever n is, so the end of a run gets
            // local copies instead of reading the table past its last column.
            std::int32_t w[4];
            alignas(16) std::uint16_t x[16];
            for (int j = 0; j < 4; ++j) {
                // For n = 2 the lanes take columns k, k + 1, k + 1, k + 1, so the texels read are
                // ones the run reaches anyway.
                const int at = k + (j < n ? j : n - 1);
                w[j] = words[at];
                for (int l = 0; l < 4; ++l)
                    x[4 * j + l] = weights[4 * at + l];
            }
            block(r, wy, w, x, r.dst + k, n);
        }
    }
}

// Gives the function template the form quadsFor takes as its Kernel, with kind and scaling as the
// parameters it chooses.
template <Paint::Kind kKind, bool kAlpha>
struct QuadRowsSse2 {
    static void run(const QuadColumns& c, const QuadRowRun* runs, int count, const Paint& paint) {
        quadRowsSse2<kKind, kAlpha>(c, runs, count, paint);
    }
};

template <Paint::Kind kKind, bool kAlpha>
struct QuadsSse2 {
    static void run(const QuadSource& src, const QuadRun* runs, int count, const Paint& paint) {
        quadsSse2<kKind, kAlpha>(src, runs, count, paint);
    }
};

// Blends two source rows by one weight and lays the result over the destination. The tests go from
// cheapest to dearest outcome: skip, copy, blend without reading the destination, full blend.
template <bool kAlpha>
void rowsOverSse2(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t w,
                  std::uint32_t alpha, std::uint32_t* dst, int count) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i w16 = _mm_set1_epi16(static_cast<short>(w));
    const __m128i a16 = _mm_set1_epi16(static_cast<short>(alpha));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + i));
        __m128i* out = reinterpret_cast<__m128i*>(dst + i);
        // Clear in both rows (the room around a figure): nothing to paint. The same opaque
        // pixel in both (inside a figure): the pixel itself.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(t, b), zero)) == 0xffff) continue;
        // Opaque in both rows for all four pixels. The alpha is ruled out first, as a scaled blend
        // would no longer cover the destination.
        const bool solid =
            !kAlpha && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(_mm_and_si128(t, b), opaque),
                                                         opaque)) == 0xffff;
        // Blending a value with itself returns it at any weight, so the copy equals what the
        // arithmetic would give.
        if (solid && _mm_movemask_epi8(_mm_cmpeq_epi32(t, b)) == 0xffff) {
            _mm_storeu_si128(out, t);
            continue;
        }
        __m128i lo = lerp256(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(b, zero), w16);
        __m128i hi = lerp256(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi8(b, zero), w16);
        if (solid) {
            // Opaque above and below: the blend is opaque and hides what is there.
            _mm_storeu_si128(out, _mm_packus_epi16(lo, hi));
            continue;
        }
        // After the blend, as in the portable loop, so that both round at the same points.
        if (kAlpha) {
            lo = mul255x(lo, a16);
            hi = mul255x(hi, a16);
        }
        const __m128i d = _mm_loadu_si128(out);
        _mm_storeu_si128(out, _mm_packus_epi16(overx(lo, _mm_unpacklo_epi8(d, zero)),
                                               overx(hi, _mm_unpackhi_epi8(d, zero))));
    }
    // The last 0 to 3 pixels, with the pointers moved on by what is done. The weight and the alpha
    // pass unchanged because they hold for the whole row.
    rowsOverPortable(top + i, bottom + i, w, alpha, dst + i, count - i);
}

void rowsOverSse2Any(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t w,
                     std::uint32_t alpha, std::uint32_t* dst, int count) {
    if (alpha == 255)
        rowsOverSse2<false>(top, bottom, w, alpha, dst, count);
    else
        rowsOverSse2<true>(top, bottom, w, alpha, dst, count);
}

// quadsFor gets only its kernel here; the source and run types are deduced from the type of the
// field being initialised. That is how one dispatcher serves both quad tables.
constexpr detail::Kernels kSse2{&Entries<Sse2>::picture, &overSse2Any, &detail::quadsFor<QuadsSse2>,
                                &detail::quadsFor<QuadRowsSse2>, &rowsOverSse2Any};
#endif

#ifdef ZR_SPANS_SIMD128
// ---- wasm SIMD written for it: the SSE2 mapping has no byte shuffle to spread the weights and
// unpacks against zero where wasm widens in one instruction.

inline v128_t mul255w(v128_t x, v128_t y) {
    // The steps of mul255x, with the same 16-bit bound; the unsigned shift matters because sums
    // above 32767 occur.
    const v128_t t = wasm_i16x8_add(wasm_i16x8_mul(x, y), wasm_i16x8_splat(128));
    return wasm_u16x8_shr(wasm_i16x8_add(t, wasm_u16x8_shr(t, 8)), 8);
}

inline v128_t lerp256w(v128_t a, v128_t b, v128_t w) {
    // Wraps in the middle like lerp256 and ends in range, so the two give identical results.
    const v128_t t = wasm_i16x8_add(wasm_i16x8_shl(a, 8), wasm_i16x8_mul(wasm_i16x8_sub(b, a), w));
    return wasm_u16x8_shr(wasm_i16x8_add(t, wasm_i16x8_splat(128)), 8);
}

inline v128_t overw(v128_t s, v128_t d) {
    // Bytes 6 and 7 are the first pixel's alpha lane and 14 and 15 the second's; one swizzle does
    // what takes two shuffles in SSE2.
    const v128_t sa = wasm_i8x16_swizzle(
        s, wasm_i8x16_const(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15));
    return wasm_i16x8_add(s, mul255w(d, wasm_i16x8_sub(wasm_i16x8_splat(255), sa)));
}

inline v128_t load2w(const std::uint32_t* a, const std::uint32_t* b) {
    // The first load clears the high half and the second fills it, so the order of the halves
    // matches load2.
    return wasm_v128_load64_lane(b, wasm_v128_load64_zero(a), 1);
}

template <bool kAlpha, class Source>
void bilinearOverSimd128(const AffineRun& r, Source src, std::uint32_t alpha, std::uint32_t* dst,
                         int count) {
    const v128_t a16 = wasm_i16x8_splat(static_cast<std::int16_t>(alpha));
    const v128_t low8 = wasm_i32x4_splat(255);
    // Byte pickers from [w0 w1 w2 w3] (32-bit lanes): a pixel's eight lanes, or two pixels' four.
    const v128_t w0 = wasm_i8x16_const(0, 16, 0, 16, 0, 16, 0, 16, 0, 16, 0, 16, 0, 16, 0, 16);
    // Index 16 lies outside the register, and a swizzle yields 0 there. Each weight byte is thus
    // followed by a zero byte, which makes it a 16-bit lane without a separate widening step.
    const v128_t w1 = wasm_i8x16_const(4, 16, 4, 16, 4, 16, 4, 16, 4, 16, 4, 16, 4, 16, 4, 16);
    const v128_t w2 = wasm_i8x16_const(8, 16, 8, 16, 8, 16, 8, 16, 8, 16, 8, 16, 8, 16, 8, 16);
    const v128_t w3 =
        wasm_i8x16_const(12, 16, 12, 16, 12, 16, 12, 16, 12, 16, 12, 16, 12, 16, 12, 16);
    // For the step across: the weight of pixel 0 in the low four lanes, that of pixel 1 in the
    // high four.
    const v128_t w01 = wasm_i8x16_const(0, 16, 0, 16, 0, 16, 0, 16, 4, 16, 4, 16, 4, 16, 4, 16);
    const v128_t w23 = wasm_i8x16_const(8, 16, 8, 16, 8, 16, 8, 16, 12, 16, 12, 16, 12, 16, 12, 16);
    const std::ptrdiff_t st = src.below;
    const v128_t rowStep = wasm_i32x4_splat(static_cast<std::int32_t>(src.below));
    auto block = [&](v128_t U, v128_t V, int k, int n) {
        // Full 32-bit products, so rows and strides aren't held to the 16-bit factors of the SSE2
        // multiply-add. The signed shifts keep a negative position negative.
        const v128_t at =
            wasm_i32x4_add(wasm_i32x4_mul(wasm_i32x4_shr(V, 16), rowStep), wasm_i32x4_shr(U, 16));
        const std::uint32_t* p0 = src.pixels + wasm_i32x4_extract_lane(at, 0);
        const std::uint32_t* p1 = src.pixels + wasm_i32x4_extract_lane(at, 1);
        const std::uint32_t* p2 = src.pixels + wasm_i32x4_extract_lane(at, 2);
        const std::uint32_t* p3 = src.pixels + wasm_i32x4_extract_lane(at, 3);
        const v128_t top01 = load2w(p0, p1), bot01 = load2w(p0 + st, p1 + st);
        const v128_t top23 = load2w(p2, p3), bot23 = load2w(p2 + st, p3 + st);
        const v128_t wx = wasm_v128_and(wasm_u32x4_shr(U, 8), low8);
        const v128_t wy = wasm_v128_and(wasm_u32x4_shr(V, 8), low8);
        const v128_t c0 = lerp256w(wasm_u16x8_extend_low_u8x16(top01),
                                   wasm_u16x8_extend_low_u8x16(bot01), wasm_i8x16_swizzle(wy, w0));
        const v128_t c1 = lerp256w(wasm_u16x8_extend_high_u8x16(top01),
                                   wasm_u16x8_extend_high_u8x16(bot01), wasm_i8x16_swizzle(wy, w1));
        const v128_t c2 = lerp256w(wasm_u16x8_extend_low_u8x16(top23),
                                   wasm_u16x8_extend_low_u8x16(bot23), wasm_i8x16_swizzle(wy, w2));
        const v128_t c3 = lerp256w(wasm_u16x8_extend_high_u8x16(top23),
                                   wasm_u16x8_extend_high_u8x16(bot23), wasm_i8x16_swizzle(wy, w3));
        // Lanes 0 and 2 are the left columns of two pixels, 1 and 3 their right columns.
        v128_t s01 = lerp256w(wasm_i64x2_shuffle(c0, c1, 0, 2), wasm_i64x2_shuffle(c0, c1, 1, 3),
                              wasm_i8x16_swizzle(wx, w01));
        v128_t s23 = lerp256w(wasm_i64x2_shuffle(c2, c3, 0, 2), wasm_i64x2_shuffle(c2, c3, 1, 3),
                              wasm_i8x16_swizzle(wx, w23));
        if (kAlpha) {
            s01 = mul255w(s01, a16);
            s23 = mul255w(s23, a16);
        }
        auto load = [](const std::uint32_t* q) { return wasm_v128_load(q); };
        auto store = [](std::uint32_t* q, v128_t x) { wasm_v128_store(q, x); };
        const v128_t d = n == 4 ? load(dst + k) : loadFew<v128_t>(dst + k, n, load);
        // No shortcut for clear or opaque blocks here: a clear sample writes the destination back
        // unchanged, since d * 255 / 255 rounds to d.
        const v128_t out = wasm_u8x16_narrow_i16x8(overw(s01, wasm_u16x8_extend_low_u8x16(d)),
                                                   overw(s23, wasm_u16x8_extend_high_u8x16(d)));
        if (n == 4)
            store(dst + k, out);
        else
            storeFew(dst + k, n, out, store);
    };
    auto vec = [](const std::uint32_t* w) { return wasm_u32x4_make(w[0], w[1], w[2], w[3]); };
    const Block first(r, 0, 4);
    v128_t U = vec(first.u), V = vec(first.v);
    const v128_t U4 =
        wasm_i32x4_splat(static_cast<std::int32_t>(4 * static_cast<std::uint32_t>(r.du)));
    const v128_t V4 =
        wasm_i32x4_splat(static_cast<std::int32_t>(4 * static_cast<std::uint32_t>(r.dv)));
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        block(U, V, k, 4);
        U = wasm_i32x4_add(U, U4);
        V = wasm_i32x4_add(V, V4);
    }
    // As in the SSE2 version, the short block takes its lanes from Block so that no texel beyond
    // the run is read.
    if (k < count) {
        const Block last(r, k, count - k);
        block(vec(last.u), vec(last.v), k, count - k);
    }
}

template <bool kAlpha, class Source>
struct Simd128 {
    static void run(const AffineRun& r, Source src, std::uint32_t alpha, std::uint32_t* dst,
                    int count) {
        bilinearOverSimd128<kAlpha>(r, src, alpha, dst, count);
    }
};

// The counterpart of overSse2, with the same two shortcuts for an unscaled row and the same
// portable end.
template <bool kAlpha>
void overSimd128(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t alpha) {
    const v128_t a16 = wasm_i16x8_splat(static_cast<std::int16_t>(alpha));
    const v128_t opaque = wasm_i32x4_splat(static_cast<std::int32_t>(0xff000000u));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const v128_t s = wasm_v128_load(src + i);
        if (!kAlpha) {
            // Runs of clear or opaque pixels (most of a sprite) need no arithmetic.
            if (!wasm_v128_any_true(s)) continue;
            // Compares the alpha bytes alone, so the colours may be anything; the store then
            // replaces the destination without reading it.
            if (wasm_i32x4_all_true(wasm_i32x4_eq(wasm_v128_and(s, opaque), opaque))) {
                wasm_v128_store(dst + i, s);
                continue;
            }
        }
        v128_t slo = wasm_u16x8_extend_low_u8x16(s), shi = wasm_u16x8_extend_high_u8x16(s);
        if (kAlpha) {
            slo = mul255w(slo, a16);
            shi = mul255w(shi, a16);
        }
        const v128_t d = wasm_v128_load(dst + i);
        wasm_v128_store(dst + i,
                        wasm_u8x16_narrow_i16x8(overw(slo, wasm_u16x8_extend_low_u8x16(d)),
                                                overw(shi, wasm_u16x8_extend_high_u8x16(d))));
    }
    overPortable(dst + i, src + i, count - i, alpha);
}

void overSimd128Any(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t alpha) {
    if (alpha == 255)
        overSimd128<false>(dst, src, count, alpha);
    else
        overSimd128<true>(dst, src, count, alpha);
}

// The quad kernels and filtering down in spans_simd128.cpp; without it, through Emscripten's
// mapping of the SSE2 ones (the same numbers everywhere).
#ifdef ZR_HAVE_SIMD128_SPANS
constexpr detail::Kernels kSimd128{&Entries<Simd128>::picture, &overSimd128Any,
                                   &detail::quadsSimd128, &detail::quadRowsSimd128,
                                   &detail::rowsOverSimd128};
#elif defined(ZR_SPANS_SSE2)
// Sets may be mixed freely in a table, because the kernels are meant to agree pixel for pixel.
constexpr detail::Kernels kSimd128{&Entries<Simd128>::picture, &overSimd128Any,
                                   &detail::quadsFor<QuadsSse2>, &detail::quadsFor<QuadRowsSse2>,
                                   &rowsOverSse2Any};
#else
// Without the SSE2 mapping only the affine and plain rows are vectorised, and the other three
// entries fall back to the portable loops.
constexpr detail::Kernels kSimd128{&Entries<Simd128>::picture, &overSimd128Any, &quadsPortable,
                                   &quadRowsPortable, &rowsOverPortable};
#endif
#endif

// Asked at run time, unlike the other levels: the AVX2 kernels can be in the program while the
// processor lacks the instructions.
bool haveAvx2() {
#if defined(ZR_HAVE_AVX2_SPANS)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// A level left out of the build falls to the portable table. Nothing here asks the processor, so a
// level has to pass available() first, as it does through widest() and use().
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
#ifdef ZR_SPANS_SIMD128
        case Level::Simd128:
            return kSimd128;
#endif
        default:
            return kPortable;
    }
}

// For SSE2 and wasm SIMD the build decides, since the code is compiled for them throughout; AVX2
// also depends on the machine.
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
        case Level::Simd128:
#ifdef ZR_SPANS_SIMD128
            return true;
#else
            return false;
#endif
        case Level::Avx2:
            return haveAvx2();
    }
    return false;
}

// Members are initialised in the order they are declared, and kernels reads level, so level must
// stay first. The pointer refers to a table of static lifetime and owns nothing.
struct Active {
    Level level = widest();
    const detail::Kernels* kernels = &kernelsOf(level);
};

// Built on the first call, which the language makes safe between threads. The fields use() writes
// later are plain ones, so switch levels when no other thread is drawing.
Active& active() {
    static Active a;
    return a;
}

}  // namespace

Level widest() {
    // Widest first. Wasm SIMD is asked before SSE2 because a browser build can offer both, and the
    // kernels written for wasm are preferred to the mapped ones.
    if (available(Level::Avx2)) return Level::Avx2;
    if (available(Level::Simd128)) return Level::Simd128;
    if (available(Level::Sse2)) return Level::Sse2;
    return Level::Portable;
}

Level level() {
    return active().level;
}

// A level that isn't available gives the widest one instead, so the caller should go by the
// returned level and not by the one it asked for. Level and table change together, which keeps
// level() true to the kernels in use.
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
        case Level::Simd128:
            return "simd128";
        case Level::Avx2:
            return "avx2";
    }
    // Only for a value that is none of the enumerators; the strings are literals and need no
    // freeing.
    return "?";
}

// A count of 0 or less returns before the table is looked up, so the kernels can rely on at least
// one pixel.
void bilinearOver(const AffineRun& run, std::uint32_t alpha, std::uint32_t* dst, int count) {
    if (count > 0) active().kernels->bilinearOver(run, alpha, dst, count);
}

// Here count is the number of runs, not of pixels; the length of a single run is checked by the
// kernel's own loops.
void bilinearQuads(const QuadSource& src, const QuadRun* runs, int count, const Paint& paint) {
    if (count > 0) active().kernels->bilinearQuads(src, runs, count, paint);
}

void bilinearQuadRows(const QuadColumns& columns, const QuadRowRun* runs, int count,
                      const Paint& paint) {
    if (count > 0) active().kernels->bilinearQuadRows(columns, runs, count, paint);
}

void over(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t alpha) {
    if (count > 0) active().kernels->over(dst, src, count, alpha);
}

// The weight is the bottom row's share out of 256: 64 gives three quarters of top and one quarter
// of bottom, and 0 gives top alone.
void rowsOver(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t weight,
              std::uint32_t alpha, std::uint32_t* dst, int count) {
    if (count > 0) active().kernels->rowsOver(top, bottom, weight, alpha, dst, count);
}

}  // namespace zr::raster::spans
