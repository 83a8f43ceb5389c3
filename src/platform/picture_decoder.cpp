/*
 * Picks a decoder by the first bytes of the data, and holds the size check meant for the
 * dimensions a header declares. LibraryImageDecoder wraps this for the game, turning an error text
 * into a log line and a null picture.
 */
#include "platform/picture_decoder.h"

#include "runtime/log.h"

namespace zp {

std::string pictureSizeRefusal(long long width, long long height, const PictureLimits& limits) {
    if (width <= 0 || height <= 0)
        return "the picture has no size (" + std::to_string(width) + " x " +
               std::to_string(height) + ")";
    if (width > limits.maxSide || height > limits.maxSide)
        return "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
               ", over the limit of " + std::to_string(limits.maxSide) + " a side";
    // Four bytes a pixel, multiplied in 64 bits so large sides cannot wrap. With the default
    // limits 2048 x 2048 gives 16777216 bytes, exactly the limit, and passes.
    const auto bytes =
        static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) * 4;
    if (bytes > limits.maxDecodedBytes)
        return "the picture would take " + std::to_string(bytes) + " bytes, over the limit of " +
               std::to_string(limits.maxDecodedBytes);
    return "";
}

DecodedPicture decodePicture(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    // The length is tested first, so data shorter than a signature is never read past its end.
    if (bytes.size() >= 8 && std::equal(kPng, kPng + 8, bytes.begin()))
        return decodePng(bytes, limits);
    if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff)
        return decodeJpeg(bytes, limits);
    DecodedPicture d;
    d.error = bytes.empty() ? "no bytes" : "not a PNG or JPEG picture";
    return d;
}

std::shared_ptr<zr::PixelBuffer> LibraryImageDecoder::decode(std::span<const std::uint8_t> bytes) {
    auto d = decodePicture(bytes, limits_);
    if (!d.pixels) zr::Log::write("Picture not loaded: " + d.error);
    return d.pixels;
}

}  // namespace zp
