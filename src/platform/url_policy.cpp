/*
 * Decides which addresses may be fetched and which may be opened as links. Both refusal functions
 * first let splitUrl take the text apart and then judge the lower-case scheme and host it found,
 * so their comparisons need no case handling. They answer with the reason as text, and an empty
 * answer means allowed. printableUrl prepares the address for the log line that usually goes with
 * a refusal.
 */
#include "platform/url_policy.h"

#include <array>
#include <cctype>

namespace zp {
namespace {

constexpr std::size_t kMaxUrlBytes = 8192;

// std::tolower is undefined for negative values, hence the cast: bytes from 0x80 up are negative
// where char is signed.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Three digits at most keep v at 999 or below, so the sum cannot overflow; "255" passes, "256" and
// "" do not.
bool isDecimalOctet(std::string_view s) {
    if (s.empty() || s.size() > 3) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    return v <= 255;
}

}  // namespace

bool splitUrl(std::string_view url, UrlParts& out) {
    out = {};
    if (url.empty() || url.size() > kMaxUrlBytes) return false;
    for (const char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f || c == '\\') return false;
    }
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    const std::string_view scheme = url.substr(0, colon);
    if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return false;
    for (const char c : scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    out.scheme = lower(scheme);
    std::string_view rest = url.substr(colon + 1);
    if (rest.substr(0, 2) != "//") return true;
    out.hasAuthority = true;
    rest.remove_prefix(2);
    // The authority ends at the first '/', '?' or '#', or with the text. An '@' further on, in a
    // path or a query, is therefore no user name and does no harm.
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return false;
    std::string_view host = authority;
    if (!host.empty() && host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos) return false;
        // Only a port may follow the closing bracket: "[::1]:8080" gives the host "[::1]", while
        // "[::1]x" is refused.
        const std::string_view after = host.substr(close + 1);
        if (!after.empty() && after.front() != ':') return false;
        host = host.substr(0, close + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    out.host = lower(host);
    return true;
}

// Expects the host as splitUrl returns it, in lower case and without a port. Short spellings such
// as "127.1" have too few parts and are not taken for loopback.
bool isLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "[::1]") return true;
    // Dotted quad 127.a.b.c, every part a decimal octet (no octal or hex spellings).
    std::array<std::string_view, 4> parts;
    std::size_t n = 0;
    std::string_view rest = host;
    while (n < 4) {
        const std::size_t dot = rest.find('.');
        parts[n++] = rest.substr(0, dot);
        if (dot == std::string_view::npos) {
            rest = {};
            break;
        }
        // Reached only when a dot was found, so after the fourth part it means that more text
        // follows; "127.0.0.1." with its last dot fails here too.
        rest.remove_prefix(dot + 1);
        if (n == 4) return false;  // a fifth part
    }
    if (n != 4) return false;
    for (auto p : parts)
        if (!isDecimalOctet(p)) return false;
    return parts[0] == "127";
}

std::string fetchRefusal(std::string_view url, bool allowLoopbackHttp) {
    UrlParts parts;
    if (!splitUrl(url, parts)) return "not a valid address";
    if (!parts.hasAuthority || parts.host.empty()) return "the address names no host";
    if (parts.scheme == "https") return "";
    if (parts.scheme == "http") {
        if (!allowLoopbackHttp) return "plain HTTP is not allowed (HTTPS only)";
        if (!isLoopbackHost(parts.host))
            return "plain HTTP is allowed only to this machine (loopback addresses)";
        return "";
    }
    return "the scheme '" + parts.scheme + "' is not allowed (HTTPS only)";
}

std::string linkRefusal(std::string_view url) {
    UrlParts parts;
    if (!splitUrl(url, parts)) return "not a valid address";
    static constexpr std::array<std::string_view, 4> kAllowed = {"http", "https", "market",
                                                                 "itms-apps"};
    bool allowed = false;
    for (auto s : kAllowed)
        allowed = allowed || parts.scheme == s;
    if (!allowed) return "the scheme '" + parts.scheme + "' is not allowed";
    if (!parts.hasAuthority) return "the address has no '//' part";
    // The two store schemes may come with an empty host; web addresses may not.
    if ((parts.scheme == "http" || parts.scheme == "https") && parts.host.empty())
        return "the address names no host";
    return "";
}

// The limit counts bytes, and bytes from 0x80 up pass unchanged. The dots show that something was
// cut off.
std::string printableUrl(std::string_view url) {
    constexpr std::size_t kShown = 300;
    std::string out;
    for (std::size_t i = 0; i < url.size() && i < kShown; ++i) {
        const auto u = static_cast<unsigned char>(url[i]);
        out += (u < 0x20 || u == 0x7f) ? '?' : url[i];
    }
    if (url.size() > kShown) out += "...";
    return out;
}

}  // namespace zp
