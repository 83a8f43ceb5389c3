#pragma once

#include <memory>
#include <string>
#include <vector>

#include "effects/kparticles_base.h"
#include "effects/particle_params.h"
#include "runtime/clip.h"
#include "runtime/display_object.h"

namespace zv {

// The game's sparkles: the named looks, and the two ways to start them.
class KParticles : public KParticlesBase {
  public:
    // Decorates one object: an emitter on top of the object's parent, registered with the
    // screen. Nothing for nothing, for a source without a parent, or for unusable parameters
    // (each with a log line but the first).
    static std::shared_ptr<KParticles> show(const std::shared_ptr<zr::DisplayObject>& source,
                                            ParticleParams& params);
    static std::shared_ptr<KParticles> show(const std::shared_ptr<zr::DisplayObject>& source,
                                            const std::string& profileName);
    // Prepares an emitter over every child clip of the container (not started). Nothing for
    // nothing, a container without child clips, or unusable parameters.
    static std::shared_ptr<KParticles> buildPresetParticles(
        const std::shared_ptr<zr::Clip>& container, ParticleParams& params,
        bool releaseContainer = true);

    void startPresetParticles();

    bool parseParams(const std::string& name, ParticleParams& params) override;

    // Same length: each override over the base at its position; otherwise the first override
    // over every base. Returns the base.
    static std::vector<ParticleProfile>& mergeProfiles(
        std::vector<ParticleProfile>& base, const std::vector<ParticleProfileOverride>& overrides);

  protected:
    friend class zr::Clip;
    explicit KParticles(std::shared_ptr<const zr::ClipSymbol> symbol)
        : KParticlesBase(std::move(symbol)) {}

  private:
    static std::shared_ptr<KParticles> make();
    bool applyProfile(ParticleParams& params);
};

}  // namespace zv
