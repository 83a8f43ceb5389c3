#pragma once

// The row kernels of each instruction set, behind spans.h's dispatch. Internal to the raster.
#include "runtime/render/spans.h"

namespace zr::raster::spans::detail {

struct Kernels {
    void (*bilinearOver)(const AffineRun&, std::uint32_t, std::uint32_t*, int);
    void (*over)(std::uint32_t*, const std::uint32_t*, int, std::uint32_t);
    void (*bilinearQuads)(const QuadSource&, const QuadRun*, int, const Paint&);
    void (*bilinearQuadRows)(const QuadColumns&, const QuadRowRun*, int, const Paint&);
    void (*rowsOver)(const std::uint32_t*, const std::uint32_t*, std::uint32_t, std::uint32_t,
                     std::uint32_t*, int);
};

// Each file of kernels has its own copy (an inline function built for AVX2 could otherwise be the
// one the linker keeps for the SSE2 file too).
namespace {

// Where a kernel finds the texels of the sample at (u, v).
struct InPicture {
    const std::uint32_t* pixels;
    std::ptrdiff_t below;  // from a texel to the one under it
    const std::uint32_t* at(std::uint32_t u, std::uint32_t v, int) const {
        return pixels + static_cast<std::ptrdiff_t>(static_cast<std::int32_t>(v) >> 16) * below +
               (static_cast<std::int32_t>(u) >> 16);
    }
};

// The instantiation for a paint: one decision a call, none a pixel.
template <template <Paint::Kind, bool> class Kernel, class Source, class Run>
void quadsFor(const Source& src, const Run* runs, int count, const Paint& paint) {
    const bool scaled = paint.alpha != 255;
    switch (paint.kind) {
        case Paint::Kind::Plain:
            return Kernel<Paint::Kind::Plain, false>::run(src, runs, count, paint);
        case Paint::Kind::Alpha:
            if (!scaled) return Kernel<Paint::Kind::Plain, false>::run(src, runs, count, paint);
            return Kernel<Paint::Kind::Alpha, true>::run(src, runs, count, paint);
        case Paint::Kind::Tint:
            if (!scaled) return Kernel<Paint::Kind::Tint, false>::run(src, runs, count, paint);
            return Kernel<Paint::Kind::Tint, true>::run(src, runs, count, paint);
        case Paint::Kind::Multiply:
            return Kernel<Paint::Kind::Multiply, false>::run(src, runs, count, paint);
    }
}

}  // namespace

#ifdef ZR_HAVE_AVX2_SPANS
// In spans_avx2.cpp, built for AVX2; only called where the processor has it.
extern const Kernels kAvx2;
#endif

#ifdef ZR_HAVE_SIMD128_SPANS
// In spans_simd128.cpp (the browser build): the quad kernels and filtering down in wasm SIMD.
void quadsSimd128(const QuadSource&, const QuadRun*, int, const Paint&);
void quadRowsSimd128(const QuadColumns&, const QuadRowRun*, int, const Paint&);
void rowsOverSimd128(const std::uint32_t*, const std::uint32_t*, std::uint32_t, std::uint32_t,
                     std::uint32_t*, int);
#endif

}  // namespace zr::raster::spans::detail
