/*
 * Gives a dressing screen its surprise and undo buttons. surpriseLook picks a random item and
 * colour in the current category from what choicesOf offers and puts it on through the screen's
 * own colour selection. LookHistory takes a LookSnapshot of the doll's clips before a change and
 * keeps it as a step if the clips differ afterwards; undo writes the newest step back to them.
 * Each begin needs its end, because undo is refused while a change is open.
 */
#include "screens/look_tools.h"

#include <algorithm>
#include <set>

#include "app/kscene.h"
#include "doll/doll.h"
#include "runtime/log.h"
#include "store/store.h"
#include "ui/garbage.h"
#include "ui/scroll_view.h"
#include "ui/ui.h"
#include "ui/util.h"

namespace zv {
namespace {

constexpr int kWheelSlots = 10;

// A category's items as the strip offers them: index → its keys, colour by colour.
struct Choice {
    int index = 0;
    std::vector<std::string> keys;
};

// An unknown category gives an empty list. An item without a key is left out, so keys.front()
// exists for each choice returned.
std::vector<Choice> choicesOf(const Doll& doll, const std::string& category) {
    std::vector<Choice> out;
    auto tree = doll.item_tree.find(category);
    if (tree == doll.item_tree.end()) return out;
    for (const auto& [index, item] : tree->second) {
        Choice c{index, {}};
        if (item.isColorGroup())
            for (const auto& [variant, key] : item.variants)
                c.keys.push_back(key);
        else if (!item.key.empty())
            c.keys.push_back(item.key);
        if (c.keys.empty()) continue;
        // A premium item the player neither bought nor rented today stays locked.
        const std::string& key = c.keys.front();
        // The first key decides for the whole item: its colours are offered or withheld together.
        if (Store::isPremium(key) && !Store::isPurchasedByKey(key) && !Store::isRentedByKey(key))
            continue;
        out.push_back(std::move(c));
    }
    return out;
}

// 0 … n-1 from one draw.
int draw(int n) {
    // n has to be at least 1. With n = 4 a draw of 0.8 gives 3; the minimum keeps a draw of
    // exactly 1 from giving 4.
    return std::min(n - 1, static_cast<int>(Util::unit() * n));
}

// The colour wheel shown on the colour `colour` of an item with `count` colours: slot k shows
// colour k % count, and the wheel rests near slot `count` (where showColorBar puts colour 0).
void showColourWheel(KScene& screen, int count, int colour) {
    if (count > 1) {
        screen.showColorBar();
        // With 3 colours, colour 1 goes to slot 4, as 4 % 3 = 1. With 6 colours, colour 5 would
        // need slot 11, past the ten slots, so it uses slot 5.
        if (screen.scrll_col && count < kWheelSlots)
            screen.scrll_col->setPageIndex(count + colour < kWheelSlots ? count + colour : colour);
    } else {
        screen.hideColorBar();
    }
}

}  // namespace

LookSnapshot LookSnapshot::of(const Doll& doll) {
    LookSnapshot s;
    std::set<const zr::Clip*> seen;
    auto add = [&](const std::shared_ptr<zr::Clip>& clip) {
        // A part can be named by more than one category; its clip is recorded once, at the first
        // mention.
        if (!clip || !seen.insert(clip.get()).second) return;
        s.parts.push_back({clip, clip->currentFrame(), clip->visible()});
    };
    auto addPart = [&](const std::string& name, int instances) {
        for (int k = 0; k < instances; ++k) {
            add(doll.getItemMC(name, k));
            add(doll.getItemMC(name + "_back", k));
        }
    };
    for (const auto& [name, category] : doll.item_dic) {
        if (!category) continue;
        addPart(name, category->instanceCount());
        // Parts in the remove and linking lists are recorded too, so that a change reaching them
        // is noticed and can be taken back.
        for (const auto& other : category->remove)
            addPart(other, 1);
        for (const auto& other : category->linking)
            addPart(other, 1);
    }
    return s;
}

// Compares part by part in recorded order, so both snapshots must come from the same doll. The
// selection is left out: choosing an item without changing a clip makes no new look.
bool LookSnapshot::sameLook(const LookSnapshot& other) const {
    if (parts.size() != other.parts.size()) return false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Part &a = parts[i], &b = other.parts[i];
        if (a.clip.lock() != b.clip.lock() || a.frame != b.frame || a.visible != b.visible)
            return false;
    }
    return true;
}

void LookSnapshot::restoreParts() const {
    for (const auto& p : parts)
        if (auto clip = p.clip.lock()) {
            clip->gotoAndStop(p.frame);
            clip->setVisible(p.visible);
        }
}

void LookHistory::begin(const KScene& screen) {
    // Changes may nest: for begin, begin, end, end the depth runs 1, 2, 1, 0, and only the
    // outermost pair takes and compares snapshots. The depth is counted even without a doll, so
    // that end still matches.
    if (depth_++ > 0 || !screen.doll) return;
    before_ = LookSnapshot::of(*screen.doll);
    before_.category = screen.curr_cat;
    before_.item = screen.curr_item_idx;
    before_.colour = screen.curr_color_idx;
}

