#pragma once

#include <string>

#include "runtime/pixel_buffer.h"

namespace zt {

struct ImageDifference {
    double matchingShare = 0;  // pixels whose every channel is within the tolerance
    int maxChannelDifference = 0;
    bool sameSize = false;
};

ImageDifference compareImages(const zr::PixelBuffer& actual, const zr::PixelBuffer& expected,
                              int tolerance);

// Compares and, when the pictures are further apart than allowed, writes NAME-actual.png,
// NAME-expected.png and NAME-diff.png side by side under the build folder (test-images/) and
// returns a message saying where; "" when they match.
std::string expectSimilar(const std::string& name, const zr::PixelBuffer& actual,
                          const zr::PixelBuffer& expected, int tolerance = 3,
                          double minShare = 0.995);

// Where failing image tests put their pictures.
std::string imageOutputDir();

}  // namespace zt
