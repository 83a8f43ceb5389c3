#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zv {

// The stored cross-promotion ads: records in the settings group "adserver", listed per picture
// size in "ad_ls_<size>", the recently added ones also in "ad_ls_new_<size>" as "id:end-day".
// The game's own id is never handed out, and a record that does not hold up is never stored or
// shown.
class AdManager {
  public:
    static constexpr std::size_t kMaxPicturesPerAd = 8;
    static constexpr std::size_t kMaxPictureTextBytes = 1u << 20;  // Base64 text of one picture
    static constexpr int kNewForDays = 10;
    static constexpr int kMaxNewAds = 3;
    static constexpr int kDefaultIntervalMs = 2500;

    static void add(const std::string& id);
    static void remove(const std::string& id);
    // Every ad of a size: those still new first (oldest first, marked "isNew"), then the others
    // in random order.
    static std::vector<nlohmann::json> getAllAds(const std::string& size);
    // One ad for a slot, chosen at random, never the one handed out last.
    static std::optional<nlohmann::json> getAd(const std::string& size);
    static std::string getUrl(const std::string& id);

    static void addToList(const std::string& entry, const std::string& listKey, int limit = 0);
    static void removeFromList(const std::string& entry, const std::string& listKey);
    // A stored list's entries ("" and a stored null are the empty list).
    static std::vector<std::string> readList(const std::string& listKey);

    // Why a value may not be stored as the ad record of an id ("" when it may; null empties).
    static std::string recordRefusal(const std::string& id, const nlohmann::json& value);
    // The stored record of an id when it holds up and is not the game's own; nothing otherwise.
    static std::optional<nlohmann::json> storedAd(const std::string& id);
    static std::vector<std::string> supportedSizes();
    // How long each picture stays in a slot.
    static int intervalOf(const nlohmann::json& ad);
    // The record's id as text (ids may arrive as numbers).
    static std::string idOf(const nlohmann::json& ad);
};

}  // namespace zv
