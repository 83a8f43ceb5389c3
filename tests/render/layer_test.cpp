// Subtrees kept as layers (cacheAsLayer): drawn through their transform without being redrawn,
// redrawn only where something inside changed, and looking like the subtree drawn directly.
#include <gtest/gtest.h>

#include "render/image_compare.h"
#include "render/scenes.h"
#include "runtime/container.h"
#include "runtime/log.h"
#include "runtime/render/compositor.h"

namespace zt {
namespace {

using namespace zr;

constexpr int kW = 200, kH = 160;

struct Fixture {
    VirtualClock clock;
    std::shared_ptr<Stage> stage = Stage::create(kW, kH, clock);
    std::shared_ptr<PixelBuffer> frame = PixelBuffer::create(kW, kH);
    Compositor compositor;
    std::shared_ptr<Container> figure = Container::create();
    std::shared_ptr<Container> eye = Container::create();
    std::shared_ptr<Shape> pupil;

    // A background, and above it a figure of soft and hard-edged parts with a masked and a
    // recoloured child, kept as a layer.
    Fixture() {
        Log::setEcho(false);
        stage->addChild(bitmapAt(makePicture(kW, kH, 3), 0, 0));
        figure->addChild(bitmapAt(makeSoftSpot(90), 0, 0));
        auto body = square(20, 30, 50, Color{60, 120, 220, 255});
        body->setColorTransform(ColorTransform{0.5, 1, 1, 1, 40, 0, 0, 0});
        figure->addChild(body);
        auto lid = bitmapAt(makeSoftSpot(40), 25, 5);
        figure->addChild(lid);
        pupil = square(10, 10, 16, Color{20, 20, 20, 255});
        eye->addChild(pupil);
        eye->setPosition(25, 5);
        eye->setMask(lid);
        figure->addChild(eye);
        figure->setPosition(50, 30);
        figure->setCacheAsLayer(true);
        stage->addChild(figure);
    }
    ~Fixture() { stage->removeAllChildren(); }

    static std::shared_ptr<Shape> square(double x, double y, double s, Color c) {
        auto sh = Shape::create();
        sh->editGraphics().fillRect({0, 0, s, s}, c);
        sh->setPosition(x, y);
        return sh;
    }

