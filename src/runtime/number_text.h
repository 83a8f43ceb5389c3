#pragma once

#include <string>
#include <string_view>

namespace zr {

// Numbers to and from text the same way on every platform. (The browser's standard library has
// no floating-point from_chars/to_chars; these give the same results natively and there.)

// Reads the whole text as a decimal number: an optional '-', digits with at most one '.', at
// least one digit, an optional exponent ("e" or "E", a sign, digits). No spaces, no '+', no
// hexadecimal, no "inf" or "nan". False when the text is not such a number; a value too large
// for a double reads as ±infinity (and is still true).
bool parseDecimal(std::string_view text, double& out);

// The shortest text that reads back as exactly `v` ("%g" style: "0.1", "1e-07", "123.25").
// Finite values only; see numberToText in the game for NaN and the infinities.
std::string shortestText(double v);

// A whole number of any size in fixed notation ("1000000000000000000000"), no fraction.
std::string wholeText(double v);

}  // namespace zr
