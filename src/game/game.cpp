/*
 * Brings the game up and takes it down around a stage. start hands the stage and ports to Env
 * before the scenes are registered and the document is launched. shutdown works in the opposite
 * direction: it clears the display tree, then the singletons, and leaves Env until last.
 */
#include "game/game.h"

#include "ads/kads.h"
#include "app/env.h"
#include "app/global.h"
#include "app/linker.h"
#include "app/nav.h"
#include "app/resets.h"
#include "app/scene_registry.h"
#include "options/i18n.h"
#include "options/ksound.h"
#include "screens/look_share.h"
#include "screens/register_screens.h"
#include "ui/garbage.h"
#include "ui/ktimer.h"

namespace zv {

std::shared_ptr<Linker> Game::start(zr::Stage& stage, Ports ports,
                                    std::shared_ptr<const zr::ClipSymbol> document) {
    Env::install(stage, std::move(ports));
    registerScreens();
    auto doc = Linker::launch(stage, std::move(document));
    // A look from a link opens over the home screen just built.
    TryOn::openRequested();
    return doc;
}

void Game::shutdown() {
    if (Linker* doc = Linker::getInstance()) {
        // This strong reference keeps the document alive while it is detached, since the parent
        // may hold the last other one.
        auto keep = doc->sharedFromThis();
        doc->removeAllChildren();
        doc->removeFromParent();
        doc->removeAllEventListeners();
    }
    // Env::stage() is asked for only after this check.
    if (Env::installed()) {
        auto& stage = Env::stage();
        stage.removeAllEventListeners();
        stage.removeAllChildren();
        stage.tweens().stopAll();
        stage.scheduler().clear();
    }
    // Services that registered their own reset (newest first), then the spine's.
    Resets::runAll();
    Garbage::reset();
    KTimer::releaseAllRunning();
    Global::reset();
    Nav::reset();
    Linker::reset();
    KSound::dropInstance();
    I18n::dropInstance();
    KAds::dropInstance();
    SceneRegistry::clear();
    Env::reset();
}

}  // namespace zv
