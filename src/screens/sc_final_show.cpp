/*
 * Shows the finished dolls on the last screen, pays coins for their looks and wires the full reset
 * and the photo button. Global::_playing carries the payment state between visits: a payment
 * clears it and the reset button sets it again, so coming back to this screen without a reset pays
 * nothing more.
 */
#include "screens/sc_final_show.h"

#include <cmath>

#include "app/global.h"
#include "app/nav.h"
#include "doll/doll.h"
#include "runtime/text_field.h"
#include "screens/look_share.h"
#include "screens/show_photo.h"
#include "store/store.h"
#include "ui/anim_counter.h"
#include "ui/garbage.h"
#include "ui/ui.h"
#include "ui/util.h"

namespace zv {
namespace {

// Walks from the banner to its "cnt" child and then to the text field inside. A null banner or a
// missing step gives nullptr, and the coins are then paid without a counter.
std::shared_ptr<zr::TextField> wonLabel(const std::shared_ptr<zr::DisplayObject>& won) {
    auto clip = std::dynamic_pointer_cast<zr::Container>(won);
    auto cnt = clip ? std::dynamic_pointer_cast<zr::Container>(clip->childByName("cnt")) : nullptr;
    return cnt ? std::dynamic_pointer_cast<zr::TextField>(cnt->childByName("lbl_count_diamonds"))
               : nullptr;
}

}  // namespace

void Sc_final_show::enter() {
    KScene::enter();
    const auto dolls = placeFinishedDolls();
    for (const auto& d : dolls)
        logLookCode(*d);
    background.show();
    if (auto reset = UI::getObjByName("_btn_reset"))
        Garbage::pushAndPrepareListener(Garbage::kAll, reset, zr::ev::kClick, [](zr::Event&) {
            Doll::resetAll();
            Nav::go("fullreset");
            Global::_playing = true;
        });
    // Only dolls that found a holder are passed on, so a finished doll without one adds nothing to
    // the score.
    reward(dolls);
    Nav::show_interstitial = true;
    // Not tracked: it looks the button up when it fires.
    Util::delayedFunctionCall(10000,
                              [] { UI::animBtnHighlight(UI::getObjByName("_btn_reset"), 60); });
    ShowPhoto::wire();
    enter_completed();
}

void Sc_final_show::reward(const std::vector<std::shared_ptr<Doll>>& dolls) {
    auto won = UI::getObjByName("won");
    if (Global::_playing) {
        double total = 0;
        for (const auto& d : dolls)
            total += d->getScore();
        paid = Store::calcWonCoins(total, static_cast<std::int32_t>(dolls.size()));
        if (paid > 0) {
            Store::addCoins(paid);
            if (auto label = wonLabel(won)) {
                // "+0" at once rather than the art's text until the counter's first tick.
                label->setText("+0");
                AnimCounter::create(label, 0, paid, 1000, true, "+")->start();
            }
            // Owed no more until the reset; a visit that won nothing keeps the payment owed.
            Global::_playing = false;
        }
    }
    // Also reached with paid still 0 when nothing was owed, so a repeat visit shows no banner.
    if (paid <= 0 && won) won->setVisible(false);
}

}  // namespace zv
