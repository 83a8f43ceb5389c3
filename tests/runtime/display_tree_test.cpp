/*
 * Builds small trees of containers and boxes and reads back what the display objects report:
 * angles, bounds, scales, matrices, child order, stage events, change stamps, attachments and text
 * boxes, and last what a library creates by name. The tests share no objects; the log is common to
 * all code, so the library test clears it before looking for its message. Geometry is mostly
 * compared within a small tolerance because it passes through trigonometry and division, while
 * stamps, indices and pointers must match exactly.
 */
#include <gtest/gtest.h>

#include "runtime/text_field.h"
#include "runtime_fixture.h"

namespace zr {
namespace {

using testing::box;

// Whole turns are taken off or added until the angle lies within 180 of zero: 190 - 360 = -170,
// -720 + 2 * 360 = 0. 180 itself stays positive.
TEST(DisplayTree, RotationIsReportedWithinHalfATurn) {
    struct Case {
        double set, get;
    };
    const Case cases[] = {{0, 0},      {90, 90},  {180, 180}, {190, -170},
                          {-190, 170}, {370, 10}, {-720, 0}};
    for (const auto& c : cases) {
        auto s = box(0, 0, 1, 1);
        s->setRotation(c.set);
        EXPECT_NEAR(s->rotation(), c.get, 1e-9) << "set " << c.set;
    }
}

TEST(DisplayTree, BoundsFollowNestedTransforms) {
    auto outer = Container::create();
    outer->setPosition(100, 50);
    outer->setScale(2);
    auto inner = Container::create();
    inner->setPosition(10, 0);
    inner->setRotation(90);
    outer->addChild(inner);
    auto leaf = box(0, 0, 10, 20);
    inner->addChild(leaf);

    // The box spans x -20..0 and y 0..10 in inner's parent; outer doubles and moves it.
    const Rect b = leaf->getBounds(nullptr);
    // Inner's x of 10 turns the span -20..0 into -10..10, and outer maps that to 100 + 2 * -10 =
    // 80 up to 120. Vertically 0..10 becomes 50..70.
    EXPECT_NEAR(b.x, 100 + 2 * (10 - 20), 1e-9);
    EXPECT_NEAR(b.y, 50, 1e-9);
    EXPECT_NEAR(b.width, 40, 1e-9);
    EXPECT_NEAR(b.height, 20, 1e-9);
    // Bounds in another object's space, and the container's own content bounds.
    const Rect inOuter = leaf->getBounds(outer.get());
    EXPECT_NEAR(inOuter.x, -10, 1e-9);
    EXPECT_NEAR(inOuter.width, 20, 1e-9);
    // Content bounds leave out outer's own position and scale, so they equal the leaf's bounds in
    // outer's space; width() includes the scale, 20 * 2 = 40.
    EXPECT_EQ(outer->contentBounds(), inOuter);
    EXPECT_NEAR(outer->width(), 40, 1e-9);
}

TEST(DisplayTree, SettingWidthRescalesAndKeepsTheOtherAxis) {
    auto c = Container::create();
    c->addChild(box(0, 0, 50, 20));
    c->setScaleY(3);
    // The new scale is the wanted width over the unscaled content: 200 / 50 = 4. Height stays 20 *
    // 3 = 60 until setHeight makes it 10 / 20 = 0.5.
    c->setWidth(200);
    EXPECT_NEAR(c->scaleX(), 4, 1e-12);
    EXPECT_NEAR(c->width(), 200, 1e-9);
    EXPECT_NEAR(c->height(), 60, 1e-9);
    c->setHeight(10);
    EXPECT_NEAR(c->scaleY(), 0.5, 1e-12);
    // Nothing to measure: nothing changes.
    auto empty = Container::create();
    empty->setWidth(10);
    EXPECT_EQ(empty->scaleX(), 1);
}

TEST(DisplayTree, MirroredMatrixSurvivesTheRoundTrip) {
    auto s = box(0, 0, 1, 1);
    const Matrix mirror{-1, 0, 0, 1, 30, 40};
    s->setMatrix(mirror);
    // Compared without a tolerance: a matrix that was set must be read back unchanged.
    EXPECT_EQ(s->matrix(), mirror);
    // A pure horizontal mirror reads as a turn of half a circle with the x axis scale positive,
    // so a / scaleX is -1.
    EXPECT_NEAR(s->matrix().a / s->scaleX(), -1, 1e-12);
    s->setX(31);  // changing one component keeps the mirror
    EXPECT_NEAR(s->matrix().a, -1, 1e-12);
    EXPECT_NEAR(s->matrix().d, 1, 1e-12);
    EXPECT_NEAR(s->matrix().tx, 31, 1e-12);
    // A skewed matrix, too.
    const Matrix skew{1, 0.5, 0.25, 1, 0, 0};
    // The axes (1, 0.5) and (0.25, 1) are not at right angles, so one rotation and two scales
    // cannot express this matrix. Setting y must not lose the skew.
    s->setMatrix(skew);
    s->setY(2);
    EXPECT_NEAR(s->matrix().b, 0.5, 1e-12);
    EXPECT_NEAR(s->matrix().c, 0.25, 1e-12);
}

TEST(DisplayTree, ChildOrderAndReparenting) {
    auto a = Container::create();
    auto b = Container::create();
    auto x = box(0, 0, 1, 1), y = box(0, 0, 1, 1), z = box(0, 0, 1, 1);
    x->setName("x");
    y->setName("y");
    z->setName("z");
    a->addChild(x);
    a->addChild(y);
    // Inserting at 0 moves the others up: the order is now z, x, y, and after the clamped move
    // below x, y, z.
    a->addChildAt(z, 0);
    EXPECT_EQ(a->childIndex(z.get()), 0);
    EXPECT_EQ(a->childByName("y"), y);
    a->setChildIndex(z.get(), 5);  // clamped to the top
    EXPECT_EQ(a->childAt(2), z);
    b->addChild(y);  // moves it
    EXPECT_EQ(a->numChildren(), 2);
    EXPECT_EQ(y->parent(), b.get());
    EXPECT_EQ(a->removeChild(y.get()), nullptr);  // not a child: not an error
    y->removeFromParent();
    y->removeFromParent();  // no parent: nothing happens
    EXPECT_EQ(y->parent(), nullptr);
    EXPECT_EQ(a->childAt(9), nullptr);
    // No cycles.
    b->addChild(a);
    // a already sits inside b, so this would close a loop. The call returns null and leaves b
    // without a parent.
    EXPECT_EQ(a->addChild(b), nullptr);
    EXPECT_EQ(b->parent(), nullptr);
}

// Only the parent is added and removed, but the listeners sit on its child. Counts of exactly 1
// also show that the child is told once per change, not once per level.
TEST(DisplayTree, StageEventsReachTheWholeSubtree) {
    testing::StageFixture f;
    auto parent = Container::create();
    auto child = box(0, 0, 1, 1);
    parent->addChild(child);
    int added = 0, removed = 0;
    child->addEventListener(ev::kAddedToStage, [&](Event&) { ++added; });
    child->addEventListener(ev::kRemovedFromStage, [&](Event&) { ++removed; });
    f.stage->addChild(parent);
    EXPECT_EQ(child->stage(), f.stage.get());
    EXPECT_EQ(added, 1);
    f.stage->removeChild(parent.get());
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(child->stage(), nullptr);
}

TEST(DisplayTree, ChangesMarkEveryAncestor) {
    auto root = Container::create();
    auto mid = Container::create();
    auto leaf = box(0, 0, 1, 1);
    root->addChild(mid);
    mid->addChild(leaf);
    const auto before = root->changeStamp();
    leaf->setAlpha(0.5);
    EXPECT_GT(root->changeStamp(), before);
    // One change gives the leaf and the root the same stamp, not merely a newer one each.
    EXPECT_EQ(root->changeStamp(), leaf->changeStamp());
    const auto stamp = root->changeStamp();
    leaf->setAlpha(0.5);  // no change: no new stamp
    EXPECT_EQ(root->changeStamp(), stamp);
}

struct Flags {
    int lock = 0;
    bool flipped = false;
};

// Attachments are looked up by type. findAttachment() only looks and gives null when there is
// none, while attachment() creates a default Flags on first use and then returns that same one, so
// lock is still 2 later.
TEST(DisplayTree, TypedAttachmentsLiveOnTheObject) {
    auto o = box(0, 0, 1, 1);
    EXPECT_EQ(o->findAttachment<Flags>(), nullptr);
    o->attachment<Flags>().lock = 2;
    ASSERT_NE(o->findAttachment<Flags>(), nullptr);
    EXPECT_EQ(o->attachment<Flags>().lock, 2);
    o->removeAttachment<Flags>();
    EXPECT_EQ(o->findAttachment<Flags>(), nullptr);
}

TEST(DisplayTree, TextFieldBoundsAreItsBox) {
    auto t = TextField::create();
    t->setBox(200, 40);
    t->setText("Hello");
    EXPECT_EQ(t->contentBounds(), (Rect{0, 0, 200, 40}));
    t->setAutoSize(AutoSize::Left);
    // With auto size the width follows the text instead of the box. Only a range is checked, since
    // the exact width depends on how the text is measured.
    EXPECT_GT(t->contentBounds().width, 4);
    EXPECT_LT(t->contentBounds().width, 200);
}

TEST(DisplayTree, LibraryCreatesByNameAndLogsUnknownNames) {
    Library lib;
    lib.add(testing::boxSymbol("Box"));
    // No symbol named "Special" is added: a bound function is enough to create an object by that
    // name.
    lib.bindClass("Special", [](const std::shared_ptr<const Symbol>&) {
        auto c = Container::create();
        c->setName("made by code");
        return c;
    });
    EXPECT_NE(lib.create("Box"), nullptr);
    EXPECT_EQ(lib.create("Special")->name(), "made by code");
    // Emptied first, so that the message found below can only come from the failed create.
    Log::clear();
    EXPECT_EQ(lib.create("Nope"), nullptr);
    EXPECT_TRUE(Log::contains("Library: unknown class 'Nope'"));
}

}  // namespace
}  // namespace zr
