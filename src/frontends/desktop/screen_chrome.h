#pragma once

#include <memory>

#include "frontends/desktop/device_screen.h"
#include "runtime/pixel_buffer.h"

namespace zf {

// The parts of the device's screen that are not the game: Android's status bar (signal and
// battery marks) and navigation bar (back, home, recent apps), drawn once at device resolution
// with the runtime's own shapes. iOS screens have none.
std::shared_ptr<zr::PixelBuffer> drawScreenChrome(const DeviceScreen& screen);

// The whole device screen as the player sees it: the chrome with the stage's frame in place.
std::shared_ptr<zr::PixelBuffer> composeScreen(const DeviceScreen& screen,
                                               const zr::PixelBuffer& chrome,
                                               const zr::PixelBuffer& stageFrame);

}  // namespace zf
