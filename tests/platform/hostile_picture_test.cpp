// Small pictures that claim much: the decoders must spend no more memory or work than the
// picture's own size allows, whatever a chunk, a stream or a scan script declares.

#include <gtest/gtest.h>

#include <zlib.h>

#include <jpeglib.h>
#include <cstdio>

#include "platform/corpus_files.h"
#include "platform/picture_decoder.h"
#include "platform/png_chunks.h"
#include "runtime/log.h"
#include "runtime/render/png.h"
#include "support/memory_meter.h"

namespace zp {
namespace {

using Bytes = std::vector<std::uint8_t>;

void be32(Bytes& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> s));
}

// A chunk as it is stored; `declared` overrides the length field (the data stays as given).
Bytes chunk(const char* type, const Bytes& data, std::int64_t declared = -1) {
    // Sized up front: GCC 12 at -O3 misreads growing inserts into an empty vector as overflows.
    Bytes out;
    out.reserve(data.size() + 12);
    be32(out, static_cast<std::uint32_t>(declared >= 0 ? declared : std::int64_t(data.size())));
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(type[i]));
    for (std::uint8_t b : data)
        out.push_back(b);
    be32(out,
         static_cast<std::uint32_t>(crc32(0, out.data() + 4, static_cast<uInt>(data.size() + 4))));
    return out;
}

// The zlib stream of `size` zero bytes.
Bytes deflatedZeros(std::size_t size) {
    z_stream z{};
    deflateInit(&z, 9);
    Bytes out, zeros(1 << 20), buf(1 << 16);
    while (true) {
        const std::size_t piece = std::min(size, zeros.size());
        size -= piece;
        z.next_in = zeros.data();
        z.avail_in = static_cast<uInt>(piece);
        int rc;
        do {
            z.next_out = buf.data();
            z.avail_out = static_cast<uInt>(buf.size());
            rc = deflate(&z, size == 0 ? Z_FINISH : Z_NO_FLUSH);
            out.insert(out.end(), buf.data(), buf.data() + (buf.size() - z.avail_out));
        } while (z.avail_out == 0);
        if (rc == Z_STREAM_END) break;
    }
    deflateEnd(&z);
    return out;
}

