#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace artc {

// An SVG transform: x' = a*x + c*y + e, y' = b*x + d*y + f.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    static Affine translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    // (this * o) maps a point first by o, then by this.
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,     a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
    }
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }
    friend bool operator==(const Affine&, const Affine&) = default;
};

// Parses the value of a transform attribute. An empty value is the identity.
std::optional<Affine> parseTransform(std::string_view text, std::string* error = nullptr);

// Numbers as SVG writes them ("12", "-3.5e2", "26px"); a unit suffix of px is accepted.
std::optional<double> parseNumber(std::string_view text);
// A list of numbers separated by white space and/or commas.
std::optional<std::vector<double>> parseNumberList(std::string_view text);

// "#rgb", "#rrggbb", "rgb(r,g,b)" and the common colour keywords; 0xRRGGBB.
std::optional<std::uint32_t> parseColor(std::string_view text);

// The declarations of a style attribute, in order: "fill:#fff; font-size:12px".
std::vector<std::pair<std::string, std::string>> parseStyle(std::string_view text);
std::string joinStyle(const std::vector<std::pair<std::string, std::string>>& decls);

std::string_view trim(std::string_view s);
std::vector<std::string> split(std::string_view s, char sep);

// A compact, exact-enough text for a number in generated SVG and JSON.
std::string formatNumber(double v);

// FNV-1a, stable across runs (the output must not depend on the process).
std::uint64_t stableHash(std::string_view data, std::uint64_t seed = 1469598103934665603ull);

}  // namespace artc
