#pragma once

#include <memory>
#include <string>

#include "platform/services.h"
#include "runtime/stage.h"

namespace zp {

// What the page tells the game about the device it runs on (tools/web/shell/zorvine.js).
struct WebDevice {
    int width = 0, height = 0;  // the stage in device pixels (CSS pixels × pixel ratio)
    double pixelRatio = 1;
    std::string platform = "android";  // "ios" on iPhones and iPads
    std::string languages;             // navigator.languages joined by ","
};

// The browser backends: settings in the page's local storage (the same document, trailer and
// backup as the desktop file), the browser's fetch under the same HTTPS rule and limits, Web
// Audio for the music, links in a new tab through the same allow-list, the device from the
// window, and the simulated ad network on the stage. nullptr with `error` set when an option
// does not read.
std::unique_ptr<Services> makeWebServices(const ServiceOptions& options, const WebDevice& device,
                                          zr::Stage& stage, std::string& error);

}  // namespace zp
