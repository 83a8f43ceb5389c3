#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zv {

// How a stored setting reads as each type. The settings are loosely typed (the update server may
// write any key as text), so every read converts the way the game has always read them:
//   number → integer: fraction cut toward zero, clamped to the 32-bit range (2147483648 reads
//            as 2147483647, not as a wrapped negative count of diamonds); → text: its decimal text;
//            → boolean: false only for 0 and not-a-number
//   text   → integer / number: the number it spells (0 / not-a-number when none; "" is 0), as an
//            integer clamped like a number;
//            → boolean: false only for ""; so "false" reads as true
//   true/false → 1/0, "true"/"false"
//   nothing → 0, 0, "null", false
std::int32_t toInt32(const nlohmann::json& v);
double toNumber(const nlohmann::json& v);
std::string toText(const nlohmann::json& v);
bool toBool(const nlohmann::json& v);

// The number a text spells, in the lenient sense above (surrounding white space allowed,
// decimal, exponent, hexadecimal "0x", "Infinity"); not-a-number when it spells none.
double numberFromText(std::string_view text);
// A number as decimal text: whole numbers without a fraction, others in the shortest form that
// reads back the same.
std::string numberToText(double v);
// Wraps a number to a signed 32-bit integer, cutting the fraction.
std::int32_t wrapToInt32(double v);
// Cuts the fraction and clamps to the signed 32-bit range; not-a-number is 0.
std::int32_t clampToInt32(double v);

}  // namespace zv
