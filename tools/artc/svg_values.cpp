/*
 * Converts the text of SVG attributes into numbers, matrices, colours and style declarations, and
 * writes numbers and styles back as text. The number readers share takeNumber, which eats one
 * number from the front of a view; parseTransform gets its arguments through parseNumberList, and
 * the rgb() form in parseColor goes through split and parseNumber. Where a parser returns an
 * optional, malformed input gives nullopt for the whole text, not a partial result. No call leaves
 * state behind for another.
 */
#include "svg_values.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>

namespace artc {

// The result is a view into the caller's characters, so it lives only as long as they do. The
// casts matter because isspace is undefined for a negative char.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// Empty pieces are kept: "a,,b" gives three strings, "a," gives "a" and "", and an empty input
// gives one empty string. Callers that don't want them must skip them.
std::vector<std::string> split(std::string_view s, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The test is <= so that a separator at the very end still yields its empty last piece, with
    // start equal to the size.
    while (start <= s.size()) {
        const std::size_t end = s.find(sep, start);
        const std::size_t stop = end == std::string_view::npos ? s.size() : end;
        out.emplace_back(trim(s.substr(start, stop - start)));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

namespace {

// Reads one number at the front of s (SVG number syntax) and removes it.
bool takeNumber(std::string_view& s, double& out) {
    // Work happens on the index i, and s is shortened only at the end, so after a false the
    // caller's view is unchanged.
    std::size_t i = 0;
    auto skipSeparators = [&] {
        while (i < s.size() && (std::isspace(static_cast<unsigned char>(s[i])) || s[i] == ','))
            ++i;
    };
    skipSeparators();
    const std::size_t begin = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // A number ends where its syntax ends, without needing a separator: "10-5" reads as 10 and
    // then -5, and "1.5.5" as 1.5 and then .5.
    bool digits = false;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i, digits = true;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i, digits = true;
    }
    // At least one digit is needed before or after the point, which rules out a lone "-" or ".".
    if (!digits) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // The exponent is looked at through j and taken only if a digit follows, so in "2em" the
        // number is 2 and "em" stays in the view.
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
                ++j;
            i = j;
        }
    }
    std::string text(s.substr(begin, i - begin));
    // from_chars does not accept a leading plus sign, though SVG does.
    if (!text.empty() && text[0] == '+') text.erase(0, 1);
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec != std::errc() || ptr != text.data() + text.size()) return false;
    s.remove_prefix(i);
    return true;
}

}  // namespace

