/*
 * Checks how the stage finds the object under a point and how pointer and frame events reach
 * listeners. Most pointer tests start from Scene, whose nested move, turn and scale make a wrong
 * coordinate conversion show up as a miss. Points are given in stage coordinates, and the expected
 * target is a container or the stage, not the drawing inside. The last test drives frames by
 * calling tick directly, without the loop or the clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/bitmap.h"
#include "runtime_fixture.h"

namespace zr {
namespace {

using testing::box;
using testing::StageFixture;

// A button: a container holding a drawn face, inside a rotated, scaled panel.
struct Scene {
    // Declared first, so it is destroyed last: the references below are dropped before the fixture
    // empties the stage.
    StageFixture f;
    std::shared_ptr<Container> panel = Container::create();
    std::shared_ptr<Container> button = Container::create();
    std::shared_ptr<Shape> face = box(0, 0, 40, 20);
    Scene() {
        panel->setName("panel");
        button->setName("button");
        // With this placement a panel point (x, y) lands on the stage at (200 - 2y, 100 + 2x).
        panel->setPosition(200, 100);
        panel->setScale(2);
        panel->setRotation(90);
        button->setPosition(10, 0);
        button->addChild(face);
        panel->addChild(button);
        f.stage->addChild(panel);
    }
};

TEST(HitTesting, FollowsNestedTransforms) {
    Scene s;
    // The face spans local x 0..40, y 0..20; in the panel x 10..50; turned a quarter and doubled
    // it covers stage x 160..200 and y 120..200.
    struct Case {
        Point p;
        bool hits;
    };
    // Each miss breaks one bound in panel units: (150, 150) gives y 25, past 20; (180, 110) gives
    // x 5, before the button's offset of 10; (180, 205) gives x 52.5, past 50.
    const Case cases[] = {{{180, 150}, true},  {{199, 121}, true},  {{161, 199}, true},
                          {{150, 150}, false}, {{180, 110}, false}, {{180, 205}, false}};
    for (const auto& c : cases) {
        // The face has the pixels, but the button that holds it is the target, so the comparison
        // is with the button.
        EXPECT_EQ(s.f.stage->hitTarget(c.p) == s.button.get(), c.hits) << c.p.x << "," << c.p.y;
        EXPECT_EQ(s.face->hitTestPoint(c.p, true), c.hits);
    }
}

TEST(HitTesting, HiddenAndPointerDisabledObjects) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the setups capture nothing; all they change
        // comes in through the Scene.
        void (*setup)(Scene&);
        const char* target;  // name of the expected target
    };
    const Case cases[] = {
        {"plain", [](Scene&) {}, "button"},
        {"hidden button", [](Scene& s) { s.button->setVisible(false); }, "stage"},
        {"hidden panel", [](Scene& s) { s.panel->setVisible(false); }, "stage"},
        {"button ignores the pointer: its parent gets it",
         [](Scene& s) { s.button->setMouseEnabled(false); }, "panel"},
        {"panel keeps its children from input", [](Scene& s) { s.panel->setMouseChildren(false); },
         "panel"},
        {"nothing accepts input",
         [](Scene& s) {
             s.button->setMouseEnabled(false);
             s.panel->setMouseEnabled(false);
         },
         "stage"},
        {"a cover on top takes it",
         [](Scene& s) {
             auto cover = Container::create();
             cover->setName("cover");
             cover->addChild(box(0, 0, 640, 960));
             s.f.stage->addChild(cover);
         },
         "cover"},
        {"a cover deaf to input and keeping its children from it lets touches through",
         [](Scene& s) {
             auto cover = Container::create();
             cover->setName("cover");
             cover->addChild(box(0, 0, 640, 960));
             cover->setMouseEnabled(false);
             cover->setMouseChildren(false);
             s.f.stage->addChild(cover);
         },
         "button"},
        {"a hidden cover does not",
         [](Scene& s) {
             auto cover = Container::create();
             cover->setName("cover");
             cover->addChild(box(0, 0, 640, 960));
             cover->setVisible(false);
             s.f.stage->addChild(cover);
         },
         "button"},
    };
    for (const auto& c : cases) {
        // A fresh scene for each case keeps one setup, such as a cover, from leaking into the
        // next.
        Scene s;
        s.f.stage->setName("stage");
        c.setup(s);
        // This point lies inside the face, at (25, 10) in the panel, so the plain case hits the
        // button and any other answer comes from the setup.
        DisplayObject* t = s.f.stage->hitTarget({180, 150});
        EXPECT_EQ(t->name(), c.target) << c.what;
    }
}

TEST(HitTesting, MasksLimitWhereAnObjectCanBeHit) {
    Scene s;
    auto mask = box(0, 0, 640, 140);  // covers stage y < 140 only
    s.f.stage->addChild(mask);
    s.button->setMask(mask);
    // Both this point and the next lie within the face; only y 130 is also inside the mask.
    EXPECT_EQ(s.f.stage->hitTarget({180, 130}), s.button.get());
    EXPECT_NE(s.f.stage->hitTarget({180, 150}), s.button.get());
    EXPECT_NE(s.f.stage->hitTarget({20, 20}), mask.get()) << "a mask itself is not hit";
}

TEST(HitTesting, TransparentBitmapPixelsAreNotHit) {
    StageFixture f;
    auto pixels = PixelBuffer::create(4, 4, true, 0);
    // The one opaque pixel. Scaled by 10 it covers 10..20 on both axes, so (15, 15) hits it, while
    // (5, 5) falls on a clear pixel and goes through to the stage.
    pixels->setPixel32(1, 1, 0xff00ff00);
    auto holder = Container::create();
    auto bmp = Bitmap::create(pixels);
    holder->addChild(bmp);
    holder->setScale(10);
    f.stage->addChild(holder);
    EXPECT_EQ(f.stage->hitTarget({15, 15}), holder.get());
    EXPECT_EQ(f.stage->hitTarget({5, 5}), f.stage.get());
}

TEST(Pointer, ClickNeedsPressAndReleaseOnTheSameObject) {
    Scene s;
    std::vector<std::string> seen;
    for (const char* type : {"pointerDown", "pointerUp", "click", "pointerOut"})
        s.button->addEventListener(type, [&seen, type](Event&) { seen.push_back(type); });
    s.f.stage->pointerDown({180, 150});
    // The release is one unit away from the press but over the same button, so it still counts as
    // a click.
    s.f.stage->pointerUp({181, 151});
    EXPECT_EQ(seen, (std::vector<std::string>{"pointerDown", "pointerUp", "click"}));
    seen.clear();
    s.f.stage->pointerDown({180, 150});
    s.f.stage->pointerMove({20, 20});  // slides off
    // The release now happens over the bare stage, so the button gets neither pointerUp nor click.
    s.f.stage->pointerUp({20, 20});
    EXPECT_EQ(seen, (std::vector<std::string>{"pointerDown", "pointerOut"}));
}

TEST(Pointer, LocalCoordinatesFollowTheCurrentTarget) {
    Scene s;
    Point atButton, atPanel;
    // One press reaches both listeners, first on the button and then on its parent. Each copies
    // localPoint inside its handler, because the value belongs to the object being notified at
    // that moment.
    s.button->addEventListener(
        ev::kPointerDown, [&](Event& e) { atButton = static_cast<PointerEvent&>(e).localPoint; });
    s.panel->addEventListener(
        ev::kPointerDown, [&](Event& e) { atPanel = static_cast<PointerEvent&>(e).localPoint; });
    s.f.stage->pointerDown({180, 150});
    // (180, 150) is (25, 10) in the turned, doubled panel and 10 units less in x in the button.
    EXPECT_NEAR(atPanel.x, 25, 1e-9);
    EXPECT_NEAR(atPanel.y, 10, 1e-9);
    EXPECT_NEAR(atButton.x, 15, 1e-9);
    EXPECT_NEAR(atButton.y, 10, 1e-9);
}

TEST(StageTick, ClipsAdvanceThenEnterFrameThenTweens) {
    StageFixture f;
    auto sym = std::make_shared<ClipSymbol>("Counter");
    // A single keyframe lasting five frames leaves room for two ticks without wrapping to the
    // start.
    sym->layers.push_back({"l", {testing::keyframe(1, 5, {})}});
    sym->finalize();
    auto c = Clip::create(sym);
    f.stage->addChild(c);
    std::vector<int> framesSeen;
    c->addEventListener(ev::kEnterFrame, [&](Event&) { framesSeen.push_back(c->currentFrame()); });
    // A handler that removes a later listener's object from the stage: it gets no event.
    auto other = box(0, 0, 1, 1);
    f.stage->addChild(other);
    int otherCalls = 0;
    other->addEventListener(ev::kEnterFrame, [&](Event&) { ++otherCalls; });
    // c joined the stage before other, so its handlers run first and the removal takes effect
    // within the same tick. That is why otherCalls stays at 0 even on the first tick.
    c->addEventListener(ev::kEnterFrame, [&](Event&) { other->removeFromParent(); });
    f.stage->tick();
    f.stage->tick();
    // The clip starts on frame 1 and has already advanced when the handler runs, so the first
    // value is 2.
    EXPECT_EQ(framesSeen, (std::vector<int>{2, 3}));
    EXPECT_EQ(otherCalls, 0);
}

}  // namespace
}  // namespace zr
