/*
 * Runs the hub screen: it marks the finished dolls, decides whether the show button is visible and
 * which button wiggles, and wires the store, the coin count and the gallery. Both store dialogs
 * get the same callback, which brings the coin label up to date. The ad banner is shown on entry
 * and hidden on exit.
 */
#include "screens/sc_menu.h"

#include <string>

#include "ads/cross_promotion.h"
#include "ads/kads.h"
#include "app/global.h"
#include "app/linker.h"
#include "app/value_conversions.h"
#include "doll/progress.h"
#include "runtime/container.h"
#include "screens/look_gallery.h"
#include "store/store.h"
#include "ui/anim_counter.h"
#include "ui/garbage.h"
#include "ui/ui.h"

namespace zv {
namespace {

// The count is a child of the get-more button, so it is looked up again on each call; nullptr when
// the button or its label is absent.
std::shared_ptr<zr::TextField> coinsLabel() {
    auto button = std::dynamic_pointer_cast<zr::Container>(UI::getObjByName("_btn_getmore"));
    if (!button) return nullptr;
    return std::dynamic_pointer_cast<zr::TextField>(button->childByName("lbl_count_diamonds"));
}

}  // namespace

void Sc_menu::enter() {
    KScene::enter();

    bool anyFinished = false;
    // The first doll in the order of Global::dolls that is not finished; empty when all are.
    std::optional<int> firstUnfinished;
    for (const auto& [i, record] : Global::dolls) {
        auto button = UI::getObjByName("_btn_pick_" + std::to_string(i));
        if (DollProgress::isEnded(i)) {
            UI::setToogleSwitch(button.get(), true);
            anyFinished = true;
        } else if (!firstUnfinished) {
            firstUnfinished = i;
        }
    }
    auto show = UI::getObjByName("_btn_show");
    std::shared_ptr<zr::DisplayObject> wiggle;
    if (anyFinished) {
        if (show) show->setVisible(true);
        // Points the player to the next step. With dolls 0 and 1, finishing 0 makes _btn_pick_1
        // wiggle, and finishing both makes the show button wiggle; with none finished it is
        // _btn_pick_0.
        wiggle = firstUnfinished ? UI::getObjByName("_btn_pick_" + std::to_string(*firstUnfinished))
                                 : show;
    } else {
        if (show) show->setVisible(false);
        wiggle = UI::getObjByName("_btn_pick_0");
    }
    UI::animRotate(wiggle, 60, 0.15, 5);

    std::weak_ptr<KScene> weak = weak_from_this();
    // The dialogs may call back after the menu has gone; the weak pointer then fails to lock and
    // nothing happens.
    auto refresh = [weak](const std::string&) {
        if (auto self = std::dynamic_pointer_cast<Sc_menu>(weak.lock()))
            self->updateCoinsLabel(true);
    };
    if (auto store = UI::getObjByName("_btn_store"))
        Garbage::pushAndPrepareListener(Garbage::kAll, store, zr::ev::kClick,
                                        [refresh](zr::Event&) { Store::showStoreDialog(refresh); });
    updateCoinsLabel(false);
    if (auto more = UI::getObjByName("_btn_getmore"))
        Garbage::pushAndPrepareListener(Garbage::kAll, more, zr::ev::kClick, [refresh](zr::Event&) {
            Store::showStoreGetMoreDialog(refresh);
        });
    KAds::getInstance().showBanner();
    if (Linker* doc = Linker::getInstance()) wireCrossPromotion(*doc);
    wireGalleryButtons();
    enter_completed();
}

void Sc_menu::exit(std::function<void()> callback) {
    KScene::exit(std::move(callback));
    KAds::getInstance().hideBanner();
}

void Sc_menu::updateCoinsLabel(bool animate) {
    auto label = coinsLabel();
    if (!label) return;
    const int coins = Store::getCoins();
    if (!animate) {
        label->setText(std::to_string(coins));
        return;
    }
    // The count runs from the number the player sees now to the new total, for example from 120 to
    // 170. Text that holds no number counts from 0.
    const double shown = numberFromText(label->text());
    AnimCounter::create(label, std::isnan(shown) ? 0 : shown, coins, 1000, true)->start();
}

}  // namespace zv
