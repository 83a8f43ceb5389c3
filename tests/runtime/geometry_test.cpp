/*
 * Pins down the arithmetic of angles, 2D matrices, rectangles and colour transforms. The tests
 * share no state: each builds plain values and compares the results with answers worked out by
 * hand. Results that pass through rounding get a small tolerance, the rest are compared exactly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/geometry.h"

namespace zr {
namespace {

TEST(Geometry, NormalizeDegreesKeepsTheRange) {
    struct Case {
        double in, out;
    };
    // Both ends of the range stay as they are, while values outside it shift by whole turns: 725 -
    // 720 = 5. NaN and infinity name no angle and give 0.
    const Case cases[] = {{0, 0},      {180, 180},   {-180, -180}, {181, -179},
                          {-181, 179}, {360, 0},     {540, 180},   {725, 5},
                          {-725, -5},  {90.5, 90.5}, {NAN, 0},     {INFINITY, 0}};
    for (const auto& c : cases) {
        const double r = normalizeDegrees(c.in);
        EXPECT_NEAR(r, c.out, 1e-9) << "in " << c.in;
        EXPECT_GE(r, -180);
        EXPECT_LE(r, 180);
    }
}

TEST(Geometry, MatrixInverseAndComposition) {
    const Matrix m = Matrix::compose(10, -4, 2, 0.5, 30);
    const Matrix id = m * m.inverted();
    EXPECT_NEAR(id.a, 1, 1e-12);
    EXPECT_NEAR(id.b, 0, 1e-12);
    EXPECT_NEAR(id.c, 0, 1e-12);
    EXPECT_NEAR(id.d, 1, 1e-12);
    EXPECT_NEAR(id.tx, 0, 1e-12);
    EXPECT_NEAR(id.ty, 0, 1e-12);
    // Composition order: scale first, then rotate, then move.
    const Point p = m.apply(Point{1, 0});
    EXPECT_NEAR(p.x, 10 + 2 * std::cos(M_PI / 6), 1e-12);
    EXPECT_NEAR(p.y, -4 + 2 * std::sin(M_PI / 6), 1e-12);
    EXPECT_EQ(Matrix::scaling(0, 1).inverted(), Matrix::identity());  // singular: identity
}

TEST(Geometry, TransformedRectIsTheBoundsOfItsCorners) {
    const Rect r{0, 0, 10, 20};
    // The quarter turn sends (x, y) to (-y, x), so the corners span x -20..0 and y 0..10 before
    // the move by 5.
    const Rect b = Matrix::compose(5, 5, 1, 1, 90).apply(r);
    EXPECT_NEAR(b.x, -15, 1e-9);
    EXPECT_NEAR(b.y, 5, 1e-9);
    EXPECT_NEAR(b.width, 20, 1e-9);
    EXPECT_NEAR(b.height, 10, 1e-9);
    EXPECT_TRUE(Matrix::identity().apply(Rect{}).isEmpty());
}

TEST(Geometry, RectUnionIgnoresEmptyRects) {
    const Rect a{1, 1, 2, 2};
    // Counted as a point at the origin, the empty rectangle would stretch the union to start at 0,
    // 0.
    EXPECT_EQ(a.united(Rect{}), a);
    EXPECT_EQ(Rect{}.united(a), a);
    EXPECT_EQ(a.united(Rect{5, 0, 1, 1}), (Rect{1, 0, 5, 3}));
    EXPECT_TRUE(a.intersected(Rect{10, 10, 1, 1}).isEmpty());
}

TEST(Geometry, ColorTransformConcatenatesChildFirst) {
    const ColorTransform parent = ColorTransform::alpha(0.5);
    const ColorTransform tint = ColorTransform::solidTint(Color{10, 20, 30, 255});
    // The right-hand tint acts first and keeps alpha 200, then the parent halves it to 100.
    const Color c = (parent * tint).apply(Color{200, 200, 200, 200});
    EXPECT_EQ(c, (Color{10, 20, 30, 100}));
    // A solid tint keeps transparency and replaces colour.
    EXPECT_EQ(tint.apply(Color{1, 2, 3, 77}), (Color{10, 20, 30, 77}));
    // Offsets clamp.
    ColorTransform bright;
    bright.redOffset = 300;
    EXPECT_EQ(bright.apply(Color{0, 0, 0, 255}).r, 255);
}

}  // namespace
}  // namespace zr
