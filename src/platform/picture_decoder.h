#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "runtime/pixel_buffer.h"

namespace zp {

// Limits for pictures that arrive from outside (ad pictures from the update server). They are
// checked from the header, before any pixel memory is taken.
struct PictureLimits {
    int maxSide = 2048;
    std::size_t maxDecodedBytes = 16u << 20;
};

struct DecodedPicture {
    std::shared_ptr<zr::PixelBuffer> pixels;
    std::string error;  // why there are none
};

// PNG (libpng) and JPEG (libjpeg-turbo), told apart by their signatures. Never throws; a
// damaged, truncated, oversized or unknown picture gives an error text.
DecodedPicture decodePicture(std::span<const std::uint8_t> bytes, const PictureLimits& limits = {});
DecodedPicture decodePng(std::span<const std::uint8_t> bytes, const PictureLimits& limits);
DecodedPicture decodeJpeg(std::span<const std::uint8_t> bytes, const PictureLimits& limits);

// The check both decoders make from the header: "" when the size is acceptable.
std::string pictureSizeRefusal(long long width, long long height, const PictureLimits& limits);

// The decoders behind the game's picture loading. The answer comes back at once: decoding is
// bounded by the limits above.
class ImageDecoder {
  public:
    virtual ~ImageDecoder() = default;
    // nullptr after a log line when the bytes are not a picture this decoder accepts.
    virtual std::shared_ptr<zr::PixelBuffer> decode(std::span<const std::uint8_t> bytes) = 0;
};

class LibraryImageDecoder final : public ImageDecoder {
  public:
    explicit LibraryImageDecoder(PictureLimits limits = {}) : limits_(limits) {}
    std::shared_ptr<zr::PixelBuffer> decode(std::span<const std::uint8_t> bytes) override;

  private:
    PictureLimits limits_;
};

}  // namespace zp
