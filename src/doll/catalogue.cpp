/*
 * Builds the tables behind the two dolls: their steps with categories and particles, and the named
 * animation presets. doll0 and doll1 make categories, group them with step() and file the steps by
 * number, while buildAnimationPresets files operations by part name. The tables meet only through
 * text: the hooks of the first name presets that are keys in the second, so a renamed preset must
 * change in both. Each build call makes new records.
 */
#include "doll/catalogue.h"

namespace zv {
namespace {

std::shared_ptr<CategoryRecord> category(std::string name) {
    auto c = std::make_shared<CategoryRecord>();
    c->name = std::move(name);
    return c;
}

ParticlePreset itemParticles(std::string className, double x, double y, int attempts,
                             double scale) {
    return {std::move(className), x, y, "pp_doll_item", attempts, scale};
}

// Stores the categories in one of two shapes: `single` puts the first in `item` and leaves `items`
// empty, otherwise `items` numbers them from 0 in list order. StepRecord::categories reads both
// shapes back as one table.
std::shared_ptr<const StepRecord> step(std::string name,
                                       std::vector<std::shared_ptr<CategoryRecord>> categories,
                                       std::optional<PresetMap> onEnter = std::nullopt,
                                       std::optional<double> difScale = std::nullopt,
                                       bool single = false) {
    auto s = std::make_shared<StepRecord>();
    s->name = std::move(name);
    if (single) {
        // front() needs a non-empty list; categories after the first would be dropped.
        s->item = categories.front();
    } else {
        for (std::size_t i = 0; i < categories.size(); ++i)
            s->items[static_cast<int>(i)] = categories[i];
    }
    s->on_enter = std::move(onEnter);
    s->dif_scale = difScale;
    return s;
}

// Pairs each preset with the selector "all", which AnimationPreset::group answers with the
// preset's own parts rather than one of its subs.
PresetMap all(std::initializer_list<const char*> names) {
    PresetMap m;
    for (const char* n : names)
        m.emplace_back(n, "all");
    return m;
}

std::shared_ptr<DollRecord> doll0() {
    auto lips = category("lips");
    lips->extra_out = true;
    // An empty map, not an absent one: hook("on_seted") returns a pointer to it instead of null.
    lips->on_seted = PresetMap{};
    lips->cache = false;
    lips->particles = itemParticles("PPItemLips", 0, 0, 5, 2);

    auto blush = category("blush");
    blush->particles = itemParticles("PPItemBlush", 50, 0, 5, 2);

    auto eyes = category("eyes");
    eyes->instances = 2;
    eyes->extra_out = true;
    eyes->on_seted = all({"anim_doble_parpadeo"});
    eyes->particles = itemParticles("PPItemEyes", 55.5, -5, 3, 2);

    auto eyebrows = category("eyebrows");
    eyebrows->instances = 2;
    eyebrows->extra_out = true;
    eyebrows->on_seted = all({"anim_cejas"});
    eyebrows->particles = itemParticles("PPItemEyebrows", 0, 0, 4, 2);

    auto eyelashes = category("eyelashes");
    eyelashes->instances = 2;
    eyelashes->extra_out = true;
    eyelashes->on_seted = all({"anim_doble_parpadeo"});
    eyelashes->particles = itemParticles("PPItemEyelashes", 0, 0, 3, 2);

    auto illuminator = category("illuminator");
    illuminator->instances = 2;
    // Closing leaves lock 1 on the eyes, so the unforced timed blink is refused until on_unselect
    // opens them and sets the lock back to 0.
    illuminator->on_select = all({"anim_cerrar_ojos"});
    illuminator->on_unselect = all({"anim_abrir_ojos"});
    illuminator->particles = itemParticles("PPItemIlluminator", 0, 0, 3, 2);

    auto hair = category("hair");
    hair->particles = itemParticles("PPItemHair", 155, 30, 5, 2.2);

    auto top = category("top");
    top->def = 3;
    // top and bottom link each other and both remove dress, which removes the two in turn; a
    // change to one of these lists needs its counterparts changed as well.
    top->linking = {"bottom"};
    top->remove = {"dress"};
    top->particles = itemParticles("PPItemTop", 146, 83, 4, 2.2);

    auto bottom = category("bottom");
    bottom->def = 2;
    bottom->linking = {"top"};
    bottom->remove = {"dress"};
    bottom->particles = itemParticles("PPItemBottom", 146, 192, 4, 2.2);

    auto dress = category("dress");
    dress->remove = {"top", "bottom"};
    dress->particles = itemParticles("PPItemDress", 146, 120, 5, 2.2);

    auto shoes = category("shoes");
    shoes->def = 1;
    shoes->particles = itemParticles("PPItemShoes", 0, 0, 3, 2);

    auto necklace = category("necklace");
    necklace->particles = itemParticles("PPItemNecklace", 180, 100, 3, 2);
    auto earring = category("earring");
    earring->particles = itemParticles("PPItemEarring", 180, 90, 3, 2);
    auto pet = category("pet");
    pet->particles = itemParticles("PPItemPet", 0, 80, 3, 2);

    // The two idle sets differ only in breathing: anim_respirar also moves lips_cnt,
    // anim_respirar_simple does not.
    const PresetMap head =
        all({"anim_respirar", "anim_parpadeo_continuo", "anim_eyes_derecha_bucle"});
    const PresetMap full =
        all({"anim_respirar_simple", "anim_parpadeo_continuo", "anim_eyes_derecha_bucle"});

    auto d = std::make_shared<DollRecord>();
    d->label = "ABC";
    d->fmt = "tree";
    auto steps = std::make_shared<StepTable>();
    auto& s = *steps;
    // Scene names repeat, "makeup" at 0 and 1 and "shoes" at 4 and 6, so only the number
    // identifies a step.
    s[0] = step("makeup", {lips, blush}, head);
    s[1] = step("makeup", {eyes, eyebrows, eyelashes, illuminator}, head);
    s[2] = step("hairstyle", {hair}, head, std::nullopt, true);
    s[3] = step("dressup", {top, bottom, dress}, full);
    s[4] = step("shoes", {shoes}, full, std::nullopt, true);
    s[5] = step("jewelry", {necklace, earring}, head, -25);
    s[6] = step("shoes", {pet}, full, std::nullopt, true);
    d->scenes = std::move(steps);
    return d;
}

std::shared_ptr<DollRecord> doll1() {
    // These categories carry a plain particle amount where most of the first doll's setup uses a
    // ParticlePreset, and a default only when one is given.
    auto withAmount = [](std::string name, int amount, std::optional<int> def = std::nullopt) {
        auto c = category(std::move(name));
        c->particle_amount = amount;
        c->def = def;
        return c;
    };
    auto d = std::make_shared<DollRecord>();
    d->label = "XYZ";
    d->fmt = "basic";
    d->custom_show = "show_men";
    auto steps = std::make_shared<StepTable>();
    auto& s = *steps;
    // No step of this doll passes on_enter, so hook("on_enter") gives null for them.
    s[0] = step("hairstyle_men", {withAmount("hair_men", 10)}, std::nullopt, std::nullopt, true);
    s[1] = step("hairstyle_men", {withAmount("eyes_men", 5)}, std::nullopt, std::nullopt, true);
    s[2] = step("dressup_men", {withAmount("top_men", 15, 4), withAmount("bottom_men", 15, 1)});
    s[3] = step("dressup_men", {withAmount("shoes_men", 8, 3)}, std::nullopt, std::nullopt, true);
    s[4] = step("hairstyle_men", {withAmount("glasses_men", 5)}, std::nullopt, -25, true);
    s[5] = step("dressup_men", {withAmount("pet_men", 25)}, std::nullopt, std::nullopt, true);
    d->scenes = std::move(steps);
    return d;
}

// A frame ping-pong between fstart and fend (`fend` absent: the clip's last frame).
RunRecord boomerang(std::optional<int> fend, int times, double speed, bool whereEnd) {
    RunRecord r;
    r.fstart = 1;
    // Left empty, it is filled with the clip's own frame count when the run starts, so one record
    // suits parts of different lengths.
    r.fend = fend;
    // Counts single passes, not round trips: 2 is once there and back, 4 twice, 1 one way.
    r.times = times;
    r.speed = speed;
    r.where_end = whereEnd;
    return r;
}

// Breathing: through the frames and back, every 3 s.
RunRecord breathing(std::optional<int> fend = std::nullopt) {
    RunRecord r = boomerang(fend, 2, 1, true);
    r.timer = TimerSpec{0, 3000, false};
    return r;
}

}  // namespace

const PresetMap* PresetHooks::hook(std::string_view name) const {
    const std::optional<PresetMap>* h = name == "on_enter"      ? &on_enter
                                        : name == "on_select"   ? &on_select
                                        : name == "on_unselect" ? &on_unselect
                                        : name == "on_seted"    ? &on_seted
                                                                : nullptr;
    // Null stands both for an unknown name and for a hook that is not set. The pointer leads into
    // this record and is good only as long as it lives.
    return h && *h ? &**h : nullptr;
}

// "all" is reserved: an entry of that name in subs would not be reached. An unknown selector gives
// null.
const PartOperations* AnimationPreset::group(const std::string& selector) const {
    if (selector == "all") return &parts;
    auto it = subs.find(selector);
    return it == subs.end() ? nullptr : &it->second;
}

// A single item appears under key 0, so callers can treat both shapes alike; a step with neither
// gives an empty table.
CategoryTable StepRecord::categories() const {
    if (!items.empty() || !item) return items;
    return {{0, item}};
}

// The '$' counts only from the second character on: "a$" is premium, "$a" and "$" are not.
bool isPremiumPrefix(std::string_view prefix) {
    return prefix.size() > 1 && prefix.find('$', 1) != std::string_view::npos;
}

DollTable buildDollCatalogue() {
    return {{0, doll0()}, {1, doll1()}};
}

AnimationTable buildAnimationPresets() {
    AnimationTable t;
    // The key is the operation's name, which callFunction hands to runOperation; a name unknown
    // there throws.
    const auto boom = [](RunRecord r) { return OperationRecord{{"boomerang", std::move(r)}}; };

    t["anim_respirar"].parts = {{"head_cnt", boom(breathing())},
                                {"body_cnt", boom(breathing())},
                                {"lips_cnt", boom(breathing(27))}};
    t["anim_respirar_simple"].parts = {{"head_cnt", boom(breathing())},
                                       {"body_cnt", boom(breathing())}};

    // One blink, frames 1 to 9 and back. It is not forced, so a lock of 1 or a forced run under
    // way keeps it out.
    RunRecord continuous = boomerang(9, 2, 2, true);
    continuous.timer = TimerSpec{0, 5000, false};
    t["anim_parpadeo_continuo"].parts = {{"optic_cnt", boom(continuous)}};

    // Four passes make two blinks. Being forced, it gets past lock 1 and the timed blink cannot
    // replace it; set_lock then holds that blink off until temp_lock's delay has passed.
    RunRecord twice = boomerang(9, 4, 2, true);
    twice.set_lock = 1;
    twice.force = true;
    twice.temp_lock = TempLock{0, 3000};
    t["anim_doble_parpadeo"].parts = {{"optic_cnt", boom(twice)}};

    t["anim_cejas"].parts = {{"eyebrows_cnt", boom(boomerang(4, 4, 1, true))}};

    // One pass up to frame 11, where it stays. lock covers the run itself and set_lock the time
    // after: endBoomerang releases the first, and without the second the next timed blink would
    // open the eyes.
    RunRecord close = boomerang(11, 1, 1, false);
    close.lock = 1;
    close.force = true;
    close.set_lock = 1;
    t["anim_cerrar_ojos"].parts = {{"optic_cnt", boom(close)}};

    // Needs force to pass the lock 1 left by anim_cerrar_ojos. From frame 11 a single pass leads
    // down to 1, and set_lock 0 lets the timed blink in again.
    RunRecord open = boomerang(11, 1, 1, true);
    open.force = true;
    open.set_lock = 0;
    t["anim_abrir_ojos"].parts = {{"optic_cnt", boom(open)}};

    // A glance to one side, a pause and a glance to the other, as offsets from where the clip
    // stands. The last step returns to offset 0, so the next timed run starts from the same place
    // and the eyes do not drift.
    RunRecord glance;
    glance.property = "position";
    glance.timer = TimerSpec{0, 10000, false};
    glance.steps = std::make_shared<const std::vector<TweenStep>>(std::vector<TweenStep>{
        {0, 0, 0, ""},
        {1.5, 0, 0.1, "none"},
        {1.5, 0, 1.5, "none"},
        {0, 0, 0.1, ""},
        {0, 0, 1, ""},
        {-1.2, 0, 0.1, "none"},
        {-1.2, 0, 1, "none"},
        {0, 0, 0.1, ""},
    });
    t["anim_eyes_derecha_bucle"].parts = {{"eyes_cnt", OperationRecord{{"tween", glance}}}};
    return t;
}

}  // namespace zv
