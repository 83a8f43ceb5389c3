/*
 * Checks number formatting and parsing. shortestText is compared with std::to_chars, first on
 * chosen values and then on thousands of random bit patterns, while wholeText and parseDecimal are
 * held to fixed answers. No test depends on another.
 */
#include "runtime/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace zr {
namespace {

// The native standard library's shortest round trip is the reference the browser build must
// match; the values cover both notations, the switch between them and the extremes.
std::string reference(double v) {
    char buf[64];
    // to_chars writes no terminating zero, so the string is built from the pointer pair.
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, p);
}

TEST(NumberText, ShortestTextMatchesTheStandardLibrary) {
    const double values[] = {0.1,      0.0001, 0.00012,         1e-5,    1.5e-7,
                             123.25,   1e21,   1.5e300,         5e-324,  123456.7,
                             1e16,     0.3,    2.0 / 3,         -0.0625, 1e-4,
                             9.999e-5, 1e15,   1234567890123.5, -1e-300, 1.7976931348623157e308,
                             4.35,     100.5};
    for (double v : values)
        EXPECT_EQ(shortestText(v), reference(v)) << v;
    // A fixed seed draws the same values in each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t bits = random();
        double v = 0;
        // Copying raw bits can reach any exponent, subnormals included, which a uniform draw over
        // values would hardly touch.
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) continue;
        ASSERT_EQ(shortestText(v), reference(v)) << std::hexfloat << v;
    }
}

TEST(NumberText, WholeTextWritesEveryDigit) {
    EXPECT_EQ(wholeText(1e21), "1000000000000000000000");
    EXPECT_EQ(wholeText(-42), "-42");
    // This is 2^32 + 1, which does not fit in 32 bits.
    EXPECT_EQ(wholeText(4294967297.0), "4294967297");
}

TEST(NumberText, ParseDecimalReadsOnlyPlainDecimals) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Overflow still parses, as infinity, but a leading plus, spaces, hex, names and an unfinished
    // exponent are refused. The last row is a digit outside ASCII.
    const Case cases[] = {
        {"0", true, 0},      {"-12.5", true, -12.5}, {".5", true, 0.5},   {"5.", true, 5},
        {"1e3", true, 1000}, {"2E-2", true, 0.02},   {"1e+2", true, 100}, {"1e999", true, inf},
        {"", false, 0},      {"-", false, 0},        {".", false, 0},     {"+1", false, 0},
        {" 1", false, 0},    {"1 ", false, 0},       {"0x10", false, 0},  {"inf", false, 0},
        {"nan", false, 0},   {"1e", false, 0},       {"1e+", false, 0},   {"1.2.3", false, 0},
        {"١", false, 0},
    };
    for (const Case& c : cases) {
        double v = -1;
        EXPECT_EQ(parseDecimal(c.text, v), c.ok) << c.text;
        // The value is compared only after success, so what refused text leaves in v is not fixed
        // here.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

}  // namespace
}  // namespace zr
