/*
 * Runs the shared life of a screen. Entry wires the document's children and registers clips with
 * Garbage; exit plays the leaving effects, moves the document to the curtain, empties Garbage and
 * only then calls back to the navigation. callFunction turns a catalogue hook into operations on
 * the doll's clips.
 */
#include "app/kscene.h"

#include "app/global.h"
#include "app/linker.h"
#include "doll/doll.h"
#include "effects/kparticles.h"
#include "effects/presets_scene.h"
#include "ui/garbage.h"
#include "ui/ui.h"
#include "ui/util.h"

namespace zv {

void KScene::enter() {
    Linker* doc = Linker::getInstance();
    if (!doc) return;
    // The children are fixed before wiring: positioning and wiring must not change the list.
    const auto children = doc->children();
    for (const auto& child : children) {
        if (child->name().starts_with("_btn_")) {
            UI::assignBasicEventForObj(child);
            UI::setAnimDefaultForBtns(child);
        }
        UI::setAutoPosition(child.get());
        if (child->kind() == zr::DisplayKind::Clip) Garbage::pushDisplay(child);
    }
    if (auto bg = UI::getObjByName("bg")) {
        KParticles::show(bg, "bg");
        Garbage::pushDisplay(bg);
    }
}

void KScene::enter_completed() {
    callFunction(std::string("scene"), "on_enter");
    PresetsScene::callPresetParticles(name, "on_enter");
}

void KScene::exit(std::function<void()> callback) {
    exit_callback = std::move(callback);
    if (curr_cat) callFunction(curr_cat, "on_unselect");
    // A weak reference keeps a pending effect from holding the screen alive; if the screen is gone
    // when the effect ends, nothing runs. The screen must be owned by a shared_ptr for this to
    // lock.
    std::weak_ptr<KScene> weak = weak_from_this();
    const bool started = PresetsScene::callPresetParticles(name, "on_exit", [weak] {
        if (auto self = weak.lock()) self->exitAction();
    });
    // With no effect started, nobody would call back, so the exit is finished at once.
    if (!started) exitAction();
}

void KScene::exitAction() {
    if (Linker* doc = Linker::getInstance()) doc->gotoAndStop(1, "curtain");
    Garbage::removeAll();
    // Taken out and cleared before the call, so a second exitAction cannot run the same callback
    // again.
    if (auto cb = std::move(exit_callback)) {
        exit_callback = nullptr;
        cb();
    }
}

// An unknown category, hook, preset or selector, or a screen without a doll, is skipped silently.
// For each part, only the first of the doll's clips receives the operations.
void KScene::callFunction(const std::optional<std::string>& category, const std::string& hook) {
    if (!category) return;
    // The header: the step record for "scene", else the doll's record of the category.
    const PresetHooks* header = nullptr;
    if (*category == "scene") {
        header = meta.get();
    } else if (doll) {
        auto rec = doll->item_dic.find(*category);
        if (rec != doll->item_dic.end()) header = rec->second.get();
    }
    const PresetMap* presets = header ? header->hook(hook) : nullptr;
    if (!presets || !doll) return;
    for (const auto& [presetName, selector] : *presets) {
        auto preset = Global::animations.find(presetName);
        if (preset == Global::animations.end()) continue;
        // "all" plays the whole preset; another selector the preset's sub-record of that name.
        const PartOperations* group = preset->second.group(selector);
        if (!group) continue;
        for (const auto& [part, operations] : *group) {
            const auto clips = doll->getItemListMC(part);
            if (!clips.empty()) Util::callFunction(clips.front(), operations);
        }
    }
}

}  // namespace zv
