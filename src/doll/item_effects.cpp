#include "doll/item_effects.h"

#include "app/resets.h"
#include "effects/kparticles.h"
#include "ui/garbage.h"
#include "ui/util.h"

// The particle system's parameter records; until it has them (the placeholder emitter), a set
// item shows the generic sparkle by profile name and the presets place nothing.
#if __has_include("effects/particle_params.h")
#include "effects/particle_params.h"
#define ZV_PARTICLE_PARAMS 1
#else
#define ZV_PARTICLE_PARAMS 0
#endif

namespace zv {
namespace {

// A particle emitter as an item effect: stopping ends its emission, live particles play out.
class EmitterEffect : public ItemEffect {
  public:
    explicit EmitterEffect(std::shared_ptr<KParticles> emitter) : emitter_(std::move(emitter)) {}
    void stop() override {
#if ZV_PARTICLE_PARAMS
        if (emitter_) emitter_->stopParticles();
#endif
    }

  private:
    std::shared_ptr<KParticles> emitter_;
};

std::shared_ptr<ItemEffect> wrap(std::shared_ptr<KParticles> emitter) {
    return emitter ? std::make_shared<EmitterEffect>(std::move(emitter)) : nullptr;
}

ItemEffects particleEffects() {
    ItemEffects e;
#if ZV_PARTICLE_PARAMS
    e.preset = [](const ParticlePreset& preset, zr::Point at) -> std::shared_ptr<ItemEffect> {
        auto cnt = Util::buildPresetMC(preset.className, at);
        if (!cnt) return nullptr;
        ParticleParams params = ParticleParams::named(preset.profileName);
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
#else
    e.preset = [](const ParticlePreset&, zr::Point) -> std::shared_ptr<ItemEffect> {
        return nullptr;
    };
    e.generic = [](const std::shared_ptr<zr::Clip>& part, double,
                   int) -> std::shared_ptr<ItemEffect> {
        return wrap(KParticles::show(part, "doll_item"));
    };
#endif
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
