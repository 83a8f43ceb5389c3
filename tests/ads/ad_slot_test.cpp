/*
 * Drives the advertisement slot from stored ad record to tap, inside a simulated game with a
 * virtual clock. A test stores an ad whose pictures are base64 text, places a piece of art and
 * wires it, then runs the clock so that the pictures can decode. The checks read the slot attached
 * to the art, the display tree and the links opened. Storing comes before placing, and placing
 * before the clock runs, because the slot is created during the wiring and fills up afterwards.
 */
#include "ads/ad_slot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "ads/cross_promotion.h"
#include "ads/updater_fixture.h"
#include "runtime/render/png.h"
#include "support/dialog_art.h"
#include "support/parental_gate_answer.h"

namespace zv {
namespace {

using testing::UpdaterTest;

std::string base64(const std::vector<std::uint8_t>& bytes) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Each pass packs up to three bytes into 24 bits and writes four characters, with '=' for each
    // byte that is lacking. For "hello" the second pass has just 'l' and 'o' (0x6C, 0x6F): the
    // 6-bit values are 27, 6 and 60, giving "bG8=" after "aGVs".
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const unsigned n = bytes[i] << 16 | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += abc[n >> 18 & 63];
        out += abc[n >> 12 & 63];
        out += i + 1 < bytes.size() ? abc[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? abc[n & 63] : '=';
    }
    return out;
}

std::string pngText(int w, int h) {
    auto pixels = zr::PixelBuffer::create(w, h);
    return base64(zr::encodePng(*pixels));
}

// Starts the game with no update answer before each test, so the ads present are the ones the test
// stores itself.
struct AdSlotTest : UpdaterTest {
    std::shared_ptr<zr::Container> art;
    void SetUp() override {
        UpdaterTest::SetUp();
        launch(std::nullopt);
    }
    // The record key, the id inside the record and the id given to the manager must all name the
    // same ad. They are fixed at 7, which is why the tests can remove the ad again by that id.
    void storeAd(const std::vector<std::string>& images, const std::string& url) {
        nlohmann::json ad = {{"id", 7}, {"size", "120x215"}, {"images", images}, {"url", url}};
        Global::setVal("7", ad, "adserver");
        AdManager::add("7");
    }
    // A box like the art's: a picture box of 120 x 215 units.
    void place() {
        art = zr::Container::create();
        art->setClassName("AdSlot");
        auto cnt = zr::Container::create();
        cnt->setName("cnt");
        cnt->addChild(zr::Bitmap::create(zr::PixelBuffer::create(120, 215)));
        art->addChild(cnt);
        g.document->addChild(art);
        // Wiring is handed the document, so the art has to be in the tree already to be found.
        wireCrossPromotion(*g.document);
    }
    // Gives null when the art carries no slot. The pointer is borrowed from the shared pointer
    // attached to the art, so it must not outlive that attachment.
    AdSlot* slot() {
        auto* s = art->findAttachment<std::shared_ptr<AdSlot>>();
        return s ? s->get() : nullptr;
    }
};

TEST_F(AdSlotTest, PicturesThatDoNotDecodeAreSkippedAndTheRestTakeTurns) {
    // Four pictures go in and two are expected to survive: the first is valid base64 but holds the
    // word "hello" instead of a PNG, and the 1100 x 8 picture is left out as well.
    storeAd(
        {base64({'h', 'e', 'l', 'l', 'o'}), pngText(120, 215), pngText(1100, 8), pngText(240, 430)},
        "https://games.example/7");
    place();
    ASSERT_NE(slot(), nullptr);
    EXPECT_EQ(slot()->slotSize(), "120x215");
    g.runFor(300);
    ASSERT_EQ(slot()->pictures().size(), 2u);
    EXPECT_TRUE(zr::Log::contains("Ad picture skipped"));
    EXPECT_TRUE(slot()->pictures()[0]->visible());
    EXPECT_FALSE(slot()->pictures()[1]->visible());
    // The second survivor is 240 x 430 pixels, twice the box in both directions, so it has to be
    // drawn at half scale to measure 120 wide.
    EXPECT_NEAR(slot()->pictures()[1]->width(), 120, 0.01) << "a denser picture fills the box";
    // The first picture is showing at 300 ms and the second at 2800 ms, so the change of turn
    // falls between those two moments.
    g.runFor(2500);
    EXPECT_FALSE(slot()->pictures()[0]->visible());
    EXPECT_TRUE(slot()->pictures()[1]->visible());
}

TEST_F(AdSlotTest, ATapOpensTheLinkOfTheAdAsStoredNowOnceAGrownUpLetsIt) {
    testing::dialog_art::addParentalGate(g.stage->library());
    storeAd({pngText(120, 215)}, "https://games.example/7");
    place();
    g.runFor(300);
    // The temporary event lives until the end of the full statement, which covers the whole
    // dispatch.
    art->dispatchEvent(*std::make_unique<zr::Event>(zr::ev::kClick, true));
    EXPECT_TRUE(g.links.opened().empty()) << "the adult check comes first";
    ASSERT_TRUE(testing::passParentalGate(g));
    ASSERT_EQ(g.links.opened().size(), 1u);
    EXPECT_EQ(g.links.opened()[0], "https://games.example/7");
    // The slot stays on screen while its ad is removed. The count staying at 1 after the second
    // tap shows that the link is looked up at the tap and was not kept from when the slot was
    // built.
    AdManager::remove("7");
    art->dispatchEvent(*std::make_unique<zr::Event>(zr::ev::kClick, true));
    EXPECT_EQ(g.links.opened().size(), 1u);
}

TEST_F(AdSlotTest, WithNothingToShowTheSlotStepsAside) {
    struct Case {
        const char* name;
        std::vector<std::string> images;
    };
    for (const Case& c :
         {Case{"no ad", {}}, Case{"no picture decodes", {"bm90IGEgcGljdHVyZQ=="}}}) {
        SCOPED_TRACE(c.name);
        // Both cases run in the same game, so whatever the previous pass stored is removed before
        // the next art is placed.
        AdManager::remove("7");
        Global::setVal("_last_ad", "", "adserver");
        if (!c.images.empty()) storeAd(c.images, "https://games.example/7");
        place();
        g.runFor(300);
        // A slot with no picture takes its art out of the tree, so no empty box stays behind.
        EXPECT_EQ(art->parent(), nullptr);
    }
}

TEST_F(AdSlotTest, PicturesArrivingAfterTheSlotIsRemovedDoNothing) {
    storeAd({pngText(120, 215), pngText(120, 215), pngText(120, 215)}, "https://games.example/7");
    place();
    // The slot goes away the moment its first picture arrives, in the middle of the chain.
    auto cnt = std::dynamic_pointer_cast<zr::Container>(art->childByName("cnt"));
    int added = 0;
    // The listener is added after place(), so the art's own bitmap is not counted. The cast lets
    // other kinds of added objects pass, and the removal happens inside the slot's own addChild
    // call, the most awkward moment for it.
    cnt->addEventListener(zr::ev::kAdded, [&](zr::Event& e) {
        if (dynamic_cast<zr::Bitmap*>(e.target()) && ++added == 1) art->removeFromParent();
    });
    g.runFor(3000);
    EXPECT_EQ(added, 1) << "no picture added after the removal";
    EXPECT_TRUE(slot()->pictures().empty()) << "the picture of that moment is released too";
    EXPECT_EQ(cnt->numChildren(), 1) << "only the art's own box is left";
    EXPECT_TRUE(slot()->pictures().empty()) << "released, and nothing added afterwards";
    art->dispatchEvent(*std::make_unique<zr::Event>(zr::ev::kClick, true));
    EXPECT_TRUE(g.links.opened().empty());
}

}  // namespace
}  // namespace zv
