/*
 * Connects the buttons of the settings dialog to the music volume, the language and the privacy
 * policy. The dialog holds no copy of these values: each handler lets KSound or I18n make the
 * change, then showVolume() or showLocale() reads the stored setting again and writes it to the
 * label.
 */
#include "options/setting_dialog.h"

#include <algorithm>
#include <cctype>

#include "app/env.h"
#include "app/global.h"
#include "options/i18n.h"
#include "options/ksound.h"
#include "options/parental_gate.h"
#include "runtime/container.h"
#include "runtime/log.h"
#include "runtime/text_field.h"

namespace zv {
namespace {

// Gives null when the group is no container or has no such text field; the callers then leave the
// label alone.
std::shared_ptr<zr::TextField> labelIn(const std::shared_ptr<zr::DisplayObject>& group) {
    auto c = std::dynamic_pointer_cast<zr::Container>(group);
    return c ? std::dynamic_pointer_cast<zr::TextField>(c->childByName("spinner_lbl")) : nullptr;
}

std::string upper(std::string s) {
    // toupper is only defined for unsigned char values and EOF, so a plain char that may be
    // negative is converted first. The code "en" becomes "EN".
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

}  // namespace

std::shared_ptr<SettingDialog> SettingDialog::create() {
    return Dialog::make<SettingDialog>("SettingDialog");
}

SettingDialog::SettingDialog(std::shared_ptr<const zr::ClipSymbol> art) : Dialog(std::move(art)) {
    setDialogName("setting");
}

void SettingDialog::showVolume() {
    // The fallback 6 matches the one in KSound, so label and player agree before any volume has
    // been stored.
    if (auto label = labelIn(part("spinner_volume")))
        label->setText(std::to_string(Global::getIntVal("volume", 6)));
}

void SettingDialog::showLocale() {
    if (auto label = labelIn(part("spinner_language")))
        label->setText(upper(Global::getStrVal("locale", "en")));
}

void SettingDialog::build(Response callback, double opacity) {
    Dialog::build(std::move(callback), opacity);
    setName("setting_dlg__pos");
    wireButton("btn_close", [this] { close(); });

    // Both volume buttons are looked up inside the spinner's own container; without that container
    // neither is wired.
    if (auto volume = std::dynamic_pointer_cast<zr::Container>(part("spinner_volume"))) {
        // The label shows what was stored, so it stays at "0" or "10" at the ends.
        wireButton(volume->childByName("vol_decrease"), [this] {
            KSound::getInstance().decreaseVolume();
            showVolume();
        });
        wireButton(volume->childByName("vol_increase"), [this] {
            KSound::getInstance().increaseVolume();
            showVolume();
        });
    }
    showVolume();

    wireButton("spinner_language", [this] {
        I18n::getInstance().switchLocale();
        showLocale();
    });
    wireButton("reset_language", [this] {
        I18n::getInstance().reset();
        showLocale();
    });
    showLocale();

    wireButton("go_privacypolicy", [] {
        // Read at the tap rather than when the dialog is built, so an address stored in the
        // meantime is the one used.
        const std::string url = Global::getStrVal("dy_privacypolicy", "");
        if (url.empty()) {
            zr::Log::write("Settings: no privacy policy address to open");
            return;
        }
        ParentalGate::openLink(url, "Settings");
    });
    localiseTexts();
}

}  // namespace zv
