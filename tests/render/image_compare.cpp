/*
 * Compares two pictures pixel by pixel and turns a failed comparison into files and a message a
 * person can look at. expectSimilar gets its verdict from compareImages, then writes both pictures
 * and, for equal sizes, a third showing where they differ. An empty string means success, so tests
 * compare the result with "".
 */
#include "render/image_compare.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "runtime/render/png.h"

namespace zt {

ImageDifference compareImages(const zr::PixelBuffer& a, const zr::PixelBuffer& e, int tolerance) {
    ImageDifference d;
    d.sameSize = a.width() == e.width() && a.height() == e.height();
    // An early return keeps the default share of 0, so pictures that cannot be compared fail for
    // any positive minimum.
    if (!d.sameSize || !a.data() || !e.data()) return d;
    const std::size_t n = std::size_t(a.width()) * a.height();
    std::size_t ok = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // A pixel is judged by its worst channel, alpha included. Differences of 1, 0, 4 and 2
        // count as 4 and miss a tolerance of 3.
        int worst = 0;
        for (int s = 0; s < 32; s += 8)
            worst = std::max(
                worst, std::abs(int((a.data()[i] >> s) & 255) - int((e.data()[i] >> s) & 255)));
        d.maxChannelDifference = std::max(d.maxChannelDifference, worst);
        if (worst <= tolerance) ++ok;
    }
    d.matchingShare = n ? double(ok) / double(n) : 1.0;
    return d;
}

std::string imageOutputDir() {
    // Without the variable, the pictures go under the current directory.
    const char* build = std::getenv("ZORVINE_BUILD_DIR");
    std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "test-images";
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::string expectSimilar(const std::string& name, const zr::PixelBuffer& actual,
                          const zr::PixelBuffer& expected, int tolerance, double minShare) {
    const ImageDifference d = compareImages(actual, expected, tolerance);
    // A minimum share of 1.0 demands every pixel. At 0.995, a 200 by 160 picture may have 160 of
    // its 32000 pixels out of tolerance.
    if (d.sameSize && d.matchingShare >= minShare) {
        // ZORVINE_KEEP_IMAGES=1 keeps the pictures of passing tests too, for looking at them.
        if (std::getenv("ZORVINE_KEEP_IMAGES")) {
            zr::writePng(actual, imageOutputDir() + "/" + name + "-actual.png");
            zr::writePng(expected, imageOutputDir() + "/" + name + "-expected.png");
        }
        return "";
    }
    const std::string dir = imageOutputDir();
    const std::string base = dir + "/" + name;
    zr::writePng(actual, base + "-actual.png");
    zr::writePng(expected, base + "-expected.png");
    if (d.sameSize) {
        // Differences in red, scaled up so that small ones show; agreement in faint grey.
        auto diff = zr::PixelBuffer::create(actual.width(), actual.height(), false);
        for (int y = 0; y < actual.height(); ++y)
            for (int x = 0; x < actual.width(); ++x) {
                const std::uint32_t p = actual.data()[y * actual.width() + x];
                const std::uint32_t q = expected.data()[y * actual.width() + x];
                int worst = 0;
                for (int s = 0; s < 32; s += 8)
                    worst = std::max(worst, std::abs(int((p >> s) & 255) - int((q >> s) & 255)));
                // A difference of 4 becomes 64, and from 16 upwards the red is full.
                const std::uint32_t v = std::uint32_t(std::min(255, worst * 16));
                diff->setPixel32(x, y, worst > tolerance ? 0xff000000u | (v << 16) : 0xff202020u);
            }
        zr::writePng(*diff, base + "-diff.png");
    }
    std::ostringstream msg;
    msg << name << ": " << (d.sameSize ? "" : "sizes differ; ") << d.matchingShare * 100
        << "% of pixels within " << tolerance << " (need " << minShare * 100
        << "%), largest difference " << d.maxChannelDifference << "; pictures in " << base
        << "-{actual,expected,diff}.png";
    return msg.str();
}

}  // namespace zt
