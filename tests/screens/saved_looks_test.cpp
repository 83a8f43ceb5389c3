// Saved looks in the whole game with the compiled art: the show's keep button, the question when
// a doll's twelve places are taken, the menu's gallery (pictures, delete marks, a tap that
// dresses the doll), items that are no longer the player's, damaged codes and restarts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/global.h"
#include "app/nav.h"
#include "doll/doll.h"
#include "doll/look_code.h"
#include "doll/saved_looks.h"
#include "runtime/log.h"
#include "runtime/text_field.h"
#include "screens/look_gallery.h"
#include "store/store.h"
#include "support/game_fixture.h"
#include "ui/dialog.h"
#include "ui/ui.h"

namespace zv {
namespace {

struct SavedLooksGame : ::testing::Test {
    // Held by pointer so that a test can replace the whole game, as a restart does.
    std::unique_ptr<testing::GameFixture> g;

    void SetUp() override { start(); }
    // Replaces the running game with a new one, which finds `stored` in its settings if given and
    // an empty store otherwise. Pointers taken from the old game, such as a doll or a dialog, have
    // to be fetched again afterwards.
    void start(const std::optional<nlohmann::json>& stored = std::nullopt,
               const testing::DeviceSetup& device = {}) {
        auto next = std::make_unique<testing::GameFixture>();
        next->artLibrary = ZORVINE_ART_LIBRARY;
        // The settings have to be in place before the game starts, because it is started on top of
        // them.
        if (stored) next->storeBeforeStart(*stored);
        g.reset();  // the old game goes before the new one starts
        g = std::move(next);
        g->start(device);
        ASSERT_TRUE(g->loadedArt);
        g->runFor(1500);
    }
    // The stored settings are read from the old game before start() destroys it, and the copy
    // lives until start() returns.
    void restart() { start(g->stored()); }

