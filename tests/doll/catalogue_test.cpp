// The built-in catalogue: the dolls' steps in play order with their categories in wheel order,
// presets that exist for every hook, and the tables staying as built while dolls are played.
#include <gtest/gtest.h>

#include "app/global.h"
#include "doll/catalogue.h"

namespace zv {
namespace {

// Joins the entries as place:name with single spaces, in the order the table yields them, so a
// table with lips at 0 and blush at 1 gives "0:lips 1:blush". One string comparison then checks
// places, names and order together.
std::string names(const CategoryTable& t) {
    std::string out;
    for (const auto& [place, c] : t)
        out += (out.empty() ? "" : " ") + std::to_string(place) + ":" + c->name;
    return out;
}

// An absent map and an empty one both give "", so an expected "" accepts either. Entries are
// written name=selector in the map's own order.
std::string presets(const std::optional<PresetMap>& m) {
    std::string out;
    if (m)
        for (const auto& [name, selector] : *m)
            out += (out.empty() ? "" : " ") + name + "=" + selector;
    return out;
}

TEST(Catalogue, StepsInPlayOrderWithTheirCategoriesInWheelOrder) {
    const DollTable t = buildDollCatalogue();
    const std::string head =
        "anim_respirar=all anim_parpadeo_continuo=all anim_eyes_derecha_bucle=all";
    const std::string full =
        "anim_respirar_simple=all anim_parpadeo_continuo=all anim_eyes_derecha_bucle=all";
    struct Step {
        int doll, index;
        std::string screen, categories;
        bool single;
        std::string onEnter;
        // Written {} in the rows where the step must have no value at all, which differs from a
        // value of 0.
        std::optional<double> difScale;
    };
    const Step steps[] = {
        {0, 0, "makeup", "0:lips 1:blush", false, head, {}},
        {0, 1, "makeup", "0:eyes 1:eyebrows 2:eyelashes 3:illuminator", false, head, {}},
        {0, 2, "hairstyle", "0:hair", true, head, {}},
        {0, 3, "dressup", "0:top 1:bottom 2:dress", false, full, {}},
        {0, 4, "shoes", "0:shoes", true, full, {}},
        {0, 5, "jewelry", "0:necklace 1:earring", false, head, -25},
        {0, 6, "shoes", "0:pet", true, full, {}},
        {1, 0, "hairstyle_men", "0:hair_men", true, "", {}},
        {1, 1, "hairstyle_men", "0:eyes_men", true, "", {}},
        {1, 2, "dressup_men", "0:top_men 1:bottom_men", false, "", {}},
        {1, 3, "dressup_men", "0:shoes_men", true, "", {}},
        {1, 4, "hairstyle_men", "0:glasses_men", true, "", -25},
        {1, 5, "dressup_men", "0:pet_men", true, "", {}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.doll) + "/" + std::to_string(s.index));
        const auto& step = t.at(s.doll)->scenes->at(s.index);
        EXPECT_EQ(step->name, s.screen);
        EXPECT_EQ(names(step->categories()), s.categories);
        // The item pointer is set for steps that hold a single category. The names above come from
        // categories(), which has to answer for single and multiple steps alike.
        EXPECT_EQ(step->item != nullptr, s.single);
        EXPECT_EQ(presets(step->on_enter), s.onEnter);
        EXPECT_EQ(step->dif_scale, s.difScale);
    }
    // The loop visits the listed steps and would not notice a surplus one, so the sizes are
    // checked too.
    EXPECT_EQ(t.at(0)->scenes->size(), 7u);
    EXPECT_EQ(t.at(1)->scenes->size(), 6u);
    EXPECT_EQ(t.at(0)->fmt, "tree");
    EXPECT_EQ(t.at(1)->fmt, "basic");
    EXPECT_EQ(t.at(1)->custom_show, "show_men");
    EXPECT_FALSE(t.at(0)->custom_show);
}

TEST(Catalogue, EveryHookNamesAPresetAndEveryPresetPlaysOnAPart) {
    const DollTable t = buildDollCatalogue();
    const AnimationTable a = buildAnimationPresets();
    int hooks = 0;
    for (const auto& [i, doll] : t)
        for (const auto& [k, step] : *doll->scenes) {
            // Hooks sit on the step itself as well as on its categories, so both are gathered
            // through their common PresetHooks type.
            std::vector<const PresetHooks*> headers{step.get()};
            for (const auto& [place, c] : step->categories())
                headers.push_back(c.get());
            for (const PresetHooks* h : headers)
                for (const char* hook : {"on_enter", "on_select", "on_unselect", "on_seted"})
                    if (const PresetMap* m = h->hook(hook))
                        for (const auto& [name, selector] : *m) {
                            ++hooks;
                            // Stops the test on an unknown name, because the next line looks the
                            // preset up and needs it to exist.
                            ASSERT_TRUE(a.contains(name)) << name;
                            EXPECT_TRUE(a.at(name).group(selector)) << name << " " << selector;
                        }
        }
    // Doll 0 has seven steps whose on_enter lists three presets, which makes 21. Doll 1 has none
    // there, so the other 5 come from other hooks. An exact count also keeps the loops above from
    // passing without checking anything.
    EXPECT_EQ(hooks, 7 * 3 + 5);
    for (const auto& [name, p] : a)
        EXPECT_FALSE(p.parts.empty()) << name;
    EXPECT_FALSE(a.at("anim_cejas").group("eyebrows_cnt")) << "a selector names a sub-record";
}

TEST(Catalogue, PremiumPrefixesHaveADollarAfterTheirFirstCharacter) {
    struct Case {
        std::string prefix;
        bool premium;
    };
    // The position of a dollar decides: in "1$" it is at index 1 and counts, in "$gold" it is at
    // index 0 and does not. "$$" passes through its second dollar.
    const Case cases[] = {{"25$gold", true}, {"1$", true},    {"$gold", false}, {"$", false},
                          {"", false},       {"gold", false}, {"a$b$c", true},  {"$$", true}};
    for (const auto& c : cases)
        EXPECT_EQ(isPremiumPrefix(c.prefix), c.premium) << c.prefix;
}

}  // namespace
}  // namespace zv
