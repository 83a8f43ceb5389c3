#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/bitmap.h"
#include "runtime/clock.h"
#include "runtime/shape.h"
#include "runtime/stage.h"
#include "runtime/text_field.h"

namespace zt {

// A colourful test picture: smooth gradients, a hard-edged stripe, an alpha ramp towards the
// right and a fully transparent corner, so filtering, edges and transparency all show.
std::shared_ptr<zr::PixelBuffer> makePicture(int w, int h, int seed = 0);
// A picture with a soft round spot: opaque centre, alpha falling to 0 at the rim.
std::shared_ptr<zr::PixelBuffer> makeSoftSpot(int size);

std::shared_ptr<zr::Bitmap> bitmapAt(std::shared_ptr<zr::PixelBuffer> px, double x, double y,
                                     double scale = 1, double rotation = 0);
std::shared_ptr<zr::TextField> textAt(const std::string& text, double x, double y, double w,
                                      double h, double size, zr::TextAlign align, bool wrap = false,
                                      bool embedded = true);

// A stage and its clock, built by a scene function.
struct Scene {
    std::string name;
    std::function<void(zr::Stage&)> build;
    int width = 320, height = 240;
    zr::RenderQuality quality = zr::RenderQuality::High;
};

// Test names print the scene's name rather than its bytes.
inline void PrintTo(const Scene& s, std::ostream* os) {
    *os << s.name;
}

struct SceneStage {
    zr::VirtualClock clock;
    std::shared_ptr<zr::Stage> stage;
    explicit SceneStage(const Scene& s);
    ~SceneStage();
};

// The scenes that cover each feature of the compositor.
std::vector<Scene> featureScenes();

}  // namespace zt
