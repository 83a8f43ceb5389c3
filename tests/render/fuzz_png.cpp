// libFuzzer entry for the PNG reader (built with -DZORVINE_FUZZ=ON and clang).
#include <cstddef>
#include <cstdint>

#include "runtime/log.h"
#include "runtime/render/png.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zr::Log::setEcho(false);
    zr::PngLimits limits;
    limits.maxPixels = 1 << 20;  // keep each run small
    auto p = zr::readPngMemory(data, size, limits);
    if (p) (void)p->getPixel32(0, 0);
    zr::Log::clear();
    return 0;
}
