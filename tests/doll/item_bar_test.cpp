// The item bar on a small doll drawn in code: wheels, thumbnails, selection, the idle hint and
// the premium tap.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/env.h"
#include "app/global.h"
#include "app/kscene.h"
#include "app/linker.h"
#include "doll/doll.h"
#include "effects/kparticles.h"
#include "runtime/bitmap.h"
#include "runtime/log.h"
#include "screens/look_tools.h"
#include "screens/sc_dressing.h"
#include "store/store.h"
#include "store_art.h"
#include "support/game_fixture.h"
#include "ui/garbage.h"
#include "ui/scroll_view.h"
#include "ui/ui.h"
#include "ui/util.h"

namespace zv {
namespace {

using namespace zr;

std::shared_ptr<ShapeSymbol> rect(const std::string& name, Rect r, unsigned rgb) {
    Graphics g;
    g.fillRect(r, Color::fromRgb(rgb));
    return std::make_shared<ShapeSymbol>(name, g);
}

PlacedObject placed(std::uint32_t id, std::shared_ptr<const Symbol> s, std::string name, double x,
                    double y, bool visible = true) {
    PlacedObject p;
    p.id = id;
    p.symbol = std::move(s);
    p.name = std::move(name);
    p.matrix = Matrix::translation(x, y);
    p.visible = visible;
    return p;
}

// A clip of `frames` frames showing `objects` throughout, labelled as given, stopped on frame 1.
std::shared_ptr<ClipSymbol> clip(Library& lib, const std::string& name,
                                 std::vector<PlacedObject> objects, int frames = 1,
                                 std::vector<FrameLabel> labels = {}) {
    auto c = std::make_shared<ClipSymbol>(name);
    Keyframe k;
    k.duration = frames;
    k.objects = std::move(objects);
    c->layers.push_back({"art", {k}});
    c->labels = std::move(labels);
    // The stop action holds the clip on frame 1, so later frame changes come from the code under
    // test and not from playback.
    c->actions[1] = {FrameAction::of(FrameAction::Kind::Stop)};
    // Layers, labels and actions are all filled in before finalize, and the finished clip is then
    // registered so it can be created by name.
    c->finalize();
    lib.add(c);
    return c;
}

// A part clip whose frames carry item labels; each frame is drawn in a colour of its own so a
// frame can be told on the screen.
std::shared_ptr<ClipSymbol> part(Library& lib, const std::string& name,
                                 const std::vector<std::string>& labels,
                                 std::vector<PlacedObject> extras = {}) {
    auto c = std::make_shared<ClipSymbol>(name);
    Layer art{"art", {}};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        Keyframe k;
        k.frame = static_cast<int>(i) + 1;
        // Frame i is filled with 0x101010 times i + 1, so frame 1 is 0x101010 and frame 3 is
        // 0x303030. The colours stay within 24 bits up to fifteen frames; the longest part here
        // has ten.
        k.objects.push_back(
            placed(1, rect(name + "_f" + std::to_string(i), {0, 0, 60, 30}, 0x101010u * (i + 1)),
                   "", 0, 0));
        art.keyframes.push_back(k);
        c->labels.push_back({static_cast<int>(i) + 1, labels[i]});
    }
    c->layers.push_back(art);
    // Masks and textures go on a layer of their own that spans all the labelled frames, so they
    // are present whichever item the part shows.
    if (!extras.empty()) {
        Keyframe k;
        k.duration = static_cast<int>(labels.size());
        k.objects = std::move(extras);
        c->layers.push_back({"thumb", {k}});
    }
    c->actions[1] = {FrameAction::of(FrameAction::Kind::Stop)};
    c->finalize();
    lib.add(c);
    return c;
}

// The default is left unset, so a category can be taken off just where its part has an empty
// frame, unless the caller adds a default.
std::shared_ptr<CategoryRecord> category(const std::string& name) {
    auto r = std::make_shared<CategoryRecord>();
    r->name = name;
    return r;
}

// SetUp builds the art and the doll record, and open then creates a screen from them. The wheel,
// strip, button and scene pointers refer to the latest open, so a test must call it before using
// them and fetch anything held by the scene again afterwards.
struct ItemBarFixture : ::testing::Test {
    testing::GameFixture g;
    std::shared_ptr<KScene> scene;
    std::shared_ptr<Clip> catWheel, colorWheel, strip;
    std::shared_ptr<DisplayObject> next;
    DollRecord record;

