#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace zv {

// The daily update check: asks the update server for new settings and, when it says so, for
// the list of cross-promotion ads, and carries out the answer's line commands. Everything the
// server writes goes through the same checks, whichever group and key it names.
class KUpdater {
  public:
    // Whatever comes from outside is bounded before it is worked on.
    static constexpr std::size_t kMaxBodyBytes = 8u << 20;

    // What one answer line did.
    enum class LineResult {
        NotACommand,  // unknown command or too few fields: skipped
        Refused,      // a command whose value did not pass (logged); nothing written
        Written,
    };

    // The daily check, run 3000 ms after start-up.
    static void check();
    // The ad list request, run for each "ad" line of the check answer.
    static void checkAd();
    // One "set", "set-json" or "unset" line, given as its fields (trimmed here).
    static LineResult saveSetting(const std::vector<std::string>& fields);

    // A line cut at single spaces into at most four fields; the rest of the line is dropped.
    static std::vector<std::string> splitFields(std::string_view line);
    // The query text both requests carry after "?".
    static std::string requestQuery();
    // Why an address may not serve as an endpoint ("" when it may).
    static std::string endpointRefusal(std::string_view url);
    // Why a value may not be written under a key of a group ("" when it may). Endpoints, delays
    // and ad records are checked; other keys take any value.
    static std::string valueRefusal(const std::string& group, const std::string& key,
                                    const nlohmann::json& value);
    // Points both endpoints at one development server (a launch option); false after a log line
    // when the address is not an acceptable endpoint base.
    static bool useServer(std::string_view baseUrl);
    // The server has flagged an error: a stored non-empty "updater_error" (a null reads as none).
    static bool errorRaised();
};

}  // namespace zv
