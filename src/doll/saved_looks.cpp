/*
 * Keeps each doll's look codes in the settings document and turns a kept code back into something
 * the doll can wear. The editing methods read the list through codes(), which also cleans it,
 * change that copy and write the whole list back with store(). wearable() stands apart: it takes a
 * code instead of a position and changes no list.
 */
#include "doll/saved_looks.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/global.h"
#include "doll/doll.h"
#include "runtime/log.h"
#include "store/store.h"

namespace zv {
namespace {

std::string keyOf(int doll) {
    return "doll" + std::to_string(doll);
}

// Why a stored entry is no look of the doll, "" when it is one.
std::string refusal(const nlohmann::json& entry, int doll) {
    // Checked first because get<std::string>() throws on any other JSON type.
    if (!entry.is_string()) return "not a text";
    const auto d = decodeLook(entry.get<std::string>());
    if (!d.ok()) return d.message;
    if (d.look->doll != doll) return "a look of doll " + std::to_string(d.look->doll);
    return "";
}

}  // namespace

std::vector<std::string> SavedLooks::codes(int doll) {
    // Read without the store's logging reads: an empty gallery is no missing setting.
    const auto& document = Global::storeDocument();
    const auto group = document.find(kGroup);
    if (group == document.end() || !group->is_object()) return {};
    const auto list = group->find(keyOf(doll));
    if (list == group->end()) return {};
    if (!list->is_array()) {
        zr::Log::write("Saved looks: " + keyOf(doll) + " is not a list; dropped");
        store(doll, {});
        return {};
    }
    std::vector<std::string> good;
    bool dropped = false;
    for (const auto& entry : *list) {
        if (const std::string why = refusal(entry, doll); !why.empty()) {
            zr::Log::write("Saved looks: dropped a look of " + keyOf(doll) +
                           " that no longer decodes (" + why + ")");
            dropped = true;
            continue;
        }
        good.push_back(entry.get<std::string>());
    }
    if (good.size() > kPerDoll) {
        // Only a hand-edited file holds more; the newest stay.
        good.erase(good.begin(), good.end() - static_cast<std::ptrdiff_t>(kPerDoll));
        dropped = true;
    }
    // Written once, after the loop, so the list being walked does not change underway; a list with
    // nothing dropped costs no write.
    if (dropped) store(doll, good);
    return good;
}

SavedLooks::Kept SavedLooks::keep(int doll, const std::string& code) {
    // The plain string converts to a JSON string here, so new codes pass the same test as stored
    // ones.
    if (!refusal(code, doll).empty()) return Kept::Refused;
    auto list = codes(doll);
    // The same look twice would only crowd the gallery.
    if (std::find(list.begin(), list.end(), code) != list.end()) return Kept::Already;
    // Tested after the duplicate search, so a look already in a full list answers Already, not
    // Full.
    if (list.size() >= kPerDoll) return Kept::Full;
    list.push_back(code);
    store(doll, list);
    return Kept::Added;
}

void SavedLooks::replaceOldest(int doll, const std::string& code) {
    if (!refusal(code, doll).empty()) return;
    auto list = codes(doll);
    // Drops one code even below the limit: a list of 3 stays at 3, and an empty one grows to 1.
    if (!list.empty()) list.erase(list.begin());
    list.push_back(code);
    store(doll, list);
}

void SavedLooks::remove(int doll, std::size_t index) {
    auto list = codes(doll);
    // The index counts in the cleaned list, so it must come from what codes() returned, not from
    // the raw stored array.
    if (index >= list.size()) return;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    store(doll, list);
}

std::optional<SavedLooks::Wearable> SavedLooks::wearable(const std::string& code,
                                                         const Doll& doll) {
    auto decoded = decodeLook(code);
    // The fitted look replaces the decoded one, so the single check below covers a failure of
    // either step.
    if (decoded.ok()) decoded = fitLook(*decoded.look, doll);
    if (!decoded.ok() || decoded.look->doll != doll.idx) {
        zr::Log::write("Saved looks: a look that does not fit doll " + std::to_string(doll.idx) +
                       " (" + decoded.message + ")");
        return std::nullopt;
    }
    Store::checkRentList();  // yesterday's rentals end here
    Wearable w{*decoded.look, 0};
    for (auto it = w.look.parts.begin(); it != w.look.parts.end();) {
        const auto& [name, part] = *it;
        // A negative item has no key to look up; the empty key counts as owned and the part stays
        // in the look.
        const std::string key =
            part.item >= 0 ? doll.getItemKey(name, part.item, part.variant) : std::string();
        const bool owned = key.empty() || !Store::isPremium(key) || Store::isPurchasedByKey(key) ||
                           Store::isRentedByKey(key);
        if (owned) {
            ++it;
        } else {
            // erase() returns the next part, so the loop does not advance here; name and part
            // refer to the erased entry and must not be used after this.
            it = w.look.parts.erase(it);  // back to how the doll starts
            ++w.leftOff;
        }
    }
    return w;
}

void SavedLooks::store(int doll, const std::vector<std::string>& codes) {
    Global::setVal(keyOf(doll), nlohmann::json(codes), kGroup);
}

}  // namespace zv