    void SetUp() override {
        g.start();
        Library& lib = g.stage->library();

        // Doll 0: a face holding lips (shown from the face, with the face's own nose beside
        // them), a blush with a texture, a top with a mask, a skirt with neither, and a gloss
        // with ten colours.
        auto lipsMask =
            clip(lib, "t_lips_mask", {placed(1, rect("t_lm", {0, 0, 40, 20}, 0xffffff), "", 0, 0)});
        auto lipsBase =
            clip(lib, "t_lips_base", {placed(1, rect("t_lb", {0, 0, 40, 20}, 0xffe0d0), "", 0, 0)});
        auto nose =
            clip(lib, "t_nose", {placed(1, rect("t_n", {0, 0, 10, 10}, 0x884400), "", 0, 0)});
        // "x" is the empty frame. Item 0 is rose with its three colours on frames 2 to 4, and item
        // 1 is the premium gold on frame 5.
        auto lips =
            part(lib, "t_lips", {"x", "rose#ff0000", "#00ff00", "#0000ff", "5$gold#ffcc00"});
        // The base and the mask are hidden in normal play and serve the thumbnail. The positions
        // matter to the thumbnail test: the mask stands at 20, 15 and is 40 by 20.
        auto face = clip(
            lib, "t_face",
            {placed(1, lipsBase, "lips_thumb_base", 10, 10, false), placed(2, lips, "lips", 10, 10),
             placed(3, lipsMask, "lips_thumb_mask", 20, 15, false), placed(4, nose, "nose", 0, 0)});
        auto texture =
            clip(lib, "t_texture", {placed(1, rect("t_tx", {0, 0, 20, 10}, 0x00ff00), "", 0, 0)});
        // There is no "x" label, and the texture is what makes the bar draw cropped pictures for
        // this category.
        auto blush =
            part(lib, "t_blush", {"soft", "warm"}, {placed(9, texture, "thumb_texture", 5, 5)});
        auto topMask =
            clip(lib, "t_top_mask", {placed(1, rect("t_tm", {0, 0, 50, 25}, 0xffffff), "", 0, 0)});
        // Tee is item 0, shirt item 1, and silk item 2 with its two colours on frames 3 and 4.
        auto top = part(lib, "t_top", {"tee", "shirt", "9$silk#ff0000", "#00ff00"},
                        {placed(9, topMask, "thumb_mask", 5, 5, false)});
        // Pleat is item 0 on frame 2 and plain is item 1 on frame 3, as the empty frame does not
        // count as an item. With no mask and no texture its thumbnails are swatches.
        auto skirt = part(lib, "t_skirt", {"x", "pleat#ff00ff", "plain"});
        std::vector<std::string> glossLabels = {"shine#000001"};
        for (int i = 2; i <= 10; ++i)
            glossLabels.push_back("#00000" + std::to_string(i % 10));
        auto gloss = part(lib, "t_gloss", glossLabels);
        clip(lib, "Doll0",
             {placed(1, face, "face", 100, 100), placed(2, blush, "blush", 100, 200),
              placed(3, top, "top", 100, 300), placed(4, skirt, "bottom", 100, 400),
              placed(5, gloss, "gloss", 100, 500)});

        // The library's templates: wheel icons and the swatch frames.
        auto swatchShape = rect("t_swatch", {0, 0, 80, 80}, 0xffffff);
        auto maskCnt = clip(lib, "t_mask_cnt", {placed(1, swatchShape, "item_mask", 0, 0)});
        std::vector<PlacedObject> templates;
        std::uint32_t id = 1;
        // Each category needs an icon and a frame named after it, icon_lips and lips_item for
        // example. They are placed invisible because the bar uses them as templates.
        for (const char* c : {"lips", "blush", "top", "bottom", "gloss"}) {
            auto icon = clip(
                lib, std::string("t_icon_") + c,
                {placed(1, rect(std::string("t_i_") + c, {-20, -20, 40, 40}, 0xaa00aa), "", 0, 0)});
            auto frame =
                clip(lib, std::string("t_item_") + c,
                     {placed(1, rect(std::string("t_fr_") + c, {-50, -50, 100, 100}, 0xeeeeee), "",
                             0, 0),
                      placed(2, maskCnt, "item_mask_cnt", -40, -40)});
            templates.push_back(placed(id++, icon, std::string("icon_") + c, 0, 0, false));
            templates.push_back(placed(id++, frame, std::string(c) + "_item", 0, 0, false));
        }
        clip(lib, "library", templates);
        clip(lib, "flag_new", {placed(1, rect("t_new", {-10, -10, 20, 20}, 0x00ff00), "", 0, 0)});
        clip(lib, "padlock", {placed(1, rect("t_lock", {-10, -10, 20, 20}, 0xff0000), "", 0, 0)});

        auto lipsRec = category("lips");
        lipsRec->extra_out = true;
        auto topRec = category("top");
        // Frame 1 carries the tee, so taking a top off puts the tee back instead of leaving the
        // doll bare.
        topRec->def = 1;
        auto step0 = std::make_shared<StepRecord>();
        step0->name = "makeup";
        step0->items = {{0, lipsRec}, {1, category("blush")}};
        auto step1 = std::make_shared<StepRecord>();
        step1->name = "dressup";
        step1->items = {{0, topRec}, {1, category("bottom")}, {2, category("gloss")}};
        auto step2 = std::make_shared<StepRecord>();
        step2->name = "shoes";
        // Sets the single item instead of the items table, which makes this the step with one
        // category and so without a category wheel.
        step2->item = category("gloss");
        record.fmt = "tree";
        record.scenes = std::make_shared<StepTable>(StepTable{{0, step0}, {1, step1}, {2, step2}});

        // The screen's bar art: wheels with ten slots, the strip, the pointers, the next button.
        std::vector<PlacedObject> cc, wc;
        auto slot = clip(lib, "t_slot", {});
        auto wslot =
            clip(lib, "t_wslot", {placed(1, rect("t_ws", {-15, -15, 30, 30}, 0xffffff), "", 0, 0)});
        // Ten slots stand for steps of 36 degrees. Their numbered names, cc_0 to cc_9 and wc_0 to
        // wc_9, are how a slot is found, and the color slots have a shape so that a tint can be
        // seen on them.
        for (std::uint32_t k = 0; k < 10; ++k) {
            cc.push_back(placed(k + 1, slot, "cc_" + std::to_string(k), 100, 0));
            wc.push_back(placed(k + 1, wslot, "wc_" + std::to_string(k), 100, 0));
        }
        clip(lib, "t_cat_wheel", cc);
        clip(lib, "t_color_wheel", wc);
        clip(lib, "t_strip", {placed(1, rect("t_bar", {0, 0, 640, 120}, 0xffffff), "", 0, 0)});
        auto ring = clip(lib, "t_ring", {});
        auto arrow = clip(lib, "t_arrow", {});
        clip(lib, "t_cat_pointer",
             {placed(1, ring, "cat_wheel_pointer_mask", 0, 0), placed(2, arrow, "arrow", 0, 0)});
        clip(lib, "t_color_pointer",
             {placed(1, ring, "color_wheel_pointer_mask", 0, 0), placed(2, arrow, "arrow", 0, 0)});
        clip(lib, "t_next", {placed(1, rect("t_nx", {-40, -40, 80, 80}, 0x00aaff), "", 0, 0)});
    }

