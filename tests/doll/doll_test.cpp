// The doll model on art drawn in code: labels to item keys and trees, the premium list, the
// score, putting items on and taking them off under doll 0's outfit rules, and the sparkles.
#include <gtest/gtest.h>

#include "app/global.h"
#include "doll/doll.h"
#include "doll/doll_art.h"
#include "doll/progress.h"
#include "runtime/log.h"

namespace zv {
namespace {

using testing::Child;
using testing::clipArt;
using testing::make;

// Records what the model asks of the particle system.
struct EffectLog {
    // The handle given to the model in place of a real sparkle. Stopping it adds its name to the
    // log's stopped list, so a test can compare which effects ended and in what order. It keeps a
    // plain pointer, so the log must outlive it.
    struct Effect : ItemEffect {
        EffectLog* log;
        std::string what;
        Effect(EffectLog* l, std::string w) : log(l), what(std::move(w)) {}
        void stop() override { log->stopped.push_back(what); }
    };
    // Names carry the number of effects started before them, so two sparkles of the same kind stay
    // distinct, as in "PPItemEyes#0" and "PPItemEyes#1".
    std::vector<std::string> started, stopped;
    zr::Point lastAt;
    double lastScale = 0;
    int lastAttempts = 0;

    // Replaces both effect factories with recorders. The lambdas capture this log, so they must
    // not be called after it is gone; the fixture calls useParticles in TearDown while the log
    // still exists.
    void install() {
        auto& e = ItemEffects::current();
        e.preset = [this](const ParticlePreset& p, zr::Point at) -> std::shared_ptr<ItemEffect> {
            lastAt = at;
            // The size is read before the new name goes in, so the first effect is "#0". The comma
            // operator finishes that insertion before the handle is made, and started.back() is
            // therefore the name just added.
            return started.emplace_back(p.className + "#" + std::to_string(started.size())),
                   std::make_shared<Effect>(this, started.back());
        };
        e.generic = [this](const std::shared_ptr<zr::Clip>& part, double scale,
                           int attempts) -> std::shared_ptr<ItemEffect> {
            // Scale and attempts are overwritten by each generic sparkle, so a test sees the
            // values of the latest one.
            lastScale = scale;
            lastAttempts = attempts;
            started.push_back(part->name() + "#" + std::to_string(started.size()));
            return std::make_shared<Effect>(this, started.back());
        };
    }
};

// Gives each test fresh global state, fresh progress and a new effect log. The premium list and
// the ended marks live outside the doll, so without the resets one test's dolls would influence
// the next.
struct DollModel : ::testing::Test {
    EffectLog effects;
    // The log is cleared as well, because several tests look for a message in it and an older one
    // would satisfy them.
    void SetUp() override {
        zr::Log::setEcho(false);
        zr::Log::clear();
        Global::reset();
        DollProgress::resetAll();
        effects.install();
    }
    void TearDown() override {
        ItemEffects::useParticles();
        Global::reset();
        DollProgress::resetAll();
    }
};

// The parts of doll 0 the outfit and makeup rules touch, as the catalogue names them.
std::shared_ptr<zr::Clip> doll0Art() {
    using L = std::vector<zr::FrameLabel>;
    // There is no "x" label here, so these parts have no empty frame. The keys run from "0|a" on
    // frame 1 to "3|d" on frame 4.
    auto four = L{{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}};
    auto top = clipArt("Top", 4, four);
    // Four frames without labels: the back part offers no items of its own and is there to follow
    // the top's frame.
    auto topBack = clipArt("TopBack", 4);
    auto bottom = clipArt("Bottom", 4, four);
    auto dress = clipArt("Dress", 2, L{{1, "gown"}, {2, "robe"}});
    // Frame 1 is the empty frame, "0|red" is frame 2, and the last two labels form one colour
    // group: "1|pink#ff0000" on frame 3 and "1|pink#00ff00" on frame 4.
    auto lips = clipArt("Lips", 4, L{{1, "x"}, {2, "red"}, {3, "pink#ff0000"}, {4, "#00ff00"}});
    auto hair = clipArt("Hair", 2, L{{1, "long"}, {2, "short"}});
    auto eye = clipArt("Eye", 3, L{{1, "blue"}, {2, "green"}, {3, "5$gold"}});
    // A thumbnail helper that holds a clip of a part's name: never a part itself.
    auto thumb = clipArt("LipsThumb", 1, {}, {{lips, "lips"}});
    auto lipsParent = clipArt("LipsParent", 1, {}, {{lips, "lips"}, {thumb, "lips_thumb_base"}});
    auto eyeL = clipArt("EyeL", 1, {}, {{eye, "eyes"}});
    // The same eye symbol is placed twice, the second time mirrored. This gives category eyes two
    // instances and lets a test tell the flipped one.
    auto optic = clipArt("Optic", 11, {}, {{eyeL, "eye_l", -20}, {eyeL, "eye_r", 20, 0, true}});
    auto head =
        clipArt("Head", 5, {}, {{lipsParent, "lips_cnt"}, {optic, "optic_cnt"}, {hair, "hair"}});
    auto body =
        clipArt("Body", 5, {},
                {{topBack, "top_back"}, {bottom, "bottom"}, {top, "top", 0, 0}, {dress, "dress"}});
    return make(clipArt("Doll0", 1, {}, {{body, "body_cnt"}, {head, "head_cnt"}}));
}

// Uses the catalogue's own record for doll 0, so defaults, outfit rules and sparkle presets are
// the real ones and just the art is small. Global must have been reset first, as the fixture does.
std::shared_ptr<Doll> doll0() {
    return Doll::build(0, doll0Art(), *Global::dolls.at(0));
}

// A one-category doll whose part clip carries the given labels.
std::shared_ptr<Doll> oneCategory(std::vector<zr::FrameLabel> labels, int frames,
                                  std::optional<int> def = std::nullopt, int index = 7) {
    // The record holds a name and perhaps a default, with no hooks or rules of its own. What a
    // test sees then follows from the labels. The index decides the premium list's name: the
    // default 7 gives "doll7".
    auto rec = std::make_shared<CategoryRecord>();
    rec->name = "skirt";
    rec->def = def;
    auto step = std::make_shared<StepRecord>();
    step->name = "dressup";
    step->item = rec;
    DollRecord doll;
    doll.fmt = "tree";
    doll.scenes = std::make_shared<StepTable>(StepTable{{0, step}});
    auto art =
        make(clipArt("Art", 1, {}, {{clipArt("Skirt", frames, std::move(labels)), "skirt"}}));
    return Doll::build(index, art, doll);
}

TEST_F(DollModel, LabelsBecomeItemKeysTreesAndPremiumEntries) {
    // Frames 3, 4 and 8 carry no label, and the frames run on to 9, so the test can tell counting
    // labels from counting frames.
    auto d = oneCategory({{1, "x"},
                          {2, "skirt"},
                          {5, "25$gold#ffcc00"},
                          {6, "#00ff00"},
                          {7, "#ff00ff"},
                          {9, "dots#101010"}},
                         9);
    const auto& frames = d->item_dic.at("skirt")->frames;
    // The number before the bar counts items, not frames: skirt is 0, the gold group 1, dots 2. A
    // bare colour label takes the prefix of the group before it, so "#00ff00" on frame 6 becomes
    // "1|25$gold#00ff00". The empty frame keeps the plain key "x" and uses up no number.
    const std::map<std::string, int> expected = {{"x", 1},
                                                 {"0|skirt", 2},
                                                 {"1|25$gold#ffcc00", 5},
                                                 {"1|25$gold#00ff00", 6},
                                                 {"1|25$gold#ff00ff", 7},
                                                 {"2|dots#101010", 9}};
    EXPECT_EQ(frames, expected);

    const ItemTree& tree = d->item_tree.at("skirt");
    // Three items, since "x" is left out of the tree although it has a frame entry.
    ASSERT_EQ(tree.size(), 3u);
    EXPECT_FALSE(tree.at(0).isColorGroup());
    EXPECT_EQ(tree.at(0).key, "0|skirt");
    EXPECT_EQ(tree.at(1).variants,
              (std::map<int, std::string>{
                  {0, "1|25$gold#ffcc00"}, {1, "1|25$gold#00ff00"}, {2, "1|25$gold#ff00ff"}}));
    EXPECT_EQ(tree.at(2).variants, (std::map<int, std::string>{{0, "2|dots#101010"}}))
        << "a label with # and no further colours is a group of one";
    // The range counts the six labels, including "x" and each colour, not the nine frames or the
    // three items.
    EXPECT_EQ(d->scr_range, 6);
    // A premium group is listed once under its prefix, with the key of its first colour.
    EXPECT_EQ(Global::store.premium.at("doll7").at("skirt"),
              (std::map<std::string, std::string>{{"25$gold", "1|25$gold#ffcc00"}}));

    // Keys by item and variant, and their colours.
    struct KeyCase {
        int item, variant;
        std::string key, color;
    };
    // A plain item ignores the variant, so 3 still gives "0|skirt". In a colour group a variant
    // that does not exist falls back to the first: 9 gives the ffcc00 key. An unknown item gives
    // an empty key, whose colour is empty too.
    const KeyCase keys[] = {{0, 0, "0|skirt", ""},
                            {0, 3, "0|skirt", ""},
                            {1, 2, "1|25$gold#ff00ff", "ff00ff"},
                            {1, 9, "1|25$gold#ffcc00", "ffcc00"},
                            {2, 0, "2|dots#101010", "101010"},
                            {5, 0, "", ""}};
    for (const auto& k : keys) {
        EXPECT_EQ(d->getItemKey("skirt", k.item, k.variant), k.key) << k.item << "/" << k.variant;
        EXPECT_EQ(Doll::getItemColor(d->getItemKey("skirt", k.item, k.variant)), k.color);
    }
    // No def: the part starts on its empty frame.
    EXPECT_EQ(d->getItemMC("skirt")->currentFrame(), 1);
}

TEST_F(DollModel, ThePremiumListIsFilledOnceAndOnlyForPricedPrefixes) {
    struct Case {
        std::string label;
        bool premium;
    };
    // A "$" after the prefix's first character marks a price and a code.
    const Case cases[] = {{"25$gold", true}, {"5$", true},         {"$gold", false},
                          {"gold", false},   {"7$a#ff0000", true}, {"$#ff0000", false}};
    std::vector<zr::FrameLabel> labels;
    // Case i sits on frame i + 1, because frames count from 1.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        labels.push_back({static_cast<int>(i) + 1, cases[i].label});
    auto d = oneCategory(labels, static_cast<int>(labels.size()));
    const auto& premium = Global::store.premium.at("doll7").at("skirt");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Without a "#" find returns npos and substr keeps the whole label; "7$a#ff0000" is cut to
        // "7$a".
        const std::string prefix = cases[i].label.substr(0, cases[i].label.find('#'));
        EXPECT_EQ(premium.contains(prefix), cases[i].premium) << cases[i].label;
    }
    // A second model of the same doll leaves the list as the first one made it.
    Global::store.premium["doll7"]["skirt"].clear();
    // The list was emptied just above, so any entry found after this build would show that the
    // second model had filled it again.
    auto again = oneCategory(labels, static_cast<int>(labels.size()));
    EXPECT_FALSE(again->parse_for_store);
    EXPECT_TRUE(Global::store.premium.at("doll7").at("skirt").empty());
}

TEST_F(DollModel, MisplacedColourLabelsAreSkippedWithALogLine) {
    // "#ff0000" comes first and has nothing to belong to, and "#00ff00" follows a plain item,
    // which is no colour group. With both skipped, "dots" becomes item 1 rather than 2.
    auto d = oneCategory({{1, "#ff0000"}, {2, "plain"}, {3, "#00ff00"}, {4, "dots#101010"}}, 4);
    const ItemTree& tree = d->item_tree.at("skirt");
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree.at(0).key, "0|plain");
    EXPECT_EQ(tree.at(1).variants.size(), 1u);
    EXPECT_EQ(d->scr_range, 2) << "skipped labels are no items";
    EXPECT_TRUE(zr::Log::contains("skirt frame 1: colour label #ff0000"));
    EXPECT_TRUE(zr::Log::contains("skirt frame 3: colour label #00ff00"));
}

