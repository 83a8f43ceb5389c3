/*
 * Offers one catalogue item for purchase with diamonds or for a rental earned by a rewarded video.
 * build copies the item's entry and chooses the buttons by today's rental and the balance. A
 * purchase, or a video that earned its reward, records ownership through Store, sets the answer to
 * "1" and hides the dialog. The get-more path can bring the buy button back later. Callbacks that
 * may arrive after closing hold weak pointers and check isClosed.
 */
#include "store/store_confirm_dialog.h"

#include "runtime/clip.h"
#include "runtime/log.h"
#include "runtime/text_field.h"
#include "store/rewarded_video.h"
#include "store/store.h"
#include "store/store_thumbnail.h"
#include "ui/ui.h"

namespace zv {

StoreConfirmDialog::StoreConfirmDialog(std::shared_ptr<const zr::ClipSymbol> art,
                                       std::string category, std::string code)
    : Dialog(std::move(art)), cat(std::move(category)), cod(std::move(code)) {
    // Built from the members, because the parameters have already been moved from.
    setDialogName(cat + cod);
}

void StoreConfirmDialog::build(Response callback, double opacity) {
    Dialog::build(std::move(callback), opacity);
    setName("store_cnfrm_dlg__pos");
    RewardedVideo::cache();
    // Copied, so the dialog does not hold a pointer into the catalogue.
    if (const StoreEntry* entry = Store::findEntry(cat, cod)) item = *entry;
    if (!item) {
        zr::Log::write("Store: no item '" + cod + "' in the category '" + cat + "' to buy or rent");
        return;
    }

    wireButton("btn_close", [this] { close(); });

    auto rent = part("btn_showvideo");
    auto rentDisabled = part("btn_showvideo_disabled");
    // An item rented today shows the disabled button, and the active one is neither wired nor
    // animated.
    const bool rented = Store::isRented(cod);
    if (rent) rent->setVisible(!rented);
    if (rentDisabled) rentDisabled->setVisible(rented);
    if (!rented && rent) {
        wireButton(rent, [this] { onShowVideoCB(); });
        UI::animRotate(rent, 60, 0.15, 5);
    }

    // A balance equal to the price is enough: 25 diamonds buy an item priced 25.
    if (Store::getCoins() >= item->price) {
        offerPurchase();
    } else {
        auto more = wireButton("btn_getmore", [this] {
            cancelVideoWait();
            std::weak_ptr<StoreConfirmDialog> weak = weakSelf<StoreConfirmDialog>();
            Store::showStoreGetMoreDialog([weak](const std::string& r) {
                if (auto self = weak.lock()) self->onResponseGetMore(r);
            });
        });
        if (more) more->setVisible(true);
        if (auto buy = part("btn_purchase")) buy->setVisible(false);
    }

    if (auto info = std::dynamic_pointer_cast<zr::Container>(part("info_container")))
        if (auto price = std::dynamic_pointer_cast<zr::TextField>(info->childByName("lbl_price")))
            price->setText(std::to_string(item->price));

    if (auto box = std::dynamic_pointer_cast<zr::Container>(part("thumb_cnt")))
        buildStoreThumbnail(cat, *item, *box, dialogName(), BackTransform::OwnScaleAndRotation);

    localiseTexts();
}

// Used both by build and after diamonds were earned, so it shows one button and hides the other
// whatever state they were in.
void StoreConfirmDialog::offerPurchase() {
    auto buy = wireButton("btn_purchase", [this] { onPurchaseCB(); });
    if (buy) buy->setVisible(true);
    if (auto more = part("btn_getmore")) more->setVisible(false);
}

void StoreConfirmDialog::hide() {
    // However it closes (its button, Back, a screen change), no video stays awaited for it.
    cancelVideoWait();
    Dialog::hide();
}

void StoreConfirmDialog::onPurchaseCB() {
    if (isClosed() || !item) return;
    cancelVideoWait();
    // The buy button is offered by the balance at building time; spend only what is there.
    if (Store::getCoins() < item->price) {
        zr::Log::write("Store: " + cod + " costs " + std::to_string(item->price) +
                       " diamonds, more than the balance");
        return;
    }
    // The purchase is recorded before the diamonds go and before the answer: whatever
    // interrupts, the player never pays for nothing nor hears "1" for an item not owned.
    Store::buy(cod);
    Store::subtractCoins(item->price);
    // Set before hide, which closes the dialog with the answer it finds here.
    response = "1";
    hide();
}

void StoreConfirmDialog::onShowVideoCB() {
    if (isClosed()) return;
    if (auto rent = std::dynamic_pointer_cast<zr::Clip>(part("btn_showvideo")))
        rent->gotoAndPlay("wait");
    std::weak_ptr<StoreConfirmDialog> weak = weakSelf<StoreConfirmDialog>();
    // The callback is handed over before the video is shown, so even one that ends or fails at
    // once is heard.
    RewardedVideo::prepare([weak] {
        if (auto self = weak.lock()) self->cbVideoCollect();
    });
    RewardedVideo::show();
}

void StoreConfirmDialog::cbVideoCollect() {
    if (isClosed()) return;  // a video that ends after the dialog closed rents nothing
    // Read before the wait is cancelled, so the cancel cannot affect the result.
    const bool earned = RewardedVideo::rewarded();
    cancelVideoWait();
    // Without a reward the dialog stays open and the button is back at "normal", so the player can
    // try again.
    if (earned) {
        Store::rent(cod);
        response = "1";
        hide();
    }
}

void StoreConfirmDialog::cancelVideoWait() {
    RewardedVideo::cancel();
    // The wait is cancelled even for a closed dialog; only the button's look depends on its being
    // open.
    if (isClosed()) return;
    if (auto rent = std::dynamic_pointer_cast<zr::Clip>(part("btn_showvideo")))
        rent->gotoAndStop("normal");
}

void StoreConfirmDialog::onResponseGetMore(const std::string& r) {
    if (isClosed() || !item) return;
    // Earning something may not be enough: with 10 diamonds, 10 more still leave a price of 25 out
    // of reach, and the get-more button stays.
    if (r != "0" && Store::getCoins() >= item->price) offerPurchase();
}

}  // namespace zv
