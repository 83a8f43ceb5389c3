#pragma once

#include <memory>

#include "runtime/display_object.h"
#include "runtime/pixel_buffer.h"

namespace zr {

// Shows a PixelBuffer. One pixel is one local unit unless a pixel size says otherwise (art
// pictures rasterised at 2x carry 0.5, so they keep their design size).
class Bitmap : public DisplayObject {
  public:
    static std::shared_ptr<Bitmap> create(std::shared_ptr<PixelBuffer> data = nullptr,
                                          bool smoothing = true);

    DisplayKind kind() const override { return DisplayKind::Bitmap; }
    const std::shared_ptr<PixelBuffer>& bitmapData() const { return data_; }
    void setBitmapData(std::shared_ptr<PixelBuffer> data);
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool on);
    double pixelSize() const { return pixelSize_; }
    void setPixelSize(double units);

    Rect contentBounds() const override;
    // A pixel hits where it is not fully transparent.
    bool hitTestLocal(Point local) const override;

  protected:
    Bitmap() = default;

  private:
    std::shared_ptr<PixelBuffer> data_;
    bool smoothing_ = true;
    double pixelSize_ = 1;
};

}  // namespace zr
