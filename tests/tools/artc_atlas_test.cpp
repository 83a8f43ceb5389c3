// Atlases: one layout for every scale, groups kept together, retinted variants sharing one
// bitmap, and a packer that never overlaps.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <set>

#include <nlohmann/json.hpp>

#include "art/art_workspace.h"
#include "atlas.h"
#include "runtime/log.h"
#include "runtime/render/png.h"

namespace {

using Json = nlohmann::json;
using zorvine::testing::ArtWorkspace;

Json readLibrary(const ArtWorkspace& ws) {
    // Callers compile first. If the library file could not be opened, parse throws on the empty
    // input and the test fails.
    std::ifstream in(ws.libraryPath());
    return Json::parse(in);
}

std::uint8_t alphaAt(const zr::PixelBuffer& p, int x, int y) {
    // Alpha is the top byte of the pixel: 0x80ff0000 gives 128.
    return std::uint8_t(p.getPixel32(x, y) >> 24);
}

// Drawings of several shapes, sizes and positions, in two files; one symbol has many frames.
void writeShapes(const ArtWorkspace& ws) {
    std::string frames;
    // Radius and centre both change with the frame, from radius 14 at x 3 to radius 34 at x 18, so
    // no two frames could share a drawing and the count of six holds.
    for (int f = 1; f <= 6; ++f)
        frames += "<g zv:frame=\"" + std::to_string(f) + "\"><circle cx=\"" +
                  std::to_string(f * 3) + "\" r=\"" + std::to_string(10 + f * 4) +
                  "\" fill=\"#c36\"/></g>";
    // The wide bar runs from -5.5 to 5.5, so its edges fall in the middle of a pixel at 1x and on
    // whole pixels at 2x, a hard case for keeping both scales alike.
    ws.writeSvg("a.svg",
                "<g zv:symbol=\"many\">" + frames +
                    "</g>"
                    "<g zv:symbol=\"wide\"><rect x=\"-150\" y=\"-5.5\" width=\"300\" height=\"11\" "
                    "fill=\"#39c\"/></g>"
                    "<g zv:symbol=\"odd\" transform=\"translate(400,400)\"><path d=\"M0 0 L37.3 5 "
                    "L12 41.7 Z\" fill=\"#fa0\" stroke=\"#4a2c4f\" stroke-width=\"3\"/></g>");
    ws.writeSvg(
        "b.svg",
        "<g zv:symbol=\"bg0\" zv:kind=\"image\"><rect width=\"640\" height=\"960\" fill=\"#fde\"/>"
        "<circle cx=\"320\" cy=\"480\" r=\"200\" fill=\"#9cf\"/></g>"
        "<g zv:symbol=\"star\"><path d=\"M0 -20 L6 -6 L20 -6 L9 3 L13 18 L0 9 L-13 18 L-9 3 L-20 "
        "-6 L-6 -6 Z\" fill=\"#fc3\"/></g>");
}

TEST(ArtcAtlas, EveryScaleSharesOneLayout) {
    zr::Log::setEcho(false);
    ArtWorkspace ws;
    writeShapes(ws);
    artc::Diagnostics d;
    ASSERT_TRUE(ws.compile(d)) << (d.all().empty() ? "" : d.all().front().text());
    const Json lib = readLibrary(ws);
    ASSERT_EQ(lib["scales"], Json::array({1, 2}));
    const auto& pages = lib["pages"];
    ASSERT_GE(pages.size(), 2u) << "two source files never share a page";
    std::vector<std::shared_ptr<zr::PixelBuffer>> one, two;
    for (const auto& p : pages) {
        one.push_back(zr::readPng(ws.outPath(p["files"]["1"].get<std::string>())));
        two.push_back(zr::readPng(ws.outPath(p["files"]["2"].get<std::string>())));
        ASSERT_TRUE(one.back() && two.back());
        EXPECT_EQ(one.back()->width(), p["size"][0].get<int>());
        EXPECT_EQ(one.back()->height(), p["size"][1].get<int>());
        EXPECT_EQ(two.back()->width(), 2 * one.back()->width());
        EXPECT_EQ(two.back()->height(), 2 * one.back()->height());
    }
    // Kept by page, since rectangles on different pages may have the same coordinates.
    std::map<int, std::vector<std::array<int, 4>>> placed;
    int drawn = 0;
    for (const auto& dr : lib["drawings"]) {
        // An empty entry has no page or rectangle to read.
        if (dr.empty()) continue;
        ++drawn;
        const int page = dr["page"].get<int>();
        const std::array<int, 4> r = {dr["rect"][0].get<int>(), dr["rect"][1].get<int>(),
                                      dr["rect"][2].get<int>(), dr["rect"][3].get<int>()};
        for (const auto& q : placed[page]) {
            // Rectangles are x, y, width, height, and touching edges count as apart: one at x 0
            // with width 10 leaves x 10 free.
            const bool apart = r[0] >= q[0] + q[2] || q[0] >= r[0] + r[2] || r[1] >= q[1] + q[3] ||
                               q[1] >= r[1] + r[3];
            EXPECT_TRUE(apart) << "drawings overlap on page " << page;
        }
        placed[page].push_back(r);
        // The 2x picture, averaged down, is the 1x picture: same place, same shape.
        long diff = 0, covered = 0;
        for (int y = 0; y < r[3]; ++y) {
            for (int x = 0; x < r[2]; ++x) {
                const int a1 = alphaAt(*one[page], r[0] + x, r[1] + y);
                // Each 1x pixel is matched with the 2x2 block at twice its coordinates: pixel
                // (5,7) with (10,14) to (11,15). Block alphas of 255, 255, 0 and 0 sum to 510,
                // which averages to 127 in whole numbers.
                int a2 = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        a2 += alphaAt(*two[page], 2 * (r[0] + x) + dx, 2 * (r[1] + y) + dy);
                diff += std::abs(a1 - a2 / 4);
                covered += a1 > 0;
            }
        }
        EXPECT_GT(covered, 0) << "a drawing with nothing in it";
        // The mean difference over the whole rectangle has to stay under 12 of 255. That leaves
        // room for edges smoothed differently at the two scales but not for a shifted or missing
        // shape.
        EXPECT_LT(double(diff) / (r[2] * r[3]), 12.0)
            << "1x and 2x differ at drawing on page " << page;
    }
    // Six frames of the first symbol, then one drawing each for wide, odd, bg0 and star.
    EXPECT_EQ(drawn, 6 + 1 + 1 + 1 + 1);
}

TEST(ArtcAtlas, ASymbolsFramesStayOnOnePage) {
    ArtWorkspace ws;
    writeShapes(ws);
    artc::Diagnostics d;
    ASSERT_TRUE(ws.compile(d));
    const Json lib = readLibrary(ws);
    std::set<int> pagesOfMany;
    for (const auto& s : lib["symbols"]) {
        if (s["name"] != "many") continue;
        for (const auto& l : s["layers"])
            for (const auto& k : l["keyframes"])
                for (const auto& o : k["objects"])
                    pagesOfMany.insert(lib["drawings"][o["drawing"].get<int>()]["page"].get<int>());
    }
    // Exactly one page also rules out an empty set, which is what a missing symbol would leave.
    EXPECT_EQ(pagesOfMany.size(), 1u);
}

// Colour variants drawn once: the retinted frames refer to the first frame's drawing and differ
// only in their colour transform.
TEST(ArtcAtlas, RetintedVariantsShareOneBitmap) {
    ArtWorkspace ws;
    // Frames 4 and 5 refer to frame 3, while frame 6 refers to frame 4, so its drawing has to be
    // found through two steps.
    ws.writeSvg("items.svg", R"(
<g id="skirts" zv:symbol="skirts" zv:kind="clip"><g zv:layer="items">
  <g zv:frame="1" zv:label="x"/>
  <g zv:frame="2" zv:label="skirt"><rect width="30" height="20" fill="#3a8"/></g>
  <g zv:frame="3" zv:label="25$gold#ffcc00" zv:multiply="#ffcc00"><path d="M0 0 H40 L30 30 H10 Z" fill="#fff" stroke="#000"/></g>
  <g zv:frame="4" zv:label="#00ff00" zv:same-as="3" zv:multiply="#00ff00"/>
  <g zv:frame="5" zv:label="#ff00ff" zv:same-as="3" zv:multiply="#ff00ff"/>
  <g zv:frame="6" zv:label="#102030" zv:same-as="4"/>
</g></g>)");
    artc::Diagnostics d;
    ASSERT_TRUE(ws.compile(d)) << (d.all().empty() ? "" : d.all().front().text());
    const Json lib = readLibrary(ws);
    int nonEmpty = 0;
    for (const auto& dr : lib["drawings"])
        nonEmpty += dr.empty() ? 0 : 1;
    EXPECT_EQ(nonEmpty, 2) << "the skirt and the one retinted drawing";
    const Json* skirts = nullptr;
    for (const auto& s : lib["symbols"])
        if (s["name"] == "skirts") skirts = &s;
    ASSERT_NE(skirts, nullptr);
    // Keyed by the frame number stored in the keyframe, so the checks do not depend on the order
    // of the list.
    std::map<int, Json> byFrame;
    for (const auto& k : (*skirts)["layers"][0]["keyframes"])
        byFrame[k["frame"].get<int>()] = k;
    const auto drawingOf = [&](int f) { return byFrame[f]["objects"][0]["drawing"].get<int>(); };
    const auto colorOf = [&](int f) { return byFrame[f]["objects"][0]["color"]; };
    EXPECT_NE(drawingOf(2), drawingOf(3));
    EXPECT_EQ(drawingOf(3), drawingOf(4));
    EXPECT_EQ(drawingOf(3), drawingOf(5));
    EXPECT_EQ(drawingOf(3), drawingOf(6));
    // The first three numbers are the colour's channels divided by 255: ffcc00 gives 255/255,
    // 204/255 and 0, that is 1, 0.8 and 0.
    EXPECT_EQ(colorOf(3), Json::array({1.0, 0.8, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0}));
    EXPECT_EQ(colorOf(4), Json::array({0.0, 1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0}));
    EXPECT_EQ(colorOf(5), Json::array({1.0, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0}));
    // Frame 6 is labelled #102030 yet stays green, so the label alone does not tint anything.
    EXPECT_EQ(colorOf(6), colorOf(4)) << "a same-as without its own multiply keeps the source's";
    // An object without a multiply has no colour entry at all, rather than a neutral one.
    EXPECT_FALSE(byFrame[2]["objects"][0].contains("color"));
    EXPECT_TRUE(byFrame[1]["objects"].empty());
}

TEST(ArtcAtlas, PackerNeverOverlapsAndStaysInside) {
    // The fixed seed gives the same sequence of sizes on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> side(1, 120);
    artc::RectPacker packer(512, 512);
    std::vector<std::array<int, 4>> placed;
    for (int i = 0; i < 400; ++i) {
        const int w = side(rng), h = side(rng);
        int x = 0, y = 0;
        // A refusal is not an error: a smaller rectangle later in the sequence may still fit.
        if (!packer.insert(w, h, x, y)) continue;
        EXPECT_GE(x, 0);
        EXPECT_GE(y, 0);
        EXPECT_LE(x + w, 512);
        EXPECT_LE(y + h, 512);
        for (const auto& q : placed)
            ASSERT_TRUE(x >= q[0] + q[2] || q[0] >= x + w || y >= q[1] + q[3] || q[1] >= y + h);
        placed.push_back({x, y, w, h});
    }
    // Keeps a packer that refuses nearly everything from passing. Sides average about 60, so an
    // average rectangle covers some 3,660 pixels and about 71 of them would fill the page.
    EXPECT_GT(placed.size(), 40u);
    int x = 0, y = 0;
    // The side of 11 exceeds both sides of the page, so turning the rectangle would not help
    // either.
    EXPECT_FALSE(artc::RectPacker(10, 10).insert(11, 3, x, y));
}

}  // namespace