    // Looks of doll 0 that differ from each other: one category's item each.
    static std::vector<std::string> distinctCodes(std::size_t n) {
        // The walk through the items is the same on each call, so a longer list begins with the
        // shorter one: distinctCodes(4) gives the three codes of distinctCodes(3) and one more. If
        // the items run out, fewer than n come back.
        auto doll = Doll::getInstance(0);
        std::vector<std::string> codes;
        for (const auto& [category, items] : doll->item_tree)
            for (const auto& [index, item] : items) {
                if (codes.size() == n) return codes;
                // Premium items are passed over: a look with an item the player does not own would
                // not go on whole.
                if (item.firstKey().find('$') != std::string::npos) continue;
                Look look{0, {{category, LookPart{true, index, 0}}}};
                if (auto code = encodeLook(look)) codes.push_back(*code);
            }
        return codes;
    }
    // Takes JSON values rather than strings, so that a test can also store entries that are no
    // codes at all.
    static nlohmann::json withLooks(const std::vector<nlohmann::json>& doll0) {
        return {{"saved_looks", {{"doll0", doll0}}}};
    }
    void goToShow() {
        // A reference, since the fields set below must change the game's own navigation. They put
        // doll 0 at the last of its steps, as if the player had gone through them all, and the
        // show follows from there.
        auto& nav = Global::_nav;
        nav.doll = 0;
        nav.scenes = Global::dolls.at(0)->scenes;
        nav.index = nav.scenes->rbegin()->first;
        Nav::go("show");
        g->runFor(1500);
        ASSERT_EQ(g->scene(), "show");
    }
    // Goes to the menu and opens doll 0's gallery through the button on its card. Only 50 ms run
    // after the tap, so that a test can still find pictures waiting to be drawn. The result is
    // null if the dialog did not open, which callers have to check.
    std::shared_ptr<LookGalleryDialog> openGallery() {
        Nav::go("menu");
        g->runFor(1500);
        EXPECT_TRUE(g->tap("_btn_pick_0/btn_gallery"));
        EXPECT_EQ(g->scene(), "menu") << "the card under it is not picked";
        g->runFor(50);
        return std::dynamic_pointer_cast<LookGalleryDialog>(UI::getObjByName("look_gallery_dlg"));
    }
    void tapObject(const std::shared_ptr<zr::DisplayObject>& o) {
        tapAt(o->getBounds(nullptr).center());
    }
    // No time passes between press and release or after them; a test that waits for a scene change
    // runs the game itself.
    void tapAt(zr::Point p) {
        g->stage->pointerDown(p);
        g->stage->pointerUp(p);
    }
    // Gives an empty string when no notice is on the screen, so comparing with "" checks that none
    // is shown.
    std::string notice() {
        auto note = std::dynamic_pointer_cast<zr::Container>(UI::getObjByName("look_notice"));
        auto label = note
                         ? std::dynamic_pointer_cast<zr::TextField>(note->childByName("lbl_notice"))
                         : nullptr;
        return label ? label->text() : "";
    }
};

TEST_F(SavedLooksGame, TheKeepButtonStoresTheLookShownThroughTheSettings) {
    auto doll = Doll::getInstance(0);
    // The third code is taken here and the fourth further down, so the second look kept differs
    // from the first and would add an entry if its save went through.
    const auto code = distinctCodes(3).at(2);
    applyLook(*doll, *decodeLook(code).look);
    goToShow();
    ASSERT_TRUE(g->tap("_btn_keep"));
    g->runFor(50);
    EXPECT_EQ(SavedLooks::codes(0), std::vector<std::string>{code});
    EXPECT_EQ(g->stored()["saved_looks"]["doll0"], nlohmann::json::array({code}))
        << "written to the settings store at once";
    EXPECT_EQ(notice(), "Look kept");
    ASSERT_TRUE(g->tap("_btn_keep"));
    EXPECT_EQ(SavedLooks::codes(0), std::vector<std::string>{code}) << "kept once";

    // A save that never reaches the store (the game killed while writing) keeps the copy
    // before it, whole: after a restart the first look is there and nothing else.
    g->settings.failSaves(1);
    applyLook(*doll, *decodeLook(distinctCodes(4).at(3)).look);
    ASSERT_TRUE(g->tap("_btn_keep"));
    restart();
    EXPECT_EQ(SavedLooks::codes(0), std::vector<std::string>{code});
}

TEST_F(SavedLooksGame, TheThirteenthAsksAndReplacesOnlyTheOldestWhenConfirmed) {
    const auto codes = distinctCodes(13);
    ASSERT_EQ(codes.size(), 13u);
    struct Case {
        const char* button;
        std::vector<std::string> expected;
    };
    // With codes 0 to 12, replacing leaves 1 to 12: the oldest goes from the front and the new one
    // joins at the end. Otherwise 0 to 11 stay.
    std::vector<std::string> replaced(codes.begin() + 1, codes.end());
    std::vector<std::string> kept(codes.begin(), codes.begin() + 12);
    const Case cases[] = {{"btn_replace", replaced}, {"btn_cancel", kept}, {"btn_close", kept}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Replacing changes the list, so each answer starts from a new game with twelve looks.
        start(withLooks({kept.begin(), kept.end()}));
        applyLook(*Doll::getInstance(0), *decodeLook(codes[12]).look);
        goToShow();
        ASSERT_TRUE(g->tap("_btn_keep"));
        g->runFor(50);
        ASSERT_EQ(Dialog::openCount(), 1u) << "the question";
        EXPECT_EQ(SavedLooks::codes(0), kept) << "nothing changes before the answer";
        ASSERT_TRUE(g->tap(std::string("replace_look_dlg/") + c.button));
        g->runFor(50);
        EXPECT_EQ(Dialog::openCount(), 0u);
        EXPECT_EQ(SavedLooks::codes(0), c.expected);
    }
}

TEST_F(SavedLooksGame, TheGalleryDrawsOnePictureAFrameAndDeletesDownToEmpty) {
    const auto codes = distinctCodes(3);
    start(withLooks({codes.begin(), codes.end()}));
    auto gallery = openGallery();
    ASSERT_TRUE(gallery);
    ASSERT_EQ(gallery->cells().size(), 3u);
    // Of the three pictures at most one may be drawn by now; 200 ms later none is waiting.
    EXPECT_GE(gallery->waitingPictures(), 2u) << "not all drawn in the frame it opened";
    g->runFor(200);
    EXPECT_EQ(gallery->waitingPictures(), 0u);
    auto empty = g->find("look_gallery_dlg/itxt_no_looks");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->visible());

