/*
 * Stands the doll of the current walk alone on its show screen and wires the share and photo
 * buttons. The ad banner is up from entry until exit.
 */
#include "screens/sc_show.h"

#include <string>

#include "ads/kads.h"
#include "app/global.h"
#include "doll/doll.h"
#include "runtime/container.h"
#include "screens/look_share.h"
#include "screens/show_photo.h"
#include "screens/show_stage.h"
#include "ui/ui.h"
#include "ui/util.h"

namespace zv {

void Sc_show::enter() {
    KScene::enter();
    const auto& nav = Global::_nav;
    if (nav.doll) {
        doll = Doll::getInstance(*nav.doll);
        auto record = Global::dolls.find(*nav.doll);
        if (doll && record != Global::dolls.end()) {
            auto holder = std::dynamic_pointer_cast<zr::Container>(
                UI::getObjByName("container_doll" + std::to_string(*nav.doll)));
            // The virtual difScale picks the percentage, so Sc_show_men changes the doll's size
            // without its own enter().
            standDoll(*doll, holder.get(), difScale(*record->second));
        }
    }
    // Without a doll there is no look code, and the button is wired with an empty one.
    wireShareButton(doll ? logLookCode(*doll) : std::nullopt);
    // Not tracked: it looks the button up when it fires, on whatever screen is shown then.
    Util::delayedFunctionCall(7000,
                              [] { UI::animBtnHighlight(UI::getObjByName("_btn_next"), 44); });
    ShowPhoto::wire();
    KAds::getInstance().showBanner();
    enter_completed();
}

void Sc_show::exit(std::function<void()> callback) {
    TryOn::end();
    KScene::exit(std::move(callback));
    KAds::getInstance().hideBanner();
}

}  // namespace zv
