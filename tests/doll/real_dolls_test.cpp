// Both dolls built from the compiled art: every category of the catalogue is found with items,
// the defaults stand, the animations find their parts, and the built-in tables stay as built.
#include <gtest/gtest.h>

#include <functional>

#include "app/global.h"
#include "app/linker.h"
#include "doll/doll.h"
#include "doll/progress.h"
#include "runtime/art/art_library.h"
#include "support/game_fixture.h"

namespace zv {
namespace {

struct RealDolls : ::testing::Test {
    testing::GameFixture g;
    std::shared_ptr<zr::ArtLibrary> art;
    void SetUp() override {
        g.start();
        art = zr::ArtLibrary::load(ZORVINE_ART_LIBRARY, g.stage->library(),
                                   {Linker::content_scale_factor, {}});
        ASSERT_TRUE(art);
        Doll::resetAll();
    }
    void TearDown() override { Doll::resetAll(); }
};

TEST_F(RealDolls, EveryCategoryIsFoundWithItemsAndItsDefault) {
    struct Expect {
        int doll;
        std::size_t categories;
        std::vector<std::pair<std::string, int>> startFrames;
        std::vector<std::string> twoInstances, animatedParts;
    };
    const Expect dolls[] = {
        {0,
         14,
         {{"top", 3}, {"bottom", 2}, {"shoes", 1}},
         {"eyes", "eyebrows", "eyelashes", "illuminator"},
         {"head_cnt", "body_cnt", "lips_cnt", "optic_cnt", "eyebrows_cnt", "eyes_cnt"}},
        {1, 7, {{"top_men", 4}, {"bottom_men", 1}, {"shoes_men", 3}}, {}, {}},
    };
    for (const auto& e : dolls) {
        SCOPED_TRACE("doll " + std::to_string(e.doll));
        auto d = Doll::getInstance(e.doll);
        ASSERT_TRUE(d);
        EXPECT_EQ(Doll::getInstance(e.doll), d) << "one model per doll";
        EXPECT_EQ(d->item_dic.size(), e.categories);
        for (const auto& [name, cat] : d->item_dic) {
            EXPECT_FALSE(d->item_tree.at(name).empty()) << name << " offers items";
            if (d->item_data) {
                EXPECT_EQ(d->getItemListMC(name).size(),
                          static_cast<std::size_t>(cat->instanceCount()))
                    << name << ": one clip per instance";
            }
            if (cat->particles) {
                EXPECT_TRUE(g.stage->library().has(cat->particles->className));
            }
        }
        for (const auto& [name, frame] : e.startFrames)
            EXPECT_EQ(d->getItemMC(name)->currentFrame(), frame) << name;
        for (const auto& name : e.twoInstances)
            EXPECT_TRUE(d->getItemMC(name, 1)) << name;
        for (const auto& part : e.animatedParts)
            EXPECT_FALSE(d->getItemListMC(part).empty()) << part;
        EXPECT_GT(d->scr_range, 0);
        EXPECT_EQ(d->getScore(), 0);
    }
    // The frames the presets name exist.
    auto d0 = Doll::getInstance(0);
    EXPECT_GE(d0->getItemMC("lips_cnt")->totalFrames(), 27);
    EXPECT_GE(d0->getItemMC("optic_cnt")->totalFrames(), 11);
    EXPECT_GE(d0->getItemMC("eyebrows_cnt")->totalFrames(), 4);
}

TEST_F(RealDolls, PlayingADollLeavesTheBuiltInTablesAsTheyWere) {
    auto d = Doll::getInstance(0);
    ASSERT_TRUE(d);
    for (const auto& [name, tree] : d->item_tree)
        for (int k = 0; k < d->item_dic.at(name)->instanceCount(); ++k)
            d->set(name, d->getItemKey(name, static_cast<int>(tree.size()) - 1), k);
    EXPECT_TRUE(DollProgress::isEnded(0));
    // Nothing of the art plays by itself, whatever frames the parts were sent to.
    std::function<int(const zr::Clip&)> playing = [&](const zr::Clip& c) {
        int n = c.isPlaying();
        for (const auto& child : c.children())
            if (child->kind() == zr::DisplayKind::Clip)
                n += playing(static_cast<const zr::Clip&>(*child));
        return n;
    };
    EXPECT_EQ(playing(*d->mc), 0);
    EXPECT_TRUE(d->remove("dress"));
    EXPECT_TRUE(d->getItemMC("top")->visible());

    // A fresh model after the reset: fresh art, the same parse, the premium list kept.
    const auto premium = Global::store.premium;
    const int range = d->scr_range;
    Doll::resetAll();
    auto again = Doll::getInstance(0);
    ASSERT_NE(again, d);
    EXPECT_EQ(again->scr_range, range);
    EXPECT_EQ(again->scr_play_times, 0);
    EXPECT_FALSE(again->parse_for_store);
    EXPECT_EQ(Global::store.premium, premium);
    EXPECT_EQ(again->getItemMC("top")->currentFrame(), 3);
    // The catalogue's step still offers only its single category; nothing was written into it.
    EXPECT_FALSE(Global::dolls.at(0)->scenes->at(2)->item == nullptr);
    EXPECT_TRUE(Global::dolls.at(0)->scenes->at(2)->items.empty());
}

}  // namespace
}  // namespace zv