    // Pictures are kept: the gallery opened again has them all at once.
    ASSERT_TRUE(g->tap("look_gallery_dlg/btn_close"));
    g->runFor(50);
    gallery = openGallery();
    ASSERT_TRUE(gallery);
    EXPECT_EQ(gallery->waitingPictures(), 0u);

    // The middle one first, then the rest from the front: the order of the others holds.
    empty = g->find("look_gallery_dlg/itxt_no_looks");
    // Taking out the middle one shows that a mark deletes its own look and not the first or last.
    tapObject(gallery->deleteMarks().at(1));
    EXPECT_EQ(SavedLooks::codes(0), (std::vector<std::string>{codes[0], codes[2]}));
    // The marks are read anew on each turn, because each delete changes them.
    while (!gallery->deleteMarks().empty())
        tapObject(gallery->deleteMarks().front());
    EXPECT_TRUE(SavedLooks::codes(0).empty());
    EXPECT_TRUE(gallery->cells().empty());
    EXPECT_TRUE(empty->visible()) << "the empty gallery says so";
    // The doll keeps an empty list in the store; the entry itself does not go away.
    EXPECT_EQ(g->stored()["saved_looks"]["doll0"], nlohmann::json::array());
}

TEST_F(SavedLooksGame, AMarkTakesAFingersWidthAroundItAndTheCellAboveKeepsItsOwnTaps) {
    // Touches about the first look's delete mark, as parts of the touch square (a finger's
    // width on that screen) from the mark's centre; or on its cell, just above the bottom.
    struct Case {
        const char* name;
        // The square reaches 0.5 to each side of the centre, so 0.45 lies just inside its edge:
        // with a square of 100 the tap lands 45 from the centre.
        double dx, dy;  // parts of the square, from the mark's centre
        bool onCell;    // instead: on the cell, a few pixels above its bottom edge
        bool deletes;
    };
    const Case cases[] = {
        {"on the mark", 0, 0, false, true},
        {"below the mark, on its tab", 0, 0.45, false, true},
        {"above the mark, under the cell", 0, -0.45, false, true},
        {"left of the mark", -0.45, 0, false, true},
        {"right of the mark", 0.45, 0, false, true},
        {"at a corner of the square", 0.45, 0.45, false, true},
        {"on the cell just above the mark", 0, 0, true, false},
    };
    // Two densities, because the square is set in the stage's units and its size there depends on
    // the screen.
    const testing::DeviceSetup phone, smallPhone{"android", 480, 800, 800, 240};
    const auto codes = distinctCodes(8);
    for (const auto& device : {phone, smallPhone})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(device.dpi) + " dpi");
            start(withLooks({codes.begin(), codes.end()}), device);
            auto gallery = openGallery();
            ASSERT_TRUE(gallery);
            ASSERT_EQ(gallery->deleteMarks().size(), codes.size());
            const double square = g->stage->minTouchSize();
            ASSERT_GT(square, 0);
            const zr::Point mark = gallery->deleteMarks().front()->getBounds(nullptr).center();
            const zr::Rect cell = gallery->cells().front()->getBounds(nullptr);
            // The cell tap uses the mark's x, so it lands straight above the mark, where a grown
            // area reaching too far up would delete the look instead of opening it.
            tapAt(c.onCell ? zr::Point{mark.x, cell.y + cell.height - 20}
                           : zr::Point{mark.x + c.dx * square, mark.y + c.dy * square});
            // Long enough for the change to the show when the cell was tapped; after a delete the
            // scene must still be the menu.
            g->runFor(1500);
            const std::vector<std::string> rest(codes.begin() + 1, codes.end());
            EXPECT_EQ(SavedLooks::codes(0), c.deletes ? rest : codes);
            EXPECT_EQ(g->scene(), c.deletes ? "menu" : "show") << "the look opens on its show";
        }
}

