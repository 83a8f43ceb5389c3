#include "screens/sc_home.h"

#include "ui/ui.h"

namespace zv {

void Sc_home::enter() {
    KScene::enter();
    // The start button pulses without end. The title screen plays no entry particles.
    UI::animBtnHighlight(UI::getObjByName("_btn_next"));
}

}  // namespace zv
