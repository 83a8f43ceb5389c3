// The adult check in front of every way out of the game, in a whole game with the real art.

#include "options/parental_gate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ads/ad_list.h"
#include "ads/ad_manager.h"
#include "ads/ad_slot.h"
#include "ads/cross_promotion.h"
#include "app/env.h"
#include "app/global.h"
#include "options/i18n.h"
#include "options/i18n_texts.h"
#include "options/rating_dialog.h"
#include "options/setting_dialog.h"
#include "runtime/art/art_library.h"
#include "runtime/log.h"
#include "runtime/render/png.h"
#include "support/game_fixture.h"
#include "support/parental_gate_answer.h"
#include "ui/dialog.h"

namespace zv::testing {
namespace {

// Encodes an image nobody has drawn on as PNG and returns the bytes as Base64 text, the form in
// which the test ad carries its image. Three bytes become four characters, and a short last group
// is filled up with "=". A last group of the single byte 0x4D gives n = 0x4D0000, whose first two
// six-bit parts are 19 and 16, so "TQ==" is added.
std::string pngText(int w, int h) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto bytes = zr::encodePng(*zr::PixelBuffer::create(w, h));
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Packs up to three bytes into 24 bits, the first one highest. Bytes past the end count as
        // zero, and the bounds checks keep the loop from reading beyond the vector.
        const unsigned n = bytes[i] << 16 | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += abc[n >> 18 & 63];
        out += abc[n >> 12 & 63];
        out += i + 1 < bytes.size() ? abc[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? abc[n & 63] : '=';
    }
    return out;
}

// Loads the real art into the game's library once the game has started. An ASSERT that fails in
// SetUp keeps the test body from running, so the tests can rely on the art being there.
class ParentalGateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game.start();
        art = zr::ArtLibrary::load(ZORVINE_ART_LIBRARY, Env::library(), {1, {}});
        ASSERT_NE(art, nullptr);
        game.runFor(500);
    }
    // True only when the dialog is found, is on stage and ParentalGate also reports itself open. A
    // false result therefore means that at least one of the three no longer holds, not necessarily
    // all of them.
    bool gateShown() {
        auto* gate = game.find("parental_gate_dlg");
        return gate && gate->isOnStage() && ParentalGate::isOpen();
    }
    // A cross-promotion box or strip of the real art among the screen's children, showing one ad.
    template <class Behaviour>
    void placePromotion(const std::string& artClass, const std::string& name,
                        const std::string& url) {
        // The box is named and put into the document before wireCrossPromotion gets that document,
        // and the behaviour is looked up only after the wiring. A failed ASSERT returns from this
        // helper alone; the calling test goes on, and its tap on the missing promotion then fails.
        auto box = Env::library().create(artClass);
        ASSERT_NE(box, nullptr);
        box->setName(name);
        game.document->addChild(box);
        wireCrossPromotion(*game.document);
        auto* behaviour = box->findAttachment<std::shared_ptr<Behaviour>>();
        ASSERT_NE(behaviour, nullptr);
        const std::string id = name;
        // The ad's data is stored under its id before AdManager::add is given that id. Its size is
        // taken from the slot itself, so the ad matches whatever slot the art defines.
        Global::setVal(id,
                       nlohmann::json{{"id", id},
                                      {"size", (*behaviour)->slotSize()},
                                      {"images", {pngText(120, 215)}},
                                      {"url", url}},
                       "adserver");
        AdManager::add(id);
        game.runFor(300);
    }
    GameFixture game;
    std::shared_ptr<zr::ArtLibrary> art;
};

