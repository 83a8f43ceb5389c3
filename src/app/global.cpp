/*
 * Keeps the settings as one JSON record of groups, loaded from the settings port on first use,
 * held in memory and written back whole after a change. Typed reads go through lookup and readOr,
 * so a missing key, a missing group or a failed conversion ends in the caller's default.
 * loadSettings ties this to the launch: it picks the ad units, seeds the store if needed, then
 * starts sound, ads and the delayed jobs. It reads Linker::platform, which must be set before the
 * call.
 */
#include "app/global.h"

#include <stdexcept>

#include "ads/kads.h"
#include "ads/kupdater.h"
#include "app/build_config.h"
#include "app/env.h"
#include "app/linker.h"
#include "app/value_conversions.h"
#include "options/i18n.h"
#include "options/ksound.h"
#include "runtime/log.h"
#include "ui/util.h"

namespace zv {
namespace {

// The error a read raises when its group is missing; the reads catch it and log it.
struct MissingGroup : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Each unit name is built as prefix, platform, kind: a prefix of "P" on "ios" gives
// "P-ios-banner". Only the application id is passed in whole.
AdUnits unitsFor(const std::string& platform, const char* appId) {
    const std::string p = std::string(ZORVINE_AD_UNIT_PREFIX) + "-" + platform + "-";
    return {true,          appId, p + "banner", p + "interstitial", p + "interstitial-autoshow",
            p + "rewarded"};
}

std::map<std::string, AdUnits> builtInAds() {
    return {{"android", unitsFor("android", ZORVINE_ADS_APP_ID_ANDROID)},
            {"ios", unitsFor("ios", ZORVINE_ADS_APP_ID_IOS)}};
}

}  // namespace

std::string Global::seededPrivacyPolicy() {
    return std::string(ZORVINE_SERVER_URL) + "/apps/privacy-policy/";
}
std::string Global::seededMoreUrl() {
    return ZORVINE_MORE_URL;
}
std::string Global::seededCheckUrl() {
    return std::string(ZORVINE_SERVER_URL) + "/apps/check_du-v3.php";
}
std::string Global::seededAdserverUrl() {
    return std::string(ZORVINE_SERVER_URL) + "/apps/adserver-v3.php";
}

// A platform other than "android" gets the iOS id, the same split loadSettings uses for the ad
// units.
std::string Global::storeAppId(const std::string& platform) {
    return platform == "android" ? ZORVINE_STORE_APP_ID_ANDROID : ZORVINE_STORE_APP_ID_IOS;
}

// Loads once and then answers from memory until reset, so a change made on the medium behind its
// back is not seen. The result is a reference into store_, and writes through it change the live
// settings.
nlohmann::json& Global::document() {
    if (!store_) {
        nlohmann::json loaded = nlohmann::json::object();
        if (auto* medium = Env::ports().settings) loaded = medium->load().document;
        // setVal indexes the document by group name, which throws on an array or a number, so
        // anything but an object is replaced here.
        if (!loaded.is_object()) {
            zr::Log::write(
                "Settings: the stored settings are not a record; starting from an empty one");
            loaded = nlohmann::json::object();
        }
        // Assigned last: if loading throws, store_ stays empty and the next call loads again.
        store_ = std::move(loaded);
    }
    return *store_;
}

const nlohmann::json& Global::storeDocument() {
    return document();
}

void Global::save() {
    auto* medium = Env::ports().settings;
    // Without a settings port the store still works, but only in memory.
    if (!medium) return;
    // A failed save keeps the value in memory and the previous copy on the device; the next
    // write tries again. Letting the failure escape would end the game in the middle of a tap.
    if (!medium->save(document())) zr::Log::write("Settings: the settings could not be saved");
}

namespace {

// Has three outcomes: a group that is absent or not an object throws, an absent key gives nullptr,
// and a present key gives a pointer into the document. That pointer must not be kept across a
// setVal, which may replace the group.
const nlohmann::json* lookup(const nlohmann::json& doc, const std::string& key,
                             const std::string& group) {
    auto g = doc.find(group);
    if (g == doc.end() || !g->is_object())
        throw MissingGroup("Settings: there is no group '" + group + "'");
    auto k = g->find(key);
    return k == g->end() ? nullptr : &*k;
}

void logReadError(const std::exception& e, const std::string& key, const std::string& group) {
    zr::Log::write(std::string(e.what()) + " " + key + " " + group);
}

}  // namespace

// Tests for the key alone, so a key stored as null exists. A missing group answers false and is
// logged.
bool Global::exist(const std::string& key, const std::string& group) {
    try {
        return lookup(document(), key, group) != nullptr;
    } catch (const std::exception& e) {
        logReadError(e, key, group);
        return false;
    }
}

namespace {

// A read that never fails: the stored value converted, else the default; a missing group is
// logged with the key and the group.
template <class T, class Convert>
T readOr(const nlohmann::json& doc, const std::string& key, const std::string& group, T def,
         Convert convert) {
    try {
        // The conversion runs inside the try as well, so a value that convert rejects by throwing
        // is logged and replaced by the default.
        if (const auto* v = lookup(doc, key, group)) return convert(*v);
    } catch (const std::exception& e) {
        logReadError(e, key, group);
    }
    return def;
}

}  // namespace

std::optional<nlohmann::json> Global::getVal(const std::string& key, const std::string& group) {
    return readOr<std::optional<nlohmann::json>>(document(), key, group, std::nullopt,
                                                 [](const nlohmann::json& v) { return v; });
}

std::int32_t Global::getIntVal(const std::string& key, std::int32_t def, const std::string& group) {
    return readOr(document(), key, group, def, toInt32);
}

double Global::getNumVal(const std::string& key, double def, const std::string& group) {
    return readOr(document(), key, group, def, toNumber);
}

std::string Global::getStrVal(const std::string& key, const std::string& def,
                              const std::string& group) {
    return readOr(document(), key, group, def, toText);
}

// With a default of true, a stored null reads as true, and so does an absent key; other stored
// values go through toBool.
bool Global::getBoolVal(const std::string& key, bool def, const std::string& group) {
    // An emptied flag (the update server's "unset") reads as one never set, not as a value.
    const auto v = getVal(key, group);
    return v && !v->is_null() ? toBool(*v) : def;
}

void Global::setVal(const std::optional<std::string>& key, const nlohmann::json& value,
                    const std::string& group) {
    auto& doc = document();
    auto g = doc.find(group);
    // A group holding something other than an object is replaced by an empty one, because the
    // keyed write below needs an object.
    if (g == doc.end() || !g->is_object()) doc[group] = nlohmann::json::object();
    if (!key) {
        // Emptying a group is written by the next saved write, not now.
        doc[group] = nlohmann::json::object();
        return;
    }
    // The value goes into memory before save, which writes the whole document and not just this
    // key.
    doc[group][*key] = value;
    save();
}

// Overwrites each key listed here with its seed, saving the store once per call, except for
// "_coins": a stored 37 stays 37, and only a store without the key starts at 50. loadSettings
// calls this while "ready" does not read as true.
void Global::setupSettings() {
    setVal("app_id", "zorvine");
    setVal("rating_key", 0);
    setVal("dy_rating_timer", 1200000);
    setVal("rating_never", false);
    setVal("dy_privacypolicy", seededPrivacyPolicy());
    setVal("dy_more_url", seededMoreUrl());
    setVal("dy_interstitial_diff_time", 100);
    setVal("dy_check_url", seededCheckUrl());
    setVal("dy_adserver_url", seededAdserverUrl());
    setVal("dy_update_token", 0);
    setVal("ad_support_sizes", "120x160,120x215");
    setVal("updater_url_params", "v=3&sz=120x160,120x215");
    setVal("dy_share_message", "Hi, I recommend this game, it's fun %URL%");
    setVal("volume", 2);
    setVal("sound_state", true);
    setVal("ready", true);
    // The player's diamonds survive a new seeding.
    setVal("_coins", exist("_coins") ? *getVal("_coins") : nlohmann::json(50));
    setVal("dy_interstitial_type", "1");
    setVal("dy_interstitial_delay_a", "60000");
    setVal("dy_interstitial_delay_b", "120000");
    setVal("dy_interstitial_delay_c", "200000");
    setVal("updater_track", 0);
    I18n::getInstance().reset();
}

void Global::loadSettings() {
    // Filled only when empty, so a table put there before the launch is kept.
    if (adsByPlatform.empty()) adsByPlatform = builtInAds();
    ads = adsByPlatform[Linker::platform == "android" ? "android" : "ios"];
    // Seeding comes before the sound, ads and rating steps, so that the reads below find the
    // seeded values on a first launch.
    if (!getBoolVal("ready", false)) setupSettings();
    KSound::getInstance().on();
    KAds::getInstance().init();
    Util::delayedFunctionCall(3000, [] { KUpdater::check(); });
    // The seeded "rating_key" is 0, so a positive day key passes until a later day is stored
    // there. A true "rating_never" ends the check before the day is looked at.
    if (!getBoolVal("rating_never", false) &&
        Util::getKeyForThisDay() > getIntVal("rating_key", 0)) {
        const std::int32_t delay = getIntVal("dy_rating_timer", 1200000);
        // The timer only raises a flag on KAds; it opens no dialog itself.
        Util::delayedFunctionCall(delay, [] { KAds::getInstance().show_rating_dialog = true; });
    }
}

// Drops the copy in memory, not the one on the medium: the next read loads the saved settings
// again. Emptying adsByPlatform makes the next loadSettings refill it from the build settings.
void Global::reset() {
    store_.reset();
    dolls = buildDollCatalogue();
    animations = buildAnimationPresets();
    adsByPlatform.clear();
    ads = AdUnits{};
    coins = CoinRules{};
    store = StoreRecord{};
    _nav.clear();
    _cache.clear();
    _playing = true;
    _game_paused = false;
    _dif_scale_particles = 5;
    currentScene.reset();
}

}  // namespace zv
