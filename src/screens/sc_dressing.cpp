#include "screens/sc_dressing.h"

#include <exception>
#include <string>

#include "app/env.h"
#include "app/global.h"
#include "doll/doll.h"
#include "runtime/container.h"
#include "runtime/log.h"
#include "screens/face_zoom.h"
#include "ui/ui.h"

namespace zv {

namespace {

void setPointerVisible(const char* name, bool visible) {
    // Art without the pointer simply has none to show or hide.
    if (auto pointer = UI::getObjByName(name)) pointer->setVisible(visible);
}

}  // namespace

DressingScene::~DressingScene() = default;

void DressingScene::enter() {
    KScene::enter();
    if (Global::_nav.doll) doll = Doll::getInstance(*Global::_nav.doll);
    placeDoll();
    if (zoomable_ && doll && doll->mc && doll->mc->parent() && doll->mc->parent()->isOnStage())
        zoom_ = std::make_shared<FaceZoom>(Env::stage(), doll->mc->parent()->sharedFromThis(),
                                           doll->mc);
    try {
        parseItemBar(zr::as<zr::Clip>(UI::getObjByName("cat_wheel")),
                     zr::as<zr::Clip>(UI::getObjByName("color_wheel")),
                     zr::as<zr::Clip>(UI::getObjByName("items_bar")));
    } catch (const std::exception& e) {
        // The doll stays on screen without a working bar; the buttons still navigate.
        zr::Log::write(std::string("Item bar error: ") + e.what());
    }
    wireLookTools(*this, history);
    enter_completed();
}

void DressingScene::placeDoll() {
    if (!doll || !doll->mc) return;
    const std::string holder = "container_doll" + std::to_string(*Global::_nav.doll);
    auto container = zr::as<zr::Container>(UI::getObjByName(holder));
    if (!container) {
        zr::Log::write("Dressing screen " + name + ": no " + holder);
        return;
    }
    container->addChild(doll->mc);
    doll->mc->setPosition(0, 0);
    // The breathing figure is drawn as a few transformed pictures; a show draws its doll
    // directly again (exit), as its photo is drawn.
    doll->keepBreathingPartsAsLayers(true);

    std::optional<double> dif = meta ? meta->dif_scale : std::nullopt;
    if (!dif) {
        auto record = Global::dolls.find(doll->idx);
        if (record != Global::dolls.end() && record->second)
            dif = framing_ == Framing::Head ? record->second->head_dif_scale
                                            : record->second->full_dif_scale;
    }
    if (dif) doll->mc->setScale(doll->init_scale + *dif / 100);
}

void DressingScene::exit(std::function<void()> callback) {
    zoom_.reset();  // touches during the way out change nothing
    if (doll) doll->keepBreathingPartsAsLayers(false);
    KScene::exit(std::move(callback));
}

void DressingScene::onHideCatBar() {
    setPointerVisible("cat_pointer", false);
}
void DressingScene::onHideColorBar() {
    setPointerVisible("color_pointer", false);
}
void DressingScene::onShowColorBar() {
    setPointerVisible("color_pointer", true);
}

}  // namespace zv
