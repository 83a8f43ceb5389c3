/*
 * Lets the player earn coins from a rewarded video, one wait at a time. A tap on the video button
 * starts the wait and hands RewardedVideo a callback; when that runs, the reward is read, the wait
 * ends and, if it was earned, the balance rises and the dialog closes. The flag video_waiting ties
 * the steps together: it turns a second tap into a cancel and tells hide() whether there is a wait
 * to end.
 */
#include "store/store_get_more_dialog.h"

#include "app/global.h"
#include "runtime/clip.h"
#include "store/rewarded_video.h"
#include "store/store.h"
#include "ui/ui.h"

namespace zv {

std::shared_ptr<StoreGetMoreDialog> StoreGetMoreDialog::create() {
    return Dialog::make<StoreGetMoreDialog>("StoreGetMoreDialog");
}

StoreGetMoreDialog::StoreGetMoreDialog(std::shared_ptr<const zr::ClipSymbol> art)
    : Dialog(std::move(art)) {
    setDialogName("get_more");
}

void StoreGetMoreDialog::build(Response callback, double opacity) {
    Dialog::build(std::move(callback), opacity);
    RewardedVideo::cache();
    setName("store_getmore_dlg__pos");
    wireButton("btn_close", [this] { hide(); });
    if (auto video = wireButton("btn_showvideo", [this] { onShowVideoCB(); }))
        UI::animRotate(video, 60, 0.15, 5);
    localiseTexts();
}

void StoreGetMoreDialog::hide() {
    if (isClosed()) return;
    if (video_waiting) cancelVideoWait();
    Dialog::hide();
}

void StoreGetMoreDialog::onShowVideoCB() {
    if (video_waiting) {
        // A second tap gives up the wait.
        cancelVideoWait();
        return;
    }
    video_waiting = true;
    // Set at the tap, not at the reward, so closing with the button after a cancelled or
    // unrewarded video still answers "1".
    response = "1";
    if (auto video = std::dynamic_pointer_cast<zr::Clip>(part("btn_showvideo")))
        video->gotoAndPlay("wait");
    std::weak_ptr<StoreGetMoreDialog> weak = weakSelf<StoreGetMoreDialog>();
    RewardedVideo::prepare([weak] {
        // A video that ends after the dialog closed pays nothing.
        if (auto self = weak.lock(); self && !self->isClosed()) self->cbVideoCollect();
    });
    RewardedVideo::show();
}

void StoreGetMoreDialog::cbVideoCollect() {
    // Read before cancelVideoWait() calls RewardedVideo::cancel(), so the result cannot depend on
    // what cancelling leaves behind.
    const bool earned = RewardedVideo::rewarded();
    // The wait ends before the dialog answers, so its opener finds the ads idle.
    cancelVideoWait();
    // Without a reward the dialog stays open with its button back to "normal", ready for another
    // tap.
    if (!earned) return;
    Store::addCoins(Global::coins.video);
    hide();
}

void StoreGetMoreDialog::cancelVideoWait() {
    RewardedVideo::cancel();
    video_waiting = false;
    if (auto video = std::dynamic_pointer_cast<zr::Clip>(part("btn_showvideo")))
        video->gotoAndStop("normal");
}

}  // namespace zv
