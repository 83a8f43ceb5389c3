#pragma once

#include <cstdint>

// Small integer helpers on premultiplied ARGB words, shared by the raster kernels. Two colour
// channels are processed per 32-bit operation (0x00ff00ff lanes), the same rounding pixman uses.
namespace zr::raster {

// p * a / 255 for every channel of p (a in 0..255), rounded.
inline std::uint32_t mulPixel(std::uint32_t p, std::uint32_t a) {
    std::uint32_t rb = (p & 0x00ff00ffu) * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    std::uint32_t ag = ((p >> 8) & 0x00ff00ffu) * a + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    return rb | ag;
}

inline std::uint32_t mul255(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t t = a * b + 0x80u;
    return ((t >> 8) + t) >> 8;
}

// Source over destination.
inline std::uint32_t over(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t sa = s >> 24;
    if (sa == 255) return s;
    if (s == 0) return d;
    return s + mulPixel(d, 255 - sa);
}

// Spreads 0xAARRGGBB into four 16-bit lanes 0x00AA00RR00GG00BB and back, for filtering with
// 8-bit weights without overflow.
inline std::uint64_t expand(std::uint32_t p) {
    std::uint64_t x = p;
    x = (x | (x << 16)) & 0x0000ffff0000ffffull;
    x = (x | (x << 8)) & 0x00ff00ff00ff00ffull;
    return x;
}
inline std::uint32_t compact(std::uint64_t x) {
    x &= 0x00ff00ff00ff00ffull;
    x = (x | (x >> 8)) & 0x0000ffff0000ffffull;
    x = (x | (x >> 16)) & 0xffffffffull;
    return static_cast<std::uint32_t>(x);
}

// Bilinear blend of four texels with weights wx, wy in 0..256 (weight of the right / lower
// texel).
inline std::uint32_t bilerp(std::uint32_t t00, std::uint32_t t10, std::uint32_t t01,
                            std::uint32_t t11, std::uint32_t wx, std::uint32_t wy) {
    constexpr std::uint64_t kRound = 0x0080008000800080ull;
    constexpr std::uint64_t kLanes = 0x00ff00ff00ff00ffull;
    if ((t00 | t10 | t01 | t11) == 0) return 0;
    const std::uint64_t top =
        ((expand(t00) * (256 - wx) + expand(t10) * wx + kRound) >> 8) & kLanes;
    const std::uint64_t bottom =
        ((expand(t01) * (256 - wx) + expand(t11) * wx + kRound) >> 8) & kLanes;
    return compact((top * (256 - wy) + bottom * wy + kRound) >> 8);
}

}  // namespace zr::raster
