// The PNG conformance suite that libpng carries (tests/platform/corpus/pngsuite): every one of
// its pictures decodes exactly as libpng's simplified reader decodes the untouched file, so the
// layout check in front of libpng (chunks left out, bounds) never changes a pixel.

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <bit>

#include "platform/corpus_files.h"
#include "platform/picture_decoder.h"
#include "runtime/pixel_buffer.h"

namespace zp {
namespace {

struct Reference {
    png_uint_32 width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // premultiplied 0xAARRGGBB, as the game keeps them
};

Reference referenceDecode(const std::vector<std::uint8_t>& bytes) {
    Reference r;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return r;
    image.format = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    std::vector<std::uint32_t> pixels(std::size_t{image.width} * image.height);
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        r.width = image.width;
        r.height = image.height;
        for (auto& p : pixels)
            p = zr::PixelBuffer::premultiply(p);
        r.pixels = std::move(pixels);
    }
    png_image_free(&image);
    return r;
}

// The same file with chunks the game never reads put after its header (libpng would read
// them all; the decoder leaves them out).
std::vector<std::uint8_t> withUnreadChunks(const std::vector<std::uint8_t>& png) {
    auto chunk = [](const char* type, std::vector<std::uint8_t> data) {
        // Sized up front: GCC 12 at -O3 misreads growing inserts into an empty vector as
        // overflows.
        std::vector<std::uint8_t> out;
        out.reserve(data.size() + 12);
        for (int s = 24; s >= 0; s -= 8)
            out.push_back(static_cast<std::uint8_t>(data.size() >> s));
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(type[i]));
        for (std::uint8_t b : data)
            out.push_back(b);
        const auto crc = crc32(0, out.data() + 4, static_cast<uInt>(data.size() + 4));
        for (int s = 24; s >= 0; s -= 8)
            out.push_back(static_cast<std::uint8_t>(crc >> s));
        return out;
    };
    std::vector<std::uint8_t> out(png.begin(), png.begin() + 33);
    for (const auto& c :
         {chunk("tEXt", {'A', 'u', 't', 'h', 'o', 'r', 0, 'z'}),
          chunk("zTXt", {'k', 0, 0, 0x78, 0x9c, 0x03, 0, 0, 0, 0, 1}),
          chunk("tIME", {7, 234, 12, 23, 20, 0, 0}), chunk("pHYs", {0, 0, 11, 19, 0, 0, 11, 19, 1}),
          chunk("sPLT", {'p', 0, 8, 1, 2, 3, 4, 0, 5})})
        out.insert(out.end(), c.begin(), c.end());
    out.insert(out.end(), png.begin() + 33, png.end());
    return out;
}

TEST(PngSuiteTest, EveryPictureDecodesExactlyAsLibpngReadsIt) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpusFolder() / "pngsuite")) {
        if (entry.path().extension() != ".png") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const auto bytes = readBytes(entry.path());
        const Reference want = referenceDecode(bytes);
        ASSERT_FALSE(want.pixels.empty()) << "libpng itself refuses it";
        for (const auto& input : {bytes, withUnreadChunks(bytes)}) {
            const auto got = decodePicture(input);
            ASSERT_TRUE(got.pixels) << got.error;
            ASSERT_EQ(got.pixels->width(), static_cast<int>(want.width));
            ASSERT_EQ(got.pixels->height(), static_cast<int>(want.height));
            int differing = 0;
            for (std::size_t i = 0; i < want.pixels.size(); ++i)
                differing += got.pixels->data()[i] != want.pixels[i];
            EXPECT_EQ(differing, 0) << (input.size() == bytes.size() ? "as is" : "padded");
        }
        ++files;
    }
    EXPECT_GE(files, 60);
}

}  // namespace
}  // namespace zp
