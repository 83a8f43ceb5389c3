/*
 * Stands the finished dolls in front of the current background and moves to the next one on each
 * click of the switch button.
 */
#include "screens/sc_background.h"

#include "ui/garbage.h"
#include "ui/ui.h"

namespace zv {

void Sc_background::enter() {
    KScene::enter();
    placeFinishedDolls();
    background.show();
    if (auto sw = UI::getObjByName("_btn_switch_bg")) {
        // Held weakly, so the listener does not keep the screen alive.
        std::weak_ptr<KScene> weak = weak_from_this();
        Garbage::pushAndPrepareListener(Garbage::kAll, sw, zr::ev::kClick, [weak](zr::Event&) {
            if (auto self = std::dynamic_pointer_cast<Sc_background>(weak.lock()))
                self->background.next();
        });
        UI::animBtnHighlight(sw, 10);
    }
    enter_completed();
}

}  // namespace zv
