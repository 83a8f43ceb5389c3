/*
 * Checks the table of translated texts against expectations kept here: the exact keys and English
 * texts, and for each language the characters, casing, length and closing punctuation its texts
 * may have. Tests of the whole table come first, then a parameterized suite runs once for each
 * record in kRules. That suite decodes texts to code points and judges them with the letter and
 * script helpers. Those helpers decide what counts as an error, so the last tests try them on
 * known good and bad input.
 */
#include "options/i18n_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The expectations are written out here independently of the table, so a change to the table's
// own lists cannot quietly change what is checked.
const std::vector<std::string> kExpectedLocales = {"cs", "da", "nl", "en", "fi", "fr", "de",
                                                   "hu", "it", "ja", "ko", "nb", "ms", "pl",
                                                   "pt", "ru", "zh", "es", "sv", "tr"};

// The order counts as well as the content: expectedKeys copies it and the key test compares whole
// lists, so a new key belongs at the same place here as in the table.
const std::vector<std::pair<std::string, std::string>> kEnglish = {
    {"_buy", "Buy"},
    {"_rent", "Rent"},
    {"_watch_a_video", "watch a video"},
    {"_use_your_diamonds", "use your diamonds"},
    {"_get_more_diamonds", "Get more diamonds"},
    {"_settings", "Settings"},
    {"_change_language", "Change language"},
    {"_set_volume", "Set volume"},
    {"_privacy_policy", "Privacy policy"},
    {"_for_grown_ups", "For grown-ups"},
    {"_tap_the_numbers", "Tap the numbers"},
    {"_one", "one"},
    {"_two", "two"},
    {"_three", "three"},
    {"_four", "four"},
    {"_five", "five"},
    {"_six", "six"},
    {"_seven", "seven"},
    {"_eight", "eight"},
    {"_nine", "nine"},
    {"_more_games", "More games"},
    {"_also_play_these", "Also play these other games"},
    {"_like_this_game", "Do you like this game?"},
    {"_please_rate_us", "Please take a moment to rate us and leave us your comments."},
    {"_never", "Never"},
    {"_not_now", "Not now"},
    {"_look_not_opened", "That look link could not be opened"},
};

// Texts a language may share with English because the word really is the same there. Each entry
// is a language code and a key; add one only with a comment saying why the word is native in that
// language.
const std::vector<std::pair<std::string, std::string>> kSameAsEnglish = {
    {"fr", "_six"},  // French "six" is spelt as the English word
};

// Buttons hold a word or two; a sentence there would not fit the art.
const std::set<std::string> kButtonKeys = {"_buy", "_rent", "_never", "_not_now"};
// Measured on the decoded text, so "ő" counts as one although it takes two bytes.
constexpr std::size_t kMaxButtonLength = 18;  // code points

// Captions under buttons, and the number words the adult check puts into its sentence, written
// in lower case like the English.
const std::set<std::string> kLowerCaseKeys = {"_watch_a_video", "_use_your_diamonds",
                                              "_one",           "_two",
                                              "_three",         "_four",
                                              "_five",          "_six",
                                              "_seven",         "_eight",
                                              "_nine"};

std::vector<std::string> expectedKeys() {
    std::vector<std::string> keys;
    for (const auto& [key, text] : kEnglish)
        keys.push_back(key);
    return keys;
}

// --- UTF-8 and letters ------------------------------------------------------------------------