// Every way out, each answered in every way: only the right answer opens, and it opens once.
TEST_F(ParentalGateTest, EveryWayOutAsksFirstAndOpensOnlyForTheRightAnswer) {
    const std::string review = "market://details?id=" + Global::storeAppId("android");
    const std::string privacy = "https://zorvine.example/apps/privacy-policy/";
    Global::setVal("dy_privacypolicy", privacy);
    // A way out is prepared once but taken once for each answer. The promotions stay on the screen
    // between rounds, while the dialogs are closed after each round and so are built anew inside
    // take, which returns whether its last tap hit something.
    struct WayOut {
        const char* name;
        std::function<void()> prepare;  // once
        std::function<bool()> take;     // the player's tap that leads out
        std::string url;
    };
    const WayOut ways[] = {
        {"rating prompt, four stars", [] {},
         [&] {
             RatingDialog::buildAndShow();
             return game.tap("rating_dlg/star_4");
         },
         review},
        {"rating prompt, five stars", [] {},
         [&] {
             RatingDialog::buildAndShow();
             return game.tap("rating_dlg/star_5");
         },
         review},
        {"settings, privacy policy", [] {},
         [&] {
             auto settings = SettingDialog::create();
             settings->build();
             settings->show();
             return game.tap("setting_dlg/go_privacypolicy");
         },
         privacy},
        {"cross-promotion slot",
         [&] { placePromotion<AdSlot>("AdSlot", "promo_slot", "https://games.example/slot"); },
         [&] { return game.tap("promo_slot"); }, "https://games.example/slot"},
        {"cross-promotion strip",
         [&] { placePromotion<AdList>("AdList", "promo_strip", "https://games.example/strip"); },
         [&] { return game.tap("promo_strip/item_0"); }, "https://games.example/strip"},
    };
    enum class Answer { Right, WrongFirst, WrongSecond, Close, Back };
    // The right answer comes last, so the four refusals are tried on each way out before anything
    // has been opened through it.
    const std::pair<Answer, const char*> answers[] = {{Answer::WrongFirst, "a wrong first key"},
                                                      {Answer::WrongSecond, "a wrong second key"},
                                                      {Answer::Close, "the close button"},
                                                      {Answer::Back, "the Back key"},
                                                      {Answer::Right, "the right keys"}};
    for (const WayOut& way : ways) {
        SCOPED_TRACE(way.name);
        way.prepare();
        for (const auto& [answer, answerName] : answers) {
            SCOPED_TRACE(answerName);
            const auto before = game.links.opened().size();
            ASSERT_TRUE(way.take());
            ASSERT_TRUE(gateShown());
            EXPECT_EQ(game.links.opened().size(), before) << "nothing opens before the check";
            const std::vector<int> digits = parentalGateDigits(game);
            ASSERT_EQ(digits.size(), 3u);
            // Finds the smallest digit that is not part of the task. With three digits it ends at
            // 4 at the latest: 5, 1, 2 gives 3, and 1, 2, 3 gives 4.
            int wrong = 1;
            while (std::find(digits.begin(), digits.end(), wrong) != digits.end())
                ++wrong;
            switch (answer) {
                case Answer::Right:
                    ASSERT_TRUE(passParentalGate(game));
                    break;
                case Answer::WrongFirst:
                    ASSERT_TRUE(game.tap(parentalGateKey(game, wrong)));
                    break;
                case Answer::WrongSecond:
                    // The first digit is right, then the third is pressed in place of the second.
                    // Since the three differ, a task of 7, 2, 9 gets 7 and then 9: a digit that
                    // belongs to the task but comes out of turn, so the order is tested too.
                    ASSERT_TRUE(game.tap(parentalGateKey(game, digits[0])));
                    ASSERT_TRUE(gateShown()) << "a right key keeps the check up";
                    ASSERT_TRUE(game.tap(parentalGateKey(game, digits[2])));
                    break;
                case Answer::Close:
                    ASSERT_TRUE(game.tap("parental_gate_dlg/btn_close"));
                    break;
                case Answer::Back:
                    game.stage->keyDown(zr::key::kBack);
                    break;
            }
            EXPECT_FALSE(gateShown()) << "every answer takes the check down";
            // Gives a link that opens with a delay time to appear, so that the unchanged count
            // after a refusal means something.
            game.runFor(500);
            if (answer == Answer::Right) {
                ASSERT_EQ(game.links.opened().size(), before + 1);
                EXPECT_EQ(game.links.opened().back(), way.url);
                // Keys of the gone check, and time, open nothing more.
                EXPECT_FALSE(game.tap(parentalGateKey(game, digits[2])));
                game.runFor(2000);
                EXPECT_EQ(game.links.opened().size(), before + 1) << "opened exactly once";
            } else {
                EXPECT_EQ(game.links.opened().size(), before);
            }
            Dialog::closeAll();  // the settings dialog stays open under the check
        }
    }
}

