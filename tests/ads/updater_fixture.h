#pragma once

// A whole game on virtual time whose update server answers from a table.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ads/kupdater.h"
#include "app/global.h"
#include "app/value_conversions.h"
#include "runtime/log.h"
#include "support/game_fixture.h"

namespace zv::testing {

inline constexpr int kToday = 20807;  // the fixture's day
inline const std::string kFirstQuery = "tkn=0&pltf=android&id=zorvine&v=3&sz=120x160,120x215";

inline std::string checkUrl(const std::string& query = kFirstQuery) {
    return Global::seededCheckUrl() + "?" + query;
}
inline std::string adListUrl(const std::string& query = kFirstQuery) {
    return Global::seededAdserverUrl() + "?" + query;
}

// A record of the ad list for one id; `extra` is spliced into the object.
inline std::string adRecord(const std::string& id, const std::string& size = "120x160",
                            const std::string& extra = "") {
    std::string plain = id;  // a text id comes with its quotes
    std::erase(plain, '"');
    return "{\"id\":" + id + ",\"size\":\"" + size +
           "\",\"images\":[\"iVBORw0KGgo=\"],\"url\":\"https://games.example/" + plain + "\"" +
           extra + "}";
}

struct UpdaterTest : ::testing::Test {
    GameFixture g;
    void SetUp() override { zr::Log::clear(); }
    // Starts the game with these answers and lets the check (at 3 s) and its answers run.
    void launch(const std::optional<std::string>& check,
                const std::optional<std::string>& adList = std::nullopt) {
        g.start();
        if (check) g.http->respond(checkUrl(), *check);
        if (adList) g.http->respond(adListUrl(), *adList);
        g.runFor(3500);
    }
    // Asks for the ad list again, with a new answer.
    void answerAdList(const std::string& body) {
        g.http->respond(adListUrl(), body);
        KUpdater::checkAd();
        g.runFor(200);
    }
    // A stored value as text; "-" for a missing key.
    static std::string stored(const std::string& key, const std::string& group = "global") {
        const auto v = Global::getVal(key, group);
        return v ? toText(*v) : "-";
    }
    static bool dayMarked() { return Global::getIntVal("updater_track", 0) == kToday; }
};

}  // namespace zv::testing
