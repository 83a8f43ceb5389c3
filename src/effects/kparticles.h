#pragma once

#include <memory>
#include <string>

#include "runtime/display_object.h"

namespace zv {

class KParticles;

// Particle effects on display objects. The particle system comes with its own change; until
// then an effect asked for shows nothing and no emitter is made.
class KParticles {
  public:
    static std::shared_ptr<KParticles> show(const std::shared_ptr<zr::DisplayObject>& on,
                                            const std::string& profile) {
        (void)on;
        (void)profile;
        return nullptr;
    }
};

}  // namespace zv
