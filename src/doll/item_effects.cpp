#include "doll/item_effects.h"

#include "app/resets.h"
#include "effects/kparticles.h"

namespace zv {
namespace {

// A particle emitter as an item effect.
class EmitterEffect : public ItemEffect {
  public:
    explicit EmitterEffect(std::shared_ptr<KParticles> emitter) : emitter_(std::move(emitter)) {}
    // Ending the emission waits for the particle system's stopParticles (no emitter exists yet).
    void stop() override {}

  private:
    std::shared_ptr<KParticles> emitter_;
};

ItemEffects particleEffects() {
    ItemEffects e;
    // The preset's container (Util::buildPresetMC) is turned into an emitter by the particle
    // system's buildPresetParticles and startPresetParticles; until they exist no container is
    // placed, so nothing is left on the screen without an emitter to remove it.
    e.preset = [](const ParticlePreset&, zr::Point) -> std::shared_ptr<ItemEffect> {
        return nullptr;
    };
    e.generic = [](const std::shared_ptr<zr::Clip>& part, double scaleBase,
                   int attempts) -> std::shared_ptr<ItemEffect> {
        (void)scaleBase;
        (void)attempts;
        auto emitter = KParticles::show(part, "doll_item");
        return emitter ? std::make_shared<EmitterEffect>(std::move(emitter)) : nullptr;
    };
    return e;
}

ItemEffects& slot() {
    static ItemEffects effects = particleEffects();
    return effects;
}

[[maybe_unused]] const bool registered = Resets::add(&ItemEffects::useParticles);

}  // namespace

ItemEffects& ItemEffects::current() {
    return slot();
}

void ItemEffects::useParticles() {
    slot() = particleEffects();
}

}  // namespace zv
