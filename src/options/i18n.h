#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/text_field.h"

namespace zv {

// The game's words in 20 languages: the current language, the language switch, and the
// re-translation of the current screen's text fields.
class I18n {
  public:
    static I18n& getInstance();
    // Forgets the instance (tests); the next getInstance reads the setting again.
    static void dropInstance();

    // Languages drawn with the device's fonts instead of the embedded one.
    static inline const std::string exclude_locales = "zh.ko.ja.ru";

    static void update();
    static void pushTextField(const std::shared_ptr<zr::TextField>& field);
    static std::string getKey(std::string_view name);

    void setLocale(const std::string& code);
    void switchLocale();
    // Takes the device's first preferred language (its first two letters).
    void reset();
    std::string getText(const std::string& key, const std::string& def = "") const;

    const std::string& curr_locale() const { return curr_locale_; }
    const std::vector<std::string>& locales() const;
    bool usesDeviceFonts() const;

  private:
    I18n();
    std::string curr_locale_ = "en";
};

}  // namespace zv
