/*
 * Turns the frame labels of a doll's art into lists of items, and dresses the doll by moving its
 * part clips to the labelled frames. getInstance hands out one cached model per index and lets
 * build make it: walk first groups the clips of a "tree" doll by name, then parse reads each
 * category's labels. That order matters, because parse finds its clip through those groups. The
 * lookups, set and remove then work from the tables parse filled. Premium keys go to the shared
 * Global::store, outside the model.
 */
#include "doll/doll.h"

#include <algorithm>

#include "app/env.h"
#include "app/global.h"
#include "app/resets.h"
#include "doll/progress.h"
#include "runtime/log.h"
#include "ui/util.h"

namespace zv {
namespace {

// The value is unused; initialising it at program start is what registers resetAll.
[[maybe_unused]] const bool registered = Resets::add(&Doll::resetAll);

// Index 3 gives "doll3", the key of the doll in Global::store.premium; the art's class name in
// getInstance has a capital D.
std::string dollKey(int index) {
    return "doll" + std::to_string(index);
}

// The kind is tested before the static cast, so a null or another kind of object gives nullptr and
// callers can pass a lookup's result straight in.
std::shared_ptr<zr::Clip> asClip(const std::shared_ptr<zr::DisplayObject>& o) {
    return o && o->kind() == zr::DisplayKind::Clip ? std::static_pointer_cast<zr::Clip>(o)
                                                   : nullptr;
}

// The breathing turns the frames of these clips, and their frames only move, stretch and
// lift their content as a whole. Kept as layers, the breathing figure is drawn as a few
// transformed pictures each frame instead of every retinted part anew; a blink or a new item
// redraws only its own place in the layer.
constexpr const char* kBreathingParts[] = {"body_cnt", "head_cnt"};

// Searches the whole tree, but does not descend into a breathing clip once found, so this walk
// puts no layer inside another.
void setBreathingLayers(zr::Container& root, bool on) {
    for (const auto& child : root.children()) {
        auto clip = asClip(child);
        if (!clip) continue;
        if (std::find(std::begin(kBreathingParts), std::end(kBreathingParts), clip->name()) !=
            std::end(kBreathingParts)) {
            // The flag goes on the children and not on the clip itself, since the clip's frames
            // move the children and each child's picture can then be reused.
            for (const auto& moved : clip->children())
                moved->setCacheAsLayer(on);
            continue;
        }
        setBreathingLayers(*clip, on);
    }
}

}  // namespace

// set refuses a key without a frame, while the item bar falls back to frame 1.
std::optional<int> ItemCategory::frameOf(const std::string& key) const {
    auto it = frames.find(key);
    if (it == frames.end()) return std::nullopt;
    return it->second;
}

// parse stores the item's own label as variant 0 and counts further colours from 1, so the first
// map entry is variant 0. The reference lives as long as the tree entry.
const std::string& TreeItem::firstKey() const {
    if (!isColorGroup()) return key;
    return variants.begin()->second;
}

// Only walk writes these records, and build calls it for "tree" dolls alone.
const DollPartInfo* partInfo(const zr::DisplayObject& clip) {
    return clip.findAttachment<DollPartInfo>();
}

// ---- building

std::shared_ptr<Doll> Doll::getInstance(int index) {
    // A failed build is not remembered, so a later call for the same index tries again.
    auto known = instances_.find(index);
    if (known != instances_.end()) return known->second;
    auto record = Global::dolls.find(index);
    if (record == Global::dolls.end() || !record->second) return nullptr;
    if (!Env::installed()) return nullptr;
    const std::string className = "Doll" + std::to_string(index);
    auto art = Env::library().createAs<zr::Clip>(className);
    if (!art) {
        zr::Log::write("Doll: the art has no clip " + className);
        return nullptr;
    }
    auto doll = build(index, std::move(art), *record->second);
    instances_[index] = doll;
    return doll;
}

void Doll::keepBreathingPartsAsLayers(bool on) {
    if (mc) setBreathingLayers(*mc, on);
}

void Doll::resetAll() {
    // Drops the map's references only: whoever still holds a model keeps it alive, and getInstance
    // will then build a second one beside it.
    instances_.clear();
}

std::shared_ptr<Doll> Doll::build(int index, std::shared_ptr<zr::Clip> art,
                                  const DollRecord& record) {
    // The constructor is private, so make_shared cannot be used. The shared_ptr must exist before
    // walk runs, because walk calls weak_from_this.
    auto d = std::shared_ptr<Doll>(new Doll());
    d->idx = index;
    d->mc = std::move(art);
    d->fmt = record.fmt;
    // The art never plays by itself: every frame change comes from the model or the animations.
    d->mc->stopAll();
    auto& premium = Global::store.premium;
    // The presence of the doll's entry means its premium keys were collected already. The entry is
    // created even if no premium label turns up, so later builds skip the collecting.
    if (!premium.contains(dollKey(index))) {
        premium[dollKey(index)];
        d->parse_for_store = true;
    }
    // item_data stays absent for other formats, and that absence is what makes getItemMC look
    // among the direct children of mc.
    if (d->fmt == "tree") {
        d->item_data.emplace();
        d->walk(*d->mc, nullptr);
    }
    if (record.scenes)
        for (const auto& [stepIndex, step] : *record.scenes) {
            if (!step) continue;
            for (const auto& [place, category] : step->categories())
                if (category) d->parse(category);
        }
    d->init_scale = d->mc->scaleX();
    return d;
}

// Visits a clip before its children and groups clips by name in that order, which sets the
// instance numbers. Two clips "eye" become instances 0 and 1; the second gets parsed_index 1 and
// is added to the first one's linking.
void Doll::walk(zr::Clip& parent, const DollPartInfo* parentInfo) {
    // A copy: the walk itself changes nothing, but a clip's children vector is not ours.
    const auto children = parent.children();
    for (const auto& child : children) {
        auto clip = asClip(child);
        if (!clip) continue;
        auto& info = clip->attachment<DollPartInfo>();
        info = DollPartInfo{};
        info.doll = weak_from_this();
        // Mirroring is inherited, not cancelled: a mirrored clip inside a mirrored one is still
        // marked as flipped.
        info.isFlipped =
            (parentInfo && parentInfo->isFlipped) || Util::isFlippedHorizontally(*clip);
        // Thumbnail helpers serve the item bar only; nothing inside them is a part.
        if (clip->name().find("thumb_") != std::string::npos) continue;
        auto& group = (*item_data)[clip->name()];
        if (!group.empty()) {
            group.front()->attachment<DollPartInfo>().linking.push_back(clip);
            // Taken before the push, so the size equals the position the clip is about to get.
            info.parsed_index = static_cast<int>(group.size());
        }
        group.push_back(clip);
        walk(*clip, &info);
    }
}

// Builds the item tree of one category. Labels "hat#FF0000", "#00FF00" and "cap", in frame order,
// give item 0 with variants "0|hat#FF0000" and "0|hat#00FF00", and item 1 with the key "1|cap".
void Doll::parse(const std::shared_ptr<const CategoryRecord>& record) {
    const std::string& n = record->name;
    auto part = getItemMC(n);
    if (!part) {
        zr::Log::write("Doll" + std::to_string(idx) + ": no part clip " + n);
        return;
    }
    auto cat = std::make_shared<ItemCategory>();
    static_cast<CategoryRecord&>(*cat) = *record;
    cat->instances = record->instances.value_or(1);
    cat->extra_out = record->extra_out.value_or(false);
    cat->particle_amount = record->particle_amount.value_or(10);
    // Registered before the labels are read, because quickSet looks here for the number of
    // instances to move.
    item_dic[n] = cat;
    auto& tree = item_tree[n];
    // A category parsed a second time starts over instead of mixing two sets of items.
    tree.clear();
    std::map<std::string, std::string>* premium = nullptr;
    if (parse_for_store) premium = &Global::store.premium[dollKey(idx)][n];

    auto labels = part->labels();
    // A colour label belongs to the item before it, so frame order decides the grouping; the
    // stable sort keeps the given order of labels that share a frame.
    std::stable_sort(
        labels.begin(), labels.end(),
        [](const zr::FrameLabel& a, const zr::FrameLabel& b) { return a.frame < b.frame; });
    int c = -1, v = 0, counted = 0;
    std::string prefix;
    for (const auto& label : labels) {
        const std::string& name = label.name;
        if (name.starts_with("#")) {
            // A further colour needs an item with colours before it; the art never does
            // otherwise, and such a label would give a key of no item.
            if (c < 0 || !tree[c].isColorGroup()) {
                zr::Log::write("Doll" + std::to_string(idx) + ": " + n + " frame " +
                               std::to_string(label.frame) + ": colour label " + name +
                               " follows no item with colours; skipped");
                continue;
            }
            ++v;
            const std::string key = std::to_string(c) + "|" + prefix + name;
            tree[c].variants[v] = key;
            cat->frames[key] = label.frame;
        } else if (name == "x") {
            // The empty frame is no item: it leaves the item counter alone and gets no tree entry.
            // Without a default, the part is put on it at once.
            cat->frames["x"] = label.frame;
            if (!cat->def) quickSet(n, label.frame);
        } else {
            ++c;
            v = 0;
            const auto hash = name.find('#');
            prefix = name.substr(0, hash);
            const std::string key = std::to_string(c) + "|" + name;
            cat->frames[key] = label.frame;
            if (hash != std::string::npos)
                tree[c].variants[0] = key;
            else
                tree[c].key = key;
            // Filed under the part of the label before "#", with the key of the item's own label;
            // a repeated prefix overwrites the earlier key.
            if (premium && isPremiumPrefix(prefix)) (*premium)[prefix] = key;
        }
        ++counted;
        // The default is applied when a counted label stands on its frame; with a default of 5 and
        // labels on 1 and 9 the part is not moved here.
        if (cat->def && *cat->def == label.frame) quickSet(n, *cat->def);
    }
    // A texture child cuts the part's pixels instead of painting (the thumbnails use it).
    if (auto texture = part->childByName("thumb_texture")) {
        // Erase acts on what is drawn inside the parent's own layer, so the part needs Layer mode
        // for the cut to stay within it.
        part->setBlendMode(zr::BlendMode::Layer);
        texture->setBlendMode(zr::BlendMode::Erase);
    }
    scr_range += counted;
    // Read after the loop, when quickSet has already put the part on its default or empty frame.
    cat->start_frame = part->currentFrame();
    cat->start_visible = part->visible();
}

// ---- reading

double Doll::getScore() const {
    // Three plays over 60 labels give 5. Repeated sets count again, so the score can pass 100.
    if (scr_range <= 0) return 0;
    return 100.0 * scr_play_times / scr_range;
}

std::vector<std::shared_ptr<zr::Clip>> Doll::getItemListMC(const std::string& name) const {
    if (!item_data) return {};
    auto it = item_data->find(name);
    return it == item_data->end() ? std::vector<std::shared_ptr<zr::Clip>>{} : it->second;
}

std::shared_ptr<zr::Clip> Doll::getItemMC(const std::string& name, int instance) const {
    // Without part groups the instance number is not read, and each instance gives the same direct
    // child.
    if (!item_data) return mc ? asClip(mc->childByName(name)) : nullptr;
    auto it = item_data->find(name);
    if (it == item_data->end() || instance < 0 || instance >= static_cast<int>(it->second.size()))
        return nullptr;
    return it->second[static_cast<std::size_t>(instance)];
}

std::string Doll::getItemKey(const std::string& name, int item, int variant) const {
    auto cat = item_tree.find(name);
    if (cat == item_tree.end()) return "";
    auto it = cat->second.find(item);
    if (it == cat->second.end()) return "";
    const TreeItem& t = it->second;
    // A plain item ignores the variant; a colour group without the wanted variant answers with
    // variant 0.
    if (!t.isColorGroup()) return t.key;
    auto var = t.variants.find(variant);
    return var != t.variants.end() ? var->second : t.firstKey();
}

std::string Doll::getItemColor(std::string_view key) {
    const auto hash = key.find('#');
    if (hash == std::string_view::npos) return "";
    // "0|hat#FF0000" gives "FF0000"; text shorter than six characters after the "#" comes back as
    // it is.
    return std::string(key.substr(hash + 1, 6));
}

// ---- dressing

void Doll::quickSet(const std::string& name, int frame) {
    // A name that is no category counts as one instance, so other part clips can be moved too.
    auto cat = item_dic.find(name);
    const int count = cat != item_dic.end() ? cat->second->instanceCount() : 1;
    for (int k = 0; k < count; ++k) {
        if (auto part = getItemMC(name, k)) part->gotoAndStop(frame);
        if (auto back = getItemMC(name + "_back", k)) back->gotoAndStop(frame);
    }
}

void Doll::set(const std::string& name, const std::string& key, int instance) {
    auto found = item_dic.find(name);
    if (found == item_dic.end()) {
        zr::Log::write("Doll" + std::to_string(idx) + ": set on unknown category " + name);
        return;
    }
    const ItemCategory& r = *found->second;
    const auto frame = r.frameOf(key);
    auto part = getItemMC(name, instance);
    // Both are checked before the first change, so a refused set leaves the doll as it was and
    // counts no play.
    if (!frame || !part) {
        zr::Log::write("Doll" + std::to_string(idx) + ": set " + name + " " + key +
                       " on instance " + std::to_string(instance) + ": no such item");
        return;
    }
    // The part may have been hidden by another category's remove list.
    part->setVisible(true);
    part->gotoAndStop(*frame);
    if (auto back = getItemMC(name + "_back", instance)) {
        back->setVisible(true);
        back->gotoAndStop(*frame);
    }

    // One set is a call per instance; the first one ends the previous item's sparkles, so
    // every instance of this item keeps its own.
    if (instance == 0) {
        // The list belongs to the whole doll, so an item of any category ends the previous
        // sparkles. Callers must therefore start with instance 0.
        for (const auto& e : particles)
            if (e) e->stop();
        particles.clear();
    }
    auto& effects = ItemEffects::current();
    std::shared_ptr<ItemEffect> effect;
    // A category with its own particle preset does not fall back to the generic effect, even when
    // the preset makes none.
    if (r.particles) {
        if (!r.particles->className.empty() && effects.preset)
            effect = effects.preset(*r.particles,
                                    part->localToGlobal({r.particles->dif_x, r.particles->dif_y}));
    } else if (effects.generic) {
        // Dividing by the container's scale cancels it: at a container scale of 0.5 the factor
        // doubles. A scale of 0 is left out of the division.
        const double containerScale = mc && mc->parent() ? mc->parent()->scaleX() : 1;
        const double scaleBase = containerScale != 0 ? Global::_dif_scale_particles / containerScale
                                                     : Global::_dif_scale_particles;
        effect = effects.generic(part, scaleBase, r.particle_amount.value_or(10));
    }
    if (effect) particles.push_back(std::move(effect));

    for (const auto& other : r.remove)
        setVisible(other, false);
    for (const auto& other : r.linking)
        setVisible(other, true);

    // Each instance counts as a play, so an item worn on both eyes adds two. The doll is marked as
    // ended from the fourth play on.
    ++scr_play_times;
    if (scr_play_times > 3) DollProgress::setEnded(idx);
}

void Doll::setVisible(const std::string& name, bool visible) {
    if (auto part = getItemMC(name)) part->setVisible(visible);
    if (auto back = getItemMC(name + "_back")) back->setVisible(visible);
}

// Tries three ways in turn: the default frame, giving back the parts the item had hidden, then the
// empty frame. False means none applied, though with reset off the part has still been hidden.
bool Doll::remove(const std::string& name, bool reset) {
    auto found = item_dic.find(name);
    if (found == item_dic.end()) return false;
    const ItemCategory& r = *found->second;
    if (!reset) setVisible(name, false);
    if (r.def) {
        quickSet(name, *r.def);
        return true;
    }
    if (!r.remove.empty()) {
        for (const auto& other : r.remove)
            setVisible(other, true);
        // Here the part is hidden whatever reset says, since the parts shown again take its place.
        setVisible(name, false);
        return true;
    }
    if (auto empty = r.frameOf("x")) {
        quickSet(name, *empty);
        return true;
    }
    return false;
}

}  // namespace zv
