#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/pixel_buffer.h"

namespace zr {

// Caps checked before anything large is allocated: pictures from outside (downloaded ads,
// damaged atlas files) must not be able to exhaust memory.
struct PngLimits {
    int maxWidth = PixelBuffer::kMaxSide;
    int maxHeight = PixelBuffer::kMaxSide;
    std::int64_t maxPixels = 4096LL * 4096LL;
    std::size_t maxFileBytes = 64u << 20;
};

// Decodes a PNG of any colour type and bit depth into a premultiplied, transparent buffer.
// nullptr and one log line ("PNG: ...") for a missing, damaged, oversized or non-PNG input.
std::shared_ptr<PixelBuffer> readPng(const std::string& path, const PngLimits& limits = {});
std::shared_ptr<PixelBuffer> readPngMemory(const void* data, std::size_t size,
                                           const PngLimits& limits = {});

// Encodes the buffer as an 8-bit RGBA PNG (not premultiplied). Empty result / false and a log
// line when the buffer is disposed or the file cannot be written.
std::vector<std::uint8_t> encodePng(const PixelBuffer& pixels);
bool writePng(const PixelBuffer& pixels, const std::string& path);

}  // namespace zr
