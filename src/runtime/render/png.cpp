/*
 * Converts between PNG bytes and premultiplied pixel buffers through libpng. Both readers end in
 * decode(), which rejects by file size and signature, then by picture size, and only then
 * allocates the pixels; writePng() saves what encodePng() returns. The libpng steps must run in
 * the order header, conversion, rows, since each relies on state the one before left in the png
 * and info structs. A libpng error jumps out of the step, which returns false, and the caller then
 * frees the structs and logs the message kept in ErrorState.
 */
#include "runtime/render/png.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "runtime/log.h"

namespace zr {
namespace {

// libpng reports errors by longjmp; the handlers below keep the message and jump back to the
// setjmp of the libpng call that failed.
struct ErrorState {
    // Stays empty until onError() runs; decode() then falls back to "damaged data".
    std::string message;
};

// libpng requires that an error handler does not return, so the message is stored before the jump.
void onError(png_structp png, png_const_charp msg) {
    auto* e = static_cast<ErrorState*>(png_get_error_ptr(png));
    if (e) e->message = msg ? msg : "unknown error";
    png_longjmp(png, 1);
}
// Warnings are dropped on purpose: with no handler set, libpng prints them to stderr.
void onWarning(png_structp, png_const_charp) {}

// Borrows the caller's bytes, which must outlive the read struct. pos never exceeds size.
struct MemoryReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // Comparing with the remainder avoids the overflow that pos + length could have. With size 100
    // and pos 90, a request for 20 exceeds the 10 left; png_error() does not return, so the copy
    // is not reached.
    if (length > r->size - r->pos) png_error(png, "the data ends early");
    std::memcpy(out, r->data + r->pos, length);
    r->pos += length;
}

// The libpng calls sit in small functions that hold no C++ objects, and errors jump back
// there: a function calling setjmp may hold no exception cleanups in the browser build, where
// exceptions are the engine's own and setjmp is emulated.
bool readHeader(png_structp png, png_infop info, png_uint_32& width, png_uint_32& height) {
    // Each step sets its own jump target, because jumping into a function that has already
    // returned is undefined.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    return true;
}

// Everything becomes 8-bit RGBA; `rowBytes` is what a row then takes.
bool convertToRgba(png_structp png, png_infop info, png_size_t& rowBytes) {
    if (setjmp(png_jmpbuf(png))) return false;
    const int colorType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    // Transparency given as a colour key or palette alpha becomes a real alpha channel, so the
    // filler below adds opaque alpha only to pictures that have none.
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    // Has to come before the update below, so that png_read_image() can merge the passes of an
    // interlaced file into whole rows.
    png_set_interlace_handling(png);
    // Makes info describe the converted rows. Without it the row size would still be that of the
    // file's format; after it a row of 10 pixels should take 40 bytes.
    png_read_update_info(png, info);
    rowBytes = png_get_rowbytes(png, info);
    return true;
}

bool readRows(png_structp png, png_bytep* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    // Reads on to the closing chunk, so a file cut off after its pixels also counts as damaged.
    png_read_end(png, nullptr);
    return true;
}

std::shared_ptr<PixelBuffer> decode(const std::uint8_t* data, std::size_t size,
                                    const PngLimits& limits, const std::string& what) {
    auto fail = [&](const std::string& why) {
        Log::write("PNG: cannot read " + what + ": " + why);
        return std::shared_ptr<PixelBuffer>();
    };
    if (size > limits.maxFileBytes)
        return fail("larger than " + std::to_string(limits.maxFileBytes) + " bytes");
    // The length test comes first so that the signature check cannot read past a short input. The
    // reader still starts at byte 0, as libpng checks the signature itself.
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return fail("not a PNG file");

    // libpng keeps the addresses of err and of the reader below, so both must live until the
    // struct is destroyed.
    ErrorState err;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, onError, onWarning);
    if (!png) return fail("out of memory");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return fail("out of memory");
    }
    // For failures inside a libpng step. The message lives outside the struct and can still be
    // read once that is gone.
    const auto damaged = [&] {
        png_destroy_read_struct(&png, &info, nullptr);
        return fail(err.message.empty() ? "damaged data" : err.message);
    };
    MemoryReader reader{data, size, 0};
    png_set_read_fn(png, &reader, readFromMemory);
    // Cap what libpng itself will accept, before it allocates for a row.
    png_set_user_limits(png, static_cast<png_uint_32>(limits.maxWidth),
                        static_cast<png_uint_32>(limits.maxHeight));
    // Limits the memory one chunk may claim to 8 MiB, whatever length the file states.
    png_set_chunk_malloc_max(png, 8u << 20);
    png_uint_32 w = 0, h = 0;
    if (!readHeader(png, info, w, h)) return damaged();
    // The product is taken in 64 bits so it cannot wrap. 5000 x 4000 makes 20,000,000 pixels and
    // fails the default of 16,777,216 even where both sides are allowed.
    if (w == 0 || h == 0 || w > static_cast<png_uint_32>(limits.maxWidth) ||
        h > static_cast<png_uint_32>(limits.maxHeight) ||
        std::int64_t(w) * std::int64_t(h) > limits.maxPixels) {
        png_destroy_read_struct(&png, &info, nullptr);
        return fail("size " + std::to_string(w) + "x" + std::to_string(h) +
                    " is beyond the limits");
    }
    png_size_t rowBytes = 0;
    if (!convertToRgba(png, info, rowBytes)) return damaged();
    // The row table below steps by w * 4 bytes while libpng writes rowBytes into each row; a
    // larger value would overrun the buffer.
    if (rowBytes != std::size_t(w) * 4) {
        png_destroy_read_struct(&png, &info, nullptr);
        return fail("unsupported pixel format");
    }
    std::vector<std::uint8_t> raw(std::size_t(w) * h * 4);
    std::vector<png_bytep> rows(h);
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = raw.data() + std::size_t(y) * w * 4;
    if (!readRows(png, rows.data())) return damaged();
    // Freed here, so the failure return below has nothing left to release.
    png_destroy_read_struct(&png, &info, nullptr);

    auto out = PixelBuffer::create(static_cast<int>(w), static_cast<int>(h), true);
    if (!out) return fail("no memory for the pixels");
    std::uint32_t* px = out->data();
    for (std::size_t i = 0; i < std::size_t(w) * h; ++i) {
        const std::uint8_t* p = raw.data() + i * 4;
        // Reorders the bytes R, G, B, A into one ARGB word: 10 20 30 80 (hex) becomes 0x80102030.
        const std::uint32_t argb = (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) |
                                   (std::uint32_t(p[1]) << 8) | p[2];
        px[i] = PixelBuffer::premultiply(argb);
    }
    out->touch();
    return out;
}

