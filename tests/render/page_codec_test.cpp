// The packed atlas page format: what is encoded decodes to the same pixels, and damaged files
// are refused without reading or writing past either buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "runtime/render/page_codec.h"

namespace {

using zr::pagecodec::decode;
using zr::pagecodec::encode;

std::vector<std::uint32_t> picture(int w, int h, const std::function<std::uint32_t(int, int)>& f) {
    std::vector<std::uint32_t> px(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[std::size_t(y) * std::size_t(w) + std::size_t(x)] = f(x, y);
    return px;
}

TEST(PageCodec, PicturesComeBackExactly) {
    std::mt19937 rng(5);
    struct Case {
        const char* what;
        int w, h;
        std::function<std::uint32_t(int, int)> f;
    } cases[] = {
        {"one pixel", 1, 1, [](int, int) { return 0x80402010u; }},
        {"transparent page", 300, 200, [](int, int) { return 0u; }},
        {"noise", 97, 61, [&](int, int) { return std::uint32_t(rng()); }},
        {"flat shapes on transparency", 517, 233,
         [](int x, int y) { return (x / 40 + y / 30) % 3 == 0 ? 0xff336699u : 0u; }},
        {"a two-pixel pattern and long runs", 1024, 64,
         [](int x, int y) { return y % 2 ? (x % 2 ? 0x7f7f0000u : 0x40000040u) : 0u; }},
        // Matches further back than one LZ4 window reaches.
        {"rows repeating after a wide gap", 20000, 4,
         [](int x, int y) { return y % 2 ? std::uint32_t(x * 2654435761u) : 0xffffffffu; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto px = picture(c.w, c.h, c.f);
        const auto file = encode(px.data(), c.w, c.h);
        zr::pagecodec::Header h;
        ASSERT_TRUE(zr::pagecodec::readHeader(file.data(), file.size(), h));
        EXPECT_EQ(h.width, c.w);
        EXPECT_EQ(h.height, c.h);
        std::vector<std::uint32_t> back(px.size(), 0xdeadbeefu);
        ASSERT_TRUE(decode(file.data(), file.size(), back.data(), back.size()));
        EXPECT_EQ(back, px);
    }
    // Transparent runs are what atlas pages are mostly made of: they must pack small.
    const auto empty = picture(1000, 1000, [](int, int) { return 0u; });
    EXPECT_LT(encode(empty.data(), 1000, 1000).size(), 20000u);
}

TEST(PageCodec, ATileDecodesOnlyItsPixels) {
    const auto px = picture(50, 70, [](int x, int y) { return std::uint32_t(x * 1000 + y + 1); });
    const auto file = encode(px.data(), 50, 70, 32, 16);
    zr::pagecodec::Header h;
    ASSERT_TRUE(zr::pagecodec::readHeader(file.data(), file.size(), h));
    ASSERT_EQ(h.bands(), 3) << "32 + 32 + 6 rows";
    ASSERT_EQ(h.tilesPerBand(), 4) << "16 + 16 + 16 + 2 columns";
    for (int band = 0; band < 3; ++band)
        for (int tile = 0; tile < 4; ++tile) {
            SCOPED_TRACE(testing::Message() << "band " << band << " tile " << tile);
            std::vector<std::uint32_t> out(px.size(), 0);
            const std::uint8_t* block = file.data() + h.start[h.block(band, tile)];
            ASSERT_TRUE(zr::pagecodec::decodeTile(block, h, band, tile, out.data()));
            for (int y = 0; y < 70; ++y)
                for (int x = 0; x < 50; ++x) {
                    const bool inTile = y / 32 == band && x / 16 == tile;
                    const std::size_t at = std::size_t(y) * 50 + std::size_t(x);
                    ASSERT_EQ(out[at], inTile ? px[at] : 0u) << x << "," << y;
                }
        }
    std::vector<std::uint32_t> out(px.size());
    EXPECT_FALSE(zr::pagecodec::decodeTile(file.data(), h, 3, 0, out.data())) << "no such band";
    EXPECT_FALSE(zr::pagecodec::decodeTile(file.data(), h, 0, 4, out.data())) << "no such tile";
    // Whole bands, every tile of them, give back the picture.
    std::vector<std::uint32_t> all(px.size(), 0);
    for (int band = 0; band < 3; ++band)
        ASSERT_TRUE(zr::pagecodec::decodeBand(file.data(), h, band, all.data()));
    EXPECT_EQ(all, px);
}

TEST(PageCodec, DamagedFilesAreRefused) {
    const auto px = picture(64, 48, [](int x, int y) { return (x ^ y) % 5 ? 0xff102030u : 0u; });
    const auto good = encode(px.data(), 64, 48);
    std::vector<std::uint32_t> out(px.size());
    // Every cut short file, at any length.
    for (std::size_t n = 0; n < good.size(); ++n) {
        std::vector<std::uint8_t> cut(good.begin(), good.begin() + std::ptrdiff_t(n));
        EXPECT_FALSE(decode(cut.data(), cut.size(), out.data(), out.size())) << n;
    }
    auto edited = [&](const std::function<void(std::vector<std::uint8_t>&)>& change) {
        auto f = good;
        change(f);
        return decode(f.data(), f.size(), out.data(), out.size());
    };
    EXPECT_FALSE(edited([](auto& f) { f[0] = 'X'; })) << "not a page file";
    EXPECT_FALSE(edited([](auto& f) { f[4] = 65; })) << "another width than asked for";
    EXPECT_FALSE(edited([](auto& f) { f.push_back(0); })) << "bytes after the block";
    EXPECT_FALSE(decode(good.data(), good.size(), out.data(), out.size() - 1)) << "too few pixels";
    // A block whose sequences point before the picture or overrun it.
    auto block = [](std::vector<std::uint8_t> body) {
        std::vector<std::uint8_t> f = {'Z', 'P', 'G', '1', 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
        const auto n = std::uint32_t(body.size());
        for (int i = 0; i < 4; ++i)
            f.push_back(std::uint8_t(n >> (8 * i)));
        f.insert(f.end(), body.begin(), body.end());
        return f;
    };
    std::uint32_t two[2];
    const std::vector<std::vector<std::uint8_t>> bad = {
        block({0x10, 1, 9, 0}),                    // one literal, then a match 9 bytes back
        block({0x10, 1, 0, 0}),                    // a match at offset 0
        block({0x1f, 1, 1, 0, 200}),               // a match far longer than the picture
        block({0xf0, 255, 255}),                   // a literal length that never ends
        block({0x90, 1, 2, 3, 4, 5, 6, 7, 8, 9}),  // more literals than pixels
        block({0x40, 1, 2, 3, 4}),                 // too few bytes for the picture
    };
    for (const auto& f : bad)
        EXPECT_FALSE(decode(f.data(), f.size(), two, 2));
    const auto past = block({0x44, 1, 2, 3, 4, 4, 0, 0x00});
    EXPECT_FALSE(decode(past.data(), past.size(), two, 2)) << "a match running past the picture";
    // The same framing with a sound block decodes: the cases above fail for their own fault.
    const auto exact = block({0x40, 1, 2, 3, 4, 4, 0, 0x00});
    ASSERT_TRUE(decode(exact.data(), exact.size(), two, 2));
    EXPECT_EQ(two[0], two[1]);
    EXPECT_EQ(two[0], 0x04030201u);
}

}  // namespace
