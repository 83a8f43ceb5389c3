#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "doll/catalogue.h"

namespace zv {

class KScene;

// The ad network's unit identifiers of one platform.
struct AdUnits {
    bool enable = true;
    std::string app_id;
    std::string banner;
    std::string interstitial;
    std::string interstitial_autoshow;
    std::string rewarded;
};

struct CoinRules {
    int video = 8;              // diamonds for a completed rewarded video
    int max_coins_to_win = 16;  // the factor of the diamonds-won formula
};

// The doll being dressed: which doll, which step, and that doll's step table (shared).
struct NavRecord {
    std::optional<int> doll;
    int index = 0;
    std::shared_ptr<const StepTable> scenes;
    bool empty() const { return !doll.has_value(); }
    void clear() { *this = NavRecord{}; }
};

// One premium item for sale: the dolls whose art has it (the first draws it), its price in
// diamonds and its item key in the first doll's art.
struct StoreEntry {
    std::vector<int> dolls;
    std::int32_t price = 0;
    std::string key;
};

// A category of the store catalogue with its items by code, in the order the store lists them.
struct StoreCategory {
    std::string name;
    std::vector<std::pair<std::string, StoreEntry>> items;
};

// The premium items found in the dolls' art, by doll ("doll0"), category and price prefix, and
// the store's catalogue built from them (nothing until the store first opens).
struct StoreRecord {
    std::map<std::string, std::map<std::string, std::map<std::string, std::string>>> premium;
    std::optional<std::vector<StoreCategory>> data;
};

// The application's configuration tables, its shared run-time records, and the settings store
// with its typed reads.
class Global {
  public:
    // ---- the settings store "default"
    static bool exist(const std::string& key, const std::string& group = "global");
    static std::optional<nlohmann::json> getVal(const std::string& key,
                                                const std::string& group = "global");
    static std::int32_t getIntVal(const std::string& key, std::int32_t def,
                                  const std::string& group = "global");
    static double getNumVal(const std::string& key, double def,
                            const std::string& group = "global");
    static std::string getStrVal(const std::string& key, const std::string& def,
                                 const std::string& group = "global");
    static bool getBoolVal(const std::string& key, bool def, const std::string& group = "global");
    // A key of nothing empties the group without saving; otherwise the value is stored and the
    // whole store saved at once.
    static void setVal(const std::optional<std::string>& key, const nlohmann::json& value = nullptr,
                       const std::string& group = "global");
    static void setupSettings();
    static void loadSettings();

    // The whole store as it is in memory (tests, the headless driver).
    static const nlohmann::json& storeDocument();

    // ---- static tables and shared records
    static inline DollTable dolls = buildDollCatalogue();
    static inline AnimationTable animations = buildAnimationPresets();
    static inline std::map<std::string, AdUnits> adsByPlatform;  // filled from the build settings
    static inline AdUnits ads;                                   // the current platform's
    static inline CoinRules coins;
    static inline StoreRecord store;
    static inline NavRecord _nav;
    static inline std::map<std::string, double> _cache;
    static inline bool _playing = true;
    static inline bool _game_paused = false;
    static inline double _dif_scale_particles = 5;
    static inline std::shared_ptr<KScene> currentScene;
    static std::string storeAppId(const std::string& platform);

    // The seeded values that come from the build (hosts of the web addresses and so on).
    static std::string seededPrivacyPolicy();
    static std::string seededMoreUrl();
    static std::string seededCheckUrl();
    static std::string seededAdserverUrl();

    // Everything back to the start of a launch, the store forgotten (tests).
    static void reset();

  private:
    static nlohmann::json& document();
    static void save();
    static inline std::optional<nlohmann::json> store_;
};

}  // namespace zv