// A 1 x 1 grey PNG with the given chunks between its header and its image data.
Bytes tinyPng(const Bytes& extra, const Bytes& imageStream = deflatedZeros(2)) {
    Bytes out = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    Bytes ihdr;
    be32(ihdr, 1);
    be32(ihdr, 1);
    ihdr.insert(ihdr.end(), {8, 0, 0, 0, 0});
    for (const Bytes& part :
         {chunk("IHDR", ihdr), extra, chunk("IDAT", imageStream), chunk("IEND", {})})
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

class HostilePictureTest : public ::testing::Test {
  protected:
    void SetUp() override { zr::Log::setEcho(false); }
    void TearDown() override { zr::Log::setEcho(true); }
};

TEST_F(HostilePictureTest, ImageDataIsInflatedOnlyAsFarAsTheHeaderAllows) {
    // 1 x 1 grey holds two bytes of image data; this stream inflates to 64 MiB.
    const Bytes bomb = tinyPng({}, deflatedZeros(64u << 20));
    ASSERT_LT(bomb.size(), 100u * 1024);
    const PngLayout layout = checkPngLayout(bomb, {});
    EXPECT_NE(layout.error.find("more image data than its size of 1 x 1 holds"), std::string::npos)
        << layout.error;
    EXPECT_LE(layout.inflatedBytes, 3u);
    const auto d = decodePicture(bomb);
    EXPECT_FALSE(d.pixels);
    EXPECT_NE(d.error.find("more image data"), std::string::npos) << d.error;
    // The honest picture inflates exactly its two bytes and decodes.
    const Bytes honest = tinyPng({});
    EXPECT_EQ(checkPngLayout(honest, {}).inflatedBytes, 2u);
    EXPECT_TRUE(decodePicture(honest).pixels) << decodePicture(honest).error;
}

TEST_F(HostilePictureTest, AChunkThatClaimsGigabytesCostsNothing) {
    if (!testing::MemoryMeter::available()) GTEST_SKIP() << "needs the sanitizer build";
    // An ICC profile whose header declares 2 GiB, in a few bytes of zlib stream.
    Bytes profile = {'x', 0, 0};
    z_stream z{};
    deflateInit(&z, 9);
    std::uint8_t claim[8] = {0x7f, 0xff, 0xff, 0xf0, 0, 0, 0, 0}, packed[64];
    z.next_in = claim;
    z.avail_in = sizeof claim;
    z.next_out = packed;
    z.avail_out = sizeof packed;
    deflate(&z, Z_FINISH);
    profile.insert(profile.end(), packed, packed + (sizeof packed - z.avail_out));
    deflateEnd(&z);
    const std::pair<const char*, Bytes> cases[] = {
        {"text", chunk("tEXt", {'k', 0, 'v'}, 0x7ffffff0)},
        {"compressed text", chunk("zTXt", {'k', 0, 0}, 0x7ffffff0)},
        {"international text", chunk("iTXt", {'k', 0, 0, 0, 0, 0}, 0x7ffffff0)},
        {"suggested palette", chunk("sPLT", {'p', 0, 8}, 0x7ffffff0)},
        {"ICC profile", chunk("iCCP", profile)},
        {"private chunk", chunk("prVt", {1, 2, 3}, 0x7ffffff0)},
    };
    for (const auto& [name, extra] : cases) {
        SCOPED_TRACE(name);
        const Bytes png = tinyPng(extra);
        ASSERT_LT(png.size(), 200u);
        DecodedPicture d;
        const long long peak = testing::MemoryMeter::peakOf([&] { d = decodePicture(png); });
        EXPECT_LT(peak, 1 << 20) << "peak heap " << peak;
        // A chunk running past the end of the file is damage; a sound one is skipped.
        EXPECT_EQ(static_cast<bool>(d.pixels), std::string(name) == "ICC profile") << d.error;
    }
}

TEST_F(HostilePictureTest, ChunksTheGameNeverReadsAreSkippedWithoutChangingThePixels) {
    auto source = zr::PixelBuffer::create(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            source->setPixel32(x, y, 0xff000000u | (x * 40u << 16) | (y * 70u << 8) | 0x33);
    const Bytes plain = zr::encodePng(*source);
    Bytes padded(plain.begin(), plain.begin() + 33);  // signature and header
    for (const Bytes& c :
         {chunk("tEXt", {'T', 'i', 't', 'l', 'e', 0, 'x'}), chunk("tIME", {7, 234, 1, 1, 0, 0, 0}),
          chunk("pHYs", {0, 0, 11, 19, 0, 0, 11, 19, 1}), chunk("prVt", Bytes(300, 7))})
        padded.insert(padded.end(), c.begin(), c.end());
    padded.insert(padded.end(), plain.begin() + 33, plain.end());
    const PngLayout layout = checkPngLayout(padded, {});
    EXPECT_EQ(layout.error, "");
    EXPECT_EQ(layout.kept, plain);
    const auto a = decodePicture(plain), b = decodePicture(padded);
    ASSERT_TRUE(a.pixels && b.pixels) << b.error;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(a.pixels->getPixel32(x, y), b.pixels->getPixel32(x, y));
}

// A progressive 4:4:4 colour JPEG; with `manyScans`, of a valid script of 380 scans.
Bytes progressiveJpeg(int width, int height, bool manyScans) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &data, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_simple_progression(&c);
    c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 1;  // full-size colour
    // Every coefficient of every component in a scan of its own, each sent in two halves
    // (successive approximation): a valid file of 380 scans.
    std::vector<jpeg_scan_info> script;
    if (manyScans) {
        script.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 1});
        script.push_back({3, {0, 1, 2, 0}, 0, 0, 1, 0});
        for (int comp = 0; comp < 3; ++comp)
            for (int k = 1; k < 64; ++k) {
                script.push_back({1, {comp, 0, 0, 0}, k, k, 0, 1});
                script.push_back({1, {comp, 0, 0, 0}, k, k, 1, 0});
            }
        c.scan_info = script.data();
        c.num_scans = static_cast<int>(script.size());
    }
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
    while (c.next_scanline < c.image_height) {
        for (int x = 0; x < width; ++x) {
            row[x * 3] = static_cast<JSAMPLE>(x * 7 + c.next_scanline);
            row[x * 3 + 1] = static_cast<JSAMPLE>(x * 3);
            row[x * 3 + 2] = static_cast<JSAMPLE>(c.next_scanline * 5);
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes out(data, data + size);
    std::free(data);
    return out;
}

TEST_F(HostilePictureTest, AProgressiveJpegTakesNoMoreWorkingMemoryThanTheLimit) {
    if (!testing::MemoryMeter::available()) GTEST_SKIP() << "needs the sanitizer build";
    const Bytes big = progressiveJpeg(1024, 1024, false);
    // Its coefficients take 6 MiB (three full components) beside 4 MiB of pixels.
    PictureLimits tight;
    tight.maxWorkBytes = 2u << 20;
    DecodedPicture d;
    const long long refusedPeak =
        testing::MemoryMeter::peakOf([&] { d = decodePicture(big, tight); });
    EXPECT_FALSE(d.pixels);
    EXPECT_NE(d.error.find("damaged JPEG"), std::string::npos) << d.error;
    EXPECT_LT(refusedPeak, 7 << 20) << "peak heap " << refusedPeak;
    // Within the default limits the same picture decodes.
    d = decodePicture(big);
    EXPECT_TRUE(d.pixels) << d.error;
}

TEST_F(HostilePictureTest, AProgressiveJpegOfHundredsOfScansIsRefused) {
    const auto d = decodePicture(progressiveJpeg(16, 16, true));
    EXPECT_FALSE(d.pixels);
    EXPECT_NE(d.error.find("more than 200 scans"), std::string::npos) << d.error;
    // A usual progressive file (ten scans) is fine.
    EXPECT_TRUE(decodePicture(progressiveJpeg(16, 16, false)).pixels);
}

}  // namespace
}  // namespace zp
