// The settings dialog and the rating prompt, opened in a whole game with dialog art drawn in
// code.

#include <gtest/gtest.h>

#include <functional>

#include "app/global.h"
#include "app/linker.h"
#include "options/i18n.h"
#include "options/rating_dialog.h"
#include "options/setting_dialog.h"
#include "runtime/log.h"
#include "runtime/text_field.h"
#include "support/dialog_art.h"
#include "support/game_fixture.h"
#include "support/parental_gate_answer.h"
#include "ui/dialog.h"

namespace zv::testing {
namespace {

constexpr int kToday = 20807;  // the fixture's day

// Starts the game before adding the option dialogs' art, because the art goes into the library of
// the running game's stage. Tests that need the doors to fail use a plain TEST with their own
// GameFixture instead.
class OptionDialogsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game.start();
        dialog_art::addOptionDialogs(game.stage->library());
        game.runFor(500);
    }
    std::string text(const std::string& path) {
        auto* t = dynamic_cast<zr::TextField*>(game.find(path));
        return t ? t->text() : "<none>";
    }
    // The tests drop the returned pointer and still find the dialog open, so a shown dialog does
    // not depend on the caller holding it.
    std::shared_ptr<SettingDialog> openSettings() {
        auto d = SettingDialog::create();
        d->build({}, 1);
        d->show();
        return d;
    }
    GameFixture game;
};

// One answer to the prompt and what must be stored after it. An answer either ends the asking or
// notes the day, so a case with never set expects key 0, and a case with kToday expects never to
// be false.
struct RatingCase {
    const char* answer;  // a button, or "Back"
    bool never;          // asking ended for good
    int key;             // the day of the last "Not now"
    bool opensStore;
};

// Art without the option dialogs: the doors to them open nothing and the game goes on.
TEST(OptionDialogsWithoutArt, NeitherDoorOpensADialogWithoutItsArt) {
    GameFixture game;
    game.start();
    game.runFor(1500);
    struct Case {
        const char* name;
        std::function<void()> open;
        const char* logged;
    };
    const Case cases[] = {
        {"the settings button", [&] { EXPECT_TRUE(game.tap("_btn_setting")); },
         "Dialog: the art has no dialog SettingDialog"},
        {"the rating prompt", [] { RatingDialog::buildAndShow(); },
         "Dialog: the art has no dialog RatingDialog"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a line logged by the door before cannot satisfy this one.
        zr::Log::clear();
        c.open();
        game.runFor(100);
        EXPECT_TRUE(zr::Log::contains(c.logged)) << c.name;
        EXPECT_FALSE(zr::Log::contains("Rating prompt: shown")) << c.name;
        EXPECT_EQ(Dialog::openCount(), 0u) << c.name;
    }
}

TEST_F(OptionDialogsTest, TheRatingAnswers) {
    const RatingCase cases[] = {
        {"star_1", true, 0, false},
        {"star_2", true, 0, false},
        {"star_3", true, 0, false},
        {"star_4", true, 0, true},
        {"star_5", true, 0, true},
        {"btn_never", true, 0, false},
        {"btn_not_now", false, kToday, false},
        {"btn_close", false, kToday, false},
        {"Back", false, kToday, false},
    };
    const std::string link = "market://details?id=" + Global::storeAppId("android");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Both values are reset for each answer. Otherwise the true left by "btn_never" would
        // still be there when "btn_not_now" expects false, and a star case could pass on what an
        // earlier star had stored.
        Global::setVal("rating_never", false);
        Global::setVal("rating_key", 0);
        // The list of opened links grows over the whole loop, so each case measures against its
        // length here and not against zero.
        const auto linksBefore = game.links.opened().size();
        RatingDialog::buildAndShow();
        ASSERT_EQ(Dialog::openCount(), 1u);
        if (std::string(c.answer) == "Back")
            game.stage->keyDown(zr::key::kBack);
        else
            ASSERT_TRUE(game.tap(c.answer));
        // The store leads out of the game: the adult check is up in the prompt's place.
        EXPECT_EQ(Dialog::openCount(), c.opensStore ? 1u : 0u);
        EXPECT_TRUE(game.links.opened().size() == linksBefore);
        if (c.opensStore) {
            ASSERT_TRUE(passParentalGate(game));
        }
        EXPECT_EQ(Dialog::openCount(), 0u);
        // Read from the stored settings and not through Global, so an answer that was only kept in
        // memory would fail.
        EXPECT_EQ(game.stored()["global"]["rating_never"], c.never);
        EXPECT_EQ(game.stored()["global"]["rating_key"], c.key);
        ASSERT_EQ(game.links.opened().size(), linksBefore + (c.opensStore ? 1 : 0));
        if (c.opensStore) {
            EXPECT_EQ(game.links.opened().back(), link);
        }
        EXPECT_EQ(game.scene(), "home") << "Back closed the prompt and did not navigate";
    }
}