void LookHistory::end(const KScene& screen) {
    if (depth_ == 0 || --depth_ > 0 || !screen.doll) return;
    if (before_.sameLook(LookSnapshot::of(*screen.doll))) return;
    steps_.push_back(std::move(before_));
    before_ = {};
    while (steps_.size() > kLimit)
        steps_.pop_front();
}

bool LookHistory::undo(KScene& screen) {
    if (steps_.empty() || !screen.doll || depth_ > 0) return false;
    LookSnapshot step = std::move(steps_.back());
    steps_.pop_back();
    // This writes to the clips directly, outside begin and end, so an undo adds no step of its
    // own.
    step.restoreParts();
    // The selection comes back with the look when the change was made in the category shown,
    // so a further tap on the strip toggles the item that is worn again.
    if (step.category && screen.curr_cat && *step.category == *screen.curr_cat) {
        screen.curr_item_idx = step.item;
        screen.curr_color_idx = step.colour;
        int count = 0;
        // An item no longer offered leaves the count at 0, which hides the colour bar.
        for (const auto& c : choicesOf(*screen.doll, *screen.curr_cat))
            if (c.index == step.item) count = static_cast<int>(c.keys.size());
        showColourWheel(screen, step.item >= 0 ? count : 0, std::max(step.colour, 0));
    }
    return true;
}

// The key the category's first part shows now; "" when it is hidden or shows no item.
std::string wornKey(const Doll& doll, const std::string& category) {
    auto part = doll.getItemMC(category);
    auto rec = doll.item_dic.find(category);
    if (!part || !part->visible() || rec == doll.item_dic.end() || !rec->second) return "";
    for (const auto& [key, frame] : rec->second->frames)
        if (frame == part->currentFrame()) return key;
    return "";
}

bool surpriseLook(KScene& screen) {
    if (!screen.doll || !screen.curr_cat) return false;
    const std::string category = *screen.curr_cat;
    const std::string worn = wornKey(*screen.doll, category);
    std::vector<Choice> choices = choicesOf(*screen.doll, category);
    // An item whose only colour is worn would change nothing.
    std::erase_if(choices,
                  [&](const Choice& c) { return c.keys.size() == 1 && c.keys[0] == worn; });
    if (choices.empty()) {
        zr::Log::write("Surprise: nothing else to put on in " + category);
        return false;
    }
    const Choice& item = choices[static_cast<std::size_t>(draw(static_cast<int>(choices.size())))];
    const int count = static_cast<int>(item.keys.size());
    const auto wornAt = std::find(item.keys.begin(), item.keys.end(), worn);
    int colour = 0;
    if (wornAt != item.keys.end()) {
        // Another colour of the item worn: one of the others.
        const int current = static_cast<int>(wornAt - item.keys.begin());
        // With 4 colours and colour 2 worn, draw(3) gives 0, 1 or 2 and the result is 3, 0 or 1,
        // so the worn colour cannot come up. A worn item with one colour was removed above, so
        // count is at least 2.
        colour = (current + 1 + draw(count - 1)) % count;
    } else {
        colour = draw(count);
    }
    // LookHistory::begin reads the selection fields, so the change is opened before they are
    // overwritten.
    screen.beforeLookChange();
    screen.curr_item_idx = item.index;
    screen.curr_color_idx = -1;
    showColourWheel(screen, count, colour);
    screen.onSelectColor(colour);
    screen.afterLookChange();
    zr::Log::write("Surprise: " + category + " " + item.keys[static_cast<std::size_t>(colour)]);
    return true;
}

void wireLookTools(KScene& screen, LookHistory& history) {
    std::weak_ptr<KScene> weak = screen.weak_from_this();
    if (auto surprise = UI::getObjByName("_btn_surprise"))
        Garbage::pushAndPrepareListener(Garbage::kAll, surprise, zr::ev::kClick,
                                        [weak](zr::Event&) {
                                            if (auto self = weak.lock()) surpriseLook(*self);
                                        });
    if (auto undo = UI::getObjByName("_btn_undo"))
        Garbage::pushAndPrepareListener(
            Garbage::kAll, undo, zr::ev::kClick, [weak, &history](zr::Event&) {
                // The history belongs to the screen: alive whenever the screen is.
                auto self = weak.lock();
                if (!self) return;
                if (history.undo(*self))
                    zr::Log::write("Undo: " + std::to_string(history.size()) +
                                   " more to take back");
                else
                    zr::Log::write("Undo: nothing to take back on this screen");
                showUndoState(history);
            });
    showUndoState(history);
}

void showUndoState(const LookHistory& history) {
    // Only the button's alpha changes; its listener stays wired, and undo itself refuses when
    // there is no step.
    if (auto undo = UI::getObjByName("_btn_undo")) undo->setAlpha(history.size() > 0 ? 1 : 0.5);
}

}  // namespace zv
