// Frames drawn region by region, with kept pictures of still content, must equal frames drawn
// whole; and still screens must cost (almost) nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "render/cairo_peer.h"
#include "render/image_compare.h"
#include "render/scenes.h"
#include "runtime/container.h"
#include "runtime/log.h"
#include "runtime/render/compositor.h"
#include "runtime/render/raster.h"

namespace zt {
namespace {

using namespace zr;

// Holds one compositor and one frame across a whole test, so that what the compositor keeps
// between frames is put to use. The clock is declared before the stage because the stage is
// created with it and must be destroyed before it.
struct Fixture {
    VirtualClock clock;
    std::shared_ptr<Stage> stage = Stage::create(200, 160, clock);
    std::shared_ptr<PixelBuffer> frame = PixelBuffer::create(200, 160);
    Compositor compositor;
    Fixture() { Log::setEcho(false); }
    ~Fixture() { stage->removeAllChildren(); }
    // The kept compositor updates the old frame, while a new one without any history draws the
    // same stage into an empty buffer. All pixels must agree to within 2 per channel.
    std::string renderAndCompare(const std::string& name) {
        compositor.renderStage(*stage, *frame);
        auto fresh = PixelBuffer::create(200, 160);
        Compositor().renderStage(*stage, *fresh);
        return expectSimilar(name, *frame, *fresh, 2, 1.0);
    }
};

// The shape starts at its own origin and is placed by its position, so a test can move it with
// setX without editing its graphics.
std::shared_ptr<Shape> square(double x, double y, double s, Color c) {
    auto sh = Shape::create();
    sh->editGraphics().fillRect({0, 0, s, s}, c);
    sh->setPosition(x, y);
    return sh;
}

TEST(IncrementalTest, RandomChangesDrawTheSameAsWholeFrames) {
    Fixture f;
    Stage& st = *f.stage;
    st.addChild(bitmapAt(makePicture(200, 160), 0, 0));
    std::vector<std::shared_ptr<DisplayObject>> movers;
    for (int i = 0; i < 6; ++i) {
        auto b = bitmapAt(makePicture(30, 24, i), 10 + i * 30, 20 + i * 10, 1, i * 15);
        st.addChild(b);
        movers.push_back(b);
    }
    auto layer = Container::create();
    layer->setBlendMode(BlendMode::Layer);
    layer->addChild(square(0, 0, 50, Color{250, 200, 0, 255}));
    auto eraser = square(10, 10, 15, Color{0, 0, 0, 255});
    eraser->setBlendMode(BlendMode::Erase);
    layer->addChild(eraser);
    layer->setPosition(120, 90);
    st.addChild(layer);
    // deepChild sits two levels below the cached container, so changing it alters the cached
    // picture from within, while moving the container leaves that picture's content alone.
    auto cached = Container::create();
    auto deep = Container::create();
    auto deepChild = square(5, 5, 20, Color{0, 200, 100, 255});
    deep->addChild(deepChild);
    cached->addChild(bitmapAt(makePicture(40, 40, 9), 0, 0));
    cached->addChild(deep);
    cached->setCacheAsBitmap(true);
    cached->setPosition(20, 100);
    st.addChild(cached);
    auto mask = bitmapAt(makeSoftSpot(50), 60, 60);
    auto masked = bitmapAt(makePicture(80, 60, 4), 40, 50);
    st.addChild(mask);
    st.addChild(masked);
    masked->setMask(mask);
    auto label = textAt("Hello", 100, 5, 90, 30, 16, TextAlign::Center);
    st.addChild(label);
    // The pixels are held separately so that they can be painted on later without a call to the
    // bitmap that shows them.
    auto bitmapPixels = makePicture(20, 20, 2);
    auto painted = bitmapAt(bitmapPixels, 170, 120);
    st.addChild(painted);

    // The fixed seed repeats the same changes in each run. The standard fixes this engine's output
    // but not that of its distributions, hence the plain remainder.
    std::mt19937 rng(7);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    ASSERT_EQ(f.renderAndCompare("incremental-0"), "");
    for (int frame = 1; frame <= 40; ++frame) {
        // One to three changes are made before drawing, so that different kinds of change also
        // meet in a single frame.
        const int changes = 1 + pick(3);
        for (int k = 0; k < changes; ++k) {
            auto& m = movers[static_cast<std::size_t>(pick(int(movers.size())))];
            switch (pick(12)) {
                case 0:
                    // Moves by -9.63 to 10.37, which brings in positions between whole pixels.
                    m->setX(m->x() + pick(21) - 10 + 0.37);
                    break;
                case 1:
                    m->setRotation(m->rotation() + 11);
                    break;
                case 2:
                    m->setAlpha(0.2 + pick(8) / 10.0);
                    break;
                case 3:
                    m->setVisible(!m->visible());
                    break;
                case 4:
                    // Alters just the stacking order, so areas where objects overlap change
                    // although nothing moves.
                    st.setChildIndex(m.get(), pick(st.numChildren()));
                    break;
                case 5:
                    deepChild->setX(deepChild->x() + 1);
                    break;
                case 6:
                    deepChild->setColorTransform(ColorTransform::solidTint(Color{255, 0, 0, 255}));
                    break;
                case 7:
                    cached->setX(cached->x() + 1);
                    break;
                case 8:
                    // The mask moves while the object it masks stays put, so the visible part
                    // changes without a change to the masked object itself.
                    mask->setX(mask->x() + 3);
                    break;
                case 9:
                    eraser->setY(eraser->y() + 2);
                    break;
                case 10:
                    label->setText("Frame " + std::to_string(frame));
                    break;
                case 11:
                    // The corner can be as far as 19, so the rectangle may reach beyond the 20
                    // pixel wide bitmap.
                    bitmapPixels->fillRect({pick(20), pick(20), 3, 3}, 0xff0000ffu);
                    break;
            }
        }
        // Each frame has its own picture name, and the assertion stops at the first mismatch,
        // before later changes can hide its cause.
        ASSERT_EQ(f.renderAndCompare("incremental-" + std::to_string(frame)), "")
            << "frame " << frame;
    }
}

TEST(IncrementalTest, ScrollingInsideAClipRedrawsOnlyTheWindow) {
    Fixture f;
    Stage& st = *f.stage;
    st.addChild(bitmapAt(makePicture(200, 160), 0, 0));
    auto window = Container::create();
    window->setPosition(20, 30);
    window->setClipRect(Rect{0, 0, 60, 50});
    auto strip = Container::create();
    // The pictures stand 45 units apart and the last starts at 500, so the 60 wide window shows
    // just a few of them at a time.
    for (int i = 0; i < 12; ++i)
        strip->addChild(bitmapAt(makePicture(40, 40, i), 5 + i * 45, 5));
    window->addChild(strip);
    st.addChild(window);
    ASSERT_EQ(f.renderAndCompare("clip-0"), "");
    // Covers small and large scrolls to the left, a return to the start and a position right of
    // it, which uncovers the background inside the window.
    const int xs[] = {-7, -60, -300, -400, 0, 33};
    for (int i = 0; i < 6; ++i) {
        strip->setX(xs[i]);
        // The limit is 9216 of the frame's 32000 pixels.
        ASSERT_EQ(f.renderAndCompare("clip-" + std::to_string(i + 1)), "");
        // The window is 60 x 50 device pixels at (20, 30): it touches 3 x 3 tiles, and nothing
        // beyond them may be redrawn.
        EXPECT_LE(f.compositor.stats().dirtyPixels, 3 * 3 * 32 * 32) << "step " << i;
    }
    // Off-window content changing costs nothing.
    strip->childAt(11)->setAlpha(0.5);
    strip->setX(0);
    // This frame takes in the scroll back to 0, so the statistics checked after the next one
    // reflect the alpha change alone. The changed picture starts at 500 in the strip, far outside
    // the window.
    f.compositor.renderStage(st, *f.frame);
    strip->childAt(11)->setAlpha(0.3);
    f.compositor.renderStage(st, *f.frame);
    EXPECT_EQ(f.compositor.stats().dirtyPixels, 0);
    // Narrowing the window redraws what it now hides.
    window->setClipRect(Rect{0, 0, 30, 50});
    // The window now ends at x 50 instead of 80, so the background has to return in between.
    ASSERT_EQ(f.renderAndCompare("clip-narrow"), "");
}

TEST(IncrementalTest, ChangingADeepChildOfACachedSubtreeShowsOnTheNextFrame) {
    Fixture f;
    auto cached = Container::create();
    auto middle = Container::create();
    auto leaf = square(10, 10, 20, Color{0, 0, 255, 255});
    middle->addChild(leaf);
    cached->addChild(middle);
    cached->setCacheAsBitmap(true);
    f.stage->addChild(cached);
    f.compositor.renderStage(*f.stage, *f.frame);
    EXPECT_EQ(f.frame->getPixel32(15, 15), 0xff0000ffu);
    // A second frame without changes gives the compositor the chance to keep the subtree's
    // picture, which the tint below must then replace.
    f.compositor.renderStage(*f.stage, *f.frame);
    leaf->setColorTransform(ColorTransform::solidTint(Color{255, 0, 0, 255}));
    f.compositor.renderStage(*f.stage, *f.frame);
    EXPECT_EQ(f.frame->getPixel32(15, 15), 0xffff0000u);
    EXPECT_GE(f.compositor.stats().cacheBuilds, 1);
    // Moving the whole cached subtree by whole pixels reuses its picture.
    cached->setX(5);
    f.compositor.renderStage(*f.stage, *f.frame);
    EXPECT_EQ(f.compositor.stats().cacheBuilds, 0);
    EXPECT_GE(f.compositor.stats().cacheHits, 1);
    // The square now spans x 15 to 35. Pixel 34 is newly covered, and pixel 12, covered before the
    // move, must be empty again.
    EXPECT_EQ(f.frame->getPixel32(34, 15), 0xffff0000u);
    EXPECT_EQ(f.frame->getPixel32(12, 15), 0u);
}

TEST(IncrementalTest, TurnedPicturesShowTheirPixelsAfterEveryChange) {
    // Turned and stretched pictures are drawn from prepared copies of their texels: a bitmap
    // painted over (some frames running, then not), an atlas page released and loaded again
    // with other pixels, and pictures too large to be prepared must show what they hold now,
    // exactly as a compositor that never saw them before.
    Fixture f;
    f.stage->addChild(bitmapAt(makePicture(200, 160), 0, 0));
    auto pixels = makePicture(30, 24, 3);
    f.stage->addChild(bitmapAt(pixels, 60, 40, 1.7, 25));
    int loads = 0;
    // Each load draws a picture from a new number, so texels kept from before a release would show
    // up as wrong pixels.
    auto page =
        std::make_shared<ImageSource>(40, 20, [&loads] { return makePicture(40, 20, ++loads); });
    auto sprites = Shape::create();
    // Two sprites from different halves of one page, so a single release affects both. Each is
    // stretched from 20 texels to 30 units.
    sprites->editGraphics().drawSprite(page, {0, 0, 20, 20}, {0, 0, 30, 30});
    sprites->editGraphics().drawSprite(page, {20, 0, 20, 20}, {40, 0, 30, 30});
    sprites->setPosition(100, 95);
    sprites->setRotation(-35);
    f.stage->addChild(sprites);
    // Too large to be prepared: drawn as it is, every frame.
    const int large = 8 + static_cast<int>(std::sqrt(double(raster::QuadPicture::kMaxTexels)));
    f.stage->addChild(bitmapAt(makePicture(large, large, 5), 120, 10, 0.09, 10));
    f.stage->addChild(bitmapAt(makePicture(large, large, 6), 10, 110, 0.1, 0));
    // Exactly a fresh compositor's frame, and close to the Cairo peer's (which keeps nothing).
    auto exact = [&](const std::string& name) {
        f.compositor.renderStage(*f.stage, *f.frame);
        auto fresh = PixelBuffer::create(200, 160);
        Compositor().renderStage(*f.stage, *fresh);
        auto peer = PixelBuffer::create(200, 160);
        CairoPeer().renderStage(*f.stage, *peer);
        // Tolerance 0 demands identical pixels from the fresh compositor. The peer is compared
        // only after that holds, with the looser default limits, since two renderers round
        // differently.
        const std::string same = expectSimilar(name, *f.frame, *fresh, 0, 1.0);
        return same.empty() ? expectSimilar(name + "-peer", *f.frame, *peer) : same;
    };
    ASSERT_EQ(exact("turned-0"), "");
    for (int frame = 1; frame < 8; ++frame) {
        // Paints in frames 1 to 3 and again in 6, so the bitmap goes through both changing and
        // still frames. The largest colour, 0x203050 * 6 = 0xc121e0, stays below the alpha bits.
        if (frame < 4 || frame == 6)
            pixels->fillRect({frame * 3, 2, 6, 9}, 0xff000000u | (0x203050u * frame));
        if (frame == 3 || frame == 5) page->release();
        ASSERT_EQ(exact("turned-" + std::to_string(frame)), "") << "frame " << frame;
    }
    // One load for the first frame and one after each of the two releases.
    EXPECT_GE(loads, 3);
}

TEST(IncrementalTest, PreparedCopiesOfTurnedPicturesStayWithinTheirBudget) {
    // Twenty turned pictures whose prepared copies would take about 13 MB: at most 8 MB are
    // kept (compositor.h), and the pictures beyond that are drawn all the same.
    Fixture f;
    // The angles run from 1 to 96 degrees in steps of 5 and never hit a right angle, so each
    // picture is really turned.
    for (int i = 0; i < 20; ++i)
        f.stage->addChild(
            bitmapAt(makePicture(200, 200, i), 10 + 8 * i, 10 + 6 * i, 0.4, 5 * i + 1));
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        f.compositor.renderStage(*f.stage, *f.frame);
        auto peer = PixelBuffer::create(200, 160);
        CairoPeer().renderStage(*f.stage, *peer);
        EXPECT_EQ(expectSimilar("prepared-budget", *f.frame, *peer), "");
        // Checked after each frame, because the copies could also pile up over repeated frames.
        EXPECT_LE(f.compositor.scratchBytes(), std::size_t(8) << 20);
    }
    // The lower bound proves that copies are kept at all; without it, a compositor that prepared
    // nothing would pass.
    EXPECT_GT(f.compositor.scratchBytes(), std::size_t(4) << 20);
}

TEST(IncrementalTest, KeptPicturesStayWithinTheirBudget) {
    // The budgets are nothing at all, less than one full 200 by 160 picture (128000 bytes), and
    // room for several.
    for (const std::size_t budget : {std::size_t(0), std::size_t(30000), std::size_t(1) << 20}) {
        SCOPED_TRACE(budget);
        Fixture f;
        f.compositor.setKeptPictureBudget(budget);
        f.stage->addChild(bitmapAt(makePicture(200, 160), 0, 0));
        f.stage->addChild(square(0, 0, 30, Color{0, 128, 0, 200}));
        auto cached = Container::create();
        cached->addChild(square(20, 20, 120, Color{0, 0, 255, 160}));
        cached->addChild(square(40, 40, 30, Color{255, 255, 0, 255}));
        cached->setCacheAsBitmap(true);
        f.stage->addChild(cached);
        auto dot = square(150, 120, 8, Color{255, 0, 0, 255});
        f.stage->addChild(dot);
        for (int frame = 0; frame < 8; ++frame) {
            // The dot moves in each frame, so there is something to redraw beside the still
            // content. At frame 5 the cached container moves as well, which puts its kept picture
            // to the test.
            dot->setX(150 + frame);
            if (frame == 5) cached->setX(3);
            EXPECT_EQ(f.renderAndCompare("kept_budget"), "") << "frame " << frame;
            EXPECT_LE(f.compositor.keptPictureBytes(), budget) << "frame " << frame;
        }
        // With no budget nothing can be reused. The larger one has room for a full picture, so
        // something must be kept. The middle budget is held to its limit and to correct pixels
        // only.
        if (budget == 0) {
            EXPECT_EQ(f.compositor.stats().cacheHits, 0);
        } else if (budget >= 200 * 160 * 4) {
            EXPECT_GT(f.compositor.keptPictureBytes(), 0u);
        }
    }
}

TEST(IncrementalTest, AnOpaqueBarAcrossTheScreenHidesWhatMovesBeneathIt) {
    Fixture f;
    f.stage->addChild(bitmapAt(makePicture(200, 160), 0, 0));
    // Covers y 90 to 130, so it passes under three zones: uncovered down to 96, seen through the
    // translucent square down to 100, and fully hidden below that.
    auto beneath = square(20, 90, 40, Color{255, 0, 0, 255});
    f.stage->addChild(beneath);
    // Still, and opaque across the whole screen from y 100 to 140 (softer above).
    auto bar = Container::create();
    // The square is 200 high, so it reaches past the bottom edge of the stage at 160.
    bar->addChild(square(0, 100, 200, Color{30, 160, 90, 255}));
    bar->addChild(square(0, 96, 200, Color{30, 160, 90, 120}));
    f.stage->addChild(bar);
    // Added after the bar, so it is drawn over it and must stay visible while the square beneath
    // is skipped.
    auto above = square(60, 110, 12, Color{255, 255, 0, 255});
    f.stage->addChild(above);
    std::int64_t hidden = 0;
    for (int frame = 0; frame < 8; ++frame) {
        beneath->setX(20 + 7 * frame);
        above->setX(60 + 5 * frame);
        ASSERT_EQ(f.renderAndCompare("opaque_bar"), "") << "frame " << frame;
        // Summed over all frames, as the test asks that hidden pixels are skipped at some point,
        // not in each frame.
        hidden += f.compositor.stats().hiddenPixels;
    }
    EXPECT_GT(hidden, 0);
}

TEST(IncrementalTest, StillFramesRedrawNothingAndSmallChangesLittle) {
    Fixture f;
    f.stage->addChild(bitmapAt(makePicture(200, 160), 0, 0));
    auto dot = square(50, 50, 8, Color{255, 0, 0, 255});
    f.stage->addChild(dot);
    f.compositor.renderStage(*f.stage, *f.frame);
    // The first frame has nothing to build on and must be drawn whole. The second, with no change
    // in between, must cost nothing.
    EXPECT_TRUE(f.compositor.stats().fullRedraw);
    f.compositor.renderStage(*f.stage, *f.frame);
    EXPECT_EQ(f.compositor.stats().dirtyRects, 0);
    EXPECT_EQ(f.compositor.stats().dirtyPixels, 0);
    dot->setX(60);
    f.compositor.renderStage(*f.stage, *f.frame);
    EXPECT_FALSE(f.compositor.stats().fullRedraw);
    EXPECT_GT(f.compositor.stats().dirtyPixels, 0);
    // The limit is 4000 pixels. The dot's old and new places together span just 18 by 8, which
    // leaves room for redrawing in larger blocks.
    EXPECT_LE(f.compositor.stats().dirtyPixels, 200 * 160 / 8);
    EXPECT_EQ(f.frame->getPixel32(62, 52), 0xffff0000u);
    // Someone else writing into the frame makes the next one whole again.
    f.frame->fill(0);
    f.compositor.renderStage(*f.stage, *f.frame);
    EXPECT_TRUE(f.compositor.stats().fullRedraw);
}

}  // namespace
}  // namespace zt
