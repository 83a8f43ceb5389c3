/*
 * Checks how the running game picks, stores and applies its language. Tests that need the game
 * start a GameFixture, act through the I18n singleton, and then compare its current locale with
 * what was stored. The rest call the key conversion or walk the text table directly, without a
 * start.
 */
#include <gtest/gtest.h>

#include "app/global.h"
#include "app/kscene.h"
#include "options/i18n.h"
#include "options/i18n_texts.h"
#include "support/game_fixture.h"

namespace zv {
namespace {

TEST(I18n, TheLanguageSwitchCyclesThroughTheTable) {
    testing::GameFixture g;
    g.start();
    auto& i18n = I18n::getInstance();
    struct Case {
        const char* from;
        const char* to;
    };
    // Each pair is two neighbours in the table's order; "tr" is last, so its step wraps round to
    // "cs".
    const Case cases[] = {{"tr", "cs"}, {"en", "fi"}, {"cs", "da"}, {"zh", "es"}};
    for (const auto& c : cases) {
        i18n.setLocale(c.from);
        i18n.switchLocale();
        EXPECT_EQ(i18n.curr_locale(), c.to) << c.from;
        EXPECT_EQ(Global::getStrVal("locale", ""), c.to);
    }
    // Twenty steps come back to the start.
    i18n.setLocale("nl");
    // One step for each language in the table, so a skipped or repeated language would end
    // somewhere other than "nl".
    for (int i = 0; i < 20; ++i)
        i18n.switchLocale();
    EXPECT_EQ(i18n.curr_locale(), "nl");
}

TEST(I18n, TheDeviceLanguageOnFirstStart) {
    struct Case {
        std::vector<std::string> device;
        const char* locale;  // current after the first start
        const char* stored;  // "-": none stored
    };
    const Case cases[] = {
        {{"pt-BR", "en-US"}, "pt", "pt"},
        {{"nb-NO"}, "nb", "nb"},
        {{"id-ID"}, "en", "-"},  // not in the table: stays English, nothing stored
        {{"ja"}, "ja", "ja"},
        {{}, "en", "en"},  // reading the language failed: English, stored
    };
    for (const auto& c : cases) {
        // Every case has to be a first start, so each gets a fixture of its own.
        testing::GameFixture g;
        testing::DeviceSetup d;
        d.languages = c.device;
        g.start(d);
        EXPECT_EQ(I18n::getInstance().curr_locale(), c.locale);
        const auto global = g.stored()["global"];
        EXPECT_EQ(global.contains("locale") ? global["locale"].get<std::string>() : "-", c.stored);
    }
}

TEST(I18n, ALaterStartReadsTheStoredLanguage) {
    testing::GameFixture g;
    // The save has to be in place before start, which is when the stored language is read.
    g.storeBeforeStart({{"global", {{"ready", true}, {"locale", "de"}}}});
    g.start();
    EXPECT_EQ(I18n::getInstance().curr_locale(), "de");
    I18n::getInstance().setLocale("xx");
    EXPECT_EQ(I18n::getInstance().curr_locale(), "de");
    EXPECT_EQ(g.stored()["global"]["locale"], "de") << "an unknown code writes nothing";
}

// The "itxt" prefix goes but its underscore stays, and a double underscore ends the key, so
// "__posTL" is dropped. A name without the prefix is kept whole behind a new underscore.
TEST(I18n, KeysFromFieldNames) {
    EXPECT_EQ(I18n::getKey("itxt_please_rate_us"), "_please_rate_us");
    EXPECT_EQ(I18n::getKey("itxt_never__posTL"), "_never");
    EXPECT_EQ(I18n::getKey("lbl_title"), "_lbl_title");
}

TEST(I18n, UpdateTranslatesTheScreensFieldsAndPicksTheirFonts) {
    testing::GameFixture g;
    g.start();
    auto never = zr::TextField::create();
    never->setName("itxt_never__posTL");
    auto unknown = zr::TextField::create();
    unknown->setName("itxt_no_such_text");
    // Starting with a text makes the emptying visible; a field that was blank from the outset
    // would prove nothing.
    unknown->setText("old");
    I18n::pushTextField(never);
    I18n::pushTextField(nullptr);  // skipped
    I18n::pushTextField(unknown);
    auto& i18n = I18n::getInstance();
    struct Case {
        const char* locale;
        bool device;
    };
    // The order moves from device font to game font and back again, so a font setting left over
    // from the previous language shows up. Nothing but setLocale is called: it has to refresh the
    // pushed fields itself.
    for (const Case c : {Case{"ja", true}, Case{"ko", true}, Case{"nb", false}, Case{"ru", true},
                         Case{"en", false}}) {
        i18n.setLocale(c.locale);
        EXPECT_EQ(never->text(), *i18nText(c.locale, "_never")) << c.locale;
        EXPECT_EQ(never->embedFonts(), !c.device) << c.locale;
        EXPECT_EQ(unknown->text(), "") << "a key without text empties the field";
    }
    EXPECT_EQ(i18n.getText("_never"), "Never");
    EXPECT_EQ(i18n.getText("_nothing", "fallback"), "fallback");
}

TEST(I18n, EveryLanguageHasEveryKey) {
    for (const auto& locale : i18nLocales())
        for (const auto& key : i18nKeys()) {
            const std::string* t = i18nText(locale, key);
            // Stops the test here, since the next line reads through the pointer.
            ASSERT_NE(t, nullptr) << locale << " " << key;
            EXPECT_FALSE(t->empty()) << locale << " " << key;
        }
    EXPECT_EQ(i18nLocales().size(), 20u);
}

}  // namespace
}  // namespace zv
