// The game's font must draw every letter of the languages written with it; the shipped device
// and CJK fonts must draw Chinese, Japanese, Korean and Russian; a letter the game's font lacks
// comes from the fallbacks instead of showing as an empty box. (The CJK font is cut down to the
// game's own texts, so the samples here are words the game shows; tests/options checks every
// text of every language.)
#include <gtest/gtest.h>

#include <string>

#include "runtime/log.h"
#include "runtime/text/fonts.h"
#include "runtime/text/text_layout.h"

namespace zr::text {
namespace {

// The fonts the build ships, opened once for these tests.
FontLibrary& shippedFonts() {
    static FontLibrary library;
    return library;
}

struct Alphabet {
    const char* language;
    const char* letters;  // lower and upper case, plus the letters the language adds
};

const char* const kCommon =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    ".,;:!?'\"()-%/&+=*#@";

const Alphabet kAlphabets[] = {
    {"cs", "áčďéěíňóřšťúůýž ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ"},
    {"da", "æøåé ÆØÅÉ"},
    {"nl", "áéíóúàèëïöüĳ ÁÉÍÓÚÀÈËÏÖÜĲ"},
    {"en", ""},
    {"fi", "åäöšž ÅÄÖŠŽ"},
    {"fr", "àâæçéèêëîïôœùûüÿ ÀÂÆÇÉÈÊËÎÏÔŒÙÛÜŸ«»"},
    {"de", "äöüß ÄÖÜ„“"},
    {"hu", "áéíóöőúüű ÁÉÍÓÖŐÚÜŰ"},
    {"it", "àèéìíîòóùú ÀÈÉÌÍÎÒÓÙÚ"},
    {"nb", "æøåéèêóòâô ÆØÅÉÈÊÓÒÂÔ"},
    {"ms", ""},
    {"pl", "ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ"},
    {"pt", "áâãàçéêíóôõú ÁÂÃÀÇÉÊÍÓÔÕÚ"},
    {"es", "áéíñóúü¿¡ ÁÉÍÑÓÚÜ"},
    {"sv", "åäöé ÅÄÖÉ"},
    {"tr", "çğıöşüâî ÇĞİÖŞÜÂÎ"},
};

class GameFontCoverage : public ::testing::TestWithParam<Alphabet> {};

TEST_P(GameFontCoverage, DrawsEveryLetter) {
    Log::setEcho(false);
    ASSERT_TRUE(shippedFonts().hasEmbeddedFont())
        << "the game's font " << kEmbeddedFamily << " is not installed";
    FontChain& chain = shippedFonts().chain("", false, true);
    FontChain& bold = shippedFonts().chain("", true, true);
    const std::u32string letters = decodeUtf8(std::string(kCommon) + GetParam().letters);
    for (char32_t c : letters) {
        if (c == ' ') continue;
        for (FontChain* ch : {&chain, &bold}) {
            const GlyphRef g = ch->glyphFor(c);
            ASSERT_NE(g.face, nullptr) << "U+" << std::hex << unsigned(c);
            EXPECT_EQ(g.face->family, kEmbeddedFamily)
                << GetParam().language << ": U+" << std::hex << unsigned(c) << " comes from "
                << g.face->family;
            EXPECT_GT(g.advance, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, GameFontCoverage, ::testing::ValuesIn(kAlphabets),
                         [](const auto& info) { return std::string(info.param.language); });

TEST(DeviceFontCoverage, DrawsChineseJapaneseKoreanAndRussian) {
    Log::setEcho(false);
    const char* samples[] = {"更多游戏", "言語を変更", "더 많은 게임", "Русский язык ЁЖЩЪЫЭЮЯ"};
    FontChain& device = shippedFonts().chain("_sans", false, false);
    for (const char* s : samples)
        for (char32_t c : decodeUtf8(s)) {
            if (c == ' ') continue;
            EXPECT_NE(device.glyphFor(c).face, nullptr) << s << ": U+" << std::hex << unsigned(c);
        }
}

TEST(DeviceFontCoverage, TheGameFontFallsBackPerLetter) {
    Log::setEcho(false);
    FontChain& chain = shippedFonts().chain("", false, true);
    const GlyphRef latin = chain.glyphFor(U'a');
    const GlyphRef han = chain.glyphFor(U'游');
    const GlyphRef cyrillic = chain.glyphFor(U'Ж');
    ASSERT_NE(han.face, nullptr);
    ASSERT_NE(cyrillic.face, nullptr);
    EXPECT_EQ(latin.face->family, kEmbeddedFamily);
    EXPECT_NE(han.face->family, kEmbeddedFamily);
    EXPECT_NE(han.glyph, 0u) << "a real glyph, not the empty box";
}

}  // namespace
}  // namespace zr::text
