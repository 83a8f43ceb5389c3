/*
 * Paints the device's own bars into an opaque black buffer with vector shapes, then lays a game
 * frame over a copy of that buffer. composeScreen expects the buffer drawScreenChrome made for the
 * same DeviceScreen, because it places the frame by that screen's stage rectangle. The chrome
 * buffer is read and never written, so one drawing serves for many frames. Both functions return
 * nullptr when their buffer cannot be created.
 */
#include "frontends/desktop/screen_chrome.h"

#include <algorithm>
#include <cstring>

#include "runtime/container.h"
#include "runtime/render/compositor.h"
#include "runtime/shape.h"

namespace zf {

std::shared_ptr<zr::PixelBuffer> drawScreenChrome(const DeviceScreen& screen) {
    auto out = zr::PixelBuffer::create(screen.width(), screen.height(), false, 0xff000000);
    if (!out) return nullptr;
    const zr::Color white = zr::Color::fromRgb(0xf2f2f2);
    auto root = zr::Container::create();
    const zr::Rect status = screen.statusBar();
    if (status.height > 0) {
        auto bar = zr::Shape::create();
        auto& g = bar->editGraphics();
        g.fillRect(status, zr::Color::fromRgb(0x202124));
        const double u = status.height / 24;  // one dp
        // Signal bars, then a battery, right-aligned.
        double x = status.width - 64 * u;
        // All four bars stand on the line at 0.7 of the bar's height, each 3u taller than the
        // last. In a 48 px status bar u is 2, so they are 6, 12, 18 and 24 px high, and the group
        // ends 49u from the right edge, clear of the battery at 36u.
        for (int i = 0; i < 4; ++i)
            g.fillRect(
                {x + i * 4 * u, status.height * 0.7 - (i + 1) * 3 * u, 3 * u, (i + 1) * 3 * u},
                white);
        g.fillRoundRect({status.width - 36 * u, status.height * 0.3, 18 * u, status.height * 0.42},
                        2 * u, white);
        // The battery's tip starts exactly where its body ends, 18u from the right edge.
        g.fillRect({status.width - 18 * u, status.height * 0.42, 2 * u, status.height * 0.18},
                   white);
        root->addChild(bar);
    }
    const zr::Rect nav = screen.navigationBar();
    if (nav.height > 0) {
        auto bar = zr::Shape::create();
        auto& g = bar->editGraphics();
        g.fillRect(nav, zr::Color::fromRgb(0x000000));
        const double cy = nav.y + nav.height / 2, u = nav.height / 48;
        g.fillCircle({nav.width / 2, cy}, 9 * u, white);
        // The black disc must come after the white one: it leaves a ring 2u thick. The recent-apps
        // square below is made the same way.
        g.fillCircle({nav.width / 2, cy}, 7 * u, zr::Color::fromRgb(0x000000));
        g.fillRoundRect({nav.width * 5 / 6 - 8 * u, cy - 8 * u, 16 * u, 16 * u}, 2 * u, white);
        g.fillRoundRect({nav.width * 5 / 6 - 6 * u, cy - 6 * u, 12 * u, 12 * u}, 1 * u,
                        zr::Color::fromRgb(0x000000));
        root->addChild(bar);
        // The back mark: two strokes of a "<".
        for (double angle : {-40.0, 40.0}) {
            auto stroke = zr::Shape::create();
            // Each stroke starts at its own x = 0 and is centred on y = 0, so the two rotations
            // share one point, the tip of the mark.
            stroke->editGraphics().fillRoundRect({0, -1.2 * u, 12 * u, 2.4 * u}, 1.2 * u, white);
            stroke->setPosition(nav.width / 6 - 5 * u, cy);
            stroke->setRotation(angle);
            root->addChild(stroke);
        }
    }
    zr::draw(*out, *root);
    return out;
}

std::shared_ptr<zr::PixelBuffer> composeScreen(const DeviceScreen& screen,
                                               const zr::PixelBuffer& chrome,
                                               const zr::PixelBuffer& stageFrame) {
    auto out = zr::PixelBuffer::create(chrome.width(), chrome.height(), false);
    if (!out || !chrome.data() || !stageFrame.data()) return nullptr;
    std::memcpy(out->data(), chrome.data(), chrome.byteSize());
    const zr::Rect r = screen.stageRect();
    const int top = static_cast<int>(r.y);
    // Clips the frame to the screen: with 1000 rows of screen and top at 50, a frame of 980 rows
    // gives 950. A negative count copies nothing.
    const int rows = std::min(stageFrame.height(), out->height() - top);
    const int cols = std::min(stageFrame.width(), out->width());
    for (int y = 0; y < rows; ++y) {
        // Source and target rows are stepped by their own widths, as the two buffers may differ in
        // width.
        const std::uint32_t* src =
            stageFrame.data() + static_cast<std::size_t>(y) * stageFrame.width();
        std::uint32_t* dst = out->data() + static_cast<std::size_t>(y + top) * out->width();
        // The stage is shown over black, as the window shows it.
        for (int x = 0; x < cols; ++x)
            dst[x] = src[x] | 0xff000000u;
    }
    out->touch();
    return out;
}

}  // namespace zf
