/*
 * Moves the game from screen to screen. next and back choose a target from the current timeline
 * scene and the doll's step table, and go stores it, lets the current screen exit and covers the
 * change with a curtain or an ad. go_process then moves the timeline, creates the screen and
 * enters it. The _going flag spans the whole change, so requests made meanwhile are dropped, not
 * queued.
 */
#include "app/nav.h"

#include <exception>

#include "ads/kads.h"
#include "app/global.h"
#include "app/kscene.h"
#include "app/linker.h"
#include "app/scene_registry.h"
#include "app/value_conversions.h"
#include "doll/progress.h"
#include "runtime/log.h"
#include "screens/look_share.h"
#include "ui/dialog.h"
#include "ui/ui.h"

namespace zv {

std::string Nav::currentSceneForWalking() {
    Linker* doc = Linker::getInstance();
    if (!doc) return "";
    std::string name = doc->currentScene().name;
    // Folds scene names such as "show_2" into "show"; "final_show" has no underscore after "show"
    // and keeps its own name.
    if (name.find("show_") != std::string::npos) name = "show";
    return name;
}

void Nav::next() {
    if (_going) return;
    const std::string scene = currentSceneForWalking();
    if (scene == "home") return go("menu");
    if (scene == "menu") return go("background");
    if (scene == "background") return go("final_show");
    if (scene == "final_show") {
        show_interstitial = true;
        return go("menu");
    }
    if (scene == "show") return go("menu");
    auto& nav = Global::_nav;
    if (nav.empty() || !nav.scenes) return;
    // The index moves only if the next step exists. With steps 0 to 2 and index 2, step 3 is not
    // found, "show" opens and the index stays 2, which is where back returns from there.
    auto nextStep = nav.scenes->find(nav.index + 1);
    if (nextStep != nav.scenes->end()) {
        ++nav.index;
        return go(nextStep->second->name);
    }
    go("show");
}

void Nav::back() {
    if (_going) return;
    const std::string scene = currentSceneForWalking();
    if (scene == "menu") return go("home");
    if (scene == "background") return go("menu");
    if (scene == "final_show") return go("background");
    auto& nav = Global::_nav;
    if (scene == "show") {
        // A look tried on from a link was never dressed here: there is no step to go back to.
        if (TryOn::active()) return go("menu");
        if (nav.empty() || !nav.scenes) return;
        auto here = nav.scenes->find(nav.index);
        if (here != nav.scenes->end()) go(here->second->name);
        return;
    }
    if (nav.empty() || !nav.scenes) return;
    // At step 0 the lookup of -1 fails, so back leaves the doll for the menu.
    auto previous = nav.scenes->find(nav.index - 1);
    if (previous != nav.scenes->end()) {
        --nav.index;
        return go(previous->second->name);
    }
    go("menu");
}

// The number is the doll for "pick", while -1 asks for a change with neither curtain nor ad.
void Nav::go(const std::string& target, double number) {
    if (_going) return;
    _go_param_s = target;
    _go_param_i = wrapToInt32(number);
    // Set before the pop-ups are closed, so an answer handler that tries to navigate is turned
    // away.
    _going = true;
    // No pop-up outlives its screen: each closes now, answering "0", and leaves nothing behind.
    Dialog::closeAll();

    // Captures nothing: it reads the stored target when it runs, which may be after the exit
    // effects have ended.
    auto cover = [] {
        if (_go_param_i == -1) {
            go_process();
            return;
        }
        auto& ads = KAds::getInstance();
        if (show_interstitial && ads.isReadyInterstitial()) {
            ads.prepareInterstitial([] { go_process(); });
            ads.showInterstitial();
            // Cleared only once an ad is shown. When none is ready the request stays set, and a
            // later change tries again.
            show_interstitial = false;
        } else if (show_interstitial) {
            UI::showCurtain([] { go_process(); });
            ads.cacheInterstitial();
        } else {
            UI::showCurtain([] { go_process(); });
        }
    };

    // The local shared_ptr keeps the leaving screen alive during exit, since the callback may
    // replace Global::currentScene before exit returns.
    if (auto current = Global::currentScene) {
        current->exit(cover);
    } else {
        cover();
    }
}

void Nav::go_process() {
    std::string screenName = _go_param_s.value_or("");
    std::string sceneName = screenName;
    const std::int32_t i = _go_param_i;
    // Failures below are logged and fall through to the clearing at the end; otherwise _going
    // would stay set and block further navigation.
    try {
        auto& nav = Global::_nav;
        if (screenName == "menu") {
            nav.clear();
        } else if (screenName == "pick") {
            auto d = Global::dolls.find(i);
            // Both checks come before the record is touched, so a failed pick leaves the previous
            // doll and step in place.
            if (d == Global::dolls.end()) throw std::runtime_error("no doll " + std::to_string(i));
            auto first =
                d->second->scenes ? d->second->scenes->find(0) : StepTable::const_iterator{};
            if (!d->second->scenes || first == d->second->scenes->end())
                throw std::runtime_error("doll " + std::to_string(i) + " has no steps");
            nav.doll = i;
            nav.index = 0;
            nav.scenes = d->second->scenes;
            DollProgress::setEnded(i);
            // "pick" is only a request, so the names become those of the doll's step 0.
            screenName = sceneName = first->second->name;
        } else if (screenName == "fullreset") {
            screenName = sceneName = "menu";
            DollProgress::resetAll();
        } else if (screenName == "show" && !nav.empty()) {
            auto d = Global::dolls.find(*nav.doll);
            // Only the timeline scene and class change: a custom show "show_2" creates Sc_show_2,
            // while the screen's name remains "show".
            if (d != Global::dolls.end() && d->second->custom_show)
                sceneName = *d->second->custom_show;
        }

        Linker* doc = Linker::getInstance();
        if (!doc) throw std::runtime_error("there is no document clip");
        // Checked before the timeline moves, so an unknown name leaves the document where it is.
        if (!doc->symbol()->sceneByName(sceneName))
            throw std::runtime_error("there is no timeline scene '" + sceneName + "'");
        doc->gotoAndStop(1, sceneName);

        auto scene = SceneRegistry::create("Sc_" + sceneName);
        if (!scene) throw std::runtime_error("there is no screen class Sc_" + sceneName);
        Global::currentScene = scene;
        scene->name = screenName;
        // The step record is attached only if the current step bears this screen's name, and
        // before enter, so that entry code can use it.
        if (!nav.empty() && nav.scenes) {
            auto here = nav.scenes->find(nav.index);
            if (here != nav.scenes->end() && here->second->name == screenName)
                scene->meta = here->second;
        }
        scene->enter();
    } catch (const std::exception& e) {
        zr::Log::write(std::string("Nav: going to ") + _go_param_s.value_or("") +
                       " failed: " + e.what());
    }
    // Cleared after enter, so a go called from a screen's own entry is ignored.
    _go_param_s.reset();
    _go_param_i = 0;
    _going = false;
}

void Nav::reset() {
    _going = false;
    _go_param_s.reset();
    _go_param_i = 0;
    show_interstitial = false;
}

}  // namespace zv
