/*
 * Converts a picture to RGBA bytes with straight alpha and hands them to the page under a plain
 * file name. The outcome is reported before save returns, so `saved` says that the page was given
 * the pixels, not that a file has been written.
 */
#include "platform/web/web_photo_saver.h"

#include <emscripten.h>

#include <cstdint>
#include <vector>

// clang-format off
EM_JS(void, zv_save_photo, (const std::uint8_t* rgba, int width, int height, const char* name),
      { Module.zorvine.savePhoto(rgba, width, height, UTF8ToString(name)); });
// clang-format on

namespace zp {

void WebPhotoSaver::save(std::shared_ptr<zr::PixelBuffer> pixels, std::string name, Done done) {
    PhotoOutcome out;
    if (!pixels || !pixels->data()) {
        out.error = "there is no picture";
    } else if (!isPlainPhotoName(name)) {
        out.error = "'" + name + "' is not a plain file name";
    } else {
        const std::size_t n = std::size_t(pixels->width()) * std::size_t(pixels->height());
        std::vector<std::uint8_t> rgba(n * 4);
        const std::uint32_t* px = pixels->data();
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t c = zr::PixelBuffer::unpremultiply(px[i]);
            // A pixel is one word with alpha in the top byte: 0x80FF0000 becomes the bytes FF 00
            // 00 80.
            rgba[i * 4 + 0] = std::uint8_t(c >> 16);
            rgba[i * 4 + 1] = std::uint8_t(c >> 8);
            rgba[i * 4 + 2] = std::uint8_t(c);
            rgba[i * 4 + 3] = std::uint8_t(c >> 24);
        }
        // The byte array ends with this branch, so the page has to take the pixels during the
        // call.
        zv_save_photo(rgba.data(), pixels->width(), pixels->height(), name.c_str());
        out.saved = true;
        out.where = "the browser (" + name + ")";
    }
    if (done) done(out);
}

}  // namespace zp