// libpng delivers the encoded file in pieces, which are appended in order.
void writeToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* v = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    v->insert(v->end(), data, data + length);
}
// Must exist although it is empty: given no flush function, libpng falls back to one that treats
// the io pointer as a FILE.
void flushNothing(png_structp) {}

bool writeImage(png_structp png, png_infop info, std::vector<std::uint8_t>* out, int w, int h,
                png_bytep* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, writeToVector, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Frames are written often by tests and the headless driver: favour speed over size.
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::shared_ptr<PixelBuffer> readPngMemory(const void* data, std::size_t size,
                                           const PngLimits& limits) {
    // Refused here because decode() reads through the pointer once the size allows it.
    if (!data) {
        Log::write("PNG: cannot read memory: no data");
        return nullptr;
    }
    return decode(static_cast<const std::uint8_t*>(data), size, limits, "memory");
}

std::shared_ptr<PixelBuffer> readPng(const std::string& path, const PngLimits& limits) {
    // Opened at the end, so tellg() gives the file's size before anything is read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        Log::write("PNG: cannot read " + path + ": the file cannot be opened");
        return nullptr;
    }
    const std::streamoff size = in.tellg();
    // The sign is tested before the cast, which would turn a failed tellg() into a huge number.
    // Nothing is allocated until the size has passed.
    if (size < 0 || static_cast<std::uint64_t>(size) > limits.maxFileBytes) {
        Log::write("PNG: cannot read " + path + ": larger than " +
                   std::to_string(limits.maxFileBytes) + " bytes");
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    // An empty file skips the read and is turned down by decode() as not being a PNG.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        Log::write("PNG: cannot read " + path + ": read error");
        return nullptr;
    }
    return decode(bytes.data(), bytes.size(), limits, path);
}

std::vector<std::uint8_t> encodePng(const PixelBuffer& pixels) {
    std::vector<std::uint8_t> out;
    // An empty vector is the failure result throughout, and writePng() relies on that.
    if (!pixels.usable("encodePng")) return out;
    const int w = pixels.width(), h = pixels.height();
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
    const std::uint32_t* px = pixels.data();
    for (std::size_t i = 0; i < std::size_t(w) * h; ++i) {
        // PNG stores colours not multiplied by alpha, so the multiplication is undone before the
        // bytes are laid out as R, G, B, A.
        const std::uint32_t c = PixelBuffer::unpremultiply(px[i]);
        rgba[i * 4 + 0] = std::uint8_t(c >> 16);
        rgba[i * 4 + 1] = std::uint8_t(c >> 8);
        rgba[i * 4 + 2] = std::uint8_t(c);
        rgba[i * 4 + 3] = std::uint8_t(c >> 24);
    }
    ErrorState err;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Either allocation may have failed; when only the second did, the write struct still has to
    // be freed.
    if (!png || !info) {
        if (png) png_destroy_write_struct(&png, nullptr);
        Log::write("PNG: cannot encode: out of memory");
        return {};
    }
    // The rows point into rgba, which must stay in place until writeImage() returns.
    std::vector<png_bytep> rows(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        rows[static_cast<std::size_t>(y)] = rgba.data() + std::size_t(y) * w * 4;
    if (!writeImage(png, info, &out, w, h, rows.data())) {
        png_destroy_write_struct(&png, &info);
        Log::write("PNG: cannot encode: " + err.message);
        // Drops whatever part of the file was already appended to out.
        return {};
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

bool writePng(const PixelBuffer& pixels, const std::string& path) {
    const std::vector<std::uint8_t> bytes = encodePng(pixels);
    // Leaves before the file is opened, so a failed encoding does not truncate an existing file.
    if (bytes.empty()) return false;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f || !f.write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()))) {
        Log::write("PNG: cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace zr
