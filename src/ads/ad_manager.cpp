/*
 * Files ads under comma-separated lists held in Global and picks from them what may be shown. The
 * lists carry ids while the records are kept apart, and storedAd checks a record again on every
 * read, so a list may name an ad whose record is gone and that ad is simply passed over. For the
 * same reason add does nothing until the record itself has been stored. Each list change reads the
 * whole list, edits the copy and writes it back, and getAd also writes the id it hands out so that
 * the next call can skip it.
 */
#include "ads/ad_manager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "app/global.h"
#include "app/value_conversions.h"
#include "platform/url_policy.h"
#include "runtime/log.h"
#include "ui/util.h"

namespace zv {
namespace {

const std::string kGroup = "adserver";

// Empty pieces are dropped, so "a,,b" gives a and b, and an empty text gives no entries.
std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start) out.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

// Nothing is escaped, so an entry must not contain a comma or the next read would split it in two.
std::string joinCommas(const std::vector<std::string>& entries) {
    std::string out;
    for (const auto& e : entries) {
        if (!out.empty()) out += ',';
        out += e;
    }
    return out;
}

void writeList(const std::string& listKey, const std::vector<std::string>& entries) {
    Global::setVal(listKey, joinCommas(entries));
}

std::string ownId() {
    const auto v = Global::getVal("app_id");
    return v && !v->is_null() ? toText(*v) : "";
}

// "id:day" → the id and the day; false when the entry does not read.
bool splitNewEntry(const std::string& entry, std::string& id, int& day) {
    // The last colon separates the day, so an id may contain colons itself: "a:b:12" gives the id
    // "a:b" and day 12.
    const auto colon = entry.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    id = entry.substr(0, colon);
    const char* first = entry.data() + colon + 1;
    const char* last = entry.data() + entry.size();
    auto [p, ec] = std::from_chars(first, last, day);
    // The number must fill the rest of the entry, so "x:12a" and "x:" do not read.
    return ec == std::errc() && p == last && first != last;
}

// Call it with a record that storedAd has passed, because get throws when the size is not a text.
bool sizeMatches(const nlohmann::json& ad, const std::string& size) {
    return ad["size"].get<std::string>() == size;
}

}  // namespace

std::vector<std::string> AdManager::readList(const std::string& listKey) {
    const auto v = Global::getVal(listKey);
    if (!v || v->is_null()) return {};
    return splitCommas(toText(*v));
}

void AdManager::removeFromList(const std::string& entry, const std::string& listKey) {
    auto entries = readList(listKey);
    std::erase(entries, entry);
    writeList(listKey, entries);
}

void AdManager::addToList(const std::string& entry, const std::string& listKey, int limit) {
    // Taking the entry out first keeps it from being listed twice and moves a repeated one to the
    // end.
    removeFromList(entry, listKey);
    auto entries = readList(listKey);
    // A limit of 0 means no limit. Otherwise the oldest entries go to make room for one more: with
    // a limit of 3 and three entries, the last two stay and the new one becomes the third.
    if (limit > 0 && static_cast<int>(entries.size()) >= limit)
        entries.erase(entries.begin(), entries.end() - (limit - 1));
    entries.push_back(entry);
    writeList(listKey, entries);
}

std::vector<std::string> AdManager::supportedSizes() {
    return splitCommas(Global::getStrVal("ad_support_sizes", ""));
}

std::string AdManager::idOf(const nlohmann::json& ad) {
    const auto it = ad.find("id");
    return it == ad.end() ? "" : toText(*it);
}

std::string AdManager::recordRefusal(const std::string& id, const nlohmann::json& value) {
    // Null is accepted because it is how remove empties a record.
    if (value.is_null()) return "";
    if (!value.is_object()) return "an ad record must be an object";
    const auto idIt = value.find("id");
    if (idIt == value.end() || !(idIt->is_string() || idIt->is_number()))
        return "the record has no id";
    // Both sides are compared as text, since the record may give its id as a number.
    if (toText(*idIt) != id) return "the record's id '" + toText(*idIt) + "' is not its key";
    const auto size = value.find("size");
    const auto sizes = supportedSizes();
    if (size == value.end() || !size->is_string() ||
        std::find(sizes.begin(), sizes.end(), size->get<std::string>()) == sizes.end())
        return "the record's size is not one the game shows";
    const auto images = value.find("images");
    if (images == value.end() || !images->is_array() || images->empty())
        return "the record has no pictures";
    if (images->size() > kMaxPicturesPerAd)
        return "the record has more than " + std::to_string(kMaxPicturesPerAd) + " pictures";
    for (const auto& image : *images) {
        if (!image.is_string() || image.get_ref<const std::string&>().empty())
            return "a picture is not a text";
        if (image.get_ref<const std::string&>().size() > kMaxPictureTextBytes)
            return "a picture's text is longer than " + std::to_string(kMaxPictureTextBytes) +
                   " bytes";
    }
    const auto url = value.find("url");
    if (url == value.end() || !url->is_string()) return "the record has no text link";
    if (auto why = zp::linkRefusal(url->get<std::string>()); !why.empty())
        return "its link is refused (" + why + ")";
    return "";
}

