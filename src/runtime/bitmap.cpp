/*
 * Shows a shared pixel buffer, working out its size and hit area from the buffer on each call,
 * scaled by the pixel size.
 */
#include "runtime/bitmap.h"

#include <cmath>

namespace zr {

std::shared_ptr<Bitmap> Bitmap::create(std::shared_ptr<PixelBuffer> data, bool smoothing) {
    auto b = std::shared_ptr<Bitmap>(new Bitmap);
    b->data_ = std::move(data);
    b->smoothing_ = smoothing;
    return b;
}

void Bitmap::setBitmapData(std::shared_ptr<PixelBuffer> data) {
    if (data == data_) return;
    data_ = std::move(data);
    markChanged();
}

void Bitmap::setSmoothing(bool on) {
    if (on == smoothing_) return;
    smoothing_ = on;
    markChanged();
}

void Bitmap::setPixelSize(double units) {
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes;
    // hitTestLocal divides by this value.
    if (!(units > 0) || units == pixelSize_) return;
    pixelSize_ = units;
    markChanged();
}

Rect Bitmap::contentBounds() const {
    if (!data_ || data_->disposed()) return {};
    return {0, 0, data_->width() * pixelSize_, data_->height() * pixelSize_};
}

bool Bitmap::hitTestLocal(Point local) const {
    if (!contentBounds().contains(local)) return false;
    // At pixel size 0.5, a local x of 3.2 falls in pixel column 6.
    const int px = static_cast<int>(std::floor(local.x / pixelSize_));
    const int py = static_cast<int>(std::floor(local.y / pixelSize_));
    const std::uint32_t* d = data_->data();
    if (!d) return false;
    // The top byte is alpha.
    return (d[static_cast<std::size_t>(py) * data_->width() + px] >> 24) != 0;
}

}  // namespace zr
