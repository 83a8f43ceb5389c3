#include "runtime/number_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zr {

bool parseDecimal(std::string_view s, double& out) {
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    std::size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exp = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i, ++exp;
        if (exp == 0) return false;
    }
    if (i != s.size()) return false;
    // The grammar above is a subset of what strtod reads, so it reads all of it.
    const std::string text(s);
    out = std::strtod(text.c_str(), nullptr);
    return true;
}

std::string shortestText(double v) {
    // The fewest significant digits that read back exactly, then the shorter of the fixed and
    // the scientific spelling of them (fixed on a tie), as std::to_chars does.
    char sci[48];
    int precision = 1;
    for (; precision <= 17; ++precision) {
        std::snprintf(sci, sizeof sci, "%.*e", precision - 1, v);
        if (std::strtod(sci, nullptr) == v) break;
    }
    const char* e = std::strchr(sci, 'e');
    const int exponent = e ? std::atoi(e + 1) : 0;
    const int decimals = std::max(0, precision - 1 - exponent);
    char fixed[400];
    std::snprintf(fixed, sizeof fixed, "%.*f", decimals, v);
    return std::strlen(fixed) <= std::strlen(sci) ? fixed : sci;
}

std::string wholeText(double v) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

}  // namespace zr