// The record is checked on reading too, so an ad whose size has left the supported list stops
// being handed out without any list being edited.
std::optional<nlohmann::json> AdManager::storedAd(const std::string& id) {
    if (id.empty() || id == ownId()) return std::nullopt;
    auto v = Global::getVal(id, kGroup);
    if (!v || v->is_null() || !recordRefusal(id, *v).empty()) return std::nullopt;
    return v;
}

// Missing, non-numeric, fractional and out-of-range values all give the default. The range test is
// written negated so that a NaN fails it too.
int AdManager::intervalOf(const nlohmann::json& ad) {
    const auto it = ad.find("interval");
    if (it == ad.end() || !it->is_number()) return kDefaultIntervalMs;
    const double ms = it->get<double>();
    // A picture shown for less than a fifth of a second, or for longer than a minute, is a
    // mistake in the record, not a wish.
    if (!(ms >= 200 && ms <= 60000) || std::trunc(ms) != ms) return kDefaultIntervalMs;
    return static_cast<int>(ms);
}

void AdManager::add(const std::string& id) {
    const auto ad = storedAd(id);
    if (!ad) return;
    const std::string size = (*ad)["size"].get<std::string>();
    const std::string newKey = "ad_ls_new_" + size;
    auto entries = readList(newKey);
    // addToList matches whole entries, day included, so an older entry of this id with another end
    // day has to be found by its id and dropped here.
    std::erase_if(entries, [&](const std::string& e) {
        std::string entryId;
        int day = 0;
        return splitNewEntry(e, entryId, day) && entryId == id;
    });
    writeList(newKey, entries);
    addToList(id + ":" + std::to_string(Util::getKeyForThisDay(kNewForDays)), newKey, kMaxNewAds);
    addToList(id, "ad_ls_" + size);
}

// Entries in the lists of new ads are left in place; with the record set to null storedAd turns
// them down, and getAllAds drops them once their day comes.
void AdManager::remove(const std::string& id) {
    for (const auto& size : supportedSizes())
        removeFromList(id, "ad_ls_" + size);
    Global::setVal(id, nullptr, kGroup);
}

std::vector<nlohmann::json> AdManager::getAllAds(const std::string& size) {
    std::vector<nlohmann::json> result;
    std::set<std::string> taken;
    const int today = Util::getKeyForThisDay();
    const std::string newKey = "ad_ls_new_" + size;
    const auto entries = readList(newKey);
    std::vector<std::string> kept;
    for (const auto& e : entries) {
        std::string id;
        int day = 0;
        // The end day itself no longer counts as new: an entry for day 20 is kept while today is
        // 19 and dropped at 20.
        if (!splitNewEntry(e, id, day) || today >= day) continue;
        kept.push_back(e);
        // An id listed twice is returned once, and one returned as new is not repeated among the
        // others below.
        if (taken.count(id)) continue;
        if (auto ad = storedAd(id); ad && sizeMatches(*ad, size)) {
            (*ad)["isNew"] = true;
            result.push_back(std::move(*ad));
            taken.insert(id);
        }
    }
    // The list is written back only when an outdated or unreadable entry was dropped.
    if (kept.size() != entries.size()) writeList(newKey, kept);
    auto ids = readList("ad_ls_" + size);
    Util::shuffleArray(ids);
    for (const auto& id : ids) {
        if (taken.count(id)) continue;
        if (auto ad = storedAd(id); ad && sizeMatches(*ad, size)) {
            result.push_back(std::move(*ad));
            taken.insert(id);
        }
    }
    return result;
}

std::optional<nlohmann::json> AdManager::getAd(const std::string& size) {
    const auto lastVal = Global::getVal("_last_ad", kGroup);
    const std::string last = lastVal && !lastVal->is_null() ? toText(*lastVal) : "";
    std::vector<nlohmann::json> candidates;
    for (const auto& id : readList("ad_ls_" + size)) {
        // A lone ad is therefore skipped on the call after it was shown; that call finds no
        // candidates, overwrites the remembered id and returns nothing, and the ad can come again
        // on the call after.
        if (id == last) continue;
        if (auto ad = storedAd(id); ad && sizeMatches(*ad, size)) candidates.push_back(*ad);
    }
    if (candidates.empty()) {
        Global::setVal("_last_ad", "", kGroup);
        return std::nullopt;
    }
    // The upper bound keeps the index valid even if the random number reached 1. With three
    // candidates, 0.7 gives 2.1 and so index 2.
    const auto pick = std::min(candidates.size() - 1,
                               static_cast<std::size_t>(Util::unit() * double(candidates.size())));
    Global::setVal("_last_ad", idOf(candidates[pick]), kGroup);
    return candidates[pick];
}

// The record is read afresh, so the link of an ad removed in the meantime comes back empty.
std::string AdManager::getUrl(const std::string& id) {
    const auto ad = storedAd(id);
    return ad ? (*ad)["url"].get<std::string>() : "";
}

}  // namespace zv
