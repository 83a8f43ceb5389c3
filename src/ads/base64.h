#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zv {

// Base64 with the standard alphabet and padding. The decoder is lenient at the end: it keeps
// every byte decoded before the first character that does not belong (white space included),
// and a last group of two or three characters without padding still yields its bytes.
class Base64 {
  public:
    static std::vector<std::uint8_t> decode(std::string_view text);
};

}  // namespace zv
