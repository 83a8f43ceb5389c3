/*
 * Walks the game through its screens and checks what entering and leaving one does to the objects,
 * listeners and lists of that screen. Each test starts its own GameFixture, changes screen with
 * Nav::go and reads the outcome through UI lookups and the static Garbage lists. A change has two
 * stages: the old screen is released and the curtain is up when Nav::go returns, while the next
 * screen is reached only after g.runFor.
 */
#include <gtest/gtest.h>

#include "app/global.h"
#include "app/kscene.h"
#include "app/linker.h"
#include "app/nav.h"
#include "support/game_fixture.h"
#include "ui/garbage.h"
#include "ui/ui.h"

namespace zv {
namespace {

TEST(SceneLifecycle, EntryWiresLaysOutAndRegistersEveryPlacedObject) {
    testing::GameFixture g;
    g.start();
    auto next = UI::getObjByName("_btn_next");
    ASSERT_TRUE(next);
    // "_btn_next__pos": proportional placement of (320, 800) on 1080 × 1920, content scale.
    EXPECT_NEAR(next->x(), 540, 1e-9);
    // The axes scale separately: 320 × 1.6875 = 540 across, 800 × 2 = 1600 down.
    EXPECT_NEAR(next->y(), 1600, 1e-9);
    auto* tracked = next->findAttachment<TrackedListeners>();
    ASSERT_NE(tracked, nullptr);
    EXPECT_TRUE(tracked->byType.count("click"));
    EXPECT_TRUE(tracked->byType.count("pointerDown"));
    const auto& all = Garbage::data().at("all");
    EXPECT_GE(all.displays.size(), 4u) << "every placed clip and the background";
    EXPECT_GE(all.timers.size(), 3u) << "a sparkle timer per button";
}

TEST(SceneLifecycle, ExitReleasesEverythingIncludingOpenDialogLists) {
    testing::GameFixture g;
    g.start();
    auto next = UI::getObjByName("_btn_next");
    auto dialogPart = zr::Container::create();
    g.document->addChild(dialogPart);
    Garbage::pushDisplay(dialogPart, "store_dlg");
    Nav::go("menu");
    EXPECT_EQ(g.scene(), "curtain");
    EXPECT_EQ(Garbage::data().count("store_dlg"), 0u) << "the dialog's list went with the screen";
    EXPECT_EQ(dialogPart->parent(), nullptr);
    // Checked before any further frame runs, so the release must happen inside Nav::go and not
    // when the menu arrives.
    EXPECT_TRUE(Garbage::data().at("all").displays.empty());
    EXPECT_FALSE(next->hasEventListener("click")) << "its listeners were detached";
    g.runFor(150);
    EXPECT_EQ(g.scene(), "menu");
}

TEST(SceneLifecycle, TheLibraryIsOnlyAnOrdinaryChild) {
    testing::GameFixture g;
    g.start();
    auto lib = UI::getLibrary();
    ASSERT_TRUE(lib);
    EXPECT_EQ(lib->name(), "library");
    EXPECT_EQ(lib->y(), 2 * Linker::screenHeight) << "below the visible screen";
    EXPECT_EQ(UI::getLibrary(), lib) << "made once";
    Nav::go("menu");
    g.runFor(150);
    // The home screen did not register it (it was made after the entry): it stays.
    EXPECT_EQ(UI::getObjByName("library"), lib);
    Nav::go("home");
    g.runFor(150);
    EXPECT_EQ(UI::getObjByName("library"), nullptr)
        << "the menu's entry registered and released it";
}

}  // namespace
}  // namespace zv
