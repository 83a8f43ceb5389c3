// PNG through libpng's simplified interface, which catches libpng's errors itself (no setjmp
// here) and reads straight into the pixel buffer.

#include <png.h>

#include <bit>

#include "platform/picture_decoder.h"
#include "platform/png_chunks.h"

namespace zp {
namespace {

// Byte order in memory that makes a native 32-bit word read 0xAARRGGBB.
constexpr png_uint_32 nativeArgbFormat() {
    return std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
}

}  // namespace

DecodedPicture decodePng(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
    DecodedPicture d;
    // libpng sizes its buffers from what the file declares; the layout check bounds that by
    // the bytes there are and the picture limits, and leaves out the chunks never read.
    PngLayout layout = checkPngLayout(bytes, limits);
    if (!layout.error.empty()) {
        d.error = std::move(layout.error);
        return d;
    }
    if (!layout.kept.empty()) bytes = layout.kept;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        d.error = std::string("damaged PNG: ") + image.message;
        png_image_free(&image);
        return d;
    }
    d.error = pictureSizeRefusal(image.width, image.height, limits);
    if (!d.error.empty()) {
        png_image_free(&image);
        return d;
    }
    image.format = nativeArgbFormat();
    auto pixels =
        zr::PixelBuffer::create(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!pixels) {
        png_image_free(&image);
        d.error = "no memory for the picture";
        return d;
    }
    if (!png_image_finish_read(&image, nullptr, pixels->data(), 0, nullptr)) {
        d.error = std::string("damaged PNG: ") + image.message;
        png_image_free(&image);
        return d;
    }
    // libpng gives straight alpha; the runtime keeps pixels premultiplied.
    std::uint32_t* p = pixels->data();
    const std::size_t n = static_cast<std::size_t>(pixels->width()) * pixels->height();
    for (std::size_t i = 0; i < n; ++i)
        p[i] = zr::PixelBuffer::premultiply(p[i]);
    pixels->touch();
    d.pixels = std::move(pixels);
    return d;
}

}  // namespace zp