    // This compositor's frame against the stage drawn by a fresh one; resampling a kept layer
    // softens its edges by at most a pixel.
    std::string render(const std::string& name, int tolerance, double share) {
        compositor.renderStage(*stage, *frame);
        auto fresh = PixelBuffer::create(kW, kH);
        Compositor().renderStage(*stage, *fresh);
        return expectSimilar(name, *frame, *fresh, tolerance, share);
    }
};

TEST(LayerTest, MovingStretchingTurningAndFadingReuseTheLayer) {
    Fixture f;
    ASSERT_EQ(f.render("layer-first", 2, 1.0), "");
    EXPECT_EQ(f.compositor.stats().cacheBuilds, 1);
    struct Step {
        const char* what;
        void (*change)(DisplayObject&);
    };
    const Step steps[] = {
        {"moved by a fraction", [](DisplayObject& o) { o.setPosition(53.4, 31.7); }},
        {"stretched upwards", [](DisplayObject& o) { o.setScaleXY(1, 1.06); }},
        {"turned", [](DisplayObject& o) { o.setRotation(4); }},
        {"faded and tinted",
         [](DisplayObject& o) {
             o.setAlpha(0.6);
             o.setColorTransform(ColorTransform{1, 0.8, 0.5, 1, 0, 0, 0, 0});
         }},
        {"back at the start",
         [](DisplayObject& o) {
             o.setMatrix(Matrix::translation(50, 30));
             o.setAlpha(1);
             o.setColorTransform({});
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change(*f.figure);
        ASSERT_EQ(f.render(std::string("layer-") + s.what, 48, 0.97), "");
        EXPECT_EQ(f.compositor.stats().layerPixels, 0);  // not a pixel of it drawn again
        EXPECT_GE(f.compositor.stats().cacheHits, 1);
    }
    // Where it started, the layer is copied as it was drawn.
    ASSERT_EQ(f.render("layer-back", 2, 1.0), "");
}

TEST(LayerTest, ALayerAtRestForAWhileIsKept) {
    // Between two breaths nothing of the figure is redrawn; the next breath still draws it from
    // the layer it had.
    Fixture f;
    f.compositor.renderStage(*f.stage, *f.frame);
    for (int k = 0; k < 6; ++k) {
        f.compositor.renderStage(*f.stage, *f.frame);
        EXPECT_EQ(f.compositor.stats().dirtyPixels, 0);
    }
    f.figure->setScaleXY(1, 1.03);
    ASSERT_EQ(f.render("layer-after-rest", 48, 0.97), "");
    EXPECT_EQ(f.compositor.stats().cacheBuilds, 0);
    EXPECT_EQ(f.compositor.stats().layerPixels, 0);
}

TEST(LayerTest, AChangeInsideRedrawsOnlyItsPartOfTheLayer) {
    Fixture f;
    f.compositor.renderStage(*f.stage, *f.frame);
    f.figure->setScaleXY(1, 1.03);  // resampled from now on
    f.compositor.renderStage(*f.stage, *f.frame);
    f.pupil->setX(14);
    ASSERT_EQ(f.render("layer-pupil", 48, 0.97), "");
    const std::int64_t redrawn = f.compositor.stats().layerPixels;
    EXPECT_GT(redrawn, 0);
    EXPECT_LE(redrawn, 64 * 64);  // the eye's tiles, not the figure's
    // The pupil's new place shows: the layer is drawn at its start, and the pupil is dark.
    f.figure->setScaleXY(1, 1);
    ASSERT_EQ(f.render("layer-pupil-back", 2, 1.0), "");
    EXPECT_LT(f.frame->getPixel32(50 + 25 + 14 + 8, 30 + 5 + 10 + 8) & 0xff, 80u);
}

TEST(LayerTest, AMaskOfTheLayersOwnCutsItWhereverItIsDrawn) {
    Fixture f;
    auto spot = bitmapAt(makeSoftSpot(120), 40, 20);
    f.stage->addChild(spot);
    f.figure->setMask(spot);
    ASSERT_EQ(f.render("layer-masked", 2, 1.0), "");
    f.figure->setPosition(47.5, 33.25);
    f.figure->setScaleXY(1, 1.05);
    ASSERT_EQ(f.render("layer-masked-moved", 48, 0.97), "");
    EXPECT_EQ(f.compositor.stats().layerPixels, 0);
    spot->setX(10);  // the mask moves, the layer does not
    ASSERT_EQ(f.render("layer-mask-moved", 48, 0.97), "");
    EXPECT_EQ(f.compositor.stats().layerPixels, 0);
}

TEST(LayerTest, AFrameIsTheSameWhateverFramesWereDrawnBeforeIt) {
    // The figure sits in a holder scaled and placed at fractions of a pixel (a doll on its
    // screen) and goes through poses a breath and the game give it. Each pose drawn after all
    // the others must be the very frame a compositor that never saw them draws, however the
    // layer was made meanwhile.
    Fixture f;
    auto holder = Container::create();
    f.stage->addChild(holder);
    holder->addChild(f.figure);
    holder->setPosition(12.37, 8.81);
    holder->setScale(0.85);
    f.figure->setPosition(0, 0);
    struct Pose {
        const char* what;
        Matrix own;
    };
    const Pose poses[] = {
        {"at rest", Matrix{}},
        {"breathing in, feet still", Matrix{1, 0, 0, 1.006, 0, -0.006 * 120}},
        {"head lifted by a fraction", Matrix::translation(0, -0.37)},
        {"moved and turned a little", Matrix::translation(3.3, 1.25) * Matrix::rotation(0.05)},
        {"grown far", Matrix::scaling(1.4, 1.4)},
        {"grown far and lifted", Matrix::translation(0, -0.5) * Matrix::scaling(1.4, 1.4)},
        {"faded at rest", Matrix{}},
    };
    const int n = static_cast<int>(std::size(poses));
    auto pose = [&](int k) {
        f.figure->setMatrix(poses[k].own);
        f.figure->setAlpha(k == n - 1 ? 0.7 : 1);
    };
    for (int target = 0; target < n; ++target) {
        SCOPED_TRACE(poses[target].what);
        // The history: every other pose, starting after the target and coming round to it.
        Compositor seen;
        auto frame = PixelBuffer::create(kW, kH);
        for (int k = 1; k < n; ++k) {
            pose((target + k) % n);
            seen.renderStage(*f.stage, *frame);
        }
        pose(target);
        seen.renderStage(*f.stage, *frame);
        auto fresh = PixelBuffer::create(kW, kH);
        Compositor().renderStage(*f.stage, *fresh);
        ASSERT_EQ(expectSimilar(std::string("layer-history-") + poses[target].what, *frame, *fresh,
                                0, 1.0),
                  "");
    }
    // At rest the layer lands pixel for pixel where the subtree drawn directly does.
    pose(0);
    Compositor().renderStage(*f.stage, *f.frame);
    f.figure->setCacheAsLayer(false);
    auto direct = PixelBuffer::create(kW, kH);
    Compositor().renderStage(*f.stage, *direct);
    ASSERT_EQ(expectSimilar("layer-rest-direct", *f.frame, *direct, 2, 1.0), "");
}

TEST(LayerTest, WhatOpaqueLayersHideIsNotDrawnAndTheFrameIsTheSame) {
    // A figure of two layers over a kept background, the upper one opaque over much of the
    // lower, breathing: where they paint opaque pixels the background's picture is not copied
    // and the lower layer not drawn. The frames must be those of the same scene whose layers
    // are faded by less than a step of alpha (so they hide nothing), frame for frame.
    struct Scene {
        VirtualClock clock;
        std::shared_ptr<Stage> stage = Stage::create(kW, kH, clock);
        std::shared_ptr<Container> lower = Container::create(), upper = Container::create();
        std::shared_ptr<PixelBuffer> frame = PixelBuffer::create(kW, kH);
        Compositor compositor;
        explicit Scene(double alpha) {
            stage->addChild(bitmapAt(makePicture(kW, kH, 3), 0, 0));
            auto holder = Container::create();
            holder->setPosition(3, 2.6);
            stage->addChild(holder);
            lower->addChild(bitmapAt(makePicture(120, 100, 2), 20, 20));
            upper->addChild(bitmapAt(makePicture(90, 60, 5), 50, 40));
            upper->addChild(bitmapAt(makeSoftSpot(50), 90, 10));
            for (const auto& layer : {lower, upper}) {
                layer->setCacheAsLayer(true);
                layer->setAlpha(alpha);
                holder->addChild(layer);
            }
        }
        ~Scene() { stage->removeAllChildren(); }
        void pose(int k) {
            // At rest, stretched down about its feet, lifted by fractions, moved by whole pixels.
            lower->setMatrix(Matrix{1, 0, 0, 1 + 0.004 * (k % 5), 0, -0.48 * (k % 5)});
            upper->setMatrix(Matrix::translation(k % 3 - 1, -0.37 * (k % 4)));
        }
    };
    Scene hiding(1), faded(0.99999);
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        hiding.pose(k);
        faded.pose(k);
        hiding.compositor.renderStage(*hiding.stage, *hiding.frame);
        faded.compositor.renderStage(*faded.stage, *faded.frame);
        ASSERT_EQ(
            expectSimilar("layer-hidden-" + std::to_string(k), *hiding.frame, *faded.frame, 0, 1.0),
            "");
    }
}

TEST(LayerTest, GrowingFarOrAClipInsideDrawsTheSubtreeAfresh) {
    Fixture f;
    f.compositor.renderStage(*f.stage, *f.frame);
    // Grown by half: resampling would blur it, so the layer is drawn again at the new size.
    f.figure->setScale(1.5);
    ASSERT_EQ(f.render("layer-grown", 2, 1.0), "");
    EXPECT_EQ(f.compositor.stats().cacheBuilds, 1);
    // A clip of its own inside cannot follow the layer's transform: drawn as it is.
    f.eye->setClipRect(Rect{0, 0, 20, 20});
    f.figure->setRotation(10);
    ASSERT_EQ(f.render("layer-clipped", 2, 1.0), "");
    EXPECT_EQ(f.compositor.stats().layerPixels, 0);
}

}  // namespace
}  // namespace zt
