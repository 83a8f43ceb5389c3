// Every text of every language draws with the fonts the game ships: the shipped fonts are cut
// down to the characters of these texts, so a text that gains a character the cut dropped (or a
// font file that goes missing) shows empty boxes on every device. Languages the game writes in
// the device font (I18n::exclude_locales) use the device chain, the others the game's font.
#include <gtest/gtest.h>

#include <string>

#include "options/i18n.h"
#include "options/i18n_texts.h"
#include "runtime/log.h"
#include "runtime/text/fonts.h"
#include "runtime/text/text_layout.h"

namespace zv {
namespace {

bool wordIn(const std::string& words, const std::string& code) {
    std::size_t at = 0;
    while ((at = words.find(code, at)) != std::string::npos) {
        const bool startOk = at == 0 || words[at - 1] == '.';
        const std::size_t end = at + code.size();
        if (startOk && (end == words.size() || words[end] == '.')) return true;
        at = end;
    }
    return false;
}

TEST(ShippedFonts, DrawEveryTextOfEveryLanguageInRegularAndBold) {
    zr::Log::setEcho(false);
    zr::text::FontLibrary fonts;
    for (const std::string& locale : i18nLocales()) {
        const bool device = wordIn(I18n::exclude_locales, locale);
        for (bool bold : {false, true}) {
            auto& chain = fonts.chain(device ? "_sans" : "", bold, !device);
            for (const std::string& key : i18nKeys()) {
                const std::string* text = i18nText(locale, key);
                ASSERT_NE(text, nullptr) << locale << " " << key;
                for (char32_t c : zr::text::decodeUtf8(*text)) {
                    if (c == ' ') continue;
                    const zr::text::GlyphRef g = chain.glyphFor(c);
                    ASSERT_NE(g.face, nullptr) << locale << " " << key << (bold ? " bold" : "")
                                               << ": U+" << std::hex << unsigned(c);
                    EXPECT_NE(g.glyph, 0u);
                }
            }
        }
    }
}

}  // namespace
}  // namespace zv