// "26px" and "26 px" both give 26, while "26em", trailing text and an empty string give nullopt.
std::optional<double> parseNumber(std::string_view text) {
    std::string_view s = trim(text);
    double v = 0;
    if (!takeNumber(s, v)) return std::nullopt;
    s = trim(s);
    if (!s.empty() && s != "px") return std::nullopt;
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

// Empty text is a valid list with no numbers, but one unreadable item rejects the whole list. Runs
// of commas count as one separator.
std::optional<std::vector<double>> parseNumberList(std::string_view text) {
    std::vector<double> out;
    std::string_view s = text;
    for (;;) {
        s = trim(s);
        while (!s.empty() && s.front() == ',')
            s = trim(s.substr(1));
        if (s.empty()) break;
        double v = 0;
        if (!takeNumber(s, v) || !std::isfinite(v)) return std::nullopt;
        out.push_back(v);
    }
    return out;
}

std::optional<Affine> parseTransform(std::string_view text, std::string* error) {
    Affine m;
    std::string_view s = trim(text);
    // The message quotes the whole attribute, not just the part still unread. A null error pointer
    // simply drops the message.
    auto fail = [&](std::string what) -> std::optional<Affine> {
        if (error) *error = "bad transform \"" + std::string(text) + "\": " + what;
        return std::nullopt;
    };
    while (!s.empty()) {
        while (!s.empty() &&
               (std::isspace(static_cast<unsigned char>(s.front())) || s.front() == ','))
            s.remove_prefix(1);
        if (s.empty()) break;
        const std::size_t open = s.find('(');
        if (open == std::string_view::npos) return fail("expected '('");
        const std::string name(trim(s.substr(0, open)));
        const std::size_t close = s.find(')', open);
        if (close == std::string_view::npos) return fail("expected ')'");
        auto args = parseNumberList(s.substr(open + 1, close - open - 1));
        s.remove_prefix(close + 1);
        if (!args) return fail("bad numbers in " + name);
        const auto& v = *args;
        Affine t;
        const double toRad = std::numbers::pi / 180.0;
        // The argument count is part of each condition, so a known name with the wrong number of
        // arguments ends in the last branch, as an unknown name does.
        if (name == "matrix" && v.size() == 6) {
            t = {v[0], v[1], v[2], v[3], v[4], v[5]};
        } else if (name == "translate" && (v.size() == 1 || v.size() == 2)) {
            t = Affine::translate(v[0], v.size() == 2 ? v[1] : 0);
        } else if (name == "scale" && (v.size() == 1 || v.size() == 2)) {
            // One argument scales both axes alike: scale(2) has the same result as scale(2, 2).
            // For translate, a missing second argument is 0 instead.
            t = {v[0], 0, 0, v.size() == 2 ? v[1] : v[0], 0, 0};
        } else if (name == "rotate" && (v.size() == 1 || v.size() == 3)) {
            const double r = v[0] * toRad, cs = std::cos(r), sn = std::sin(r);
            t = {cs, sn, -sn, cs, 0, 0};
            // With a centre, the point is moved to the origin, turned and moved back: rotate(90 10
            // 10) takes (20, 10) to (10, 0), then (0, 10), then (10, 20).
            if (v.size() == 3)
                t = Affine::translate(v[1], v[2]) * t * Affine::translate(-v[1], -v[2]);
        } else if (name == "skewX" && v.size() == 1) {
            t = {1, 0, std::tan(v[0] * toRad), 1, 0, 0};
        } else if (name == "skewY" && v.size() == 1) {
            t = {1, std::tan(v[0] * toRad), 0, 1, 0, 0};
        } else {
            return fail("unknown or malformed " + name);
        }
        // Multiplying on the right makes the last function in the text act first. "translate(10 0)
        // scale(2)" takes x = 1 to 2 and then to 12; the other order would give 22.
        m = m * t;
    }
    return m;
}

std::optional<std::uint32_t> parseColor(std::string_view text) {
    std::string_view s = trim(text);
    auto hex = [](char ch) -> int {
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
        return -1;
    };
    if (!s.empty() && s[0] == '#') {
        std::uint32_t v = 0;
        if (s.size() == 7) {
            for (std::size_t i = 1; i < 7; ++i) {
                const int h = hex(s[i]);
                if (h < 0) return std::nullopt;
                v = v * 16 + std::uint32_t(h);
            }
            return v;
        }
        if (s.size() == 4) {
            for (std::size_t i = 1; i < 4; ++i) {
                const int h = hex(s[i]);
                if (h < 0) return std::nullopt;
                // Multiplying by 17 repeats the hex digit, since 0x8 * 17 is 0x88. So "#f80"
                // becomes 0xff8800.
                v = v * 256 + std::uint32_t(h * 17);
            }
            return v;
        }
        return std::nullopt;
    }
    if (s.starts_with("rgb(") && s.ends_with(")")) {
        // The length drops the four characters of "rgb(" and the closing bracket.
        auto parts = split(s.substr(4, s.size() - 5), ',');
        if (parts.size() != 3) return std::nullopt;
        std::uint32_t v = 0;
        for (auto& p : parts) {
            const bool percent = !p.empty() && p.back() == '%';
            if (percent) p.pop_back();
            auto n = parseNumber(p);
            if (!n) return std::nullopt;
            double c = percent ? *n * 255.0 / 100.0 : *n;
            // Rounding and clamping come before the cast, so each channel fits in its eight bits:
            // 50% is 127.5 and becomes 128, 300 becomes 255, and -5 becomes 0.
            c = std::clamp(std::round(c), 0.0, 255.0);
            v = v * 256 + std::uint32_t(c);
        }
        return v;
    }
    // The transparent comparator std::less<> lets find take the string_view without building a
    // string. Names match in lower case only.
    static const std::map<std::string, std::uint32_t, std::less<>> names = {
        {"black", 0x000000}, {"white", 0xffffff},   {"red", 0xff0000},     {"lime", 0x00ff00},
        {"green", 0x008000}, {"blue", 0x0000ff},    {"yellow", 0xffff00},  {"cyan", 0x00ffff},
        {"aqua", 0x00ffff},  {"magenta", 0xff00ff}, {"fuchsia", 0xff00ff}, {"gray", 0x808080},
        {"grey", 0x808080},  {"silver", 0xc0c0c0},  {"maroon", 0x800000},  {"olive", 0x808000},
        {"navy", 0x000080},  {"purple", 0x800080},  {"teal", 0x008080},    {"orange", 0xffa500},
        {"pink", 0xffc0cb},  {"gold", 0xffd700},
    };
    if (auto it = names.find(s); it != names.end()) return it->second;
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> parseStyle(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& decl : split(text, ';')) {
        // Only the first colon divides key from value, so a value may contain colons itself. A
        // piece without a colon or with an empty key is dropped; an empty value and repeated keys
        // are kept.
        const std::size_t colon = decl.find(':');
        if (colon == std::string::npos) continue;
        std::string key(trim(std::string_view(decl).substr(0, colon)));
        std::string value(trim(std::string_view(decl).substr(colon + 1)));
        if (!key.empty()) out.emplace_back(std::move(key), std::move(value));
    }
    return out;
}

// Nothing is escaped, so a value that contains ';' would read back through parseStyle as two
// declarations.
std::string joinStyle(const std::vector<std::pair<std::string, std::string>>& decls) {
    std::string out;
    for (const auto& [k, v] : decls) {
        if (!out.empty()) out += ';';
        out += k + ':' + v;
    }
    return out;
}

std::string formatNumber(double v) {
    // Negative zero also compares equal to 0 and is written without its sign.
    if (v == 0) return "0";
    // Values within 1e-9 of a whole number lose their rounding noise: 2.9999999999 is written as
    // "3". The 1e15 bound keeps llround within the range of long long; larger values, like
    // fractions, get nine significant digits, so 1/3 is "0.333333333".
    if (std::abs(v - std::round(v)) < 1e-9 && std::abs(v) < 1e15) {
        return std::to_string(static_cast<long long>(std::llround(v)));
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

// The exclusive-or comes before the multiplication, which wraps modulo 2^64. Reading bytes as
// unsigned char keeps the result the same whether char is signed or not. Empty data returns the
// seed, and passing one result as the next seed hashes the two texts as if joined.
std::uint64_t stableHash(std::string_view data, std::uint64_t seed) {
    std::uint64_t h = seed;
    for (unsigned char ch : data) {
        h ^= ch;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace artc
