/*
 * Turns Base64 text into bytes and stops quietly at the first character it cannot use, keeping
 * what was decoded so far, so callers see bad text as a short or empty result.
 */
#include "ads/base64.h"

namespace zv {
namespace {

int valueOf(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::vector<std::uint8_t> Base64::decode(std::string_view text) {
    std::vector<std::uint8_t> out;
    // The extra 2 covers an unfinished last group: 7 characters give 3 + 2 bytes.
    out.reserve(text.size() / 4 * 3 + 2);
    const std::size_t n = text.size();
    // The end of the text reads as a character outside the alphabet.
    auto at = [&](std::size_t i) -> int { return i < n ? static_cast<unsigned char>(text[i]) : 0; };
    // Four characters of 6 bits make three bytes: "TWFu" reads as 19, 22, 5, 46 and gives 77, 97,
    // 110.
    for (std::size_t i = 0;; i += 4) {
        const int a = valueOf(static_cast<unsigned char>(at(i)));
        const int b = valueOf(static_cast<unsigned char>(at(i + 1)));
        if (i >= n || a < 0 || i + 1 >= n || b < 0) break;
        out.push_back(static_cast<std::uint8_t>((a << 2) | (b >> 4)));
        const int cc = at(i + 2);
        // Padding or the end of the text finishes a short group, so "TQ==" yields the single byte
        // 77.
        if (i + 2 >= n || cc == '=') break;
        const int c = valueOf(static_cast<unsigned char>(cc));
        if (c < 0) break;
        out.push_back(static_cast<std::uint8_t>(((b & 15) << 4) | (c >> 2)));
        const int dd = at(i + 3);
        if (i + 3 >= n || dd == '=') break;
        const int d = valueOf(static_cast<unsigned char>(dd));
        if (d < 0) break;
        out.push_back(static_cast<std::uint8_t>(((c & 3) << 6) | d));
    }
    return out;
}

}  // namespace zv
