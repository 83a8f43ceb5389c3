// Small touch targets take touches over a grown hit area; their drawings stay as they are.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "runtime_fixture.h"

namespace zr {
namespace {

using testing::box;
using testing::StageFixture;

// Two small buttons side by side (20 x 20 at x 100 and x 130, y 100; "b" above "a"), a small
// button "c" on a large drawing that takes no taps, all on a stage that grows targets to 48.
struct Board {
    StageFixture f;
    // The drawings span 100 to 120 and 130 to 150 in x. Grown to 48 about their centres at 110 and
    // 140, the hit areas span 86 to 134 and 116 to 164, so they overlap between 116 and 134.
    std::shared_ptr<Container> a = button("a", 100, 100), b = button("b", 130, 100);
    std::shared_ptr<Container> backdrop = Container::create();
    std::shared_ptr<Container> c = button("c", 340, 340);
    Board() {
        f.stage->setName("stage");
        f.stage->setMinTouchSize(48);
        backdrop->setName("backdrop");
        backdrop->addChild(box(300, 300, 100, 100));
        // The order of adding is the stacking order: b lies above a, and c above the backdrop that
        // surrounds it.
        for (const auto& o : {a, b, backdrop, c})
            f.stage->addChild(o);
    }
    static std::shared_ptr<Container> button(const std::string& name, double x, double y) {
        auto o = Container::create();
        o->setName(name);
        o->addChild(box(0, 0, 20, 20));
        o->setPosition(x, y);
        // The empty listener is what makes the object a target: one without listeners keeps only
        // its drawing as hit area.
        o->addEventListener(ev::kClick, [](Event&) {});
        return o;
    }
    // A point that no object takes gives the stage itself, so "stage" in the tables means that
    // nothing was hit.
    std::string at(Point p) { return f.stage->hitTarget(p)->name(); }
};

TEST(TouchArea, SmallTargetsTakeTouchesBesideTheirDrawing) {
    struct Case {
        const char* what;
        Point p;
        const char* target;
    };
    // At y 110 the overlap of a and b is shared by distance: x 123 is 13 from a's centre and 17
    // from b's, x 127 the reverse. At x 119 the touch is on a's own drawing, which wins although b
    // is stacked higher.
    const Case cases[] = {
        {"on a's drawing", {110, 110}, "a"},
        {"left of a, within its grown square", {90, 110}, "a"},
        {"below a, outside its grown square", {110, 140}, "stage"},
        {"between a and b, nearer a", {123, 110}, "a"},
        {"between a and b, nearer b", {127, 110}, "b"},
        {"on a's drawing, inside b's grown area above it", {119, 110}, "a"},
        {"beside c, on a drawing that takes no taps", {335, 350}, "c"},
        {"on the backdrop, away from c", {310, 310}, "backdrop"},
    };
    Board board;
    for (const Case& c : cases)
        EXPECT_EQ(board.at(c.p), c.target) << c.what;
}

TEST(TouchArea, WhatCoversOrHoldsATargetDecides) {
    struct Case {
        const char* what;
        std::function<void(Board&)> setup;
        Point p;
        const char* target;
    };
    const Case cases[] = {
        {"no minimum: hit areas as drawn",
         [](Board& b) { b.f.stage->setMinTouchSize(0); },
         {90, 110},
         "stage"},
        {"a cover above the grown area takes the touch",
         [](Board& b) {
             // The cover ends at x 99, just short of a's drawing at 100, so it hides part of the
             // grown area only. It needs no listener to take the touch, because it lies above a.
             auto cover = Container::create();
             cover->setName("cover");
             cover->addChild(box(0, 0, 99, 960));
             b.f.stage->addChild(cover);
         },
         {90, 110},
         "cover"},
        {"a listening strip holding the button gives way to it",
         [](Board& b) {
             auto strip = Container::create();
             strip->setName("strip");
             strip->addChild(box(0, 80, 640, 60));
             strip->addEventListener(ev::kPointerDown, [](Event&) {});
             // Index 0 puts the strip under everything else. It stays at the origin, so a keeps
             // its place on the stage when it becomes the strip's child.
             b.f.stage->addChildAt(strip, 0);
             strip->addChild(b.a);
         },
         {90, 110},
         "a"},
        {"a listening neighbour's drawing keeps its touches",
         [](Board& b) {
             // The point (95, 95) is also within a's grown square, which starts at 86, and a is
             // stacked higher; a real drawing that listens still beats a grown area.
             auto big = Board::button("big", 0, 0);
             big->setScale(5);  // 100 x 100 at the origin
             b.f.stage->addChildAt(big, 0);
         },
         {95, 95},
         "big"},
        {"a clip rectangle of the holder cuts the grown area",
         [](Board& b) {
             auto window = Container::create();
             window->setName("window");
             // The clip starts at x 95, so the touch at x 90 falls outside it, though a's grown
             // square reaches to 86.
             window->setClipRect(Rect{95, 0, 200, 960});
             b.f.stage->addChildAt(window, 0);
             window->addChild(b.a);
         },
         {90, 110},
         "stage"},
        {"a target that stops listening is only its drawing",
         [](Board& b) { b.a->removeAllEventListeners(); },
         {90, 110},
         "stage"},
    };
    for (const Case& c : cases) {
        // Each setup changes the board, so each case gets a new one.
        Board board;
        c.setup(board);
        EXPECT_EQ(board.at(c.p), c.target) << c.what;
    }
}

TEST(TouchArea, ATapBesideASmallButtonClicksIt) {
    Board board;
    int clicks = 0;
    board.a->addEventListener(ev::kClick, [&](Event&) { ++clicks; });
    // Press and release both miss the drawing, which starts at 100, but lie within the grown
    // square from 86 to 134.
    board.f.stage->pointerDown({90, 95});
    board.f.stage->pointerUp({91, 96});
    EXPECT_EQ(clicks, 1);
    const Rect area = board.f.stage->touchArea(*board.a);
    EXPECT_DOUBLE_EQ(area.width, 48);
    EXPECT_DOUBLE_EQ(area.height, 48);
    EXPECT_EQ(area.center(), (Point{110, 110}));
}

}  // namespace
}  // namespace zr
