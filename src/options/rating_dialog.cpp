#include "options/rating_dialog.h"

#include <string>

#include "app/build_config.h"
#include "app/env.h"
#include "app/global.h"
#include "app/linker.h"
#include "options/parental_gate.h"
#include "runtime/log.h"
#include "ui/util.h"

namespace zv {
namespace {

bool openLink(const std::string& url) {
    auto* links = Env::installed() ? Env::ports().links : nullptr;
    if (!links) {
        zr::Log::write("Rating: nothing here opens links; " + url + " not opened");
        return false;
    }
    return links->open(url);
}

}  // namespace

RatingDialog::RatingDialog(std::shared_ptr<const zr::ClipSymbol> art) : Dialog(std::move(art)) {
    setDialogName("rating");
}

void RatingDialog::buildAndShow() {
    auto dialog = Dialog::make<RatingDialog>("RatingDialog");
    if (!dialog) return;  // its art is missing (logged): no prompt this time
    zr::Log::write("Rating prompt: shown");
    dialog->build({}, 1);
    dialog->show();
}

void RatingDialog::never() {
    Global::setVal("rating_never", true);
}

void RatingDialog::notNow() {
    Global::setVal("rating_key", Util::getKeyForThisDay());
}

std::string RatingDialog::reviewLink(const std::string& platform) {
    const std::string id = Global::storeAppId(platform);
    if (platform == "android") return "market://details?id=" + id;
    return std::string("itms-apps://") + ZORVINE_IOS_STORE_HOST +
           "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id=" + id +
           "&onlyLatestVersion=true&pageNumber=0&sortOrdering=1&type=Purple+Software";
}

void RatingDialog::gotoRate() {
    const std::string platform = Linker::platform == "android" ? "android" : "ios";
    // The store leads out of the game: a grown-up opens it.
    ParentalGate::request([platform] {
        if (openLink(reviewLink(platform))) return;
        zr::Log::write("Rating: the store's review page could not be opened");
        // Where the store application refuses its own link, the store's web page of the same
        // app still works (a second link of the first form would fail the same way).
        if (platform == "android")
            openLink(std::string(ZORVINE_ANDROID_STORE_PAGE) + Global::storeAppId(platform));
    });
    // Answered either way, the gate passed or not: the player chose to rate.
    Global::setVal("rating_never", true);
}

void RatingDialog::answer(void (*action)()) {
    answered_ = true;
    action();
    hide();
}

void RatingDialog::build(Response callback, double opacity) {
    Dialog::build(std::move(callback), opacity);
    setName("rating_dlg__pos");
    wireButton("btn_close", [this] { answer(&RatingDialog::notNow); });
    wireButton("btn_not_now", [this] { answer(&RatingDialog::notNow); });
    wireButton("btn_never", [this] { answer(&RatingDialog::never); });
    for (int star = 1; star <= 5; ++star)
        wireButton("star_" + std::to_string(star), [this, star] {
            answer(star >= 4 ? &RatingDialog::gotoRate : &RatingDialog::never);
        });
    localiseTexts();
}

void RatingDialog::hide() {
    if (isClosed()) return;
    // Back, or closing by any way but an answer, puts the question off like "Not now".
    if (!answered_) {
        answered_ = true;
        notNow();
    }
    Dialog::hide();
}

}  // namespace zv