TEST_F(DollModel, ScoreIsPlaysOverLabelsAndZeroWithoutLabels) {
    auto d = oneCategory({{1, "x"}, {2, "a"}, {3, "b"}, {4, "c"}}, 4);
    EXPECT_EQ(d->getScore(), 0);
    // Wearing the same key again counts as a play each time. Six plays over four labels, "x"
    // included, give 6 / 4 * 100 = 150.
    for (int i = 0; i < 6; ++i)
        d->set("skirt", "0|a");
    EXPECT_DOUBLE_EQ(d->getScore(), 150) << "6 plays over 4 labels";

    auto bare = oneCategory({}, 3, std::nullopt, 8);
    EXPECT_EQ(bare->scr_range, 0);
    // Without labels there is no key to wear, so the plays are set by hand. Five plays over a
    // range of 0 must still score 0 rather than reach a division by zero.
    bare->scr_play_times = 5;
    EXPECT_EQ(bare->getScore(), 0) << "no labels: no score, never NaN";
}

TEST_F(DollModel, ADefaultFrameWithoutLabelStaysAtParseYetRemoveGoesThere) {
    // Four frames with labels on the first two, and a default of 4. Building the doll leaves the
    // part on frame 1 since frame 4 has no label, while remove goes to the default whether it is
    // labelled or not.
    auto d = oneCategory({{1, "a"}, {2, "b"}}, 4, 4);
    auto part = d->getItemMC("skirt");
    EXPECT_EQ(part->currentFrame(), 1);
    d->set("skirt", "1|b");
    EXPECT_TRUE(d->remove("skirt"));
    EXPECT_EQ(part->currentFrame(), 4);
}

