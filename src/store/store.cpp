/*
 * Keeps the diamond balance, records which premium items are bought or rented, and builds the
 * catalogue that the store dialogs sell from. Balance and ownership live in the settings behind
 * Global; the balance is also cached in _coins and written back on each change. Item labels pass
 * through labelOf, premiumFault, parseCode and parsePrice, which have to agree on what counts as a
 * price and a code. findEntry finds nothing until initStore has run, so showStoreDialog runs it
 * before looking up an item or opening a dialog.
 */
#include "store/store.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <set>

#include "app/global.h"
#include "app/resets.h"
#include "app/value_conversions.h"
#include "doll/doll.h"
#include "runtime/log.h"
#include "store/store_dialog.h"
#include "store/store_get_more_dialog.h"
#include "ui/util.h"

namespace zv {
namespace {

// Runs during static initialisation, so the reset is on the list without a caller having to add
// it.
const bool registered = Resets::add(&Store::reset);

inline const std::string kPurchased = "purchased";
inline const std::string kRented = "rented";
inline const std::string kTrack = "track";

// Labels already reported as malformed, so the item bar's checks log each one once.
std::set<std::string, std::less<>>& reportedLabels() {
    // Built on first use, so it does not depend on the order in which globals are initialised. The
    // transparent std::less<> lets a string_view be looked up without building a string.
    static std::set<std::string, std::less<>> labels;
    return labels;
}

// A group that was never written is simply empty: asking it is no error worth a log line. A
// stored null (the update server's "unset") is an emptied entry, not ownership.
bool groupHolds(const std::string& group, const std::string& key) {
    const auto& doc = Global::storeDocument();
    auto g = doc.find(group);
    if (g == doc.end() || !g->is_object()) return false;
    auto v = g->find(key);
    return v != g->end() && !v->is_null();
}

// The frame label of an item key ("4|25$gown7" → "25$gown7"); a prefix is returned unchanged.
std::string_view labelOf(std::string_view keyOrPrefix) {
    const auto bar = keyOrPrefix.find('|');
    const auto dollar = keyOrPrefix.find('$');
    // A bar after the first "$" belongs to the code and separates nothing: "25$a|b" comes back
    // whole.
    if (bar == std::string_view::npos || (dollar != std::string_view::npos && dollar < bar))
        return keyOrPrefix;
    return keyOrPrefix.substr(bar + 1);
}

// Why a label with "$" cannot be sold, or nothing when it can. The price must be a whole
// number from 0 that fits the balance, and the code must name something that can be stored in
// "rented" beside its "track".
std::optional<std::string> premiumFault(std::string_view label) {
    const auto dollar = label.find('$');
    std::string_view price = label.substr(0, dollar);
    // Leading white space and one "+" are accepted here just as parsePrice skips them, so "
    // +25$gown7" passes and is then priced 25. A "-" fails the digit test below.
    while (!price.empty() && std::isspace(static_cast<unsigned char>(price.front())))
        price.remove_prefix(1);
    if (!price.empty() && price.front() == '+') price.remove_prefix(1);
    if (price.empty() ||
        !std::all_of(price.begin(), price.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return "its price is not a whole number from 0";
    std::int64_t value = 0;
    for (char c : price) {
        value = value * 10 + (c - '0');
        // Checked after each digit, so value enters a step at no more than 2147483647 and the
        // 64-bit arithmetic cannot overflow, however long the price is. "2147483648" is refused.
        if (value > std::numeric_limits<std::int32_t>::max()) return "its price is out of range";
    }
    const std::string code = Store::parseCode(label);
    if (code.empty()) return "its code is empty";
    // "rented" keeps its day under this key. An item with that code would count as rented whenever
    // the day is recorded, and renting it would overwrite the day.
    if (code == kTrack) return "its code is the reserved word \"track\"";
    return std::nullopt;
}

// The catalogue's category order for one doll: the order its dressing steps offer them.
std::vector<std::string> categoryOrder(int doll) {
    std::vector<std::string> order;
    auto add = [&order](const std::shared_ptr<const CategoryRecord>& c) {
        // A category met again in a later step keeps its first place.
        if (c && std::find(order.begin(), order.end(), c->name) == order.end())
            order.push_back(c->name);
    };
    auto d = Global::dolls.find(doll);
    if (d == Global::dolls.end() || !d->second || !d->second->scenes) return order;
    for (const auto& [index, step] : *d->second->scenes) {
        if (!step) continue;
        add(step->item);
        for (const auto& [i, c] : step->items)
            add(c);
    }
    return order;
}

// The item index an item key starts with (its place in the art's label order).
long itemIndexOf(const std::string& key) {
    const auto bar = key.find('|');
    const double n = numberFromText(std::string_view(key).substr(0, bar));
    // A key without a finite leading number sorts behind the numbered ones; "4|25$gown7" gives 4.
    return std::isfinite(n) ? static_cast<long>(n) : std::numeric_limits<long>::max();
}

// Finds the category or appends an empty one. The reference points into the vector, so it holds
// only until the next call that appends.
StoreCategory& categoryIn(std::vector<StoreCategory>& data, const std::string& name) {
    for (auto& c : data)
        if (c.name == name) return c;
    data.push_back(StoreCategory{name, {}});
    return data.back();
}

// Merges one doll's premium lists (category → prefix → item key) into the catalogue. Categories
// already there keep their place, so calling it in ascending doll order is what fixes the order of
// categories and items.
void addDollToCatalogue(std::vector<StoreCategory>& data, int doll,
                        std::map<std::string, std::map<std::string, std::string>>& premium) {
    std::vector<std::string> names = categoryOrder(doll);
    // Only categories with a premium list stay, so categoryIn adds no category the doll has no
    // list for. Listed categories that the dressing steps don't name follow at the end, in
    // alphabetical order.
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&premium](const std::string& n) { return !premium.count(n); }),
                names.end());
    for (const auto& [name, prefixes] : premium)
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);