TEST_F(SavedLooksGame, ATapDressesTheDollAndLeavesOffWhatIsNoLongerOwned) {
    // A look of a free item and a premium one, the premium one rented today.
    auto doll = Doll::getInstance(0);
    // The premium item comes from any category but the lips and the free one from the lips, so the
    // two parts cannot overwrite each other in the look.
    std::string premiumCategory, premiumKey, freeCategory;
    Look look{0, {}};
    for (const auto& [category, items] : doll->item_tree)
        for (const auto& [index, item] : items) {
            const bool premium = Store::isPremium(item.firstKey());
            if (premium && premiumCategory.empty() && category != "lips") {
                premiumCategory = category;
                premiumKey = item.firstKey();
                look.parts[category] = {true, index, 0};
            }
            if (!premium && category == "lips" && freeCategory.empty() && index > 0) {
                freeCategory = category;
                look.parts[category] = {true, index, 0};
            }
        }
    ASSERT_FALSE(premiumCategory.empty());
    ASSERT_FALSE(freeCategory.empty());
    const auto code = encodeLook(look);
    ASSERT_TRUE(code);
    // Rented in the first game; the rental reaches the later ones through the stored settings.
    Store::rent(Store::parseCode(premiumKey));

    struct Case {
        const char* name;
        double daysLater;
        int leftOff;
    };
    const Case cases[] = {{"the rental still runs", 0, 0}, {"the rental has ended", 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Carries over the rental along with everything else the last game stored, and puts just
        // this one look in the gallery.
        auto stored = g->stored();
        stored["saved_looks"]["doll0"] = nlohmann::json::array({*code});
        const double wall = g->wallClockMs;
        start(stored);
        // A new game has its own clock, so the old time is set again, moved on by whole days of
        // 86400000 ms. This comes before the gallery opens, so the look is put on at the later
        // time.
        g->wallClockMs = wall + c.daysLater * 86400000.0;
        auto gallery = openGallery();
        ASSERT_TRUE(gallery);
        ASSERT_EQ(gallery->cells().size(), 1u);
        tapObject(gallery->cells().front());
        g->runFor(1500);
        EXPECT_EQ(g->scene(), "show");
        // Reads back what the doll really wears: the free part must match the saved one, and the
        // premium part must be gone once its rental has ended.
        const Look worn = readLook(*Doll::getInstance(0));
        EXPECT_EQ(worn.parts.at(freeCategory), look.parts.at(freeCategory)) << "the rest is on";
        EXPECT_EQ(worn.parts.contains(premiumCategory), c.leftOff == 0);
        EXPECT_EQ(notice(), c.leftOff ? "Left off, no longer yours: 1" : "");
    }
}

TEST_F(SavedLooksGame, DamagedCodesAreDroppedWithOneLineEachAndTheRestLoad) {
    const auto codes = distinctCodes(2);
    // A valid code, but for doll 1, so it has no place in doll 0's list.
    const auto doll1 = encodeLook(Look{1, {}});
    ASSERT_TRUE(doll1);
    std::string mistyped = codes[1];
    // Changes one character whatever it was: an 'A' becomes 'B', anything else becomes 'A'. A
    // single wrong letter has to be enough to reject the code.
    mistyped[2] = mistyped[2] == 'A' ? 'B' : 'A';
    // The good codes stand first and last, with the four bad entries between them, so a reader
    // that stopped at the first bad one would lose the last look.
    start(withLooks({codes[0], "not a look", 42, mistyped, *doll1, codes[1]}));
    // Cleared after the start, so the lines counted below come from reading the codes.
    zr::Log::clear();
    EXPECT_EQ(SavedLooks::codes(0), codes);
    std::size_t dropped = 0;
    for (const auto& line : zr::Log::lines())
        dropped += line.starts_with("Saved looks: dropped a look of doll0");
    EXPECT_EQ(dropped, 4u) << "one line for each of the four";
    EXPECT_EQ(g->stored()["saved_looks"]["doll0"], nlohmann::json(codes)) << "and gone for good";

    // Not a list at all: an empty gallery, and the settings' other groups untouched.
    auto stored = g->stored();
    // A string where the list belongs, so there are no entries to go through one by one.
    stored["saved_looks"]["doll0"] = "GARBAGE";
    start(stored);
    EXPECT_TRUE(SavedLooks::codes(0).empty());
    EXPECT_TRUE(g->stored().contains("global"));
}

}  // namespace
}  // namespace zv
