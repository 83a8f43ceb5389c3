#pragma once

#include <functional>
#include <string>

namespace zv {

// The particle presets played when a screen is entered or left.
class PresetsScene {
  public:
    // "on_enter": the entry burst, whose last frame calls `done`; true when it runs. Any other
    // moment plays nothing and answers false (the caller goes on by itself).
    static bool callPresetParticles(const std::string& scene, const std::string& event,
                                    std::function<void()> done = {});
};

}  // namespace zv