TEST_F(DollModel, TheTreeWalkGroupsLikeNamedClipsAndSkipsThumbnailHelpers) {
    auto d = doll0();
    const auto eyes = d->getItemListMC("eyes");
    ASSERT_EQ(eyes.size(), 2u);
    EXPECT_EQ(d->getItemMC("eyes", 1), eyes[1]);
    EXPECT_FALSE(d->getItemMC("eyes", 2));
    // Checked before the lines below dereference the part's info.
    ASSERT_TRUE(partInfo(*eyes[0]));
    EXPECT_FALSE(partInfo(*eyes[0])->isFlipped);
    EXPECT_TRUE(partInfo(*eyes[1])->isFlipped) << "its parent eye_r is mirrored";
    EXPECT_EQ(partInfo(*eyes[1])->parsed_index, 1);
    ASSERT_EQ(partInfo(*eyes[0])->linking.size(), 1u);
    // Links are weak pointers and have to be locked to be followed, so linked parts do not keep
    // each other alive.
    EXPECT_EQ(partInfo(*eyes[0])->linking[0].lock(), eyes[1]);
    EXPECT_EQ(d->getItemListMC("lips").size(), 1u) << "the lips inside lips_thumb_base are no part";
    EXPECT_TRUE(d->getItemListMC("lips_thumb_base").empty());
    // Categories of the catalogue the art lacks are passed over.
    EXPECT_FALSE(d->item_dic.contains("blush"));
    EXPECT_TRUE(d->item_dic.contains("eyes"));
    EXPECT_EQ(d->item_dic.at("eyes")->instanceCount(), 2);
    EXPECT_EQ(d->item_dic.at("hair")->particle_amount, 10);
    EXPECT_FALSE(*d->item_dic.at("hair")->extra_out);
    // Premium items of doll 0 are listed under "doll0".
    EXPECT_EQ(Global::store.premium.at("doll0").at("eyes").at("5$gold"), "2|5$gold");
}

