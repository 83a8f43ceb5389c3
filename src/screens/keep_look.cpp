/*
 * Saves the look a doll is showing and asks before a full gallery loses its oldest one. keepShown
 * turns the look into a code and hands it to SavedLooks; only the answer Full opens
 * ReplaceLookDialog, which carries the doll and the code until its replace button is tapped. The
 * count in leftOff_ waits between screens: noteLeftOff has to set it before enterShow runs, which
 * shows it once and clears it.
 */
#include "screens/keep_look.h"

#include <utility>

#include "app/env.h"
#include "app/resets.h"
#include "doll/doll.h"
#include "doll/look_code.h"
#include "doll/saved_looks.h"
#include "options/i18n.h"
#include "runtime/log.h"
#include "ui/garbage.h"
#include "ui/notice.h"
#include "ui/ui.h"

namespace zv {
namespace {

const bool registered = Resets::add(&KeepLook::reset);

constexpr double kNoticeMs = 2500;

// With n = 3, "Left off: {n}" becomes "Left off: 3"; a text without the mark comes back unchanged.
std::string withCount(std::string text, int n) {
    const auto at = text.find("{n}");
    if (at != std::string::npos) text.replace(at, 3, std::to_string(n));
    return text;
}

}  // namespace

void KeepLook::enterShow(int doll) {
    if (auto button = UI::getObjByName("_btn_keep"))
        Garbage::prepareListener(*button, zr::ev::kClick,
                                 [doll](zr::Event&) { KeepLook::keepShown(doll); });
    // Reading and zeroing in one step keeps the note from coming back at the next show.
    if (const int n = std::exchange(leftOff_, 0); n > 0)
        notice(withCount(I18n::getInstance().getText("_left_off", "Left off: {n}"), n));
}

void KeepLook::keepShown(int index) {
    auto doll = Doll::getInstance(index);
    if (!doll) return;
    const auto code = encodeLook(readLook(*doll));
    if (!code) {
        zr::Log::write("Saved looks: the look shown has no code; not kept");
        return;
    }
    switch (SavedLooks::keep(index, *code)) {
        case SavedLooks::Kept::Added:
        // A look kept earlier gets the same note as a new one, since either way it is in the
        // gallery.
        case SavedLooks::Kept::Already:
            notice(I18n::getInstance().getText("_look_kept", "Look kept"));
            break;
        case SavedLooks::Kept::Full:
            ReplaceLookDialog::ask(index, *code);
            break;
        case SavedLooks::Kept::Refused:
            zr::Log::write("Saved looks: the look shown is not one of doll " +
                           std::to_string(index) + "'s; not kept");
            break;
    }
}

void KeepLook::noteLeftOff(int count) {
    leftOff_ = count;
}

void KeepLook::reset() {
    leftOff_ = 0;
}

void KeepLook::notice(const std::string& text) {
    Notice::show(text, Notice::Edge::Top, kNoticeMs);
}

ReplaceLookDialog::ReplaceLookDialog(std::shared_ptr<const zr::ClipSymbol> art)
    : Dialog(std::move(art)) {
    setDialogName("replace_look");
}

std::shared_ptr<ReplaceLookDialog> ReplaceLookDialog::ask(int doll, const std::string& code) {
    auto dialog = Dialog::make<ReplaceLookDialog>("ReplaceLookDialog");
    if (!dialog) return nullptr;  // its art is missing (logged): nothing is replaced
    // The replace button's listener reads doll_ and code_ when it is tapped, so both are filled in
    // before the dialog is shown.
    dialog->doll_ = doll;
    dialog->code_ = code;
    dialog->build();
    dialog->show();
    return dialog;
}

void ReplaceLookDialog::build(Response callback, double opacity) {
    Dialog::build(std::move(callback), opacity);
    setName("replace_look_dlg__pos");
    wireButton("btn_close", [this] { hide(); });
    wireButton("btn_cancel", [this] { hide(); });
    wireButton("btn_replace", [this] {
        SavedLooks::replaceOldest(doll_, code_);
        response = "1";
        hide();
        KeepLook::notice(I18n::getInstance().getText("_look_kept", "Look kept"));
    });
    localiseTexts();
}

}  // namespace zv
