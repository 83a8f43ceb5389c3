#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zv {

// The game's built-in text table: every dialog text in each of the 20 languages the game speaks.
// It is compiled in (no file to load, nothing to go missing on a device) and read-only; the
// lookups below never allocate after the first call.

// The language codes (ISO 639-1), in the order the settings dialog's language switch steps
// through them: cs, da, nl, en, fi, fr, de, hu, it, ja, ko, nb, ms, pl, pt, ru, zh, es, sv, tr.
const std::vector<std::string>& i18nLocales();

// The text keys ("_" + the text field's name without "itxt_"), the same set for every language.
const std::vector<std::string>& i18nKeys();

// The position of a code in i18nLocales(), or -1 for a code the table does not hold. Codes are
// matched exactly: lower case, two letters.
int i18nLocaleIndex(std::string_view locale);

// The text for a key in a language, or nullptr when the language or the key is unknown.
// The pointer stays valid for the life of the process.
const std::string* i18nText(std::string_view locale, std::string_view key);

}  // namespace zv
