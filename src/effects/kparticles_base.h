#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "effects/particle_params.h"
#include "runtime/clip.h"
#include "runtime/pixel_buffer.h"
#include "ui/util.h"

namespace zv {

class KParticlesBase;

// One live particle: the art instance and how it moves. Kept beside the instance rather than
// hung on it, so the per-frame update reads plain fields.
struct Particle {
    std::shared_ptr<zr::DisplayObject> mc;
    double fadeSpeed = 0;
    double colorSpeed = 0;
    double rotationSpeed = 0;
    std::optional<double> sizeSpeed;
    std::optional<ColorRecord> particleColor;  // an animated tint
    double boundyLeft = 0, boundyTop = 0, boundyRight = 0, boundyBottom = 0;
    double speedX = 0, speedY = 0;
};

// Where particles come from: one object's rectangle or drawn pixels.
struct EmissionSource {
    std::vector<Particle> particleArray;
    bool stoped = false;
    bool ended = false;
    // The source's bounds when they were last taken; none before the first time, so a source
    // at the origin with a zero sum is still drawn once.
    std::optional<zr::Rect> lastBounds;
    std::shared_ptr<zr::PixelBuffer> bmData;
    // The source's own transform when bmData was drawn.
    zr::Matrix drawnWith;
    zr::Rect bnds;
    int particlesCount = 0;
    std::weak_ptr<zr::DisplayObject> mc;
};

// A display container that moves, turns, fades and recolours its particles each frame and
// spawns new ones on its sources. Subclasses give it its looks (parseParams).
class KParticlesBase : public zr::Clip {
  public:
    using Callback = std::function<void(KParticlesBase&)>;

    // Sets `prop` and `profiles` from a profile name and the caller's parameters; false (with
    // a log line) when the parameters cannot make an emitter.
    virtual bool parseParams(const std::string& name, ParticleParams& params);

    // "on_frame" with frame value 0: called with the emitter when the preset container reaches
    // its last frame. Any other name stores the callback ("on_exit" runs when it finishes).
    void addListener(const std::string& event, Callback callback, int frame = -1);
    // Stops one source (or all with -1): no new particles, live ones play out.
    void stopParticles(int source = -1);
    // Ends at once: sources dropped, "on_exit" called, container and emitter released.
    void finish();
    void destroy();
    // Moves a source onto another object (the one shown in place of a released one).
    void retarget(const std::shared_ptr<zr::DisplayObject>& mc, int source = 0);
    // One frame of every source (what the per-frame tick runs).
    void frameUpdate();
    bool finished() const { return finished_; }

    // The preset container (preset emitters only). Weak: the container holds the emitter.
    std::weak_ptr<zr::Clip> cnt;
    int last_frame = 0;
    bool autoRemoveCnt = true;
    std::map<std::string, Callback> callbacks;
    std::vector<EmissionSource> objs = std::vector<EmissionSource>(1);
    ParticleSettings prop;
    std::vector<ParticleProfile> profiles = std::vector<ParticleProfile>(1);

    // How many particles live now, over all sources.
    std::size_t liveParticles() const;

  protected:
    friend class zr::Clip;
    explicit KParticlesBase(std::shared_ptr<const zr::ClipSymbol> symbol);

  private:
    void updateParticles(EmissionSource& src);
    void spawn(EmissionSource& src);
    bool refreshBounds(EmissionSource& src, zr::DisplayObject& mc);
    void createParticles(EmissionSource& src, double x, double y, std::uint32_t rgb);
    void tint(Particle& p, const ParticleProfile& profile, std::uint32_t sampled);

    bool finished_ = false;
    std::string missingClassLogged_;
};

}  // namespace zv
