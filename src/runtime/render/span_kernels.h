#pragma once

// The row kernels of each instruction set, behind spans.h's dispatch. Internal to the raster.
#include "runtime/render/spans.h"

namespace zr::raster::spans::detail {

struct Kernels {
    void (*bilinearOver)(const AffineRun&, std::uint32_t, std::uint32_t*, int);
    void (*over)(std::uint32_t*, const std::uint32_t*, int, std::uint32_t);
};

#ifdef ZR_HAVE_AVX2_SPANS
// In spans_avx2.cpp, built for AVX2; only called where the processor has it.
extern const Kernels kAvx2;
#endif

}  // namespace zr::raster::spans::detail
