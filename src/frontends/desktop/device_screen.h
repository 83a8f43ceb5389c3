#pragma once

#include "platform/device_profile.h"
#include "runtime/geometry.h"

namespace zf {

// The device's screen as the window shows it: the stage between Android's status bar and
// navigation bar (iOS: the whole screen), all in device pixels. The window is this screen
// scaled to fit the monitor; SDL maps mouse positions back to device pixels.
class DeviceScreen {
  public:
    explicit DeviceScreen(const zp::DeviceProfile& profile) : profile_(profile) {}

    int width() const { return profile_.width; }
    int height() const { return profile_.height; }
    // Where the stage lies on the screen.
    zr::Rect stageRect() const {
        return {0, double(profile_.visibleTop()), double(profile_.visibleWidth()),
                double(profile_.visibleHeight())};
    }
    zr::Rect statusBar() const {
        return {0, 0, double(profile_.width), double(profile_.statusBarHeight)};
    }
    zr::Rect navigationBar() const {
        const double h = profile_.navigationBarHeight;
        return {0, profile_.height - h, double(profile_.width), h};
    }
    // The back button of the navigation bar: its left third.
    zr::Rect backButton() const {
        const zr::Rect bar = navigationBar();
        return {bar.x, bar.y, bar.width / 3, bar.height};
    }
    // A screen position in stage pixels.
    zr::Point toStage(zr::Point screen) const {
        return {screen.x, screen.y - profile_.visibleTop()};
    }
    bool onStage(zr::Point screen) const { return stageRect().contains(screen); }

    // The window size that shows the whole screen within the monitor's usable area (90 % of
    // it), never larger than the screen itself.
    static void fitWindow(int screenW, int screenH, int areaW, int areaH, int& outW, int& outH);

  private:
    zp::DeviceProfile profile_;
};

}  // namespace zf
