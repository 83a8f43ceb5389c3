#pragma once

#include <string_view>

namespace zr {

// An easing maps the elapsed share of a motion (0..1) to the share of the distance covered.
using Easing = double (*)(double);

namespace easing {
double none(double t);  // linear
double regularIn(double t);
double regularOut(double t);
double regularInOut(double t);
double strongIn(double t);
double strongOut(double t);
double strongInOut(double t);
double backIn(double t);
double backOut(double t);
double backInOut(double t);
double elasticOut(double t);
double bounceOut(double t);

// Looks an easing up by its name ("none", "linear", "regularOut", "Regular.easeOut", ...);
// linear for an empty or unknown name.
Easing byName(std::string_view name);
}  // namespace easing

}  // namespace zr
