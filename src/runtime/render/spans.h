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

// A picture laid out for bilinear sampling with one load a sample: entry (x, y) holds the four
// texels a sample whose texels start at (x - 1, y - 1) of the picture blends, top left, top
// right, bottom left, bottom right (transparent beyond the picture's edges), so that a sample
// anywhere over the picture or its one-texel rim needs no edge checks.
struct QuadSource {
    const std::uint32_t* quads = nullptr;  // four words an entry
    int stride = 0;                        // entries a row (below 8192)
    std::int32_t du = 0, dv = 0;           // 16.16 step from one pixel of a row to the next
};
// One row of samples: sample k lies at (u + k * du, v + k * dv) in 16.16 entry coordinates and
// is painted over dst[k], for k in [0, count). Every sample of the run lies inside the entries.
struct QuadRun {
    std::uint32_t* dst = nullptr;
    std::int32_t u = 0, v = 0;
    int count = 0;
};
// What a sample becomes before it is painted over: the colour transforms of raster.h's
// PixelColor that keep the pixel loops free of decisions (the others are drawn pixel by pixel).
struct Paint {
    enum class Kind { Plain, Alpha, Tint, Multiply };
    Kind kind = Kind::Plain;
    std::uint32_t alpha = 255;                         // Alpha and Tint: alpha scale 0..255
    std::uint32_t tint = 0;                            // Tint: the colour, 0x00RRGGBB
    std::uint32_t multiply[4] = {256, 256, 256, 256};  // Multiply: a, r, g, b factors (x256)
};
// The samples of every run (bilinear, exactly pixel_math.h's bilerp), through `paint`,
// painted over their destinations.
void bilinearQuads(const QuadSource& src, const QuadRun* runs, int count, const Paint& paint);

// A picture scaled without turning: every row of pixels samples one row of entries, and each
// pixel column the same entry column with the same weight across, from a table.
struct QuadColumns {
    const std::int32_t* words = nullptr;     // column i: word offset of its entry in the row
    const std::uint16_t* weights = nullptr;  // column i: 4 x its weight across (0..255) x 128
};
// One row: columns [first, first + count) of the table over dst[0 .. count), the entries of
// `entries` (a row of them) with `weight` (0..255) down.
struct QuadRowRun {
    std::uint32_t* dst = nullptr;
    const std::uint32_t* entries = nullptr;
    std::uint32_t weight = 0;
    int first = 0, count = 0;
};
void bilinearQuadRows(const QuadColumns& columns, const QuadRowRun* runs, int count,
                      const Paint& paint);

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
