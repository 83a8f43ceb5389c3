// The quad kernels of every instruction set, called directly, against the one-pixel formulas:
// bilerp() of the sample's four texels, the colour transform's PixelColor::apply(), over().
// Random premultiplied texels, every paint kind, runs of every length up to a few blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "runtime/render/pixel_math.h"
#include "runtime/render/raster.h"
#include "runtime/render/spans.h"

namespace zt {
namespace {

using namespace zr;
using namespace zr::raster;

class SpanKernelsTest : public ::testing::TestWithParam<spans::Level> {
  protected:
    void SetUp() override {
        if (spans::use(GetParam()) != GetParam()) GTEST_SKIP() << "not on this processor";
    }
    void TearDown() override { spans::use(spans::widest()); }
};

// A premultiplied pixel: clear, opaque or translucent, about a third each.
std::uint32_t randomPixel(std::mt19937& rng) {
    const std::uint32_t kind = rng() % 3;
    if (kind == 0) return 0;
    const std::uint32_t a = kind == 1 ? 255 : 1 + rng() % 254;
    std::uint32_t p = a << 24;
    for (int shift = 0; shift < 24; shift += 8)
        p |= (rng() % (a + 1)) << shift;
    return p;
}

// The colour transforms the quad kernels take, each with the paint the raster gives them.
struct Colour {
    const char* name;
    ColorTransform ct;
};
const Colour kColours[] = {
    {"none", ColorTransform{}},
    {"alpha 0.45", ColorTransform::alpha(0.45)},
    {"alpha 1/255", ColorTransform::alpha(1.0 / 255)},
    {"tint", ColorTransform::solidTint(Color::fromRgb(0x40c0ff))},
    {"tint at alpha 0.3", {0, 0, 0, 0.3, 255, 96, 12, 0}},
    {"multiply", {0.8, 0.5, 0.25, 0.7, 0, 0, 0, 0}},
    {"multiply to clear red", {0, 1, 1, 0.02, 0, 0, 0, 0}},
};

spans::Paint paintOf(const PixelColor& c) {
    spans::Paint p;
    switch (c.kind()) {
        case PixelColor::Kind::Identity:
            break;
        case PixelColor::Kind::Alpha:
            p.kind = spans::Paint::Kind::Alpha;
            p.alpha = c.alphaScale();
            break;
        case PixelColor::Kind::Tint:
            p.kind = spans::Paint::Kind::Tint;
            p.alpha = c.alphaScale();
            p.tint = c.tintColor();
            break;
        case PixelColor::Kind::Multiply:
            p.kind = spans::Paint::Kind::Multiply;
            for (int i = 0; i < 4; ++i)
                p.multiply[i] = c.channelFactors()[i];
            break;
        case PixelColor::Kind::General:
            ADD_FAILURE() << "not a transform of the quad kernels";
            break;
    }
    return p;
}

// Run lengths: every remainder of blocks of four and eight, and several whole blocks.
const int kCounts[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 15, 16, 17, 23, 33};

TEST_P(SpanKernelsTest, QuadSamplesGiveTheOnePixelResult) {
    std::mt19937 rng(7);
    // Entries for a 64 x 40 picture: random words, the kernels only blend what they hold.
    constexpr int kStride = 64, kRows = 40;
    std::vector<std::uint32_t> entries(4 * kStride * kRows);
    for (auto& e : entries)
        e = randomPixel(rng);
    // Steps along a row (16.16 entries): across, turned in each quadrant, nearly down,
    // shrinking and enlarging.
    const struct {
        std::int32_t du, dv;
    } steps[] = {{65536, 0},  {24248, 53084},  {-80609, 26214},
                 {7, -65529}, {110000, -3000}, {-9000, -14000}};
    for (const Colour& c : kColours) {
        const PixelColor color(c.ct);
        const spans::Paint paint = paintOf(color);
        for (const auto& step : steps) {
            // One call draws a run of every length, each on its own destination row (one pixel
            // longer, which must stay as it is), from a start that keeps all its samples inside;
            // every third run reaches the last column of entries.
            std::vector<spans::QuadRun> runs;
            std::vector<std::vector<std::uint32_t>> fast, slow;
            for (int count : kCounts) {
                const std::int64_t spanU = std::int64_t(step.du) * (count > 0 ? count - 1 : 0);
                const std::int64_t spanV = std::int64_t(step.dv) * (count > 0 ? count - 1 : 0);
                auto start = [&](std::int64_t span, std::int64_t limit) {
                    const std::int64_t room = limit - std::abs(span);
                    const std::int64_t at = static_cast<std::int64_t>(rng() % std::uint64_t(room));
                    return span < 0 ? at - span : at;
                };
                const std::int64_t u = count % 3 == 0 ? (std::int64_t(kStride) << 16) - 1 -
                                                            std::max<std::int64_t>(spanU, 0)
                                                      : start(spanU, std::int64_t(kStride) << 16);
                const std::int64_t v = start(spanV, std::int64_t(kRows) << 16);
                std::vector<std::uint32_t> row(std::size_t(count) + 1);
                for (auto& p : row)
                    p = randomPixel(rng);
                fast.push_back(row);
                slow.push_back(row);
                runs.push_back({nullptr, std::int32_t(u), std::int32_t(v), count});
            }
            for (std::size_t i = 0; i < runs.size(); ++i)
                runs[i].dst = fast[i].data();
            spans::bilinearQuads({entries.data(), kStride, step.du, step.dv}, runs.data(),
                                 int(runs.size()), paint);
            for (std::size_t i = 0; i < runs.size(); ++i) {
                std::int64_t u = runs[i].u, v = runs[i].v;
                for (int k = 0; k < runs[i].count; ++k, u += step.du, v += step.dv) {
                    const std::uint32_t* q =
                        &entries[4 * std::size_t((v >> 16) * kStride + (u >> 16))];
                    const std::uint32_t s =
                        bilerp(q[0], q[1], q[2], q[3], std::uint32_t((u >> 8) & 255),
                               std::uint32_t((v >> 8) & 255));
                    slow[i][std::size_t(k)] = over(color.apply(s), slow[i][std::size_t(k)]);
                }
                EXPECT_EQ(fast[i], slow[i]) << c.name << ", count " << runs[i].count << ", step "
                                            << step.du << ", " << step.dv;
            }
        }
    }
}

TEST_P(SpanKernelsTest, QuadRowSamplesGiveTheOnePixelResult) {
    std::mt19937 rng(11);
    // Two rows of texels and a table of columns: each column's texel pair and its weight
    // across, mirrored and repeated columns as in a flipped or enlarged picture.
    constexpr int kTexels = 41, kColumns = 40;
    std::vector<std::uint32_t> top(kTexels), bottom(kTexels);
    for (int i = 0; i < kTexels; ++i) {
        top[std::size_t(i)] = randomPixel(rng);
        bottom[std::size_t(i)] = i % 5 == 0 ? top[std::size_t(i)] : randomPixel(rng);
    }
    std::vector<std::int32_t> words(kColumns);
    std::vector<std::uint16_t> weights(4 * kColumns);
    const std::uint32_t across[] = {0, 1, 77, 128, 200, 255};
    for (int i = 0; i < kColumns; ++i) {
        words[std::size_t(i)] = i < 20 ? i / 2 : kTexels - 2 - (i - 20);
        const std::uint32_t wx = i % 7 < 6 ? across[i % 7] : rng() % 256;
        for (int l = 0; l < 4; ++l)
            weights[4 * std::size_t(i) + std::size_t(l)] = std::uint16_t(wx * 128);
    }
    for (const Colour& c : kColours) {
        const PixelColor color(c.ct);
        const spans::Paint paint = paintOf(color);
        for (std::uint32_t down : {0u, 1u, 100u, 128u, 255u}) {
            std::vector<spans::QuadRowRun> runs;
            std::vector<std::vector<std::uint32_t>> fast, slow;
            for (int count : kCounts) {
                const int first = int(rng() % std::uint32_t(kColumns - count + 1));
                std::vector<std::uint32_t> row(std::size_t(count) + 1);
                for (auto& p : row)
                    p = randomPixel(rng);
                fast.push_back(row);
                slow.push_back(row);
                runs.push_back({nullptr, top.data(), bottom.data(), down, first, count});
            }
            for (std::size_t i = 0; i < runs.size(); ++i)
                runs[i].dst = fast[i].data();
            spans::bilinearQuadRows({words.data(), weights.data()}, runs.data(), int(runs.size()),
                                    paint);
            for (std::size_t i = 0; i < runs.size(); ++i) {
                for (int k = 0; k < runs[i].count; ++k) {
                    const auto col = std::size_t(runs[i].first + k);
                    const auto at = std::size_t(words[col]);
                    const std::uint32_t s = bilerp(top[at], top[at + 1], bottom[at], bottom[at + 1],
                                                   weights[4 * col] / 128u, down);
                    slow[i][std::size_t(k)] = over(color.apply(s), slow[i][std::size_t(k)]);
                }
                EXPECT_EQ(fast[i], slow[i]) << c.name << ", count " << runs[i].count << ", first "
                                            << runs[i].first << ", down " << down;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, SpanKernelsTest,
                         ::testing::Values(spans::Level::Portable, spans::Level::Sse2,
                                           spans::Level::Simd128, spans::Level::Avx2),
                         [](const auto& info) { return std::string(spans::name(info.param)); });

}  // namespace
}  // namespace zt