    // Puts a fresh copy of the bar art on the document, as a screen's entry would find it.
    std::shared_ptr<DisplayObject> add(const std::string& symbol, const std::string& name, double x,
                                       double y) {
        auto o = g.stage->library().create(symbol);
        o->setName(name);
        o->setPosition(x, y);
        Linker::getInstance()->addChild(o);
        // Registers the object for removal, so the removeAll at the start of the next open takes
        // it away again.
        Garbage::pushDisplay(o);
        return o;
    }

    // A screen on step `step` of doll 0 with its item bar built; the previous one released.
    void open(int step) {
        // Must come first. The pointers and the button are looked up by name, and copies left from
        // an earlier screen would answer to the same names.
        Garbage::removeAll();
        catWheel = as<Clip>(add("t_cat_wheel", "cat_wheel", 200, 1500));
        colorWheel = as<Clip>(add("t_color_wheel", "color_wheel", 880, 1500));
        strip = as<Clip>(add("t_strip", "items_bar", 0, 1700));
        add("t_cat_pointer", "cat_pointer", 200, 1500);
        add("t_color_pointer", "color_pointer", 880, 1500);
        next = add("t_next", "_btn_next", 900, 100);
        scene = std::make_shared<Sc_makeup>();  // its hooks show and hide the pointers
        scene->meta = record.scenes->at(step);
        // Each open builds a fresh doll from the test's own record instead of the catalogue, so
        // clothes worn on the previous screen are gone.
        scene->doll = Doll::build(0, as<Clip>(g.stage->library().create("Doll0")), record);
        ASSERT_TRUE(scene->doll);
        // Needs the step, the doll and the bar art in place, so it follows all of them.
        scene->parseItemBar(catWheel, colorWheel, strip);
        g.runFor(100);
    }
    // Thumbnails are stored under the item number as text, in the same map as marks such as
    // "2lock" and "2new". An item that the bar does not show gives null.
    std::shared_ptr<DisplayObject> thumb(int item) {
        auto it = scene->bar_items_objs.find(std::to_string(item));
        return it == scene->bar_items_objs.end() ? nullptr : it->second;
    }
    void tapItem(int item) {
        auto t = thumb(item);
        // A failed assertion leaves this helper and not the test that called it.
        ASSERT_TRUE(t) << "no thumbnail " << item;
        // A thumbnail shows through its mask (its own, or its part's), so the tap goes there.
        std::shared_ptr<DisplayObject> shown = t->mask();
        // For a thumbnail copied from a parent, the mask belongs to the part inside and not to the
        // copy, so the children are searched when the copy has none.
        if (auto c = std::dynamic_pointer_cast<Container>(t); c && !shown)
            for (const auto& k : c->children())
                if (k->mask()) shown = k->mask();
        // Bounds taken against null are in stage coordinates, which is what the pointer calls
        // need. With no mask found, the middle of the thumbnail itself is tapped.
        const Point p = (shown ? shown : t)->getBounds(nullptr).center();
        g.stage->pointerDown(p);
        g.stage->pointerUp(p);
        g.runFor(100);
    }
    std::shared_ptr<Clip> partClip(const std::string& name) { return scene->doll->getItemMC(name); }
};

TEST_F(ItemBarFixture, WheelsStartOnTheSlotAfterTheirLastEntry) {
    struct Case {
        int step;
        int item;         // item tapped, -1 for none
        bool catWheel;    // shown
        int catSlot;      // when shown
        bool colorWheel;  // shown after the tap
        int colorSlot;    // when shown
    };
    // With n categories the wheel starts on slot n, and slots repeat the entries in turn, so slot
    // 2 of two categories shows category 0. Ten colours fill the ten slots exactly, which brings
    // the start back to slot 0.
    const Case cases[] = {
        {0, -1, true, 2, false, 0},   // two categories: slot 2 shows category 0
        {0, 0, true, 2, true, 3},     // lips "rose" has three colours
        {1, -1, true, 3, false, 0},   // three categories
        {2, -1, false, 0, false, 0},  // one category: no wheel, no pointer
        {2, 0, false, 0, true, 0},    // ten colours: slot 0 shows the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step) + " item " + std::to_string(c.item));
        open(c.step);
        EXPECT_EQ(catWheel->visible(), c.catWheel);
        EXPECT_EQ(UI::getObjByName("cat_pointer")->visible(), c.catWheel);
        if (c.catWheel) {
            EXPECT_EQ(scene->scrll_cat->slot(), c.catSlot);
            // Each slot turns the wheel back by 36 degrees, with slot 1 at zero: slot 2 rests at
            // -36 and slot 3 at -72.
            EXPECT_DOUBLE_EQ(scene->scrll_cat->destinationAngle(), 36 - 36.0 * c.catSlot);
        } else {
            EXPECT_FALSE(scene->scrll_cat);
        }
        // Tapped after the category wheel has been checked, as the color wheel is expected to
        // appear because of the tap.
        if (c.item >= 0) tapItem(c.item);
        EXPECT_EQ(colorWheel->visible(), c.colorWheel);
        EXPECT_EQ(UI::getObjByName("color_pointer")->visible(), c.colorWheel);
        if (c.colorWheel) {
            EXPECT_EQ(scene->scrll_col->slot(), c.colorSlot);
        }
    }

    // The colour slots show the variants in turn: red, green, blue, red, ...
    open(0);
    tapItem(0);
    // Three colours on four slots: slot 3 wraps round to red.
    const unsigned colours[] = {0xff0000, 0x00ff00, 0x0000ff, 0xff0000};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(colorWheel->childByName("wc_" + std::to_string(k))->colorTransform(),
                  ColorTransform::solidTint(Color::fromRgb(colours[k])));
}

TEST_F(ItemBarFixture, ASecondTapTakesTheItemOffWhereTheModelCan) {
    open(1);  // top (default frame 1), bottom (an empty frame), gloss (neither)
    struct Case {
        int categorySlot;
        int item;
        std::string part;
        int frameOn, frameOff;
        bool stays;  // the model cannot take it off: the second tap puts it on again
    };
    // The shirt goes on at frame 2 and comes off to the top's default, frame 1. The pleated skirt
    // goes from frame 2 to its empty frame 1. The gloss has one item, worn on frame 1 from the
    // start, so its frame cannot show what happened and the selection and the play count must.
    const Case cases[] = {
        {0, 1, "top", 2, 1, false},
        {1, 0, "bottom", 2, 1, false},
        {2, 0, "gloss", 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        scene->onSelectCat(c.categorySlot);
        tapItem(c.item);
        EXPECT_EQ(partClip(c.part)->currentFrame(), c.frameOn);
        EXPECT_EQ(scene->curr_item_idx, c.item);
        // Taking an item off does not count as a play, while putting it on again does. This tells
        // the two outcomes of the second tap apart even where the frame stays the same.
        const int plays = scene->doll->scr_play_times;
        tapItem(c.item);
        EXPECT_EQ(partClip(c.part)->currentFrame(), c.frameOff);
        EXPECT_EQ(scene->curr_item_idx, c.stays ? c.item : -1);
        EXPECT_EQ(scene->doll->scr_play_times, c.stays ? plays + 1 : plays);
        // An item that is no longer worn must not leave its colours open for choosing.
        if (!c.stays) {
            EXPECT_FALSE(colorWheel->visible());
        }
    }
}

TEST_F(ItemBarFixture, TheNextButtonPulsesSevenSecondsAfterTheLastSelection) {
    open(1);
    scene->onSelectCat(1);
    const double rest = next->scaleX();
    tapItem(1);  // the plain skirt
    g.runFor(5000);
    // Every tap also runs 100 ms, so this one comes 5.1 s after the first. The next check is then
    // 7.7 s after the first tap and 2.6 s after this one, and a hint still tied to the first tap
    // would show there.
    tapItem(0);  // the pleated one, 5 s later: the first check no longer counts
    g.runFor(2500);
    EXPECT_DOUBLE_EQ(next->scaleX(), rest) << "7.5 s after the first tap, 2.5 s after the second";
    // Brings the time since the second tap to 7.2 s, just past the seven seconds.
    g.runFor(4600);
    EXPECT_GT(next->scaleX(), rest) << "7 s after the last tap";
    // Long enough for the pulses to run out. The scale has been animated by then, hence the
    // comparison with a tolerance.
    g.runFor(20000);
    EXPECT_NEAR(next->scaleX(), rest, 1e-9) << "fourteen pulses, then rest";

    tapItem(0);  // taking it off sets nothing: the hint still comes
    EXPECT_EQ(scene->curr_item_idx, -1);
    // With the 100 ms of the tap this is 6.9 s after it, just too early; the 400 ms further on
    // make it 7.3 s.
    g.runFor(6800);
    EXPECT_NEAR(next->scaleX(), rest, 1e-9);
    g.runFor(400);
    EXPECT_GT(next->scaleX(), rest);
}

TEST_F(ItemBarFixture, ARentalOfAPastDayIsLockedAgainWhenTheBarIsBuilt) {
    // The silk is item 2 of the top, which is why the marks below are looked up as "2new" and
    // "2lock".
    Global::store.premium["doll0"]["top"] = {{"9$silk", "2|9$silk#ff0000"}};
    const int today = Util::getKeyForThisDay();
    struct Case {
        const char* name;
        int track;  // the day the rentals were last emptied
        bool owned;
    };
    const Case cases[] = {{"rented today", today, true}, {"rented yesterday", today - 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Global::setVal(std::nullopt, nullptr, "rented");
        // The track day is written before the bar is built, because building it is what compares
        // the day and drops old rentals.
        Global::setVal("track", c.track, "rented");
        Global::setVal("silk", "1", "rented");
        open(1);
        EXPECT_EQ(scene->bar_items_objs.count("2new"), c.owned ? 1u : 0u);
        EXPECT_EQ(scene->bar_items_objs.count("2lock"), c.owned ? 0u : 1u);
        EXPECT_EQ(Store::isRented("silk"), c.owned);
        // Building the bar stores today as the track day in both rows, so a second build on the
        // same day would not drop rentals made in between.
        EXPECT_EQ(g.stored()["rented"]["track"], today);
    }
}

TEST_F(ItemBarFixture, TheCategoryPointerSparklesInGoldTheColourPointerInItsOwnColours) {
    // Bought before the bar is built; otherwise the tap on the silk would open the store instead
    // of the colours.
    Store::buy("silk");
    open(1);
    tapItem(2);  // silk has two colours: the colour wheel and its pointer come up
    ASSERT_TRUE(colorWheel->visible());
    struct Case {
        const char* pointer;
        double colorBase;
    };
    const Case cases[] = {{"cat_pointer", 0xFFCC33},
                          {"color_pointer", ParticleProfile{}.particleColorBase}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        auto pointer = std::dynamic_pointer_cast<Container>(UI::getObjByName(c.pointer));
        ASSERT_TRUE(pointer);
        std::shared_ptr<KParticles> emitter;
        // The emitter has no name to look for, so it is recognised by its type among the pointer's
        // children.
        for (const auto& k : pointer->children())
            if (auto e = std::dynamic_pointer_cast<KParticles>(k)) emitter = e;
        ASSERT_TRUE(emitter) << "the pointer's mask sparkles";
        EXPECT_EQ(emitter->prop.profileName, "pointer");
        // The next line reads the first profile and needs one to be there.
        ASSERT_FALSE(emitter->profiles.empty());
        EXPECT_EQ(emitter->profiles[0].particleColorBase, c.colorBase);
    }
}

TEST_F(ItemBarFixture, ALockedItemOpensTheStoreAndGoesOnOnceBought) {
    // The store's dialogs are created from the library, so their art has to be added before a
    // locked item is tapped.
    testing::addStoreArt(g.stage->library());
    Global::store.premium["doll0"]["top"] = {{"9$silk", "2|9$silk#ff0000"}};
    Global::store.premium["doll1"] = {};
    // Adds the difference to 100, which makes the balance exactly 100 whatever it was before.
    Store::addCoins(100 - Store::getCoins());
    struct Case {
        const char* name;
        const char* button;  // tapped on the confirmation the store opens
        bool bought;
    };
    // Closing has to come first: after the purchase the silk is owned, and the lock that each row
    // expects at its start would be missing.
    const Case cases[] = {
        {"closed without buying", "store_cnfrm_dlg/btn_close", false},
        {"bought", "store_cnfrm_dlg/btn_purchase", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(1);
        // A fresh doll wears the tee, so putting on the shirt first gives the test a look and a
        // selection that must survive a visit to the store without a purchase.
        tapItem(1);  // the shirt, worn before the store opens
        ASSERT_TRUE(scene->bar_items_objs.count("2lock")) << "silk is premium and not owned";
        EXPECT_FALSE(scene->bar_items_objs.count("0lock"));
        tapItem(2);
        EXPECT_EQ(partClip("top")->currentFrame(), 2) << "a locked item is not put on by the tap";
        ASSERT_TRUE(g.tap(c.button));
        g.runFor(100);
        if (!c.bought) {
            // Closing the confirmation leaves the store itself open underneath, so it is closed as
            // well.
            ASSERT_TRUE(g.tap("store_dlg/btn_close"));
            g.runFor(100);
        }
        // After the purchase the first tap is carried through and the silk goes on in its first
        // colour, frame 3. Without it the shirt on frame 2 stays, and item 1 remains selected.
        EXPECT_EQ(partClip("top")->currentFrame(), c.bought ? 3 : 2);
        EXPECT_EQ(scene->curr_item_idx, c.bought ? 2 : 1);
        EXPECT_EQ(colorWheel->visible(), c.bought) << "the rebuild comes before the colours open";
        EXPECT_EQ(scene->bar_items_objs.count("2new"), c.bought ? 1u : 0u) << "rebuilt either way";
        EXPECT_EQ(scene->bar_items_objs.count("2lock"), c.bought ? 0u : 1u);
        // The bar has been rebuilt, so the thumbnail is looked up again and must be the one now on
        // the stage.
        EXPECT_TRUE(thumb(2) && thumb(2)->isOnStage());
    }
    tapItem(2);  // owned now: a second tap takes it off like any other
    // Back to the tee, the top's default.
    EXPECT_EQ(partClip("top")->currentFrame(), 1);
}

TEST_F(ItemBarFixture, ThumbnailsAreMaskedCopiesTextureCropsOrSwatches) {
    open(0);
    // Lips come from their parent: the part on its item's frame, cut out by its mask; the
    // parent's other clips hidden; the mask's box starts the slot.
    auto lips = std::dynamic_pointer_cast<Container>(thumb(0));
    ASSERT_TRUE(lips);
    auto inner = as<Clip>(lips->childByName("lips"));
    ASSERT_TRUE(inner);
    EXPECT_TRUE(inner->visible()) << "the part itself stays visible";
    // Item 0 is rose, whose first colour is on frame 2 after the empty one.
    EXPECT_EQ(inner->currentFrame(), 2);
    EXPECT_EQ(inner->mask(), lips->childByName("lips_thumb_mask"));
    EXPECT_TRUE(lips->childByName("lips_thumb_base")->visible());
    EXPECT_FALSE(lips->childByName("nose")->visible());
    // The mask is scaled to fill the strip's height. With a scale factor of 1, t would be 120 / 20
    // = 6, the value used in the examples below.
    const double t = 120 / Linker::content_scale_factor / 20;  // strip height / mask height
    EXPECT_NEAR(lips->scaleX(), t, 1e-9);
    // The slot starts at 10, and the mask lies 20 to the right inside the copy, so the copy moves
    // left by 20 * t. For t = 6 it stands at -110, which puts the mask's left edge at -110 + 120 =
    // 10.
    EXPECT_NEAR(lips->x(), 10 - 20 * t, 1e-9);
    // In the same way the mask's top, 15 down in the copy, is brought to 0.
    EXPECT_NEAR(lips->y(), -15 * t, 1e-9);
    EXPECT_TRUE(scene->bar_items_objs.count("1lock")) << "gold is premium";
    EXPECT_FALSE(scene->bar_items_objs.count("0lock"));
    // The second slot begins after the first mask's width, 40 * t, and a gap of 10. For t = 6 that
    // is 260, less the same 120 for the mask's offset, so the copy stands at 140.
    EXPECT_NEAR(thumb(1)->x(), 10 + (40 * t + 10) - 20 * t, 1e-9) << "the second slot";

    // Blush has a texture: a crop in the blush frame, masked by its item mask.
    scene->onSelectCat(1);
    auto blush = std::dynamic_pointer_cast<Container>(thumb(0));
    ASSERT_TRUE(blush);
    EXPECT_EQ(blush->className(), "t_item_blush");
    auto cnt = std::dynamic_pointer_cast<Container>(blush->childByName("item_mask_cnt"));
    ASSERT_TRUE(cnt);
    std::shared_ptr<Bitmap> picture;
    for (const auto& k : cnt->children())
        if (auto b = as<Bitmap>(k)) picture = b;
    ASSERT_TRUE(picture);
    // The template's own mask shapes the crop, so the picture has to lie in the same container as
    // the mask.
    EXPECT_EQ(picture->mask(), cnt->childByName("item_mask"));
    // The crop is as wide as the texture, 20, and not as wide as the blush it belongs to.
    EXPECT_EQ(picture->bitmapData()->width(), 20);

    // A top is a copy of the part itself, cut out by its own mask.
    open(1);
    auto shirt = std::dynamic_pointer_cast<Clip>(thumb(1));
    ASSERT_TRUE(shirt);
    // Item 1 is the shirt, so the copy stands on frame 2 although the doll still wears the tee.
    EXPECT_EQ(shirt->currentFrame(), 2);
    EXPECT_EQ(shirt->mask(), shirt->childByName("thumb_mask"));

    // The skirt has neither: a swatch painted in the item's colour.
    scene->onSelectCat(1);
    auto skirt = std::dynamic_pointer_cast<Container>(thumb(0));
    ASSERT_TRUE(skirt);
    auto swatch = std::dynamic_pointer_cast<Container>(skirt->childByName("item_mask_cnt"));
    // Item 0 is the pleated skirt, and its swatch takes the colour from the label "pleat#ff00ff".
    EXPECT_EQ(swatch->childByName("item_mask")->colorTransform(),
              ColorTransform::solidTint(Color::fromRgb(0xff00ff)));
    auto plain = std::dynamic_pointer_cast<Container>(thumb(1));
    auto plainSwatch = std::dynamic_pointer_cast<Container>(plain->childByName("item_mask_cnt"));
    EXPECT_EQ(plainSwatch->childByName("item_mask")->colorTransform(),
              ColorTransform::solidTint(Color::fromRgb(0)))
        << "no colour: black";
}

// ---- surprise and undo on the same small doll

// The key a category's part shows now.
std::string wornKey(const Doll& doll, const std::string& category) {
    // Works back from the frame shown to the key that has it. On an empty frame this gives "x",
    // and without a part or a label for the frame it gives "".
    auto part = doll.getItemMC(category);
    const auto& frames = doll.item_dic.at(category)->frames;
    for (const auto& [key, frame] : frames)
        if (part && frame == part->currentFrame()) return key;
    return "";
}

TEST_F(ItemBarFixture, SurpriseWearsOnlyFreeOrOwnedItemsAndAlwaysSomethingNew) {
    struct Case {
        int step, slot;
        std::string category;
        std::string owned;        // a premium code the player has, or ""
        std::size_t distinct;     // at least this many looks come up
        std::string neverLocked;  // a premium label that must never be worn
    };
    // The least number of looks follows from the labels. Lips without gold have the three roses,
    // and gold adds a fourth; tops have tee and shirt, and silk adds two colours. Gloss has ten,
    // but 40 random draws need not meet them all, so 8 are enough.
    const Case cases[] = {
        {0, 0, "lips", "", 3, "5$gold"}, {0, 1, "blush", "", 2, ""}, {1, 0, "top", "", 2, "9$silk"},
        {1, 1, "bottom", "", 2, ""},     {1, 2, "gloss", "", 8, ""}, {0, 0, "lips", "gold", 4, ""},
        {1, 0, "top", "silk", 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category + (c.owned.empty() ? "" : " owning " + c.owned));
        // Purchases of the previous row must not carry over, or a label meant to be locked would
        // be free to appear.
        Global::setVal(std::nullopt, nullptr, "purchased");
        if (!c.owned.empty()) Global::setVal(c.owned, "1", "purchased");
        open(c.step);
        scene->onSelectCat(c.slot);
        ASSERT_EQ(scene->curr_cat, c.category);
        std::set<std::string> seen;
        for (int i = 0; i < 40; ++i) {
            // Read anew in each round, since a surprise must differ from the look just before it
            // and may well return to an earlier one.
            const std::string before = wornKey(*scene->doll, c.category);
            ASSERT_TRUE(surpriseLook(*scene));
            const std::string key = wornKey(*scene->doll, c.category);
            EXPECT_NE(key, before) << "a surprise changes the look";
            if (!c.neverLocked.empty()) {
                EXPECT_EQ(key.find(c.neverLocked), std::string::npos) << "locked: " << key;
            }
            seen.insert(key);
        }
        EXPECT_GE(seen.size(), c.distinct);
    }
}

TEST_F(ItemBarFixture, TheSameSeedGivesTheSameSurprises) {
    std::vector<std::string> runs[2];
    for (auto& run : runs) {
        // Seeded before the screen is opened, so random numbers drawn while it is being built are
        // the same in both runs too.
        Env::rng().seed(42);
        open(1);
        // The slots repeat and change direction, so the test also covers returning to a category
        // whose look a surprise has already changed.
        for (int slot : {0, 1, 2, 2, 1, 0, 2}) {
            scene->onSelectCat(slot);
            surpriseLook(*scene);
            run.push_back(wornKey(*scene->doll, *scene->curr_cat));
        }
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(ItemBarFixture, UndoAfterSurpriseRestoresTheLookExactly) {
    open(1);
    // This reference points into the scene and must not be used after another open, which replaces
    // the scene.
    auto& history = std::dynamic_pointer_cast<DressingScene>(scene)->history;
    scene->onSelectCat(2);  // gloss: a colour wheel
    tapItem(0);
    // Puts on another colour of the gloss, which is the first real change and so the first step in
    // the history.
    scene->onSelectColor(3);
    scene->onSelectCat(1);
    tapItem(1);
    // Taken after the taps, so the first entry is the look that undoing all four surprises must
    // bring back.
    std::vector<LookSnapshot> looks{LookSnapshot::of(*scene->doll)};
    for (int slot : {1, 2, 0, 2}) {
        scene->onSelectCat(slot);
        ASSERT_TRUE(surpriseLook(*scene));
        looks.push_back(LookSnapshot::of(*scene->doll));
    }
    // The first tap put on the colour worn already: no step for it.
    ASSERT_EQ(history.size(), 6u) << "a colour, a tap and four surprises";
    // The last entry, 4, is the look worn now. The first undo must therefore give entry 3 and the
    // fourth entry 0.
    for (int k = 3; k >= 0; --k) {
        ASSERT_TRUE(history.undo(*scene));
        EXPECT_TRUE(LookSnapshot::of(*scene->doll).sameLook(looks[k])) << "after undo " << 4 - k;
    }

    // Undone in the category shown, the selection comes back with the look: a second tap on
    // the item takes it off again, as before the surprise.
    scene->onSelectCat(1);
    tapItem(1);
    ASSERT_TRUE(surpriseLook(*scene));
    // The skirt has two items and the plain one was worn, so the surprise must have chosen the
    // other. Otherwise the check after the undo would prove nothing.
    ASSERT_NE(scene->curr_item_idx, 1);
    ASSERT_TRUE(history.undo(*scene));
    EXPECT_EQ(scene->curr_item_idx, 1);
    // If undo restored the look but not the selection, this tap would put the skirt on again
    // instead of taking it off.
    tapItem(1);
    EXPECT_EQ(partClip("bottom")->currentFrame(), 1) << "taken off";
}

TEST_F(ItemBarFixture, UndoKeepsTheLatestTwentyChangesOfThisScreenOnly) {
    open(1);
    scene->onSelectCat(2);
    // Entry 0 is the look before any surprise, so entry n is the look after n of them and the list
    // ends with 26 entries.
    std::vector<LookSnapshot> looks{LookSnapshot::of(*scene->doll)};
    for (int i = 0; i < 25; ++i) {
        ASSERT_TRUE(surpriseLook(*scene));
        looks.push_back(LookSnapshot::of(*scene->doll));
    }
    auto& history = std::dynamic_pointer_cast<DressingScene>(scene)->history;
    EXPECT_EQ(history.size(), LookHistory::kLimit);
    // Twenty steps back from entry 25 lead to entry 5, the oldest look still remembered.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(history.undo(*scene)) << i;
    EXPECT_TRUE(LookSnapshot::of(*scene->doll).sameLook(looks[5]));
    EXPECT_FALSE(history.undo(*scene)) << "the oldest five are gone";
    // An undo with an empty history must leave the look as it is, besides returning false.
    EXPECT_TRUE(LookSnapshot::of(*scene->doll).sameLook(looks[5]));

    // Leaves one step in the old screen's history, so an empty one on the next screen shows that
    // nothing was carried over.
    ASSERT_TRUE(surpriseLook(*scene));
    open(2);  // the next screen: its own, empty history
    EXPECT_EQ(std::dynamic_pointer_cast<DressingScene>(scene)->history.size(), 0u);
    const LookSnapshot kept = LookSnapshot::of(*scene->doll);
    EXPECT_FALSE(std::dynamic_pointer_cast<DressingScene>(scene)->history.undo(*scene));
    EXPECT_TRUE(LookSnapshot::of(*scene->doll).sameLook(kept));
}

TEST_F(ItemBarFixture, TheSurpriseAndUndoButtonsWorkAndUndoFadesWithNothingToTakeBack) {
    open(1);
    auto& history = std::dynamic_pointer_cast<DressingScene>(scene)->history;
    // Both buttons must be on the screen before wireLookTools, which connects them to the scene
    // and its history.
    auto surprise = add("t_next", "_btn_surprise__posTR", 600, 100);
    auto undo = add("t_next", "_btn_undo__posTL", 300, 100);
    wireLookTools(*scene, history);
    const auto press = [&](const std::shared_ptr<DisplayObject>& b) {
        const Point p = b->getBounds(nullptr).center();
        g.stage->pointerDown(p);
        g.stage->pointerUp(p);
        g.runFor(100);
    };
    // Nothing has been changed yet, so undo is faded from the moment it is wired.
    EXPECT_EQ(undo->alpha(), 0.5);
    const LookSnapshot start = LookSnapshot::of(*scene->doll);
    press(surprise);
    EXPECT_FALSE(LookSnapshot::of(*scene->doll).sameLook(start));
    // The surprise added a step, so the undo button must be shown at full strength without being
    // pressed first.
    EXPECT_EQ(undo->alpha(), 1);
    press(undo);
    EXPECT_TRUE(LookSnapshot::of(*scene->doll).sameLook(start));
    EXPECT_TRUE(Log::contains("Undo: 0 more to take back"));
    EXPECT_EQ(undo->alpha(), 0.5);
    // The faded button still takes a press; it answers with a log line and has nothing to undo.
    press(undo);
    EXPECT_TRUE(Log::contains("Undo: nothing to take back on this screen"));
}

}  // namespace
}  // namespace zv
