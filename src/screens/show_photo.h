#pragma once

#include <memory>
#include <string>

#include "runtime/pixel_buffer.h"

namespace zv {

// The camera button of the show screens: a picture of the dolls and their background, without
// the screen's buttons, ad slots, banners or dialogs, at the screen's resolution with the
// game's mark in a corner. The picture is composed on the game thread and handed to the
// device's photo saver, which encodes and writes it where it cannot hold up a frame.
class ShowPhoto {
  public:
    // The base name of the camera button on a show screen.
    static inline const std::string kButton = "_btn_photo";

    // Wires the screen's camera button, when it has one.
    static void wire();
    // The picture as it would be saved now; nullptr when there is no screen to take.
    static std::shared_ptr<zr::PixelBuffer> compose();
    // Composes the picture and hands it to the saver; the log says where it went. One photo
    // is saved at a time: a tap while one is still being written is ignored (logged).
    static void take();
    // A photo handed over whose outcome has not come back yet.
    static bool busy() { return pending_; }
    // "zorvine-YYYYMMDD-HHMMSS.png" in UTC, for a wall-clock time in ms since 1970.
    static std::string fileName(double wallClockMs);

    static void reset() { pending_ = false; }

  private:
    static inline bool pending_ = false;
};

}  // namespace zv
