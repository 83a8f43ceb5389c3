/*
 * Maps motion progress to eased progress with stateless functions and turns a name into one of
 * them. Each curve runs from 0 at t = 0 to 1 at t = 1, up to rounding; in between, the back and
 * elastic curves leave that range. The lookup yields a plain function pointer, so a caller can
 * resolve a name once and reuse it.
 */
#include "runtime/easing.h"

#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

namespace zr::easing {

double none(double t) {
    return t;
}
double regularIn(double t) {
    return t * t;
}
double regularOut(double t) {
    return t * (2 - t);
}
double regularInOut(double t) {
    return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
}
double strongIn(double t) {
    return t * t * t * t * t;
}
double strongOut(double t) {
    const double u = t - 1;
    return u * u * u * u * u + 1;
}
double strongInOut(double t) {
    if (t < 0.5) return 16 * t * t * t * t * t;
    // Maps the second half to u in -1..0. Both branches give 0.5 at t = 0.5, so the curve has no
    // jump.
    const double u = 2 * t - 2;
    return 0.5 * u * u * u * u * u + 1;
}
namespace {
// Sets the overshoot of the back curves: with this value backIn dips to about -0.1 before it
// rises.
constexpr double kBack = 1.70158;
}
double backIn(double t) {
    return t * t * ((kBack + 1) * t - kBack);
}
// Equals 1 - backIn(1 - t), so it passes 1 and then settles back.
double backOut(double t) {
    const double u = t - 1;
    return u * u * ((kBack + 1) * u + kBack) + 1;
}
double backInOut(double t) {
    const double s = kBack * 1.525;
    if (t < 0.5) {
        const double u = 2 * t;
        return 0.5 * (u * u * ((s + 1) * u - s));
    }
    const double u = 2 * t - 2;
    return 0.5 * (u * u * ((s + 1) * u + s) + 2);
}
double elasticOut(double t) {
    // The formula below gives about 1.0005 at t = 1, so the ends are returned exactly.
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    const double p = 0.3;
    return std::pow(2, -10 * t) * std::sin((t - p / 4) * (2 * std::numbers::pi) / p) + 1;
}
double bounceOut(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        // The later arcs reuse the first parabola, centred on their lowest point and raised so
        // their edges reach 1. At t = 0.5 this one gives about 0.0156 + 0.75.
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

Easing byName(std::string_view name) {
    std::string n;
    // "Regular.easeOut" becomes "regulareaseout". The unsigned char cast matters because tolower
    // is undefined for negative values other than EOF.
    for (char c : name)
        if (c != '.' && c != '_' && c != ' ')
            n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct Entry {
        const char* name;
        Easing fn;
    };
    static const Entry table[] = {
        {"none", none},
        {"linear", none},
        {"nonenone", none},
        {"regularin", regularIn},
        {"regulareasein", regularIn},
        {"regularout", regularOut},
        {"regulareaseout", regularOut},
        {"regularinout", regularInOut},
        {"regulareaseinout", regularInOut},
        {"strongin", strongIn},
        {"strongeasein", strongIn},
        {"strongout", strongOut},
        {"strongeaseout", strongOut},
        {"stronginout", strongInOut},
        {"strongeaseinout", strongInOut},
        {"backin", backIn},
        {"backeasein", backIn},
        {"backout", backOut},
        {"backeaseout", backOut},
        {"backinout", backInOut},
        {"backeaseinout", backInOut},
        {"elasticout", elasticOut},
        {"elasticeaseout", elasticOut},
        {"bounceout", bounceOut},
        {"bounceeaseout", bounceOut},
    };
    for (const auto& e : table)
        if (n == e.name) return e.fn;
    return none;
}

}  // namespace zr::easing
