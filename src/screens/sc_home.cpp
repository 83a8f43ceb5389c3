#include "screens/sc_home.h"

#include "ads/cross_promotion.h"
#include "app/linker.h"
#include "ui/ui.h"

namespace zv {

void Sc_home::enter() {
    KScene::enter();
    // The start button pulses without end. The title screen plays no entry particles.
    UI::animBtnHighlight(UI::getObjByName("_btn_next"));
    if (Linker* doc = Linker::getInstance()) wireCrossPromotion(*doc);
}

}  // namespace zv
