/*
 * Sets up sparkle emitters from a named or custom profile and ties them to the frame ticks that
 * drive them. show() decorates one object and runs straight away, while buildPresetParticles()
 * makes one source per child clip and waits for startPresetParticles(). Both apply the profile
 * before they register or add the emitter, so unusable parameters leave the display as it was.
 * After that the base's frameUpdate() does the work on each tick until finish().
 */
#include "effects/kparticles.h"

#include "app/env.h"
#include "runtime/log.h"
#include "ui/garbage.h"
#include "ui/ktimer.h"

namespace zv {

std::shared_ptr<KParticles> KParticles::make() {
    auto e = zr::Clip::createAs<KParticles>(nullptr);
    e->stop();
    return e;
}

std::vector<ParticleProfile>& KParticles::mergeProfiles(
    std::vector<ParticleProfile>& base, const std::vector<ParticleProfileOverride>& overrides) {
    if (overrides.empty()) return base;
    // With 3 profiles, 3 overrides pair up by position; 2 overrides do not match, so the first
    // goes onto all 3 and the second is ignored.
    if (overrides.size() == base.size()) {
        for (std::size_t i = 0; i < base.size(); ++i)
            overrides[i].applyTo(base[i]);
    } else {
        for (auto& b : base)
            overrides.front().applyTo(b);
    }
    return base;
}

bool KParticles::parseParams(const std::string& name, ParticleParams& params) {
    prop = ParticleSettings{};
    if (name == "custom") {
        // Each of the caller's profiles over the defaults; without one there is nothing to
        // draw.
        if (params.profiles.empty()) {
            zr::Log::write("Particles: a custom profile needs at least one particle profile");
            return false;
        }
        profiles.assign(params.profiles.size(), ParticleProfile{});
        for (std::size_t i = 0; i < profiles.size(); ++i)
            params.profiles[i].applyTo(profiles[i]);
    } else {
        NamedProfile named = namedProfile(name);
        named.prop.applyTo(prop);
        // A named look has a single base profile, so when the caller passes several overrides only
        // the first takes effect.
        profiles.assign(1, named.profile);
        mergeProfiles(profiles, params.profiles);
    }
    // The caller's settings go on last, over the defaults and those of the named profile.
    params.prop.applyTo(prop);
    prop.profileName = name;
    return true;
}

// Random picking is switched on when the counts differ, because createParticles() otherwise caps
// the particles at the number of profiles: 4 per point with 1 profile would give just 1.
bool KParticles::applyProfile(ParticleParams& params) {
    if (!parseParams(params.prop.profileName.value_or(""), params)) return false;
    // Profiles by number only make sense when there is one per particle of a point.
    if (prop.particlesPerPoint != static_cast<int>(profiles.size()))
        prop.isParticlesPerPointRandom = true;
    return true;
}

std::shared_ptr<KParticles> KParticles::show(const std::shared_ptr<zr::DisplayObject>& source,
                                             const std::string& profileName) {
    ParticleParams params = ParticleParams::named(profileName);
    return show(source, params);
}

std::shared_ptr<KParticles> KParticles::show(const std::shared_ptr<zr::DisplayObject>& source,
                                             ParticleParams& params) {
    if (!source) return nullptr;
    zr::Container* parent = source->parent();
    if (!parent) {
        zr::Log::write("Particles: " + source->name() + " has no parent to show them on");
        return nullptr;
    }
    auto e = make();
    if (!e->applyProfile(params)) return nullptr;
    Garbage::pushDisplay(e);
    // A new emitter starts with one source, so front() exists. The link is weak: once the object
    // is gone, spawn() stops the source.
    e->objs.front().mc = source;

    // Without a positive time_lapse no timer is made, and emission goes on until something else
    // stops it.
    if (e->prop.time_lapse > 0) {
        auto timer = KTimer::create(zr::Timer::create(Env::scheduler(), e->prop.time_lapse, 1));
        std::weak_ptr<KParticles> weak = e;
        Garbage::prepareListener(*timer, zr::ev::kTimer, [weak](zr::Event&, KTimer& t) {
            // Only spawning ends here; live particles play out, and frameUpdate() calls finish()
            // on the tick after the last one is gone.
            if (auto self = weak.lock()) self->stopParticles();
            Garbage::removeTimer(&t);
        });
        Garbage::pushTimer(timer);
        timer->start();
    }
    // A shared pointer captured here would let the emitter's own listener keep it alive.
    KParticlesBase* raw = e.get();
    Garbage::prepareListener(*e, zr::ev::kEnterFrame, [raw](zr::Event&) { raw->frameUpdate(); });
    Garbage::prepareListener(*e, zr::ev::kRemovedFromStage, [raw](zr::Event&) { raw->finish(); });
    parent->addChild(e);
    return e;
}

std::shared_ptr<KParticles> KParticles::buildPresetParticles(
    const std::shared_ptr<zr::Clip>& container, ParticleParams& params, bool releaseContainer) {
    if (!container) return nullptr;
    // Collected before the emitter joins the container, since it is a clip too and would otherwise
    // become its own source.
    std::vector<std::shared_ptr<zr::DisplayObject>> sources;
    for (const auto& child : container->children())
        if (child && child->kind() == zr::DisplayKind::Clip) sources.push_back(child);
    if (sources.empty()) return nullptr;
    auto e = make();
    if (!e->applyProfile(params)) return nullptr;
    Garbage::pushDisplay(e);
    // Replaces the default single source; a clip's position here is the source number that
    // stopParticles() and retarget() take.
    e->objs.assign(sources.size(), EmissionSource{});
    for (std::size_t i = 0; i < sources.size(); ++i)
        e->objs[i].mc = sources[i];
    container->addChild(e);
    // Decides what destroy() does with the container: true releases it whole, false only takes off
    // its two listeners.
    e->autoRemoveCnt = releaseContainer;
    container->setMouseEnabled(false);
    container->setMouseChildren(false);
    e->cnt = container;
    return e;
}

void KParticles::startPresetParticles() {
    auto container = cnt.lock();
    // cnt is set by buildPresetParticles() alone, so on an emitter from show() this call does
    // nothing.
    if (!container || finished()) return;
    // Counted from 0: a container of 20 frames gives 19, and the script below goes on frame 20.
    last_frame = container->totalFrames() - 1;
    // The container may outlive the emitter (released first with the screen): weak links.
    std::weak_ptr<zr::DisplayObject> weak = sharedFromThis();
    Garbage::prepareListener(*container, zr::ev::kEnterFrame, [weak](zr::Event&) {
        if (auto self = std::static_pointer_cast<KParticles>(weak.lock())) self->frameUpdate();
    });
    Garbage::prepareListener(*container, zr::ev::kRemovedFromStage, [weak](zr::Event&) {
        if (auto self = std::static_pointer_cast<KParticles>(weak.lock())) self->finish();
    });
    auto atEnd = [weak] {
        auto self = std::static_pointer_cast<KParticles>(weak.lock());
        // The script stays on the container, so it can still run after the emitter is released or
        // finished.
        if (!self || self->finished()) return;
        if (auto c = self->cnt.lock()) c->stop();
        self->stopParticles();
        auto it = self->callbacks.find("on_last_frame");
        if (it == self->callbacks.end()) return;
        // Called through a copy, so the callback may replace or erase its own entry in callbacks
        // while it runs.
        Callback cb = it->second;
        try {
            cb(*self);
        } catch (...) {
            // A caller's continuation failing leaves the effect to play out.
        }
    };
    // Frame numbers of the runtime count from 1: the last frame is last_frame + 1.
    container->addFrameScript(last_frame + 1, atEnd);
    // A one-frame container is at its end already.
    if (container->totalFrames() <= 1) atEnd();
}

}  // namespace zv
