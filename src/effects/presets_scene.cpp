/*
 * Plays the entry burst for "on_enter" and reports whether it started. A std::exception on the way
 * becomes a log line and a false answer, so the caller can carry on without waiting for `done`.
 */
#include "effects/presets_scene.h"

#include <stdexcept>

#include "effects/kparticles.h"
#include "runtime/log.h"
#include "ui/garbage.h"
#include "ui/util.h"

namespace zv {

bool PresetsScene::callPresetParticles(const std::string& scene, const std::string& event,
                                       std::function<void()> done) {
    if (event != "on_enter") return false;
    try {
        auto container = Util::buildPresetMC("PPSceneEnter1");
        if (!container) throw std::runtime_error("no preset clip PPSceneEnter1");
        // Released with the screen too, should the screen be left while it plays.
        Garbage::pushDisplay(container);
        ParticleParams params = ParticleParams::named("scene_on_enter");
        auto emitter = KParticles::buildPresetParticles(container, params);
        // The container was built already, so it is detached before the error is raised.
        if (!emitter) {
            container->removeFromParent();
            throw std::runtime_error("the preset clip has no child clip");
        }
        // An empty std::function would throw when called; the listener is attached before the
        // start so that no frame is missed.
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
