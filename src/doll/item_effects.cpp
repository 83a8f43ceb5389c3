/*
 * Supplies the two makers behind ItemEffects, both backed by KParticles, and holds the one set of
 * them that current() hands out. Each maker fills in its parameters, gets an emitter and passes it
 * through wrap, so the caller receives an ItemEffect or null. The set can be replaced through the
 * reference from current(), and useParticles puts the particle makers back.
 */
#include "doll/item_effects.h"

#include "app/resets.h"
#include "effects/kparticles.h"
#include "effects/particle_params.h"
#include "ui/garbage.h"
#include "ui/util.h"

namespace zv {
namespace {

// A particle emitter as an item effect: stopping ends its emission, live particles play out.
class EmitterEffect : public ItemEffect {
  public:
    explicit EmitterEffect(std::shared_ptr<KParticles> emitter) : emitter_(std::move(emitter)) {}
    void stop() override {
        if (emitter_) emitter_->stopParticles();
    }

  private:
    std::shared_ptr<KParticles> emitter_;
};

// A null emitter becomes a null effect, so callers have one pointer to test.
std::shared_ptr<ItemEffect> wrap(std::shared_ptr<KParticles> emitter) {
    return emitter ? std::make_shared<EmitterEffect>(std::move(emitter)) : nullptr;
}

ItemEffects particleEffects() {
    ItemEffects e;
    e.preset = [](const ParticlePreset& preset, zr::Point at) -> std::shared_ptr<ItemEffect> {
        auto cnt = Util::buildPresetMC(preset.className, at);
        if (!cnt) return nullptr;
        ParticleParams params = ParticleParams::named(preset.profileName);
        // The named profile gives the starting values; the preset's own scale and attempts must
        // replace them before the emitter is built.
        params.prop.scaleBase = preset.dif_scale;
        params.prop.attempts = preset.attempts;
        auto emitter = KParticles::buildPresetParticles(cnt, params);
        if (!emitter) {
            // No emitter to release it: the container goes at once.
            Garbage::removeDisplay(cnt);
            return nullptr;
        }
        emitter->startPresetParticles();
        return wrap(std::move(emitter));
    };
    e.generic = [](const std::shared_ptr<zr::Clip>& part, double scaleBase,
                   int attempts) -> std::shared_ptr<ItemEffect> {
        ParticleParams params = ParticleParams::named("doll_item");
        params.prop.scaleBase = scaleBase;
        params.prop.attempts = attempts;
        return wrap(KParticles::show(part, params));
    };
    return e;
}

// Built on the first call, so it is ready even when another static initialiser asks for it.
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
    // Assigns into the same object, so references already taken from current() stay valid.
    slot() = particleEffects();
}

}  // namespace zv
