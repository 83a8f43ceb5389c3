// Exact pixel answers where the result is known, hit testing, and refusal of disposed buffers.
#include <gtest/gtest.h>

#include <cmath>

#include "render/scenes.h"
#include "runtime/container.h"
#include "runtime/log.h"
#include "runtime/render/compositor.h"

namespace zt {
namespace {

using namespace zr;

// Draws small scenes of known geometry and compares pixels, hit tests, bounds and log lines with
// answers worked out beforehand. Frame supplies a 40 by 40 stage and a buffer of the same size: a
// test adds its objects, renders, then reads pixels back as ARGB. Window builds a clipped
// container on top of a Frame. Frame's render draws the stage but returns a single pixel, so a
// test that wants more of the same picture reads them from the buffer afterwards.
struct Frame {
    // Must stay above the stage, which is created from it: members are built in this order and
    // destroyed in reverse.
    VirtualClock clock;
    std::shared_ptr<Stage> stage = Stage::create(40, 40, clock);
    std::shared_ptr<PixelBuffer> out = PixelBuffer::create(40, 40);
    Frame() { Log::setEcho(false); }
    ~Frame() { stage->removeAllChildren(); }
    std::uint32_t render(int x, int y) {
        renderStage(*stage, *out);
        return out->getPixel32(x, y);
    }
};

int channel(std::uint32_t argb, int shift) {
    return int((argb >> shift) & 255);
}

// Compares blue, green, red and alpha separately, so a small error in a high channel is not
// mistaken for a huge one: 0x7fff0000 and 0x80ff0000 differ by 1 in alpha and pass with tolerance
// 1.
void expectNear(std::uint32_t actual, std::uint32_t expected, int tolerance, const char* what) {
    for (int s = 0; s < 32; s += 8)
        EXPECT_LE(std::abs(channel(actual, s) - channel(expected, s)), tolerance)
            << what << std::hex << ": got " << actual << ", want " << expected;
}

TEST(PixelTest, SolidTintKeepsEachPixelsTransparency) {
    struct Case {
        std::uint32_t pixel;
        Color tint;
        std::uint32_t expected;
    };
    // The colour comes from the tint and the alpha from the pixel: 0xff123456 tinted (200, 100,
    // 50) gives 0xffc86432. Where alpha is 0 the expected pixel is 0, with no trace of the tint.
    const Case cases[] = {
        {0x80ff0000u, Color{0, 255, 0, 255}, 0x8000ff00u},
        {0xff123456u, Color{200, 100, 50, 255}, 0xffc86432u},
        {0x40ffffffu, Color{0, 0, 0, 255}, 0x40000000u},
        {0x00ffffffu, Color{255, 0, 0, 255}, 0x00000000u},
    };
    for (const Case& c : cases) {
        // A new stage for each case keeps the bitmaps of earlier cases out of the picture.
        Frame f;
        auto b = Bitmap::create(PixelBuffer::create(4, 4, true, c.pixel));
        b->setColorTransform(ColorTransform::solidTint(c.tint));
        f.stage->addChild(b);
        expectNear(f.render(1, 1), c.expected, 2, "tint");
    }
}

TEST(PixelTest, EraseClearsExactlyTheErasersCoverage) {
    struct Case {
        double eraserAlpha;
        std::uint32_t inside;
    };
    // What remains is white with alpha 255 * (1 - eraserAlpha): for 0.25 that is 191.25, or 0xbf.
    // The colour stays ffffff because the pixels read back are not premultiplied.
    for (const Case c : {Case{1.0, 0x00000000u}, Case{0.5, 0x80ffffffu}, Case{0.25, 0xbfffffffu}}) {
        Frame f;
        auto layer = Container::create();
        layer->setBlendMode(BlendMode::Layer);
        auto white = Shape::create();
        white->editGraphics().fillRect({0, 0, 20, 20}, Color{255, 255, 255, 255});
        layer->addChild(white);
        auto eraser = Shape::create();
        eraser->editGraphics().fillRect({5, 5, 4, 4}, Color{0, 0, 0, 255});
        eraser->setBlendMode(BlendMode::Erase);
        eraser->setAlpha(c.eraserAlpha);
        layer->addChild(eraser);
        f.stage->addChild(layer);
        renderStage(*f.stage, *f.out);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                // The 4 x 4 eraser at (5, 5) covers pixels 5 to 8 both ways. Checking the whole
                // square also catches an eraser that spills over its edges by one pixel.
                const bool under = x >= 5 && x < 9 && y >= 5 && y < 9;
                expectNear(f.out->getPixel32(x, y), under ? c.inside : 0xffffffffu, 1, "erase");
            }
        // Outside the layer nothing was drawn or erased.
        EXPECT_EQ(f.out->getPixel32(30, 30), 0u);
    }
}

TEST(PixelTest, MaskOfHalfStrengthHalvesCoverage) {
    Frame f;
    // The mask's black must not show, only its alpha count. It is also a child of the stage, so if
    // it were drawn as well, the alpha at (5, 5) would come out above 0x80.
    auto maskPic = Bitmap::create(PixelBuffer::create(10, 10, true, 0x80000000u));
    auto red = Shape::create();
    red->editGraphics().fillRect({0, 0, 20, 20}, Color{255, 0, 0, 255});
    f.stage->addChild(maskPic);
    f.stage->addChild(red);
    red->setMask(maskPic);
    renderStage(*f.stage, *f.out);
    expectNear(f.out->getPixel32(5, 5), 0x80ff0000u, 2, "half mask");
    EXPECT_EQ(f.out->getPixel32(15, 15), 0u) << "outside the mask nothing shows";
    // Stricter than the check above, which allows 2 in each channel: the alpha has to be exactly
    // the mask's.
    EXPECT_EQ(f.out->getPixel32(5, 5) >> 24, 0x80u);
}

TEST(PixelTest, LayerAlphaAppliesToTheComposedPicture) {
    // Two overlapping opaque squares in a half-transparent layer: the overlap shows only the
    // top square at half strength, not the two blended.
    Frame f;
    auto layer = Container::create();
    layer->setBlendMode(BlendMode::Layer);
    // Fading each square on its own would give the overlap an alpha of 0.5 + 0.5 * 0.5 = 0.75,
    // about 0xbf, with blue mixed into the red. Pure red at 0x80 shows that the fade is applied
    // once, after composing.
    layer->setAlpha(0.5);
    auto a = Shape::create();
    a->editGraphics().fillRect({0, 0, 20, 20}, Color{0, 0, 255, 255});
    auto b = Shape::create();
    b->editGraphics().fillRect({10, 10, 20, 20}, Color{255, 0, 0, 255});
    layer->addChild(a);
    layer->addChild(b);
    f.stage->addChild(layer);
    expectNear(f.render(15, 15), 0x80ff0000u, 1, "overlap");
    expectNear(f.out->getPixel32(5, 5), 0x800000ffu, 1, "lower only");
}

TEST(PixelTest, HitTestingFollowsTheRotatedPicturesOpaquePixels) {
    Frame f;
    // Left half opaque, right half transparent; turned a quarter clockwise around (20, 0),
    // so the opaque half ends up on top.
    auto px = PixelBuffer::create(20, 10, true);
    px->fillRect({0, 0, 10, 10}, 0xff00ff00u);
    auto b = Bitmap::create(px);
    b->setPosition(20, 0);
    b->setRotation(90);
    auto holder = Container::create();
    holder->addChild(b);
    f.stage->addChild(holder);
    struct Case {
        Point p;
        bool hit;
    };
    // Local (x, y) lands at (20 - y, x).
    for (const Case& c : {Case{{15, 5}, true}, Case{{15, 15}, false}, Case{{12, 2}, true},
                          Case{{18, 18}, false}, Case{{25, 5}, false}}) {
        EXPECT_EQ(b->hitTestPoint(c.p, true), c.hit) << c.p.x << "," << c.p.y;
        // A hit on the bitmap is reported as its container, so the holder is what to compare with.
        EXPECT_EQ(f.stage->hitTarget(c.p) == holder.get(), c.hit) << c.p.x << "," << c.p.y;
    }
}

// A window at (8, 6) of 20 x 12 over a red square that covers the whole stage.
struct Window {
    Frame f;
    std::shared_ptr<Container> window = Container::create();
    std::shared_ptr<Shape> content = Shape::create();
    Window() {
        // Far larger than the window on all sides, so whatever limits the picture, the bounds or
        // the touches must be the clip.
        content->editGraphics().fillRect({-100, -100, 300, 300}, Color{255, 0, 0, 255});
        window->addChild(content);
        window->setPosition(8, 6);
        // The rectangle is in the window's own coordinates and follows its transform. At scale 1.5
        // it spans 8 to 8 + 30 = 38 across and 6 to 6 + 18 = 24 down, which makes (37, 23) the
        // last pixel inside.
        window->setClipRect(Rect{0, 0, 20, 12});
        f.stage->addChild(window);
    }
};

TEST(PixelTest, ClipRectShowsAndTakesTouchesOnlyInsideItsRectangle) {
    struct Case {
        double scale;  // of the window
        int x, y;
        bool inside;
    };
    // Edges at whole pixels: the first and last pixel inside, their neighbours outside.
    const Case cases[] = {
        {1, 8, 6, true},     {1, 27, 17, true},    {1, 7, 10, false},
        {1, 28, 10, false},  {1, 15, 5, false},    {1, 15, 18, false},
        {1.5, 37, 23, true}, {1.5, 38, 23, false}, {1.5, 20, 24, false},
    };
    for (const Case& c : cases) {
        Window w;
        w.window->setScale(c.scale);
        const std::uint32_t px = w.f.render(c.x, c.y);
        const std::string where = "scale " + std::to_string(c.scale) + " at " +
                                  std::to_string(c.x) + "," + std::to_string(c.y);
        EXPECT_EQ(px, c.inside ? 0xffff0000u : 0u) << where;
        // Touches are tested at the pixel's centre, so that they agree with what is drawn there:
        // pixel 27 is tested at 27.5, inside the edge at 28, and pixel 28 at 28.5, outside it.
        const Point centre{c.x + 0.5, c.y + 0.5};
        EXPECT_EQ(w.f.stage->hitContent(centre), c.inside ? w.content.get() : nullptr) << where;
        EXPECT_EQ(w.window->hitTestPoint(centre, true), c.inside) << where;
        // Without the per-pixel test the clip must still count, although the content reaches well
        // beyond it.
        EXPECT_EQ(w.window->hitTestPoint(centre, false), c.inside) << where;
    }
}

TEST(PixelTest, ClipRectBoundsAreWhatCanShow) {
    Window w;
    const Rect b = w.window->getBounds(nullptr);
    // Unclipped, the content would make this 300 x 300. The window's position is included in the
    // result.
    EXPECT_EQ(b, (Rect{8, 6, 20, 12}));
    EXPECT_DOUBLE_EQ(w.window->width(), 20);
    // Nested windows cut each other; the inner one alone would reach further.
    auto inner = Container::create();
    // On the stage the inner window starts at (8 + 10, 6 + 4) = (18, 10) and alone would reach
    // (58, 50). The outer one ends at (28, 18), so blue may show only in columns 18 to 27 and rows
    // 10 to 17.
    inner->setPosition(10, 4);
    inner->setClipRect(Rect{0, 0, 40, 40});
    auto blue = Shape::create();
    blue->editGraphics().fillRect({0, 0, 40, 40}, Color{0, 0, 255, 255});
    inner->addChild(blue);
    w.window->addChild(inner);
    EXPECT_EQ(w.f.render(27, 17), 0xff0000ffu);
    EXPECT_EQ(w.f.render(28, 17), 0u);
    EXPECT_EQ(w.f.render(18, 10), 0xff0000ffu);
    EXPECT_EQ(w.f.render(17, 10), 0xffff0000u);
    EXPECT_EQ(w.f.render(18, 9), 0xffff0000u);
    // Cleared, the clip lets everything through again.
    w.window->setClipRect(std::nullopt);
    // The inner window keeps its own clip, which reaches to 58, so blue now shows at (30, 30),
    // while the red content shows at (2, 2).
    EXPECT_EQ(w.f.render(30, 30), 0xff0000ffu);
    EXPECT_EQ(w.f.render(2, 2), 0xffff0000u);
}

TEST(PixelTest, ATurnedClipRectCutsAlongItsOwnEdges) {
    // A 20 x 20 window turned by 45 degrees about its centre (20, 20): a diamond. The corners
    // of the box around it lie outside.
    Window w;
    w.window->setClipRect(Rect{-10, -10, 20, 20});
    w.window->setPosition(20, 20);
    w.window->setRotation(45);
    struct Case {
        int x, y;
        bool inside;
    };
    // The diamond's corners lie 10 * sqrt(2), about 14.1, from its centre, so a point is inside
    // when its distances across and down add up to less. The centre of pixel (20, 8) gives 0.5 +
    // 11.5 = 12, that of (7, 7) gives 25. None of these pixels touches an edge, so their alpha is
    // exactly 255 or 0.
    const Case cases[] = {{19, 19, true}, {20, 8, true},   {8, 20, true},  {25, 25, true},
                          {7, 7, false},  {32, 32, false}, {32, 7, false}, {7, 32, false}};
    for (const Case& c : cases) {
        const std::uint32_t px = w.f.render(c.x, c.y);
        EXPECT_EQ(px >> 24, c.inside ? 255u : 0u) << c.x << "," << c.y;
        EXPECT_EQ(w.f.stage->hitContent({c.x + 0.5, c.y + 0.5}) != nullptr, c.inside)
            << c.x << "," << c.y;
    }
}

TEST(PixelTest, SpritesHitOnlyWhereTheirPixelsAreOpaque) {
    Frame f;
    installRenderer(*f.stage);
    auto px = PixelBuffer::create(20, 20, true);
    px->fillRect({10, 0, 10, 20}, 0xffff0000u);  // right half of the page opaque
    auto page = std::make_shared<ImageSource>(px);
    auto s = Shape::create();
    // The sprite shows page pixels 5..15 horizontally, doubled.
    s->editGraphics().drawSprite(page, {5, 0, 10, 20}, {0, 0, 20, 40});
    auto holder = Container::create();
    holder->addChild(s);
    f.stage->addChild(holder);
    EXPECT_FALSE(s->hitTestPoint({4, 10}, true));  // page x 7: transparent
    EXPECT_TRUE(s->hitTestPoint({14, 10}, true));  // page x 12: opaque
    EXPECT_EQ(f.stage->hitTarget({14, 10}), holder.get());
    // A miss on the sprite falls through to the stage itself, not to null.
    EXPECT_EQ(f.stage->hitTarget({4, 10}), f.stage.get());
}

TEST(PixelTest, DrawnSpritesStampTheirPagesWithAGrowingTick) {
    Frame f;
    auto page = std::make_shared<ImageSource>(PixelBuffer::create(8, 8, true, 0xffffffffu));
    // Never drawn, so its tick must still be 0 at the end.
    auto unused = std::make_shared<ImageSource>(PixelBuffer::create(8, 8, true, 0xffffffffu));
    auto s = Shape::create();
    s->editGraphics().drawSprite(page, {0, 0, 8, 8}, {0, 0, 8, 8});
    f.stage->addChild(s);
    renderStage(*f.stage, *f.out);
    const std::uint64_t first = page->lastUse();
    EXPECT_GT(first, 0u);
    // A passing draw into another picture still moves the tick forwards, never back.
    auto other = PixelBuffer::create(8, 8);
    draw(*other, *s);
    EXPECT_GT(page->lastUse(), first);
    const std::uint64_t second = page->lastUse();
    // A still frame redraws nothing, yet the page on screen counts as used.
    renderStage(*f.stage, *f.out);
    // The free renderStage keeps its compositor attached to the stage, and the stats of the last
    // frame are read from there. Zero dirty pixels proves that the page's tick moves even when no
    // sprite is redrawn.
    EXPECT_EQ(f.stage->attachment<Compositor>().stats().dirtyPixels, 0);
    EXPECT_GT(page->lastUse(), second);
    EXPECT_EQ(unused->lastUse(), 0u);
}

TEST(PixelTest, DisposedBufferRefusesDrawingWithALogLine) {
    Frame f;
    auto shape = Shape::create();
    shape->editGraphics().fillRect({0, 0, 5, 5}, Color{255, 0, 0, 255});
    auto target = PixelBuffer::create(10, 10);
    target->dispose();
    Log::clear();
    draw(*target, *shape);
    EXPECT_TRUE(Log::contains("PixelBuffer: draw refused, the buffer was disposed"));
    // Emptied again so that the next check can be met only by what renderStage logs.
    Log::clear();
    renderStage(*f.stage, *target);
    EXPECT_TRUE(Log::contains("PixelBuffer: renderStage refused, the buffer was disposed"));
    EXPECT_EQ(target->getPixel32(1, 1), 0u);
}

TEST(PixelTest, DrawPlacesTheObjectByTheGivenMatrixOnly) {
    // The object's own position, alpha and tint are not used; the matrix places it.
    auto s = Shape::create();
    s->editGraphics().fillRect({0, 0, 4, 4}, Color{0, 0, 255, 255});
    s->setPosition(100, 100);
    s->setAlpha(0.2);
    auto target = PixelBuffer::create(10, 10, true, 0xffffffffu);
    // The square covers pixels 3 to 6 across and 2 to 5 down. Had its own position counted, it
    // would miss the 10 x 10 target, and its own alpha of 0.2 would leave the blue mixed with
    // white.
    draw(*target, *s, Matrix::translation(3, 2));
    EXPECT_EQ(target->getPixel32(3, 2), 0xff0000ffu);
    EXPECT_EQ(target->getPixel32(6, 5), 0xff0000ffu);
    EXPECT_EQ(target->getPixel32(7, 5), 0xffffffffu) << "pixels around are kept";
    EXPECT_EQ(target->getPixel32(2, 2), 0xffffffffu);
}

TEST(PixelTest, CodeDrawnShapesAreAntiAliased) {
    Frame f;
    auto s = Shape::create();
    s->editGraphics().fillRect({2.5, 2, 10, 10}, Color{0, 0, 0, 255});
    s->editGraphics().fillCircle({28.5, 20.5}, 8, Color{0, 0, 0, 255});
    f.stage->addChild(s);
    renderStage(*f.stage, *f.out);
    // The rectangle starts at x = 2.5 and covers half of column 2: 255 / 2 rounds to 128.
    EXPECT_NEAR(int(f.out->getPixel32(2, 5) >> 24), 128, 1) << "half-covered column";
    EXPECT_EQ(f.out->getPixel32(5, 5) >> 24, 255u);
    EXPECT_EQ(f.out->getPixel32(28, 20) >> 24, 255u);
    // The pixel whose centre lies on the rim is half covered; one further out, not at all.
    EXPECT_NEAR(int(f.out->getPixel32(36, 20) >> 24), 128, 2);
    EXPECT_EQ(f.out->getPixel32(37, 20) >> 24, 0u);
}

}  // namespace
}  // namespace zt
