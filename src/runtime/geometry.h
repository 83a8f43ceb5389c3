#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zr {

struct Point {
    double x = 0;
    double y = 0;

    friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend Point operator*(Point a, double s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Point, Point) = default;
    double length() const { return std::hypot(x, y); }
};

// An axis-aligned rectangle. An empty rectangle (width or height <= 0) is the neutral element of
// unite(), so bounds of nested content can be accumulated without special cases.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    static Rect fromEdges(double left, double top, double right, double bottom) {
        return {left, top, right - left, bottom - top};
    }
    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    Point center() const { return {x + width / 2, y + height / 2}; }
    bool isEmpty() const { return !(width > 0) || !(height > 0); }
    bool contains(Point p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    Rect united(const Rect& o) const {
        if (isEmpty()) return o;
        if (o.isEmpty()) return *this;
        return fromEdges(std::min(left(), o.left()), std::min(top(), o.top()),
                         std::max(right(), o.right()), std::max(bottom(), o.bottom()));
    }
    Rect intersected(const Rect& o) const {
        Rect r = fromEdges(std::max(left(), o.left()), std::max(top(), o.top()),
                           std::min(right(), o.right()), std::min(bottom(), o.bottom()));
        if (r.isEmpty()) return {};
        return r;
    }
    bool intersects(const Rect& o) const { return !intersected(o).isEmpty(); }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix identity() { return {}; }
    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Matrix rotation(double radians) {
        const double cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // Scale, then rotate, then translate: the composition a display object's properties describe.
    static Matrix compose(double x, double y, double sx, double sy, double rotationDegrees);

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Point applyVector(Point p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    // Bounds of the transformed rectangle.
    Rect apply(const Rect& r) const;

    // (this * o) maps a point first by o, then by this.
    Matrix operator*(const Matrix& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    double determinant() const { return a * d - b * c; }
    bool isInvertible() const { return std::abs(determinant()) > 1e-12; }
    Matrix inverted() const;  // identity when not invertible
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    bool isAxisAligned() const { return b == 0 && c == 0; }
    friend bool operator==(const Matrix&, const Matrix&) = default;
};

// An ARGB colour, 8 bits per channel, not premultiplied.
struct Color {
    uint8_t r = 0, g = 0, b = 0, a = 255;

    static Color fromRgb(uint32_t rgb, uint8_t alpha = 255) {
        return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), alpha};
    }
    static Color fromArgb(uint32_t argb) {
        return {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24)};
    }
    uint32_t rgb() const { return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b; }
    uint32_t argb() const { return (uint32_t(a) << 24) | rgb(); }
    friend bool operator==(Color, Color) = default;
};

// Per-channel multiplier and offset (offsets in 0..255 units), applied to unpremultiplied colour:
// c' = clamp(c * mul + off). A solid tint zeroes the colour multipliers and puts the tint colour
// in the offsets, keeping alpha untouched, so each pixel keeps its own transparency.
struct ColorTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    static ColorTransform identity() { return {}; }
    static ColorTransform solidTint(Color c) {
        return {0, 0, 0, 1, double(c.r), double(c.g), double(c.b), 0};
    }
    static ColorTransform alpha(double a) { return {1, 1, 1, a, 0, 0, 0, 0}; }

    bool isIdentity() const {
        return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 &&
               alphaMultiplier == 1 && redOffset == 0 && greenOffset == 0 && blueOffset == 0 &&
               alphaOffset == 0;
    }
    bool onlyAlpha() const {
        return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 &&
               redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
    }
    // (parent * child): apply child first, then parent.
    ColorTransform operator*(const ColorTransform& child) const;
    Color apply(Color c) const;
    friend bool operator==(const ColorTransform&, const ColorTransform&) = default;
};

// Keeps an angle in degrees within -180..180, the range rotation is reported in.
double normalizeDegrees(double degrees);

}  // namespace zr