TEST_F(ParentalGateTest, EachShowingAsksANewTaskOnAShuffledKeypad) {
    // A set drops duplicates, so six entries after six showings mean that nothing was repeated.
    // The vectors keep their order, so the same digits in another order count as a different task.
    std::set<std::vector<int>> tasks, keypads;
    for (int i = 0; i < 6; ++i) {
        ParentalGate::request([] {});
        ASSERT_TRUE(gateShown());
        const std::vector<int> digits = parentalGateDigits(game);
        ASSERT_EQ(digits.size(), 3u);
        EXPECT_EQ(std::set<int>(digits.begin(), digits.end()).size(), 3u) << "three different";
        std::vector<int> keypad;
        for (int key = 0; key < 9; ++key) {
            // The number in the name is the key's place on the pad, 0 to 8, while the digit it
            // stands for is in its label. The shuffle separates the two, so a key has to be found
            // by its label.
            auto* label = dynamic_cast<zr::TextField*>(
                game.find("parental_gate_dlg/key_" + std::to_string(key) + "/key_lbl"));
            ASSERT_NE(label, nullptr);
            keypad.push_back(std::stoi(label->text()));
        }
        // Nine labels were collected, so a set equal to 1 to 9 proves that each digit is there
        // exactly once.
        EXPECT_EQ(std::set<int>(keypad.begin(), keypad.end()),
                  (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
        tasks.insert(digits);
        keypads.insert(keypad);
        // The check must be closed before the next round, because a request made while one is open
        // is turned away.
        ASSERT_TRUE(game.tap("parental_gate_dlg/btn_close"));
    }
    EXPECT_EQ(tasks.size(), 6u);
    EXPECT_EQ(keypads.size(), 6u);
}

TEST_F(ParentalGateTest, AGrownUpPassesItInEveryLanguage) {
    for (const std::string& locale : i18nLocales()) {
        SCOPED_TRACE(locale);
        // The language is set before the request, so the check is built in it. The same locale is
        // handed to the answering helper, which the other tests call without one.
        I18n::getInstance().setLocale(locale);
        int passed = 0;
        ParentalGate::request([&] { ++passed; });
        ASSERT_TRUE(gateShown());
        auto* title =
            dynamic_cast<zr::TextField*>(game.find("parental_gate_dlg/itxt_for_grown_ups"));
        ASSERT_NE(title, nullptr);
        // The expected title is looked up for the named locale directly and not through I18n's
        // current language, so a setLocale without effect would be noticed.
        EXPECT_EQ(title->text(), *i18nText(locale, "_for_grown_ups"));
        ASSERT_TRUE(passParentalGate(game, locale));
        EXPECT_EQ(passed, 1);
    }
}

TEST(ParentalGateTask, TheSameSeedAsksTheSameTask) {
    // Drawing advances a generator, so two with equal seeds are needed; a second draw from the
    // same one would continue its sequence.
    std::mt19937_64 a(42), b(42);
    const ParentalGateTask first = ParentalGateTask::draw(a), again = ParentalGateTask::draw(b);
    EXPECT_EQ(first.digits, again.digits);
    EXPECT_EQ(first.keypad, again.keypad);
}

TEST_F(ParentalGateTest, OneCheckAtATime) {
    int passed = 0;
    ParentalGate::request([&] { ++passed; });
    // The two callbacks add different amounts, so the sum tells who ran: 1 is the first alone, 10
    // the second alone and 11 both.
    ParentalGate::request([&] { passed += 10; });
    EXPECT_TRUE(zr::Log::contains("Parental gate: already asking"));
    EXPECT_EQ(Dialog::openCount(), 1u);
    ASSERT_TRUE(passParentalGate(game));
    EXPECT_EQ(passed, 1);
}

TEST_F(ParentalGateTest, TurnedOffTheWayOutOpensAtOnce) {
    // The switch is changed after the game has started and still takes effect, so it is read when
    // a way out is taken.
    Env::ports().parentalGate = false;
    Global::setVal("dy_privacypolicy", "https://zorvine.example/apps/privacy-policy/");
    auto settings = SettingDialog::create();
    settings->build();
    settings->show();
    ASSERT_TRUE(game.tap("setting_dlg/go_privacypolicy"));
    EXPECT_FALSE(gateShown());
    // No game time runs between the tap and this check, so the link has to open within the tap
    // itself.
    ASSERT_EQ(game.links.opened().size(), 1u);
}

// Without the check's art nothing can ask: the way out stays shut.
TEST(ParentalGateWithoutArt, TheWayOutStaysShut) {
    // Uses a bare fixture, since ParentalGateTest would load the very art that has to be absent
    // here.
    GameFixture game;
    game.start();
    game.runFor(500);
    zr::Log::clear();
    ParentalGate::openLink("https://games.example/1", "Test");
    // Time passes before the checks, so a link opened late or a dialog shown late would still be
    // caught.
    game.runFor(500);
    EXPECT_TRUE(zr::Log::contains("Parental gate: cannot be shown; nothing opened"));
    EXPECT_TRUE(game.links.opened().empty());
    EXPECT_EQ(Dialog::openCount(), 0u);
}

}  // namespace
}  // namespace zv::testing
