// PNG files: round trips, and damaged or oversized input refused with a log line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "render/image_compare.h"
#include "render/scenes.h"
#include "runtime/log.h"
#include "runtime/render/compositor.h"
#include "runtime/render/png.h"

namespace zt {
namespace {

using namespace zr;

TEST(PngTest, WrittenPicturesReadBackTheSame) {
    Log::setEcho(false);
    // An uneven 37 by 23 makes swapped sides or wrong row lengths show, and the picture's clear
    // corner (7 by 4 pixels here) and fading right quarter put alpha to the test as well.
    auto pic = makePicture(37, 23, 3);
    const std::string path = imageOutputDir() + "/png-roundtrip.png";
    ASSERT_TRUE(writePng(*pic, path));
    auto back = readPng(path);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width(), 37);
    ASSERT_EQ(back->height(), 23);
    // Unpremultiplying and premultiplying again loses at most one step per channel.
    const ImageDifference d = compareImages(*back, *pic, 1);
    EXPECT_EQ(d.matchingShare, 1.0);
    const auto bytes = encodePng(*pic);
    auto fromMemory = readPngMemory(bytes.data(), bytes.size());
    ASSERT_TRUE(fromMemory);
    // Compared with the file's result and not with pic: both have been through the same conversion
    // once, so no tolerance is needed.
    EXPECT_EQ(compareImages(*fromMemory, *back, 0).matchingShare, 1.0);
}

TEST(PngTest, BadInputGivesNothingAndALogLine) {
    Log::setEcho(false);
    // 16 by 16 gives 256 pixels, above the limits of 8 columns and 100 pixels set below.
    auto pic = makePicture(16, 16);
    std::vector<std::uint8_t> good = encodePng(*pic);
    // The cases below lean on this size: the cut at 40 bytes, the limit of 50, and the unsigned
    // size() - 20, which would wrap round for a tiny file.
    ASSERT_GT(good.size(), 60u);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        PngLimits limits;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, {}});
    cases.push_back({"not a png", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, {}});
    // Signature and header chunk take the first 33 bytes, so the cut falls just inside the next
    // chunk.
    cases.push_back({"cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 40), {}});
    auto flipped = good;
    // Starting at 40 leaves the header whole, so the refusal has to come from what follows it. At
    // least byte 40 is changed, as the size is above 60.
    for (std::size_t i = 40; i < flipped.size() - 20; i += 7)
        flipped[i] ^= 0x5a;
    cases.push_back({"damaged data", flipped, {}});
    PngLimits small;
    small.maxWidth = 8;
    cases.push_back({"too wide", good, small});
    PngLimits fewPixels;
    fewPixels.maxPixels = 100;
    cases.push_back({"too many pixels", good, fewPixels});
    PngLimits fewBytes;
    fewBytes.maxFileBytes = 50;
    cases.push_back({"too many bytes", good, fewBytes});
    for (const Case& c : cases) {
        // Cleared for each case, or a line logged by an earlier one would satisfy the check.
        Log::clear();
        EXPECT_EQ(readPngMemory(c.bytes.data(), c.bytes.size(), c.limits), nullptr) << c.what;
        EXPECT_TRUE(Log::contains("PNG: cannot read memory")) << c.what;
    }
    Log::clear();
    EXPECT_EQ(readPng("/nonexistent/zorvine.png"), nullptr);
    EXPECT_TRUE(Log::contains("PNG: cannot read /nonexistent/zorvine.png"));
}

TEST(PngTest, FrameShotsWriteWhatTheStageShows) {
    Log::setEcho(false);
    // Declared before the stage, so that it is destroyed after it.
    VirtualClock clock;
    auto stage = Stage::create(64, 48, clock);
    stage->addChild(bitmapAt(makePicture(40, 30), 10.5, 6, 1.2, 10));
    const std::string path = imageOutputDir() + "/png-frame-shot.png";
    // An empty string means success; the unwritable path below must give some text instead.
    ASSERT_EQ(writeFramePng(*stage, path), "");
    auto shot = readPng(path);
    ASSERT_TRUE(shot);
    auto direct = PixelBuffer::create(64, 48);
    // The clock is not moved between the two renderings, so both show the same moment; the
    // tolerance of 1 covers the file's alpha conversion.
    Compositor().renderStage(*stage, *direct);
    EXPECT_EQ(compareImages(*shot, *direct, 1).matchingShare, 1.0);
    EXPECT_NE(writeFramePng(*stage, "/nonexistent/dir/shot.png"), "");
    stage->removeAllChildren();
}

// The committed inputs under tests/render/corpus/png (also the fuzz target's seeds): every one
// is read without harm; the good ones give pictures of their size, the bad ones a log line.
TEST(PngTest, CorpusFilesAreReadSafely) {
    Log::setEcho(false);
    // Without the variable the corpus is looked for under the working directory.
    const char* src = std::getenv("ZORVINE_SOURCE_DIR");
    const std::filesystem::path dir =
        std::filesystem::path(src ? src : ".") / "tests" / "render" / "corpus" / "png";
    struct Case {
        const char* file;
        int width;  // 0: refused
        int height;
    };
    const Case cases[] = {
        {"rgba.png", 7, 5},       {"palette.png", 9, 4}, {"gray16.png", 6, 6},
        {"interlaced.png", 8, 8}, {"graya.png", 3, 3},   {"truncated.png", 0, 0},
        {"flipped.png", 0, 0},    {"not_png.png", 0, 0}, {"huge_header.png", 0, 0}};
    for (const Case& c : cases) {
        Log::clear();
        auto p = readPng((dir / c.file).string());
        if (c.width == 0) {
            EXPECT_EQ(p, nullptr) << c.file;
            EXPECT_TRUE(Log::contains("PNG: cannot read")) << c.file;
            continue;
        }
        ASSERT_TRUE(p) << c.file;
        EXPECT_EQ(p->width(), c.width) << c.file;
        EXPECT_EQ(p->height(), c.height) << c.file;
    }
    auto rgba = readPng((dir / "rgba.png").string());
    ASSERT_TRUE(rgba);
    // The top byte is alpha.
    EXPECT_NEAR(double(rgba->getPixel32(0, 0) >> 24), 128, 1) << "half transparent";
}

TEST(PngTest, DisposedBufferIsNotWritten) {
    Log::setEcho(false);
    auto pic = makePicture(4, 4);
    pic->dispose();
    // Cleared after dispose(), so that the line found below comes from writePng.
    Log::clear();
    EXPECT_FALSE(writePng(*pic, imageOutputDir() + "/png-disposed.png"));
    EXPECT_TRUE(Log::contains("refused, the buffer was disposed"));
}

}  // namespace
}  // namespace zt
