#pragma once

#include <cstddef>
#include <cstdint>

// Row kernels of the raster: one device row at a time, with no decisions per pixel. Each kernel
// gives exactly the numbers of the one-pixel formulas of pixel_math.h (bilerp, mulPixel, over),
// whichever instruction set runs it: plain C++, SSE2 (also the browser's, through Emscripten's
// mapping to wasm SIMD), wasm SIMD of its own where that mapping is slow, or AVX2, picked once at
// start-up where the processor has it.
namespace zr::raster::spans {

// Bilinear samples along a row: sample k lies at (u + k * du, v + k * dv) in 16.16 texel
// coordinates, already moved back half a texel, so that its four texels start at
// (u >> 16, v >> 16). Every texel the run reaches must exist.
struct AffineRun {
    const std::uint32_t* pixels = nullptr;
    int stride = 0;  // texels per row
    std::int32_t u = 0, v = 0, du = 0, dv = 0;
};

// The samples of `run`, scaled by alpha (0..255), painted over dst[0 .. count).
void bilinearOver(const AffineRun& run, std::uint32_t alpha, std::uint32_t* dst, int count);

// src[i] scaled by alpha (0..255) painted over dst[i], for i in [0, count).
void over(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t alpha);

// Filtering down only, for a picture drawn at whole pixels across (a figure that breathes
// upwards, a part lifted by a fraction of a pixel): pixel i blends top[i] and bottom[i] with
// `weight` (0..255) of the lower row, as bilerp() does with no weight across, is scaled by
// alpha (0..255) and painted over dst[i], for i in [0, count).
void rowsOver(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t weight,
              std::uint32_t alpha, std::uint32_t* dst, int count);

// The instruction sets the kernels can run with: plain C++, SSE2 (natively, or through
// Emscripten's mapping in the browser), wasm SIMD written for it, AVX2.
enum class Level { Portable, Sse2, Simd128, Avx2 };
// The widest level this build and processor have.
Level widest();
// The level the kernels use now (widest() unless chosen otherwise); tests run every level.
Level level();
// Uses `l`, or the widest available when `l` is not available here. Returns the level in use.
Level use(Level l);
const char* name(Level l);

}  // namespace zr::raster::spans