TEST_F(OptionDialogsTest, TheIosReviewLinkHoldsTheAppIdAndTheQuery) {
    // The platform is an argument, so the iOS link can be checked here although the prompt itself
    // opens the Android one in this fixture.
    const std::string link = RatingDialog::reviewLink("ios");
    EXPECT_TRUE(link.starts_with("itms-apps://")) << link;
    EXPECT_NE(link.find("/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id=" +
                        Global::storeAppId("ios") +
                        "&onlyLatestVersion=true&pageNumber=0&sortOrdering=1&type=Purple+Software"),
              std::string::npos)
        << link;
}

TEST_F(OptionDialogsTest, TheVolumeStopsAtItsEnds) {
    openSettings();
    EXPECT_EQ(text("spinner_volume/spinner_lbl"), "2");  // the first start's step
    // From step 2 eight taps reach 10 and the ninth already meets the end; the single tap after
    // the check meets it again.
    for (int i = 0; i < 9; ++i)
        game.tap("vol_increase");
    EXPECT_EQ(text("spinner_volume/spinner_lbl"), "10");
    game.tap("vol_increase");
    EXPECT_EQ(text("spinner_volume/spinner_lbl"), "10");
    EXPECT_EQ(game.stored()["global"]["volume"], 10);
    // Ten taps go from 10 down to 0, and the eleventh must leave it there without going negative.
    for (int i = 0; i < 11; ++i)
        game.tap("vol_decrease");
    EXPECT_EQ(text("spinner_volume/spinner_lbl"), "0");
    EXPECT_EQ(game.stored()["global"]["volume"], 0);
    EXPECT_DOUBLE_EQ(game.music.currentVolume(), 0);
}

TEST_F(OptionDialogsTest, ALanguageChangeRetranslatesEveryOpenDialog) {
    // The prompt is opened first and the settings over it, so the language is changed in one
    // dialog while the other must follow without being reopened.
    RatingDialog::buildAndShow();
    openSettings();
    ASSERT_EQ(Dialog::openCount(), 2u);
    EXPECT_EQ(text("spinner_language/spinner_lbl"), "EN");
    EXPECT_EQ(text("itxt_settings"), "Settings");
    EXPECT_EQ(text("itxt_like_this_game"), "Do you like this game?");
    ASSERT_TRUE(game.tap("spinner_language"));
    // The test does not fix which language comes next; it reads the new code back and only demands
    // that it is not English.
    const std::string code = Global::getStrVal("locale", "en");
    ASSERT_NE(code, "en");
    std::string upper = code;
    // The cast to unsigned char is needed because std::toupper is undefined for negative values
    // other than EOF, which a plain char may hold.
    for (auto& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(text("spinner_language/spinner_lbl"), upper);
    auto& i18n = I18n::getInstance();
    EXPECT_EQ(text("itxt_settings"), i18n.getText("_settings"));
    // The line above would also hold if getText still returned the English words, so this one
    // proves that the text really changed.
    EXPECT_NE(text("itxt_settings"), "Settings");
    EXPECT_EQ(text("itxt_like_this_game"), i18n.getText("_like_this_game"));
    EXPECT_EQ(text("btn_never/itxt_never"), i18n.getText("_never"));
    ASSERT_TRUE(game.tap("reset_language"));  // the device's English
    EXPECT_EQ(text("spinner_language/spinner_lbl"), "EN");
    EXPECT_EQ(text("itxt_like_this_game"), "Do you like this game?");
    EXPECT_EQ(text("btn_not_now/itxt_not_now"), "Not now");
}

TEST_F(OptionDialogsTest, ThePrivacyPolicyOpensItsStoredAddress) {
    Global::setVal("dy_privacypolicy", "https://zorvine.example/apps/privacy-policy/");
    openSettings();
    ASSERT_TRUE(game.tap("go_privacypolicy"));
    EXPECT_TRUE(game.links.opened().empty()) << "the adult check comes first";
    ASSERT_TRUE(passParentalGate(game));
    // Stops the test here if nothing was opened, since back() on an empty list is undefined.
    ASSERT_FALSE(game.links.opened().empty());
    EXPECT_EQ(game.links.opened().back(), "https://zorvine.example/apps/privacy-policy/");
    // Passing the check closes only the check. The settings dialog is still up and needs its own
    // close before the count falls to 0.
    ASSERT_TRUE(game.tap("btn_close"));
    EXPECT_EQ(Dialog::openCount(), 0u);
}

}  // namespace
}  // namespace zv::testing
