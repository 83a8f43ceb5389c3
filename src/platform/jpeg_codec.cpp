// JPEG through libjpeg-turbo. libjpeg reports errors by a callback that must not return, so
// the library calls sit in small functions holding no C++ objects, and errors jump back there.

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include <bit>

#include "platform/picture_decoder.h"

namespace zp {
namespace {

// Progressive files may hold very many scans, each a full pass over the picture; a sane
// encoder writes about ten.
constexpr int kMaxScans = 200;

struct ErrorJump {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

struct Decoder {
    jpeg_decompress_struct cinfo;
    ErrorJump err;
    jpeg_progress_mgr progress;
};

[[noreturn]] void onError(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<ErrorJump*>(cinfo->err);
    cinfo->err->format_message(cinfo, e->message);
    std::longjmp(e->jump, 1);
}

// Warnings mean damaged data (libjpeg would go on and fill the rest with grey): refuse them.
void onMessage(j_common_ptr cinfo, int level) {
    if (level < 0) onError(cinfo);
}

void onProgress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) {
        auto* e = reinterpret_cast<ErrorJump*>(cinfo->err);
        std::snprintf(e->message, sizeof e->message, "more than %d scans", kMaxScans);
        std::longjmp(e->jump, 1);
    }
}

bool readHeader(Decoder& d, const std::uint8_t* data, std::size_t size, std::size_t workBytes) {
    d.cinfo.err = jpeg_std_error(&d.err.mgr);
    d.err.mgr.error_exit = onError;
    d.err.mgr.emit_message = onMessage;
    d.err.message[0] = 0;
    if (setjmp(d.err.jump)) return false;
    jpeg_create_decompress(&d.cinfo);
    // The coefficient buffers of a progressive file are sized from the declared components;
    // past this bound libjpeg would need a backing store, which it does not have, and stops.
    d.cinfo.mem->max_memory_to_use = static_cast<long>(workBytes);
    d.progress.progress_monitor = onProgress;
    d.cinfo.progress = &d.progress;
    jpeg_mem_src(&d.cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&d.cinfo, TRUE);
    return true;
}

// `out` holds width x height words; the decoder must produce exactly that.
bool readPixels(Decoder& d, std::uint32_t* out, JDIMENSION width, JDIMENSION height) {
    if (setjmp(d.err.jump)) return false;
    d.cinfo.out_color_space =
        std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    jpeg_start_decompress(&d.cinfo);
    if (d.cinfo.output_width != width || d.cinfo.output_height != height ||
        d.cinfo.output_components != 4) {
        std::snprintf(d.err.message, sizeof d.err.message, "unexpected output layout");
        return false;
    }
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(
            out + static_cast<std::size_t>(d.cinfo.output_scanline) * width);
        jpeg_read_scanlines(&d.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&d.cinfo);
    return true;
}

}  // namespace

DecodedPicture decodeJpeg(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
    DecodedPicture result;
    Decoder d{};
    if (!readHeader(d, bytes.data(), bytes.size(), limits.maxWorkBytes)) {
        result.error = std::string("damaged JPEG: ") + d.err.message;
        jpeg_destroy_decompress(&d.cinfo);
        return result;
    }
    result.error = pictureSizeRefusal(d.cinfo.image_width, d.cinfo.image_height, limits);
    if (result.error.empty()) {
        auto pixels = zr::PixelBuffer::create(static_cast<int>(d.cinfo.image_width),
                                              static_cast<int>(d.cinfo.image_height), false);
        if (!pixels) {
            result.error = "no memory for the picture";
        } else if (!readPixels(d, pixels->data(), d.cinfo.image_width, d.cinfo.image_height)) {
            result.error = std::string("damaged JPEG: ") + d.err.message;
        } else {
            pixels->touch();
            result.pixels = std::move(pixels);
        }
    }
    jpeg_destroy_decompress(&d.cinfo);
    return result;
}

}  // namespace zp