// Decodes strict UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF); nullopt if broken.
std::optional<std::vector<char32_t>> decodeUtf8(std::string_view s) {
    std::vector<char32_t> out;
    std::size_t i = 0;
    // Each turn reads one character. The lead byte gives the number of bytes that follow, the
    // first bits of the code point, and the smallest value a sequence of that length may hold.
    while (i < s.size()) {
        const auto b0 = static_cast<std::uint8_t>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if (b0 < 0x80) {
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            // For "é", bytes C3 A9, the lead leaves 3 and the next byte adds six bits: 3 * 64 +
            // 0x29 = 0xE9.
            extra = 1, cp = b0 & 0x1F, min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2, cp = b0 & 0x0F, min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3, cp = b0 & 0x07, min = 0x10000;
        } else {
            // A continuation byte with no lead before it, or a byte from 0xF8 up, which can start
            // no character.
            return std::nullopt;
        }
        // Keeps the loop below inside the string: a lone C3 needs index 1 in a string of size 1
        // and is refused. A plain ASCII byte has no followers and passes.
        if (i + static_cast<std::size_t>(extra) >= s.size()) return std::nullopt;  // cut short
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<std::uint8_t>(s[i + static_cast<std::size_t>(k)]);
            if ((b & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (b & 0x3F);
        }
        // Refuses a value written with more bytes than it needs: C0 AF decodes to 0x2F, below the
        // 0x80 where two bytes begin.
        if (extra > 0 && cp < min) return std::nullopt;
        // ED A0 80 decodes to 0xD800, a surrogate, and F4 90 80 80 to 0x110000, just past the last
        // code point.
        if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return std::nullopt;
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// Broken UTF-8 gives an empty string, the same as an empty text. HasEveryKeyWithCleanText is the
// test that reports bad encoding, so the others can use this without checking again.
std::u32string u32(std::string_view utf8) {
    const auto cps = decodeUtf8(utf8);
    return cps ? std::u32string(cps->begin(), cps->end()) : std::u32string();
}

bool inRange(char32_t c, char32_t lo, char32_t hi) {
    return c >= lo && c <= hi;
}

// Case for the Latin and Cyrillic letters the table uses (Basic Latin, Latin-1, Latin
// Extended-A, basic Cyrillic). Letters outside those blocks are neither.
bool isUpper(char32_t c) {
    if (inRange(c, 'A', 'Z')) return true;
    // 0xD7 is the multiplication sign, which sits among the capitals of Latin-1.
    if (inRange(c, 0xC0, 0xDE)) return c != 0xD7;
    // This block stores capital and small letter side by side. In these stretches the capital is
    // even: Ő is 0x150 and ő is 0x151.
    if (inRange(c, 0x100, 0x137) || inRange(c, 0x14A, 0x177)) return c % 2 == 0;
    // Letters without a partner shift the pairs by one, so here the capital is odd: Ł is 0x141 and
    // ł is 0x142.
    if (inRange(c, 0x139, 0x148) || inRange(c, 0x179, 0x17E)) return c % 2 == 1;
    // Ÿ stands alone because its small form, ÿ, is 0xFF in Latin-1.
    if (c == 0x178) return true;
    return inRange(c, 0x400, 0x42F);
}

bool isLower(char32_t c) {
    if (inRange(c, 'a', 'z')) return true;
    if (inRange(c, 0xDF, 0xFF)) return c != 0xF7;
    // Whatever isUpper leaves over in the block counts as small, including the dotless ı at 0x131.
    // A change to the ranges in isUpper therefore changes this answer too.
    if (inRange(c, 0x100, 0x17F)) return !isUpper(c);
    return inRange(c, 0x430, 0x45F);
}

bool isLetter(char32_t c) {
    return isUpper(c) || isLower(c);
}

// --- What each language may be written with --------------------------------------------------

enum class Script { Latin, Cyrillic, Japanese, Korean, Chinese };

// The parameter of the per-language tests. The script selects the branch in foreignCharacter, and
// extraLetters is read only in the Latin one.
struct LanguageRules {
    std::string code;
    Script script;
    // Latin languages: the letters beyond a–z (lower and upper case) their alphabet uses.
    std::u32string extraLetters;
};

// Keep the languages in the order of kExpectedLocales, which EveryLanguageHasItsOwnRules compares
// with. The code also becomes part of the test's name, where GoogleTest accepts only letters,
// digits and underscores.
const std::vector<LanguageRules> kRules = {
    {"cs", Script::Latin, U"áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ"},
    {"da", Script::Latin, U"æøåéÆØÅÉ"},
    {"nl", Script::Latin, U"éëïóöüÉËÏÓÖÜ"},
    {"en", Script::Latin, U""},
    {"fi", Script::Latin, U"äöåÄÖÅ"},
    {"fr", Script::Latin, U"àâæçéèêëîïôœùûüÿÀÂÆÇÉÈÊËÎÏÔŒÙÛÜŸ"},
    {"de", Script::Latin, U"äöüßÄÖÜ"},
    {"hu", Script::Latin, U"áéíóöőúüűÁÉÍÓÖŐÚÜŰ"},
    {"it", Script::Latin, U"àèéìíîòóùÀÈÉÌÍÎÒÓÙ"},
    {"ja", Script::Japanese, U""},
    {"ko", Script::Korean, U""},
    {"nb", Script::Latin, U"æøåéÆØÅÉ"},
    {"ms", Script::Latin, U""},
    {"pl", Script::Latin, U"ąćęłńóśźżĄĆĘŁŃÓŚŹŻ"},
    {"pt", Script::Latin, U"áâãàçéêíóôõúÁÂÃÀÇÉÊÍÓÔÕÚ"},
    {"ru", Script::Cyrillic, U""},
    {"zh", Script::Chinese, U""},
    {"es", Script::Latin, U"áéíñóúüÁÉÍÑÓÚÜ"},
    {"sv", Script::Latin, U"åäöéÅÄÖÉ"},
    {"tr", Script::Latin, U"çğıİöşüâîûÇĞÖŞÜÂÎÛ"},
};

// Failure messages name the language rather than dumping the record's bytes.
void PrintTo(const LanguageRules& rules, std::ostream* os) {
    *os << rules.code;
}

// Traditional forms of characters a Simplified text might use; none may appear in "zh".
const std::u32string kTraditionalOnly =
    U"購買觀視頻鑽獲設語調節隱戲遊這歡嗎請點時間為們評論後說於與氣會個開關對選擇";

bool isCjkIdeograph(char32_t c) {
    return inRange(c, 0x4E00, 0x9FFF);
}
// Hiragana and katakana are neighbouring blocks, so one range covers both, along with the long
// vowel mark ー at 0x30FC.
bool isKana(char32_t c) {
    return inRange(c, 0x3040, 0x30FF);
}
// Whole syllables only; single Korean letters, the jamo, lie outside this range and are refused.
bool isHangul(char32_t c) {
    return inRange(c, 0xAC00, 0xD7A3);
}

// The common marks suit every script, including the no-break space and the curly apostrophe. The
// opening ¿ and ¡ pass for all Latin languages, not just Spanish. Full-width marks pass only in
// Japanese and Chinese, so a Korean text has to end its question with the plain "?".
bool isPunctuation(Script script, char32_t c) {
    static const std::u32string common = U" .,!?:;-–'’\u00a0";
    static const std::u32string spanishOpeners = U"¿¡";
    static const std::u32string cjk = U"？。、，！：";
    if (common.find(c) != std::u32string::npos) return true;
    if (spanishOpeners.find(c) != std::u32string::npos) return script == Script::Latin;
    if (cjk.find(c) != std::u32string::npos) {
        return script == Script::Japanese || script == Script::Chinese;
    }
    return false;
}

// Whether a character belongs in a text of the language; explains the refusal when it does not.
std::optional<std::string> foreignCharacter(const LanguageRules& rules, char32_t c) {
    // An empty result means the character is accepted. Digits are neither punctuation here nor in
    // any script's letters, so a "1" is refused in every language, as U+0031.
    if (isPunctuation(rules.script, c)) return std::nullopt;
    bool ok = false;
    switch (rules.script) {
        case Script::Latin:
            ok = inRange(c, 'a', 'z') || inRange(c, 'A', 'Z') ||
                 rules.extraLetters.find(c) != std::u32string::npos;
            break;
        case Script::Cyrillic:
            ok = inRange(c, 0x410, 0x44F) || c == 0x401 || c == 0x451;  // А–я, Ё, ё
            break;
        case Script::Japanese:
            ok = isKana(c) || isCjkIdeograph(c);
            break;
        case Script::Korean:
            ok = isHangul(c);
            break;
        case Script::Chinese:
            // Simplified and Traditional characters share one Unicode block, so the range alone
            // cannot tell them apart; the list excludes the Traditional forms.
            ok = isCjkIdeograph(c) && kTraditionalOnly.find(c) == std::u32string::npos;
            break;
    }
    if (ok) return std::nullopt;
    char buf[32];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return std::string(buf);
}

// Folds bytes, not characters. In the default "C" locale only A to Z change, so "É" and "é" still
// count as different.
std::string asciiLower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return s;
}

bool sameAsEnglishAllowed(const std::string& code, const std::string& key) {
    return std::find(kSameAsEnglish.begin(), kSameAsEnglish.end(), std::pair(code, key)) !=
           kSameAsEnglish.end();
}

// --- The whole table --------------------------------------------------------------------------

TEST(I18nTable, LocalesAreTheTwentyCodesInSwitchOrder) {
    // Comparing the lists also fixes their order, which the language switch follows. The loop then
    // checks that each code's index is its position in that order.
    EXPECT_EQ(zv::i18nLocales(), kExpectedLocales);
    for (std::size_t i = 0; i < kExpectedLocales.size(); ++i) {
        EXPECT_EQ(zv::i18nLocaleIndex(kExpectedLocales[i]), static_cast<int>(i))
            << kExpectedLocales[i];
    }
}

TEST(I18nTable, KeysAreExactlyTheDialogKeys) {
    EXPECT_EQ(zv::i18nKeys(), expectedKeys());
}

TEST(I18nTable, EnglishTextsAreExact) {
    for (const auto& [key, english] : kEnglish) {
        const std::string* text = zv::i18nText("en", key);
        ASSERT_NE(text, nullptr) << key;
        EXPECT_EQ(*text, english) << key;
    }
}

// The misses cover wrong letter case, a region suffix, a mere beginning of a code, a trailing
// space, a key without its underscore and a field name not yet turned into a key. An unknown text
// gives null and an unknown code gives -1.
TEST(I18nTable, UnknownLanguagesAndKeysGiveNothing) {
    // Codes are matched exactly; turning a device language into a code is the caller's job.
    const std::vector<std::pair<std::string, std::string>> misses = {
        {"xx", "_buy"}, {"EN", "_buy"}, {"en-US", "_buy"}, {"", "_buy"},
        {"e", "_buy"},  {"id", "_buy"}, {"en", "_nope"},   {"en", "buy"},
        {"en", ""},     {"en", "_BUY"}, {"en", "_buy "},   {"fr", "itxt_buy"},
    };
    for (const auto& [locale, key] : misses) {
        EXPECT_EQ(zv::i18nText(locale, key), nullptr) << "'" << locale << "' '" << key << "'";
    }
    for (const char* code : {"xx", "EN", "pt-BR", "", "nn", "zh-Hans"}) {
        EXPECT_EQ(zv::i18nLocaleIndex(code), -1) << code;
    }
}

TEST(I18nTable, LookupsReturnTheSameStoredText) {
    const std::string* first = zv::i18nText("ja", "_settings");
    ASSERT_NE(first, nullptr);
    // Compares addresses, not contents. The arguments here are temporary strings, so an equal
    // pointer shows that the result belongs to the table and not to what was passed in.
    EXPECT_EQ(first, zv::i18nText(std::string("ja"), std::string("_settings")));
    EXPECT_NE(first, zv::i18nText("zh", "_settings"));
}

// The per-language tests run over kRules alone, so a language absent from it would go unchecked by
// them.
TEST(I18nTable, EveryLanguageHasItsOwnRules) {
    std::vector<std::string> codes;
    for (const LanguageRules& rules : kRules)
        codes.push_back(rules.code);
    EXPECT_EQ(codes, kExpectedLocales);
}

TEST(I18nTable, SameAsEnglishAllowListIsNotStale) {
    for (const auto& [code, key] : kSameAsEnglish) {
        const std::string* text = zv::i18nText(code, key);
        const std::string* english = zv::i18nText("en", key);
        ASSERT_TRUE(text && english) << code << " " << key;
        // Uses the same comparison as DoesNotReuseEnglish, so an entry stays only as long as that
        // test would fail without it.
        EXPECT_EQ(asciiLower(*text), asciiLower(*english))
            << code << " " << key << " differs from English now; drop it from the list";
    }
}

// --- One language at a time -------------------------------------------------------------------

class I18nLanguage : public ::testing::TestWithParam<LanguageRules> {
  protected:
    const std::string& code() const { return GetParam().code; }
    // A missing text reads as empty, so the tests using this need no null check;
    // HasEveryKeyWithCleanText reports the gap itself.
    std::string text(const std::string& key) const {
        const std::string* t = zv::i18nText(code(), key);
        return t ? *t : std::string();
    }
};

TEST_P(I18nLanguage, HasEveryKeyWithCleanText) {
    for (const std::string& key : expectedKeys()) {
        const std::string* t = zv::i18nText(code(), key);
        ASSERT_NE(t, nullptr) << key;
        // Must come before the checks of the first and last character, as front and back need a
        // string that is not empty.
        ASSERT_FALSE(t->empty()) << key;
        ASSERT_TRUE(decodeUtf8(*t).has_value()) << key << " is not valid UTF-8";
        EXPECT_NE(t->front(), ' ') << key;
        EXPECT_NE(t->back(), ' ') << key;
        EXPECT_EQ(t->find("  "), std::string::npos) << key << ": double space";
    }
}

TEST_P(I18nLanguage, UsesOnlyItsOwnAlphabet) {
    for (const std::string& key : expectedKeys()) {
        for (char32_t c : u32(text(key))) {
            const auto foreign = foreignCharacter(GetParam(), c);
            EXPECT_FALSE(foreign.has_value()) << key << ": " << foreign.value_or("");
        }
    }
}

TEST_P(I18nLanguage, DoesNotReuseEnglish) {
    if (code() == "en") GTEST_SKIP() << "English is the reference";
    for (const auto& [key, english] : kEnglish) {
        if (sameAsEnglishAllowed(code(), key)) continue;
        EXPECT_NE(asciiLower(text(key)), asciiLower(english)) << key << " is still English";
    }
}

TEST_P(I18nLanguage, GivesEveryKeyADifferentText) {
    std::set<std::string> seen;
    for (const std::string& key : expectedKeys()) {
        // The insert reports false when the text is already in the set, as when one word is used
        // for both "_buy" and "_rent". The comparison is exact, so texts that differ only in case
        // count as different.
        EXPECT_TRUE(seen.insert(text(key)).second) << key << " repeats another key's text";
    }
}

TEST_P(I18nLanguage, EndsSentencesLikeTheEnglish) {
    const auto endsWithAny = [](const std::u32string& s, const std::u32string& marks) {
        // The empty check comes first because back is undefined on an empty string.
        return !s.empty() && marks.find(s.back()) != std::u32string::npos;
    };
    EXPECT_TRUE(endsWithAny(u32(text("_like_this_game")), U"?？")) << "the question";
    EXPECT_TRUE(endsWithAny(u32(text("_please_rate_us")), U".。")) << "the request";
    for (const std::string& key : expectedKeys()) {
        // These two are the only full sentences with a closing mark; every other text is a caption
        // and ends without one.
        if (key == "_like_this_game" || key == "_please_rate_us") continue;
        EXPECT_FALSE(endsWithAny(u32(text(key)), U".?!。？！")) << key;
    }
}

TEST_P(I18nLanguage, KeepsButtonCaptionsShort) {
    for (const std::string& key : kButtonKeys) {
        EXPECT_LE(u32(text(key)).size(), kMaxButtonLength) << key << ": " << text(key);
    }
}

TEST_P(I18nLanguage, FollowsTheEnglishCasing) {
    const Script script = GetParam().script;
    if (script != Script::Latin && script != Script::Cyrillic) {
        GTEST_SKIP() << "the script has no letter case";
    }
    for (const std::string& key : expectedKeys()) {
        const std::u32string t = u32(text(key));
        // Looks for the first letter rather than the first character, so an opening mark is passed
        // over: in "¿Te" the T is judged.
        const auto first = std::find_if(t.begin(), t.end(), isLetter);
        ASSERT_NE(first, t.end()) << key;
        if (kLowerCaseKeys.count(key)) {
            EXPECT_TRUE(isLower(*first)) << key << " should start in lower case";
        } else {
            EXPECT_TRUE(isUpper(*first)) << key << " should start with a capital";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(All, I18nLanguage, ::testing::ValuesIn(kRules),
                         [](const ::testing::TestParamInfo<LanguageRules>& info) {
                             return info.param.code;
                         });

// --- The checker itself -----------------------------------------------------------------------

TEST(I18nCheckers, DecodeUtf8RefusesBrokenInput) {
    EXPECT_TRUE(decodeUtf8("Köp 購入 ё").has_value());
    // In order: a lead byte cut short, a wrong second byte, an overlong form, a surrogate, a value
    // above U+10FFFF, a byte that is never a lead, and good letters followed by a character
    // missing its last byte.
    for (const std::string& bad :
         {std::string("\xC3"), std::string("\xC3\x28"), std::string("\xC0\xAF"),
          std::string("\xED\xA0\x80"), std::string("\xF4\x90\x80\x80"), std::string("\xFF"),
          std::string("ab\xE3\x81")}) {
        EXPECT_FALSE(decodeUtf8(bad).has_value()) << bad.size();
    }
}

TEST(I18nCheckers, LetterCaseCoversTheTableAlphabets) {
    for (char32_t c : std::u32string(U"AÉŐŁŞİČŽЁЯ"))
        EXPECT_TRUE(isUpper(c)) << unsigned(c);
    for (char32_t c : std::u32string(U"aéőłşıčžёяß"))
        EXPECT_TRUE(isLower(c)) << unsigned(c);
    // Neither case may claim marks, digits, spaces or ideographs; otherwise the casing test would
    // stop at one of them instead of the first real letter.
    for (char32_t c : std::u32string(U"?¿ 1購"))
        EXPECT_FALSE(isLetter(c)) << unsigned(c);
}

TEST(I18nCheckers, AlphabetCheckCatchesLookAlikes) {
    const auto rulesFor = [](const std::string& code) {
        // The result of the search is read without a check, so the code asked for must be in
        // kRules.
        return *std::find_if(kRules.begin(), kRules.end(),
                             [&](const LanguageRules& r) { return r.code == code; });
    };
    // Hungarian double acute, not tilde; Turkish dotless i is not Polish; Traditional Chinese.
    EXPECT_TRUE(foreignCharacter(rulesFor("hu"), U'õ').has_value());
    // The accepted letter beside the refused one shows that the rule tells the two apart and does
    // not simply refuse everything.
    EXPECT_FALSE(foreignCharacter(rulesFor("hu"), U'ő').has_value());
    EXPECT_TRUE(foreignCharacter(rulesFor("pl"), U'ı').has_value());
    EXPECT_TRUE(foreignCharacter(rulesFor("zh"), U'戲').has_value());
    EXPECT_FALSE(foreignCharacter(rulesFor("zh"), U'戏').has_value());
    EXPECT_TRUE(foreignCharacter(rulesFor("ru"), U'a').has_value());  // Latin a in Cyrillic text
    EXPECT_TRUE(foreignCharacter(rulesFor("ko"), U'あ').has_value());
}

}  // namespace
