/*
 * Turns a doll's look into a web link to share, and opens a look code from outside as a try-on.
 * For sharing, a click on the button wired by wireShareButton passes the parental gate before the
 * link reaches the sharer. For a try-on, request stores the code, openRequested puts the look on
 * the doll and goes to the show, and end puts the earlier look back. TryOn holds one request and
 * one earlier look at a time, in static fields.
 */
#include "screens/look_share.h"

#include "app/build_config.h"
#include "app/env.h"
#include "app/global.h"
#include "app/linker.h"
#include "app/nav.h"
#include "app/resets.h"
#include "doll/doll.h"
#include "options/i18n.h"
#include "options/parental_gate.h"
#include "runtime/log.h"
#include "runtime/text_field.h"
#include "ui/garbage.h"
#include "ui/notice.h"
#include "ui/ui.h"

namespace zv {
namespace {

[[maybe_unused]] const bool registered = Resets::add(&TryOn::resetAll);

}  // namespace

std::optional<std::string> logLookCode(const Doll& doll) {
    auto code = encodeLook(readLook(doll));
    if (!code) {
        zr::Log::write("look code: none (doll " + std::to_string(doll.idx) +
                       " wears what no code can carry)");
        return std::nullopt;
    }
    zr::Log::write("look code: " + *code);
    return code;
}

std::string lookLink(const std::string& code) {
    return std::string(ZORVINE_WEB_ADDRESS) + "#look=" + code;
}

void wireShareButton(const std::optional<std::string>& code) {
    auto button = UI::getObjByName("_btn_share");
    if (!button) return;
    if (!code) {
        button->setVisible(false);
        return;
    }
    // The code is copied into the listener, which can run after the caller's optional is gone.
    Garbage::pushAndPrepareListener(Garbage::kAll, button, zr::ev::kClick,
                                    [c = *code](zr::Event&) { offerLookLink(c); });
}

void offerLookLink(const std::string& code) {
    // Run in the gate's last tap, so the browser still counts it as the player's own gesture
    // (its clipboard and share sheet ask for one).
    ParentalGate::request([link = lookLink(code)] {
        auto* sharer = Env::installed() ? Env::ports().sharer : nullptr;
        if (!sharer) {
            zr::Log::write("Share: nothing here takes links; " + link + " not offered");
            return;
        }
        sharer->share(link, "Zorvine");
    });
}

void TryOn::request(std::string code) {
    requested_ = std::move(code);
}

void TryOn::openRequested() {
    if (!requested_) return;
    const std::string code = std::move(*requested_);
    // The request is used up before it is checked, so a refused code is not tried again at the
    // next call.
    requested_.reset();
    const auto decoded = decodeLookForGame(code);
    auto record = decoded.ok() ? Global::dolls.find(decoded.look->doll) : Global::dolls.end();
    auto doll = decoded.ok() ? Doll::getInstance(decoded.look->doll) : nullptr;
    // The order counts: record holds end() when decoding failed, so it is dereferenced only after
    // that comparison.
    if (!decoded.ok() || record == Global::dolls.end() || !record->second->scenes ||
        record->second->scenes->empty() || !doll) {
        // The code came from outside: the reason names what is wrong, never echoes the text.
        zr::Log::write("Look code refused: " + (decoded.ok()
                                                    ? std::string("the game cannot show that doll")
                                                    : decoded.message));
        // It stays while the home screen does: it explains why the game opened there.
        Notice::show(
            I18n::getInstance().getText("_look_not_opened", "That look link could not be opened"),
            Notice::Edge::Bottom, 0);
        return;
    }
    // Has to come before applyLook, which changes what the doll wears; end() dresses the doll from
    // this copy.
    before_ = readLook(*doll);
    applyLook(*doll, *decoded.look);
    doll_ = decoded.look->doll;
    active_ = true;
    auto& nav = Global::_nav;
    nav.doll = doll_;
    nav.scenes = record->second->scenes;
    // The scenes are not empty here, so a last key exists; with keys 0, 1 and 2 the index becomes
    // 2.
    nav.index = nav.scenes->rbegin()->first;
    zr::Log::write("Look: trying on " + code + " on doll " + std::to_string(doll_));
    Nav::go("show", -1);
}

void TryOn::end() {
    // Without an open try-on, or on a second call, the doll and the navigation stay untouched.
    if (!active_) return;
    active_ = false;
    if (auto doll = Doll::getInstance(doll_)) applyLook(*doll, before_);
    Global::_nav.clear();
    zr::Log::write("Look: try-on over; doll " + std::to_string(doll_) + " wears its own again");
}

void TryOn::resetAll() {
    // Forgets the try-on without dressing the doll again, unlike end().
    requested_.reset();
    active_ = false;
    doll_ = 0;
    before_ = {};
}

}  // namespace zv
