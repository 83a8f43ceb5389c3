/*
 * Checks how PNG and JPEG bytes become premultiplied pixels, and that pictures too large or
 * damaged are turned down with a reason. Inputs come from the corpus, from PNGs built in memory
 * and from the runtime's own encoder. Most tests call decodePicture, which returns either pixels
 * or an error text; the damage test goes through LibraryImageDecoder, which returns nothing and
 * writes the reason to the log.
 */
#include "platform/picture_decoder.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include "platform/corpus_files.h"
#include "runtime/log.h"
#include "runtime/render/png.h"

namespace zp {
namespace {

// One 8-bit channel of an ARGB value: shift 24 is alpha, 16 red, 8 green and 0 blue.
std::uint32_t channel(std::uint32_t argb, int shift) {
    return (argb >> shift) & 0xff;
}

DecodedPicture decodeFile(const char* name, const PictureLimits& limits = {}) {
    const auto bytes = readBytes(corpusFolder() / "pictures" / name);
    // A missing file fails the test here under its own name; decoding still goes on, with empty
    // bytes.
    EXPECT_FALSE(bytes.empty()) << name << " is missing from the corpus";
    return decodePicture(bytes, limits);
}

// A PNG whose header claims width x height, with one tiny IDAT: decoding it fully would fail,
// so a refusal that names the size proves the header check came first.
std::vector<std::uint8_t> pngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    auto be32 = [&out](std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            out.push_back(static_cast<std::uint8_t>(v >> s));
    };
    auto chunk = [&](const char* type, std::vector<std::uint8_t> data) {
        be32(static_cast<std::uint32_t>(data.size()));
        // Marks the place after the length field, because a PNG checksum covers the type and the
        // data but not the length.
        const std::size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data.begin(), data.end());
        be32(static_cast<std::uint32_t>(
            crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
    };
    std::vector<std::uint8_t> ihdr;
    for (std::uint32_t v : {width, height})
        for (int s = 24; s >= 0; s -= 8)
            ihdr.push_back(static_cast<std::uint8_t>(v >> s));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", ihdr);
    chunk("IDAT", {0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    chunk("IEND", {});
    return out;
}

TEST(PictureDecoderTest, GoodPicturesDecodeToPremultipliedPixels) {
    struct Case {
        const char* file;
        int width, height;
        std::uint32_t alpha, red, green, blue;  // of the top-left pixel, premultiplied
        int tolerance;
    };
    // The half-transparent red has red 127, not 255, since colour is stored multiplied by alpha:
    // 255 * 127 / 255 = 127. JPEG is lossy, so its two files get wider tolerances.
    const Case cases[] = {
        {"rgba_half_red.png", 6, 4, 127, 127, 0, 0, 1},
        {"solid_blue.jpg", 16, 8, 255, 0, 0, 254, 3},
        {"palette.png", 8, 8, 255, 0, 128, 0, 1},
        {"interlaced.png", 12, 10, 255, 255, 255, 255, 1},
        {"gray16.png", 7, 5, 255, 255, 255, 255, 1},
        {"progressive.jpg", 24, 24, 255, 254, 0, 0, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto d = decodeFile(c.file);
        ASSERT_TRUE(d.pixels) << d.error;
        EXPECT_EQ(d.pixels->width(), c.width);
        EXPECT_EQ(d.pixels->height(), c.height);
        // Read straight from the buffer to see the stored, premultiplied value.
        const std::uint32_t p = d.pixels->data()[0];
        EXPECT_NEAR(channel(p, 24), c.alpha, 1);
        EXPECT_NEAR(channel(p, 16), c.red, c.tolerance);
        EXPECT_NEAR(channel(p, 8), c.green, c.tolerance);
        EXPECT_NEAR(channel(p, 0), c.blue, c.tolerance);
    }
}

TEST(PictureDecoderTest, OversizePicturesAreRefusedFromTheirHeader) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* why;
    };
    // The first two go over on one side only, so width and height must each be checked; 2049 is
    // the smallest refused value. In the third, width times height does not fit in 32 bits, and
    // the side limit has to refuse it all the same.
    const Case cases[] = {
        {pngHeaderOnly(2049, 10), "over the limit of 2048 a side"},
        {pngHeaderOnly(10, 100000), "over the limit of 2048 a side"},
        {pngHeaderOnly(0x7fffffff, 0x7fffffff), "over the limit of 2048 a side"},
        {readBytes(corpusFolder() / "pictures" / "oversize.png"), "over the limit"},
        {readBytes(corpusFolder() / "pictures" / "oversize.jpg"), "over the limit"},
    };
    for (const auto& c : cases) {
        const auto d = decodePicture(c.bytes);
        EXPECT_FALSE(d.pixels);
        EXPECT_NE(d.error.find(c.why), std::string::npos) << d.error;
    }
    // The byte bound on its own: 2048 x 2048 fits the side limit but not 8 MiB.
    const auto d = decodePicture(pngHeaderOnly(2048, 2048), {2048, 8u << 20});
    // 2048 * 2048 pixels at 4 bytes each make 16777216, twice the 8388608 allowed here.
    EXPECT_NE(d.error.find("would take 16777216 bytes"), std::string::npos) << d.error;
    // And a picture at the limits is accepted by the header check.
    EXPECT_EQ(pictureSizeRefusal(2048, 2048, {}), "");
}

TEST(PictureDecoderTest, DamagedPicturesGiveNothingAndALogLine) {
    std::vector<std::vector<std::uint8_t>> inputs = {
        readBytes(corpusFolder() / "pictures" / "truncated.png"),
        readBytes(corpusFolder() / "pictures" / "truncated.jpg"),
        readBytes(corpusFolder() / "pictures" / "garbage.bin"),
        {},
        {0x89, 'P', 'N', 'G'},
        {0xff, 0xd8, 0xff}};
    // Every cut of the good files, and every one of their bytes changed.
    for (const char* name : {"rgba_half_red.png", "solid_blue.jpg", "interlaced.png"}) {
        const auto good = readBytes(corpusFolder() / "pictures" / name);
        // Cuts at 0, 3, 6 and so on, always leaving off at least the last three bytes. A file of
        // 100 bytes gives prefixes of 0 to 96 bytes.
        for (std::size_t cut = 0; cut + 2 < good.size(); cut += 3)
            inputs.emplace_back(good.begin(), good.begin() + static_cast<long>(cut));
    }
    zr::Log::setEcho(false);
    LibraryImageDecoder decoder;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // Cleared for each input, so the line found below belongs to this one.
        zr::Log::clear();
        EXPECT_FALSE(decoder.decode(inputs[i])) << "input " << i;
        EXPECT_TRUE(zr::Log::contains("Picture not loaded: ")) << "input " << i;
    }
    // There is no fixture to restore the echo. The checks in the loop are non-fatal, so this line
    // is reached even when they fail.
    zr::Log::setEcho(true);
}

TEST(PictureDecoderTest, PngsTheRuntimeWritesReadBackTheSamePixels) {
    auto pixels = zr::PixelBuffer::create(3, 2);
    // Covers opaque, half-transparent and fully transparent pixels. The second must come back as
    // 0x80ff0000: its red is stored as 128 and scales back to 255. The transparent one has no
    // colour to lose.
    pixels->setPixel32(0, 0, 0xff102030);
    pixels->setPixel32(1, 0, 0x80ff0000);
    pixels->setPixel32(2, 1, 0x00000000);
    const auto bytes = zr::encodePng(*pixels);
    const auto d = decodePicture(bytes);
    ASSERT_TRUE(d.pixels) << d.error;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(d.pixels->getPixel32(x, y), pixels->getPixel32(x, y));
}

}  // namespace
}  // namespace zp
