#include "ads/kupdater.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "ads/ad_manager.h"
#include "app/env.h"
#include "app/global.h"
#include "app/linker.h"
#include "app/value_conversions.h"
#include "platform/json_reader.h"
#include "platform/url_policy.h"
#include "runtime/log.h"
#include "ui/util.h"

namespace zv {
namespace {

constexpr std::array<std::string_view, 2> kEndpointKeys = {"dy_check_url", "dy_adserver_url"};

// Delays and timers the game arms from settings: whole milliseconds between one second and one
// day. A value outside would fire an ad on every screen change or never.
struct DelayRange {
    std::string_view key;
    double min, max;
};
constexpr std::array<DelayRange, 4> kDelays = {{
    {"dy_interstitial_delay_a", 1000, 86'400'000},
    {"dy_interstitial_delay_b", 1000, 86'400'000},
    {"dy_interstitial_delay_c", 1000, 86'400'000},
    {"dy_rating_timer", 1000, 86'400'000},
}};

template <std::size_t N>
bool isOneOf(const std::string& key, const std::array<std::string_view, N>& keys) {
    for (auto k : keys)
        if (key == k) return true;
    return false;
}

const DelayRange* delayRangeOf(const std::string& key) {
    for (const auto& d : kDelays)
        if (key == d.key) return &d;
    return nullptr;
}

// Letters, digits and -._~ pass; everything else is written as %XX, so a stored id cannot add
// parameters of its own to the query.
std::string percentEncoded(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// The extra parameters are a query text of their own; they may not end the query ("#") or
// carry characters an address cannot hold.
bool isQueryText(std::string_view text) {
    for (unsigned char c : text)
        if (c <= 0x20 || c >= 0x7f || c == '#') return false;
    return true;
}

std::vector<std::string> linesOf(const std::string& body) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= body.size()) {
        const std::size_t lf = std::min(body.find('\n', start), body.size());
        lines.push_back(body.substr(start, lf - start));
        start = lf + 1;
    }
    return lines;
}

// A body is worked on only when it is within bounds.
bool acceptBody(const std::string& body, std::string_view what) {
    if (body.size() <= KUpdater::kMaxBodyBytes) return true;
    zr::Log::write("Update: the " + std::string(what) + " answer is larger than " +
                   std::to_string(KUpdater::kMaxBodyBytes) + " bytes; ignored");
    return false;
}

// The endpoint's address as stored, or "" after a log line when it is not one to ask.
std::string endpoint(const std::string& key) {
    const auto v = Global::getVal(key);
    const std::string url = v && !v->is_null() ? toText(*v) : "";
    if (auto why = KUpdater::endpointRefusal(url); !why.empty()) {
        zr::Log::write("Update: " + key + " is not an address to ask (" + why +
                       "): " + zp::printableUrl(url));
        return "";
    }
    return url;
}

}  // namespace

std::vector<std::string> KUpdater::splitFields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (fields.size() < 4) {
        const std::size_t space = line.find(' ', start);
        if (space == std::string_view::npos) {
            fields.emplace_back(line.substr(start));
            break;
        }
        fields.emplace_back(line.substr(start, space - start));
        start = space + 1;
    }
    return fields;
}

std::string KUpdater::requestQuery() {
    std::string params = Global::getStrVal("updater_url_params", "");
    if (!isQueryText(params)) {
        zr::Log::write("Update: updater_url_params is not a query text; sent without it");
        params.clear();
    }
    return "tkn=" + std::to_string(Global::getIntVal("dy_update_token", 0)) +
           "&pltf=" + Linker::platform + "&id=" + percentEncoded(Global::getStrVal("app_id", "0")) +
           "&" + params;
}

std::string KUpdater::endpointRefusal(std::string_view url) {
    const bool localHttp = Env::installed() && Env::ports().allowLoopbackHttp;
    if (auto why = zp::fetchRefusal(url, localHttp); !why.empty()) return why;
    // The query is added here; an address that brings its own would mix two.
    if (url.find_first_of("?#") != std::string_view::npos)
        return "the address has a query or fragment of its own";
    return "";
}

bool KUpdater::errorRaised() {
    const auto v = Global::getVal("updater_error");
    return v && !v->is_null() && !toText(*v).empty();
}

