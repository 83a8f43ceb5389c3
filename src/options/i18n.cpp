/*
 * Holds the current language and puts the screen's text fields into it. pushTextField collects
 * fields in the current scene's list, and update walks that list, turning each field's name into a
 * key and the key into a text. setLocale stores the code and then runs update, so a switch shows
 * at once.
 */
#include "options/i18n.h"

#include <exception>

#include "app/env.h"
#include "app/global.h"
#include "app/kscene.h"
#include "options/i18n_texts.h"
#include "ui/ui.h"

namespace zv {
namespace {
std::unique_ptr<I18n>& slot() {
    static std::unique_ptr<I18n> s;
    return s;
}
}  // namespace

I18n& I18n::getInstance() {
    if (!slot()) slot().reset(new I18n());
    return *slot();
}

void I18n::dropInstance() {
    slot().reset();
}

I18n::I18n() : curr_locale_(Global::getStrVal("locale", "en")) {}

const std::vector<std::string>& I18n::locales() const {
    return i18nLocales();
}

bool I18n::usesDeviceFonts() const {
    // "zh.ko.ja.ru" holds the code as a whole word only.
    if (curr_locale_.size() != 2) return false;
    return exclude_locales.find(curr_locale_) != std::string::npos;
}

std::string I18n::getKey(std::string_view name) {
    std::string base = UI::baseName(name);
    // The first "itxt_" is cut out wherever it stands: a base name of "itxt_buy" becomes "buy" and
    // then the key "_buy".
    if (const auto at = base.find("itxt_"); at != std::string::npos) base.erase(at, 5);
    return "_" + base;
}

std::string I18n::getText(const std::string& key, const std::string& def) const {
    const std::string* t = i18nText(curr_locale_, key);
    return t && !t->empty() ? *t : def;
}

void I18n::update() {
    auto scene = Global::currentScene;
    if (!scene) return;
    I18n& self = getInstance();
    const bool device = self.usesDeviceFonts();
    for (const auto& weak : scene->itxt_list) {
        auto field = weak.lock();
        // The list holds weak references, so a field that is already gone is skipped.
        if (!field) continue;
        try {
            field->setText(self.getText(getKey(field->name())));
            field->setEmbedFonts(!device);
        } catch (const std::exception&) {
            // One broken field does not stop the others.
        }
    }
}

void I18n::pushTextField(const std::shared_ptr<zr::TextField>& field) {
    if (!field || !Global::currentScene) return;
    Global::currentScene->itxt_list.push_back(field);
}

void I18n::setLocale(const std::string& code) {
    // An unknown code changes neither the saved setting nor the screen.
    if (i18nLocaleIndex(code) < 0) return;
    Global::setVal("locale", code);
    curr_locale_ = code;
    update();
}

void I18n::switchLocale() {
    const auto& codes = i18nLocales();
    const int i = i18nLocaleIndex(curr_locale_);
    if (i < 0) return;
    // Past the last code it wraps: with 20 codes, index 19 gives 20 >= 20 and picks the first.
    setLocale(i + 1 >= static_cast<int>(codes.size()) ? codes.front()
                                                      : codes[static_cast<std::size_t>(i) + 1]);
}

void I18n::reset() {
    const auto& langs = Env::ports().device.preferredLanguages;
    if (langs.empty()) {
        setLocale("en");
        return;
    }
    setLocale(langs.front().substr(0, 2));
}

}  // namespace zv
