#pragma once

#include <functional>
#include <string>

namespace zv {

// The particle presets of screen entries and exits. Until the particle system arrives no preset
// starts anything, so callers go on at once (false: no exit effect started).
class PresetsScene {
  public:
    static bool callPresetParticles(const std::string& scene, const std::string& event,
                                    std::function<void()> done = {}) {
        (void)scene;
        (void)event;
        (void)done;
        return false;
    }
};

}  // namespace zv