std::string KUpdater::valueRefusal(const std::string& group, const std::string& key,
                                   const nlohmann::json& value) {
    if (group == "adserver") {
        if (key == "_last_ad") return "";
        return AdManager::recordRefusal(key, value);
    }
    if (group != "global") return "";
    if (isOneOf(key, kEndpointKeys)) {
        if (!value.is_string()) return "an endpoint must be an address";
        return endpointRefusal(value.get<std::string>());
    }
    if (const DelayRange* range = delayRangeOf(key)) {
        double ms = NAN;
        if (value.is_number()) {
            ms = value.get<double>();
        } else if (value.is_string()) {
            // Digits only: "1e5", "0x10" or " 5" are not how a delay is written.
            const auto& text = value.get_ref<const std::string&>();
            if (!text.empty() && text.size() <= 9 &&
                text.find_first_not_of("0123456789") == std::string::npos)
                ms = std::stod(text);
        }
        if (!(ms >= range->min && ms <= range->max) || std::trunc(ms) != ms)
            return "a delay must be a whole number of milliseconds from " +
                   numberToText(range->min) + " to " + numberToText(range->max);
    }
    return "";
}

KUpdater::LineResult KUpdater::saveSetting(const std::vector<std::string>& raw) {
    if (raw.size() < 3) return LineResult::NotACommand;
    const std::string cmd = Util::trim(raw[0]);
    const bool isSet = cmd == "set", isJson = cmd == "set-json", isUnset = cmd == "unset";
    if (!isSet && !isJson && !isUnset) return LineResult::NotACommand;
    if ((isSet || isJson) && raw.size() < 4) return LineResult::NotACommand;
    const std::string group = Util::trim(raw[1]);
    const std::string key = Util::trim(raw[2]);
    const std::string text = raw.size() > 3 ? Util::trim(raw[3]) : "";
    if (group.empty() || key.empty()) {
        zr::Log::write("Update: a " + cmd + " line without a group or key; skipped");
        return LineResult::Refused;
    }
    if (!isUnset && key == "dy_update_token" && errorRaised()) return LineResult::Refused;

    nlohmann::json value;  // null for "unset"
    if (isSet) {
        value = text;
    } else if (isJson) {
        auto parsed = zp::readJson(text);
        if (!parsed.ok()) {
            zr::Log::write("error parse json " + parsed.error);
            return LineResult::Refused;
        }
        value = std::move(*parsed.value);
    }
    if (auto why = valueRefusal(group, key, value); !why.empty()) {
        zr::Log::write("Update: " + group + " " + key + " keeps its value: " + why);
        return LineResult::Refused;
    }
    Global::setVal(key, value, group);
    return LineResult::Written;
}

void KUpdater::check() {
    // Any other day than the one of the last check asks again, so a clock that was set back
    // does not hold the check off until it catches up.
    const int today = Util::getKeyForThisDay();
    if (Global::getIntVal("updater_track", 0) == today) return;
    Global::setVal("updater_error", "");
    const std::string url = endpoint("dy_check_url");
    if (url.empty()) return;
    Util::getContent(url + "?" + requestQuery(), [](std::string body) {
        if (!acceptBody(body, "check")) return;
        bool recognised = false;
        for (const auto& line : linesOf(body)) {
            const auto fields = splitFields(line);
            if (Util::trim(fields[0]) == "ad") {
                recognised = true;
                checkAd();
            } else if (saveSetting(fields) != LineResult::NotACommand) {
                recognised = true;
            }
        }
        // A page that held no command (a captive portal's login page, say) is not an answer.
        if (!recognised) {
            zr::Log::write("Update: the check answer held no command; the day is not marked");
            return;
        }
        if (errorRaised()) return;
        Global::setVal("updater_track", Util::getKeyForThisDay());
    });
}

void KUpdater::checkAd() {
    const std::string url = endpoint("dy_adserver_url");
    if (url.empty()) return;
    Util::getContent(url + "?" + requestQuery(), [](std::string body) {
        if (!acceptBody(body, "ad list")) return;
        for (const auto& line : linesOf(body)) {
            const auto fields = splitFields(line);
            if (fields.size() < 2) continue;
            const std::string cmd = Util::trim(fields[0]);
            if (cmd == "set-json") {
                // A record that was refused must not bring back an older one of the same id.
                if (saveSetting(fields) == LineResult::Written)
                    AdManager::add(Util::trim(fields[2]));
            } else if (cmd == "unset") {
                if (fields.size() < 3 || Util::trim(fields[2]).empty()) {
                    zr::Log::write("Update: an ad list unset without an ad id; skipped");
                    continue;
                }
                AdManager::remove(Util::trim(fields[2]));
            }
        }
    });
}

bool KUpdater::useServer(std::string_view baseUrl) {
    std::string base(baseUrl);
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    const std::string check = base + "/apps/check_du-v3.php";
    const std::string ads = base + "/apps/adserver-v3.php";
    if (auto why = endpointRefusal(check); !why.empty()) {
        zr::Log::write("Update: the update server " + zp::printableUrl(baseUrl) + " is not used (" +
                       why + ")");
        return false;
    }
    Global::setVal("dy_check_url", check);
    Global::setVal("dy_adserver_url", ads);
    zr::Log::write("Update: asking the update server at " + zp::printableUrl(base));
    return true;
}

}  // namespace zv
