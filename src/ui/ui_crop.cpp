// Region-to-bitmap copies; kept apart from the layout code because it draws with the
// compositor.

#include <cmath>

#include "runtime/render/compositor.h"
#include "ui/ui.h"

namespace zv {

std::shared_ptr<zr::Bitmap> UI::crop(double x, double y, double width, double height,
                                     const zr::DisplayObject& source) {
    const int w = static_cast<int>(std::trunc(width)), h = static_cast<int>(std::trunc(height));
    auto pixels = zr::PixelBuffer::create(w, h, true, 0xffffffff);
    if (!pixels) return nullptr;
    // The source in its own coordinates, moved so the region's corner lands on the origin.
    zr::draw(*pixels, source, zr::Matrix::translation(-x, -y), zr::RenderQuality::High);
    return zr::Bitmap::create(pixels, true);
}

}  // namespace zv
