#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/clip.h"

namespace zv {

// The particle presets played when a screen is entered or left.
class PresetsScene {
  public:
    // "on_enter": the entry burst, whose last frame calls `done`; true when it runs. Any other
    // moment plays nothing and answers false (the caller goes on by itself).
    static bool callPresetParticles(const std::string& scene, const std::string& event,
                                    std::function<void()> done = {});

    // A library clip on top of the document at a screen point, scaled to the screen width;
    // nothing when the class is unknown or not a clip.
    static std::shared_ptr<zr::Clip> buildPresetMC(const std::string& className,
                                                   zr::Point at = {0, 0});
};

}  // namespace zv
