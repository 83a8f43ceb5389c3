#pragma once

#include <string>
#include <string_view>

namespace zp {

// The parts of an absolute URL that the safety rules look at.
struct UrlParts {
    std::string scheme;         // lower case
    std::string host;           // lower case; an IPv6 address keeps its brackets
    bool hasAuthority = false;  // "scheme://..."
};

// Splits scheme and host; false for text that is not an absolute URL, or that holds spaces,
// control characters, backslashes or user names (ways to make two parsers read one address
// differently).
bool splitUrl(std::string_view url, UrlParts& out);

// "localhost", 127.0.0.0/8 and [::1].
bool isLoopbackHost(std::string_view host);

// Why the game may not fetch this address ("" when it may): HTTPS only, and plain HTTP to a
// loopback address only when development allows it.
std::string fetchRefusal(std::string_view url, bool allowLoopbackHttp);

// Why this link may not be opened ("" when it may): only http, https, market and itms-apps
// addresses, in any letter case, with a "//" part.
std::string linkRefusal(std::string_view url);

// The text with control characters shown as '?' and cut to a sane length, for log lines about
// addresses that came from outside.
std::string printableUrl(std::string_view url);

}  // namespace zp