TEST_F(DollModel, SetQuickSetAndSetVisibleReachTheirInstances) {
    auto d = doll0();
    auto eyes = d->getItemListMC("eyes");
    // The last argument picks one instance; the first eye must stay on blue, frame 1.
    d->set("eyes", "1|green", 1);
    EXPECT_EQ(eyes[0]->currentFrame(), 1);
    EXPECT_EQ(eyes[1]->currentFrame(), 2) << "instance 1 is the second clip only";
    // Takes a frame number instead of an item key and moves both instances.
    d->quickSet("eyes", 3);
    EXPECT_EQ(eyes[0]->currentFrame(), 3);
    EXPECT_EQ(eyes[1]->currentFrame(), 3);
    d->setVisible("eyes", false);
    EXPECT_FALSE(eyes[0]->visible());
    EXPECT_TRUE(eyes[1]->visible()) << "visibility follows instance 0 only";
    // Unknown categories and keys change nothing and say so.
    const int plays = d->scr_play_times;
    // An unknown key in a known category and an unknown category must both leave the play count
    // alone, or failed sets would raise the score.
    d->set("eyes", "9|nothing");
    d->set("wings", "0|a");
    EXPECT_EQ(d->scr_play_times, plays);
    EXPECT_TRUE(zr::Log::contains("set on unknown category wings"));
}