    for (const auto& name : names) {
        auto& category = categoryIn(data, name);
        std::vector<std::pair<std::string, std::string>> items(premium[name].begin(),
                                                               premium[name].end());
        // The map orders its prefixes as text, which would put "100$a" before "25$b"; sorting by
        // item index restores the label order. Items with equal indices stay in prefix order.
        std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
            return itemIndexOf(a.second) < itemIndexOf(b.second);
        });
        for (const auto& [prefix, key] : items) {
            if (!Store::isPremium(prefix)) continue;
            const std::string code = Store::parseCode(prefix);
            auto known = std::find_if(category.items.begin(), category.items.end(),
                                      [&code](const auto& e) { return e.first == code; });
            // If dolls 1 and 2 both have "gown7", the entry made for doll 1 keeps its price and
            // key, and its dolls become {1, 2}.
            if (known != category.items.end()) {
                known->second.dolls.push_back(doll);
                continue;
            }
            category.items.emplace_back(code, StoreEntry{{doll}, Store::parsePrice(prefix), key});
        }
    }
    premium.clear();  // an empty list still marks the doll as done
}

// Calling an empty std::function throws, and the dialogs may be opened without a callback.
void answer(const Store::Response& callback, const std::string& response) {
    if (callback) callback(response);
}

}  // namespace

// ---- balance

std::int32_t Store::getCoins() {
    // A negative cache means not loaded yet. The first read also writes the value back, so the
    // starting 54 becomes a stored balance.
    if (_coins < 0) {
        _coins = Global::getIntVal("_coins", 54);
        Global::setVal("_coins", _coins);
    }
    return _coins;
}

void Store::addCoins(std::int32_t n) {
    // Saturating, so no run of payments can wrap the balance around.
    const std::int64_t sum = static_cast<std::int64_t>(getCoins()) + n;
    // The sum is formed in 64 bits before clamping: 2147483647 plus 10 stays 2147483647.
    _coins = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    Global::setVal("_coins", _coins);
}

void Store::subtractCoins(std::int32_t n) {
    // The smallest 32-bit value has no positive counterpart, so negating it would overflow; the
    // largest value stands in for it.
    addCoins(n == std::numeric_limits<std::int32_t>::min()
                 ? std::numeric_limits<std::int32_t>::max()
                 : -n);
}

std::int32_t Store::calcWonCoins(double totalScore, std::int32_t n) {
    const double won = static_cast<double>(Global::coins.max_coins_to_win) * n * totalScore /
                       (50.0 * static_cast<double>(n));
    return wrapToInt32(won);
}

// ---- ownership

void Store::buy(const std::string& code) {
    // Ownership is the presence of the code in the group, so buying the same code again changes
    // nothing.
    Global::setVal(code, "1", kPurchased);
}

void Store::rent(const std::string& code) {
    checkRentList();
    Global::setVal(code, "1", kRented);
}

void Store::checkRentList() {
    const int today = Util::getKeyForThisDay();
    // A group without a recorded day counts as outdated and is emptied too.
    if (groupHolds(kRented, kTrack) && Global::getIntVal(kTrack, -1, kRented) == today) return;
    // Without a key the whole group is cleared, the day included, so the new day has to be written
    // after this. In the other order the next check would find no day and empty the rentals again.
    Global::setVal(std::nullopt, nullptr, kRented);
    Global::setVal(kTrack, today, kRented);
}

