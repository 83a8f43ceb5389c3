#pragma once

#include <functional>
#include <memory>

#include "doll/catalogue.h"
#include "runtime/clip.h"
#include "runtime/geometry.h"

namespace zv {

class KParticles;

// A sparkle started on a newly set item; stopping it ends its emission and lets the live
// particles play out.
class ItemEffect {
  public:
    virtual ~ItemEffect() = default;
    virtual void stop() = 0;
};

// Where the doll model's item sparkles come from: the particle system in the game, a recorder
// in tests. Either maker may answer nothing (no effect made).
struct ItemEffects {
    // The catalogue's own effect of a category: its preset clip placed at a screen point.
    std::function<std::shared_ptr<ItemEffect>(const ParticlePreset& preset, zr::Point at)> preset;
    // The generic effect on the part clip ("doll_item").
    std::function<std::shared_ptr<ItemEffect>(const std::shared_ptr<zr::Clip>& part,
                                              double scaleBase, int attempts)>
        generic;

    static ItemEffects& current();
    // Back to the particle system's effects.
    static void useParticles();
};

}  // namespace zv
