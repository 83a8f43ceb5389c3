#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "runtime/pixel_buffer.h"

namespace zp {

// Limits for pictures that arrive from outside (ad pictures from the update server). They are
// checked from the header, before any pixel memory is taken.
struct PictureLimits {
    int maxSide = 2048;
    std::size_t maxDecodedBytes = 16u << 20;
    // The decoder's own working memory on top of the pixels: a progressive JPEG keeps every
    // coefficient of every component (three full-size components of a 2048 x 2048 picture
    // take 24 MiB; a file declaring ten would take 80).
    std::size_t maxWorkBytes = 32u << 20;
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

// The decoders behind the game's picture loading, bounded by the limits above.
class ImageDecoder {
  public:
    using Done = std::function<void(std::shared_ptr<zr::PixelBuffer>)>;

    virtual ~ImageDecoder() = default;
    // nullptr after a log line when the bytes are not a picture this decoder accepts.
    virtual std::shared_ptr<zr::PixelBuffer> decode(std::span<const std::uint8_t> bytes) = 0;
    // Pictures from outside: `done` gets the pixels (or nullptr, after a log line) on the game
    // thread. A decoder with a worker thread decodes there and answers from pump(), so a slow
    // picture never holds up a frame; this one decodes within the call.
    virtual void decodeLater(std::vector<std::uint8_t> bytes, Done done) { done(decode(bytes)); }
    // Game thread, once per turn of the loop.
    virtual void pump() {}
};

class LibraryImageDecoder final : public ImageDecoder {
  public:
    explicit LibraryImageDecoder(PictureLimits limits = {}) : limits_(limits) {}
    std::shared_ptr<zr::PixelBuffer> decode(std::span<const std::uint8_t> bytes) override;

  private:
    PictureLimits limits_;
};

}  // namespace zp
