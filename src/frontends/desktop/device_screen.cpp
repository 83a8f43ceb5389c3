/*
 * Sizes the desktop window with one scale for both sides, which keeps the device's proportions.
 */
#include "frontends/desktop/device_screen.h"

#include <algorithm>
#include <cmath>

namespace zf {

void DeviceScreen::fitWindow(int screenW, int screenH, int areaW, int areaH, int& outW, int& outH) {
    // Stays at full size when the usable area is unknown (0).
    double scale = 1.0;
    if (areaW > 0 && areaH > 0)
        scale = std::min({1.0, 0.9 * areaW / screenW, 0.9 * areaH / screenH});
    outW = std::max(1, static_cast<int>(std::lround(screenW * scale)));
    outH = std::max(1, static_cast<int>(std::lround(screenH * scale)));
}

}  // namespace zf
