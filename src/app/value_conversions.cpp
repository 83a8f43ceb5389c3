/*
 * Converts loosely typed JSON settings to numbers, text and booleans. toNumber and toInt32 send
 * strings through numberFromText; toInt32 keeps JSON integers out of floating point and leaves the
 * rest to clampToInt32. The functions share no state, so they can be called in any order.
 */
#include "app/value_conversions.h"

#include "runtime/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zv {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool isSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

std::int32_t wrapToInt32(double v) {
    if (!std::isfinite(v)) return 0;
    double t = std::trunc(v);
    // fmod keeps the sign of its dividend, so a negative remainder is raised by 2^32 before the
    // unsigned cast, which is undefined below zero. Thus -1 becomes 4294967295 and ends as -1,
    // while 2147483648 ends as -2147483648.
    t = std::fmod(t, 4294967296.0);
    if (t < 0) t += 4294967296.0;
    const auto u = static_cast<std::uint32_t>(t);
    return static_cast<std::int32_t>(u);
}

std::int32_t clampToInt32(double v) {
    if (std::isnan(v)) return 0;
    // The bounds are tested before the cast because converting an out-of-range double to an
    // integer is undefined; both infinities end here too.
    if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(std::trunc(v));
}

double numberFromText(std::string_view s) {
    while (!s.empty() && isSpace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    // Text of white space alone counts as empty, and returning here keeps front() below off an
    // empty view.
    if (s.empty()) return 0;
    if (s == "Infinity" || s == "+Infinity") return std::numeric_limits<double>::infinity();
    if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
    // Hexadecimal takes no sign and needs something after the prefix: "0x1F" gives 1 * 16 + 15 =
    // 31, but "0x" alone goes on to the decimal reader.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        double v = 0;
        for (char c : s.substr(2)) {
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                return kNaN;
            v = v * 16 + d;
        }
        return v;
    }
    // Decimal: [sign] digits [. digits] [e [sign] digits], at least one digit in the mantissa;
    // parseDecimal reads all of it but a leading '+' (too large a value reads as ±infinity).
    std::string_view body = s;
    if (body.front() == '+') {
        body.remove_prefix(1);
        // parseDecimal takes a '-' itself, so "+-5" has to be refused here.
        if (!body.empty() && body.front() == '-') return kNaN;
    }
    double v = 0;
    return zr::parseDecimal(body, v) ? v : kNaN;
}

std::string numberToText(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // Negative zero compares equal to 0 as well, so it prints without a sign.
    if (v == 0) return "0";
    if (v == std::trunc(v) && std::abs(v) < 1e21) {
        return zr::wholeText(v);
    }
    return zr::shortestText(v);
}

double toNumber(const nlohmann::json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return numberFromText(v.get_ref<const std::string&>());
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_null()) return 0;
    return kNaN;  // a record
}

std::int32_t toInt32(const nlohmann::json& v) {
    // Whole numbers are clamped from their exact value: through a double, 2^63 - 1 and the
    // unsigned 2^64 - 1 would round first.
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    // Unsigned goes first because is_number_integer is true for unsigned values too, and 2^64 - 1
    // read as int64 would be -1.
    if (v.is_number_unsigned())
        return static_cast<std::int32_t>(std::min<std::uint64_t>(v.get<std::uint64_t>(), hi));
    if (v.is_number_integer())
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v.get<std::int64_t>(), lo, hi));
    return clampToInt32(toNumber(v));
}

std::string toText(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    // Integers print from their exact value; through a double, 2^53 + 1 would lose its last digit.
    if (v.is_number_unsigned()) return std::to_string(v.get<std::uint64_t>());
    if (v.is_number_integer()) return std::to_string(v.get<std::int64_t>());
    if (v.is_number()) return numberToText(v.get<double>());
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    if (v.is_null()) return "null";
    // Arrays end here as well as objects.
    return "[object Object]";
}

bool toBool(const nlohmann::json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) {
        const double d = v.get<double>();
        return !(d == 0 || std::isnan(d));
    }
    if (v.is_string()) return !v.get_ref<const std::string&>().empty();
    if (v.is_null()) return false;
    return true;
}

}  // namespace zv
