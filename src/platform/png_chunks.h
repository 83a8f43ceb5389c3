#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/picture_decoder.h"

namespace zp {

// What a PNG file is made of, checked before libpng sees it, so that no part of a small file
// can make the decoder allocate or inflate more than the picture's own size allows:
// - every chunk lies within the file (a declared length is never trusted to allocate),
//   and the chunks run on to IEND;
// - the header's size passes the picture limits;
// - the image data inflates to no more than the size the header declares (inflating stops
//   there);
// - the ancillary chunks the game never reads (texts, compressed texts, suggested palettes,
//   times, physical sizes, histograms, Exif and private chunks) are left out; those that
//   change the pixels (transparency, gamma, chromaticities, sRGB, ICC profile, significant
//   bits, background) are kept, an ICC profile only if it inflates within 1 MiB.
struct PngLayout {
    std::string error;                // why the file is refused ("" when it may be decoded)
    std::vector<std::uint8_t> kept;   // the file without the left-out chunks; empty when none were
    std::uint64_t inflatedBytes = 0;  // image data inflated by the check
};
PngLayout checkPngLayout(std::span<const std::uint8_t> bytes, const PictureLimits& limits);

}  // namespace zp
