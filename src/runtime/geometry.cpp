/*
 * Implements the heavier transform, colour and angle arithmetic behind the inline geometry types.
 * The functions are pure: results depend on the operands alone, and degenerate input such as an
 * empty rectangle or a singular matrix gets a defined result.
 */
#include "runtime/geometry.h"

#include <numbers>

namespace zr {

Matrix Matrix::compose(double x, double y, double sx, double sy, double rotationDegrees) {
    if (rotationDegrees == 0) return {sx, 0, 0, sy, x, y};
    const double rad = rotationDegrees * std::numbers::pi / 180.0;
    const double cs = std::cos(rad), sn = std::sin(rad);
    return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
}

Rect Matrix::apply(const Rect& r) const {
    // An empty rectangle gives the default one at the origin, not a moved empty one.
    if (r.isEmpty()) return {};
    const Point p0 = apply(Point{r.left(), r.top()});
    const Point p1 = apply(Point{r.right(), r.top()});
    const Point p2 = apply(Point{r.left(), r.bottom()});
    const Point p3 = apply(Point{r.right(), r.bottom()});
    // Rotation can make any corner the extreme one. A 10 by 20 rectangle at the origin turned by
    // 90 degrees spans x -20..0 and y 0..10.
    const double l = std::min({p0.x, p1.x, p2.x, p3.x});
    const double t = std::min({p0.y, p1.y, p2.y, p3.y});
    const double rr = std::max({p0.x, p1.x, p2.x, p3.x});
    const double bb = std::max({p0.y, p1.y, p2.y, p3.y});
    return Rect::fromEdges(l, t, rr, bb);
}

Matrix Matrix::inverted() const {
    const double det = determinant();
    if (std::abs(det) <= 1e-12) return identity();
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The translation is undone through the inverted linear part: scale 2 with tx 10 gives scale
    // 0.5 with tx -5.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

ColorTransform ColorTransform::operator*(const ColorTransform& ch) const {
    ColorTransform r;
    r.redMultiplier = redMultiplier * ch.redMultiplier;
    r.greenMultiplier = greenMultiplier * ch.greenMultiplier;
    r.blueMultiplier = blueMultiplier * ch.blueMultiplier;
    r.alphaMultiplier = alphaMultiplier * ch.alphaMultiplier;
    // The child's offset passes through the parent's multiplier: 100 * 0.5 + 10 = 60. Nothing is
    // clamped between the two steps, so the result can differ from two apply() calls.
    r.redOffset = ch.redOffset * redMultiplier + redOffset;
    r.greenOffset = ch.greenOffset * greenMultiplier + greenOffset;
    r.blueOffset = ch.blueOffset * blueMultiplier + blueOffset;
    r.alphaOffset = ch.alphaOffset * alphaMultiplier + alphaOffset;
    return r;
}

namespace {
uint8_t clampChannel(double v) {
    // The negated test also catches NaN, whose conversion to an integer is undefined.
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<uint8_t>(v + 0.5);
}
}  // namespace

Color ColorTransform::apply(Color c) const {
    return {clampChannel(c.r * redMultiplier + redOffset),
            clampChannel(c.g * greenMultiplier + greenOffset),
            clampChannel(c.b * blueMultiplier + blueOffset),
            clampChannel(c.a * alphaMultiplier + alphaOffset)};
}

double normalizeDegrees(double degrees) {
    if (!std::isfinite(degrees)) return 0;
    // fmod keeps the sign, so 270 becomes -90 and -270 becomes 90, while 180 and -180 both stay as
    // they are.
    double r = std::fmod(degrees, 360.0);
    if (r > 180) r -= 360;
    if (r < -180) r += 360;
    return r;
}

}  // namespace zr