// "25$gown7" is premium; "hat3" is ordinary and passes silently; "x$gown7" is ordinary but logged,
// because its "$" shows that a price was intended.
bool Store::isPremium(std::string_view keyOrPrefix) {
    const std::string_view label = labelOf(keyOrPrefix);
    if (label.find('$') == std::string_view::npos) return false;
    const auto fault = premiumFault(label);
    if (!fault) return true;
    auto& reported = reportedLabels();
    if (reported.find(label) == reported.end()) {
        reported.emplace(label);
        zr::Log::write("Store: the label '" + std::string(label) + "' is not premium: " + *fault +
                       "; it is offered free");
    }
    return false;
}

bool Store::isPurchased(const std::string& code) {
    return groupHolds(kPurchased, code);
}

bool Store::isRented(const std::string& code) {
    return groupHolds(kRented, code);
}

bool Store::isPurchasedByKey(std::string_view key) {
    // The lookup uses the code alone, so "4|25$gown7" and "9|25$gown7#ff00aa" are owned together
    // once "gown7" is bought.
    return !isPremium(key) || isPurchased(parseCode(key));
}

bool Store::isRentedByKey(std::string_view key) {
    return !isPremium(key) || isRented(parseCode(key));
}

std::string Store::parseCode(std::string_view keyOrPrefix) {
    const auto dollar = keyOrPrefix.find('$');
    if (dollar == std::string_view::npos) return "";
    const std::string_view rest = keyOrPrefix.substr(dollar + 1);
    // "4|25$gown7#ff00aa" gives "gown7". With neither "$" nor "#" left, find_first_of returns npos
    // and the rest is taken whole.
    return std::string(rest.substr(0, rest.find_first_of("$#")));
}

std::int32_t Store::parsePrice(std::string_view prefix) {
    // The item index has to go first, or "4|25$gown7" would be priced 4 instead of 25.
    std::string_view text = labelOf(prefix);
    text = text.substr(0, text.find('$'));
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        // Capped at each digit, so a long number ends at 2147483647 instead of overflowing, and
        // its negative still fits in 32 bits.
        value = std::min<std::int64_t>(value * 10 + (c - '0'),
                                       std::numeric_limits<std::int32_t>::max());
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

// ---- catalogue

void Store::initStore() {
    // Runs on each call, even when the catalogue exists, so rentals of a past day go when the
    // store opens.
    checkRentList();
    auto& store = Global::store;
    if (store.data) return;
    // Every doll without a premium list is fetched before the merge begins. The merge then takes
    // the lists that exist and skips a doll that still has none.
    for (const auto& [index, record] : Global::dolls)
        if (!store.premium.count("doll" + std::to_string(index))) Doll::getInstance(index);
    std::vector<StoreCategory> data;
    for (const auto& [index, record] : Global::dolls) {
        auto list = store.premium.find("doll" + std::to_string(index));
        if (list != store.premium.end()) addDollToCatalogue(data, index, list->second);
    }
    // Stored only when complete; until then findEntry answers null.
    store.data = std::move(data);
}

// The pointer leads into the catalogue itself, so a caller that keeps the entry should copy it, as
// StoreConfirmDialog does.
const StoreEntry* Store::findEntry(const std::string& category, const std::string& code) {
    if (!Global::store.data) return nullptr;
    for (const auto& c : *Global::store.data) {
        if (c.name != category) continue;
        for (const auto& [itemCode, entry] : c.items)
            if (itemCode == code) return &entry;
    }
    return nullptr;
}

// ---- the dialogs

void Store::buyThis(const std::string& category, const std::string& code, Response callback) {
    showStoreDialog(std::move(callback), category, code);
}

void Store::showStoreDialog(Response callback, const std::optional<std::string>& category,
                            const std::optional<std::string>& code) {
    initStore();
    if (code && !findEntry(category.value_or(""), *code)) {
        zr::Log::write("Store: no item '" + *code + "' in the category '" + category.value_or("") +
                       "' of the store");
        answer(callback, "0");
        return;
    }
    auto dialog = Dialog::make<StoreDialog>("StoreDialog", category, code);
    // The callback is moved only after the dialog is known to exist, so this path can still answer
    // with it.
    if (!dialog) return answer(callback, "0");
    dialog->build(std::move(callback), 1);
    dialog->show();
}

void Store::showStoreGetMoreDialog(Response callback) {
    auto dialog = StoreGetMoreDialog::create();
    if (!dialog) return answer(callback, "0");
    dialog->build(std::move(callback), 1);
    dialog->show();
}

// Touches only memory: the next getCoins reads the stored balance again, and a malformed label is
// logged once more.
void Store::reset() {
    _coins = -1;
    reportedLabels().clear();
}

}  // namespace zv