TEST_F(DollModel, Doll0OutfitRules) {
    auto d = doll0();
    auto top = d->getItemMC("top"), bottom = d->getItemMC("bottom"), dress = d->getItemMC("dress");
    auto topBack = d->getItemMC("top_back");
    EXPECT_EQ(top->currentFrame(), 3) << "the top starts on its default";
    EXPECT_EQ(topBack->currentFrame(), 3) << "and its back part with it";
    EXPECT_EQ(bottom->currentFrame(), 2);

    struct Step {
        const char* what;
        std::string category, key;  // key "" takes the category off
        bool result;
        bool top, bottom, dress;  // visible afterwards
        int topFrame, bottomFrame;
    };
    // The rows build on one another and must keep their order. Hiding a half does not change its
    // frame: the dress in row one hides the bottom on frame 2, and the top in row two brings it
    // back on that same frame. Taking a half off does move it, back to 3 for the top and 2 for the
    // bottom.
    const Step steps[] = {
        {"a dress takes both halves off", "dress", "1|robe", true, false, false, true, 3, 2},
        {"a top takes the dress off and puts the bottom back", "top", "0|a", true, true, true,
         false, 1, 2},
        {"a dress again", "dress", "0|gown", true, false, false, true, 1, 2},
        {"a bottom takes the dress off and puts the top back", "bottom", "3|d", true, true, true,
         false, 1, 4},
        {"taking the top off returns it to its default", "top", "", true, true, true, false, 3, 4},
        {"taking the bottom off returns it to its default", "bottom", "", true, true, true, false,
         3, 2},
        {"a dress", "dress", "0|gown", true, false, false, true, 3, 2},
        {"taking the dress off shows both halves as they were", "dress", "", true, true, true,
         false, 3, 2},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        // An empty key means taking off. The expected result is compared in this branch, as the
        // other one puts an item on and has no result to check.
        if (s.key.empty())
            EXPECT_EQ(d->remove(s.category), s.result);
        else
            d->set(s.category, s.key);
        EXPECT_EQ(top->visible(), s.top);
        // The back part must be shown and hidden together with the top, or it would stick out
        // behind a dress.
        EXPECT_EQ(topBack->visible(), s.top);
        EXPECT_EQ(bottom->visible(), s.bottom);
        EXPECT_EQ(dress->visible(), s.dress);
        EXPECT_EQ(top->currentFrame(), s.topFrame);
        EXPECT_EQ(bottom->currentFrame(), s.bottomFrame);
    }
}

