#include "effects/presets_scene.h"

#include <stdexcept>

#include "app/env.h"
#include "app/linker.h"
#include "effects/kparticles.h"
#include "runtime/log.h"
#include "ui/garbage.h"

namespace zv {

std::shared_ptr<zr::Clip> PresetsScene::buildPresetMC(const std::string& className, zr::Point at) {
    Linker* doc = Linker::getInstance();
    if (!doc || !Env::installed() || !Env::library().has(className)) return nullptr;
    auto clip = Env::library().createAs<zr::Clip>(className);
    if (!clip) return nullptr;
    clip->setPosition(at.x, at.y);
    const double s = Linker::screenWidth / Linker::design_resolution_size.x;
    clip->setScaleXY(s, s);
    doc->addChild(clip);
    return clip;
}

bool PresetsScene::callPresetParticles(const std::string& scene, const std::string& event,
                                       std::function<void()> done) {
    if (event != "on_enter") return false;
    try {
        auto container = buildPresetMC("PPSceneEnter1");
        if (!container) throw std::runtime_error("no preset clip PPSceneEnter1");
        // Released with the screen too, should the screen be left while it plays.
        Garbage::pushDisplay(container);
        ParticleParams params = ParticleParams::named("scene_on_enter");
        auto emitter = KParticles::buildPresetParticles(container, params);
        if (!emitter) {
            container->removeFromParent();
            throw std::runtime_error("the preset clip has no child clip");
        }
        if (done)
            emitter->addListener(
                "on_frame", [done](KParticlesBase&) { done(); }, 0);
        emitter->startPresetParticles();
        return true;
    } catch (const std::exception& e) {
        zr::Log::write("Error call preset particles " + scene + " " + event + " " + e.what());
        return false;
    }
}

}  // namespace zv
