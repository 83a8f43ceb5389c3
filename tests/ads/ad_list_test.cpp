/*
 * Exercises the ad strip with the real art library: ads are stored, the strip is placed in the
 * document and wired, and the game is run forward so that labels and picture indexes can be read.
 * Ads have to be stored before the strip is placed and run, because a strip that finds none
 * removes itself. The list object is reached through the strip's attachment, so the strip must
 * stay held by the fixture.
 */
#include "ads/ad_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "ads/cross_promotion.h"
#include "ads/updater_fixture.h"
#include "app/env.h"
#include "runtime/art/art_library.h"
#include "runtime/render/png.h"

namespace zv {
namespace {

using testing::UpdaterTest;

// Encodes a 120 by 160 bitmap, the size the stored ads declare, as PNG and then as base64 text.
std::string pngText() {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto bytes = zr::encodePng(*zr::PixelBuffer::create(120, 160));
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes become four characters, with absent bytes read as zero bits. One leftover
        // byte gives two characters and "==", two give three characters and "=".
        const unsigned n = bytes[i] << 16 | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += abc[n >> 18 & 63];
        out += abc[n >> 12 & 63];
        out += i + 1 < bytes.size() ? abc[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? abc[n & 63] : '=';
    }
    return out;
}

// The launch comes before the art is loaded, because the art goes into the library that Env hands
// out.
struct AdListTest : UpdaterTest {
    std::shared_ptr<zr::ArtLibrary> realArt;
    std::shared_ptr<zr::Container> strip;
    void SetUp() override {
        UpdaterTest::SetUp();
        launch(std::nullopt);
        realArt = zr::ArtLibrary::load(ZORVINE_ART_LIBRARY, Env::library(), {1, {}});
        ASSERT_NE(realArt, nullptr);
    }
    // Each ad gets two pictures, so an index can move to 1 and wrap back to 0. The record is
    // stored before its id is added, since add receives nothing but the id.
    void storeAds(int n) {
        const std::string picture = pngText();
        for (int i = 1; i <= n; ++i) {
            nlohmann::json ad = {{"id", i},
                                 {"size", "120x160"},
                                 {"images", {picture, picture}},
                                 {"url", "https://games.example/" + std::to_string(i)}};
            if (i == 2) ad["priority"] = 5;
            Global::setVal(std::to_string(i), ad, "adserver");
            AdManager::add(std::to_string(i));
        }
    }
    // The strip must already be in the document when wireCrossPromotion is given that document.
    void place() {
        strip = std::dynamic_pointer_cast<zr::Container>(Env::library().create("AdList"));
        ASSERT_NE(strip, nullptr);
        g.document->addChild(strip);
        wireCrossPromotion(*g.document);
    }
    // Null until a list is attached to the strip; the attachment keeps ownership of the returned
    // object.
    AdList* list() {
        auto* l = strip->findAttachment<std::shared_ptr<AdList>>();
        return l ? l->get() : nullptr;
    }
    // Narrows the search to one entry first, because the label names repeat in every entry. Gives
    // null when a level is missing.
    zr::DisplayObject* label(int entry, const char* name) {
        auto* bar = findByName(strip.get(), "item_" + std::to_string(entry));
        auto* cnt = bar ? findByName(bar, "cnt") : nullptr;
        return cnt ? findByName(cnt, name) : nullptr;
    }
    // Searches depth first and returns the first match; the root's own name is not compared.
    static zr::DisplayObject* findByName(zr::DisplayObject* root, const std::string& name) {
        auto* c = dynamic_cast<zr::Container*>(root);
        if (!c) return nullptr;
        for (const auto& child : c->children()) {
            if (child->name() == name) return child.get();
            if (auto* found = findByName(child.get(), name)) return found;
        }
        return nullptr;
    }
};

// Only three ads can be new, so ad 1 falls to entry 3 and ad 2 leads at entry 0. Ad 2 is also the
// one stored with a priority, hence the top label there and not on entry 1.
TEST_F(AdListTest, ListsNewAdsFirstWithTheirLabels) {
    storeAds(4);
    place();
    g.runFor(300);
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(list()->slotSize(), "120x160");
    ASSERT_EQ(list()->entryCount(), 4u);
    // Ads 2, 3 and 4 are the three newest: first, marked new; ad 2 is a top ad.
    EXPECT_TRUE(label(0, "newlabel")->visible());
    EXPECT_TRUE(label(0, "toplabel")->visible());
    EXPECT_TRUE(label(2, "newlabel")->visible());
    EXPECT_FALSE(label(1, "toplabel")->visible());
    EXPECT_FALSE(label(3, "newlabel")->visible());
    EXPECT_FALSE(strip->hasEventListener(zr::ev::kEnterFrame)) << "built once";
}

TEST_F(AdListTest, WithoutAdsTheStripStepsAsideAndStopsListeningToFrames) {
    place();
    g.runFor(300);
    EXPECT_EQ(strip->parent(), nullptr);
    EXPECT_FALSE(strip->hasEventListener(zr::ev::kEnterFrame));
}

// Each 1200 ms run holds one tick, and a tick advances a single entry, going from left to right.
TEST_F(AdListTest, WhileTheStripRestsTheVisibleEntriesChangePicturesInTurn) {
    storeAds(5);
    place();
    // Scaled up, the strip's viewport holds three whole entries and can be dragged.
    strip->setScaleX(2);
    g.runFor(300);
    ASSERT_EQ(list()->entryCount(), 5u);
    EXPECT_EQ(list()->pictureIndexOf(0), 0);
    g.runFor(1200);
    EXPECT_EQ(list()->pictureIndexOf(0), 1);
    EXPECT_EQ(list()->pictureIndexOf(1), 0);
    g.runFor(1200);
    EXPECT_EQ(list()->pictureIndexOf(1), 1);
    EXPECT_EQ(list()->pictureIndexOf(2), 0);

    // Dragged by about one entry: the next tick only notes the new offset; then the cycle
    // starts again at the leftmost visible entry.
    list()->setOffset(-160);
    ASSERT_EQ(list()->offset(), -160);
    g.runFor(1200);
    // Entry 2 would have been next without the drag, so its unchanged index shows that this tick
    // altered no picture.
    EXPECT_EQ(list()->pictureIndexOf(2), 0);
    EXPECT_EQ(list()->pictureIndexOf(1), 1);
    g.runFor(1200);
    EXPECT_EQ(list()->pictureIndexOf(1), 0) << "entry 1 wrapped to its first picture";
    EXPECT_EQ(list()->pictureIndexOf(0), 1);

    strip->removeFromParent();
    EXPECT_EQ(list()->entryCount(), 0u) << "the list is dropped";
    // Runs on well past several ticks to show that nothing left over still works on the dropped
    // list.
    g.runFor(5000);
}

}  // namespace
}  // namespace zv