TEST_F(DollModel, TakingOffWithoutDefaultUsesTheEmptyFrameOrCannot) {
    auto d = doll0();
    auto lips = d->getItemMC("lips"), hair = d->getItemMC("hair");
    EXPECT_EQ(lips->currentFrame(), 1) << "no def and an empty frame: starts empty";
    // The green pink is the second colour of item 1, which sits on frame 4.
    d->set("lips", "1|pink#00ff00");
    EXPECT_EQ(lips->currentFrame(), 4);
    EXPECT_TRUE(d->remove("lips"));
    EXPECT_EQ(lips->currentFrame(), 1);
    d->set("hair", "1|short");
    // Hair has the labels "long" and "short" and nowhere to return to, so remove reports false and
    // leaves the part as it was, visible on frame 2.
    EXPECT_FALSE(d->remove("hair")) << "no def, no remove rule, no empty frame";
    EXPECT_EQ(hair->currentFrame(), 2);
    EXPECT_TRUE(hair->visible());
    // Not reset: the category is hidden first.
    EXPECT_TRUE(d->remove("lips", false));
    EXPECT_FALSE(lips->visible());
}

TEST_F(DollModel, TheFourthSetMarksTheDollEnded) {
    auto d = doll0();
    // The mark is read before each set, so it must still be off after three. Wearing the same item
    // four times is enough, as sets are counted and not different items.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_FALSE(DollProgress::isEnded(0)) << "before set " << i;
        d->set("hair", "0|long");
    }
    EXPECT_TRUE(DollProgress::isEnded(0));
    EXPECT_FALSE(DollProgress::isEnded(1));
}

TEST_F(DollModel, TwoInstanceSetsSparkleOnBothAndTheNextItemStopsThem) {
    auto d = doll0();
    d->set("eyes", "0|blue", 0);
    d->set("eyes", "0|blue", 1);
    // Each instance gets its own sparkle from the preset for eyes.
    EXPECT_EQ(effects.started, (std::vector<std::string>{"PPItemEyes#0", "PPItemEyes#1"}));
    EXPECT_TRUE(effects.stopped.empty()) << "instance 1 keeps instance 0's sparkle";
    // Wearing something in another category ends both eye sparkles, in the order they began.
    d->set("hair", "1|short");
    EXPECT_EQ(effects.stopped, (std::vector<std::string>{"PPItemEyes#0", "PPItemEyes#1"}));
    // The preset is placed at the part's local dif_position, in screen coordinates.
    auto hair = d->getItemMC("hair");
    // The offset 155, 30 is in the hair clip's own coordinates and has to pass through its parents
    // to reach the screen. The recorder keeps the latest position, which is the hair's because it
    // was set last.
    const zr::Point at = hair->localToGlobal({155, 30});
    EXPECT_DOUBLE_EQ(effects.lastAt.x, at.x);
    EXPECT_DOUBLE_EQ(effects.lastAt.y, at.y);
}

TEST_F(DollModel, ABasicDollShowsTheGenericSparkleScaledByItsContainer) {
    using L = std::vector<zr::FrameLabel>;
    // Labels sit on frames 1 and 4, so the catalogue's default 4 is a labelled frame here and the
    // part starts on it.
    auto art = make(clipArt("Doll1", 1, {},
                            {{clipArt("Top", 5, L{{1, "a"}, {4, "b"}}), "top_men"},
                             {clipArt("Hair", 2, L{{1, "a"}, {2, "b"}}), "hair_men"}}));
    auto d = Doll::build(1, art, *Global::dolls.at(1));
    EXPECT_FALSE(d->item_data) << "a basic doll has no part groups";
    EXPECT_TRUE(d->getItemListMC("top_men").empty());
    // With no part groups the instance number makes no difference: 0 and 1 give the same clip.
    EXPECT_EQ(d->getItemMC("top_men", 1), d->getItemMC("top_men", 0));
    EXPECT_EQ(d->getItemMC("top_men")->currentFrame(), 4) << "def 4";
    auto container = zr::Container::create();
    container->setScale(2);
    // The doll goes into the scaled container before the item is worn, because the sparkle asked
    // for at that moment depends on it: 5 / 2 = 2.5.
    container->addChild(d->mc);
    d->set("top_men", "0|a");
    EXPECT_EQ(effects.started, (std::vector<std::string>{"top_men#0"}));
    EXPECT_DOUBLE_EQ(effects.lastScale, 2.5) << "5 over the container's scale";
    EXPECT_EQ(effects.lastAttempts, 15);
}

}  // namespace
}  // namespace zv
