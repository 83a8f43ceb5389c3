#include "ads/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace zv {
namespace {

TEST(Base64, DecodesUntilTheFirstCharacterThatDoesNotBelong) {
    struct Case {
        const char* text;
        std::string bytes;
    };
    const Case cases[] = {
        {"QUI=", "AB"},         // padded
        {"QUI", "AB"},          // the end of the text acts as padding
        {"QU I=", "A"},         // white space ends it, keeping the group's first byte
        {"QUJD", "ABC"},        // a whole group
        {"QUJDRA==", "ABCD"},   // padding after one byte
        {"QUJD\nRA==", "ABC"},  // a line break ends it
        {"Q", ""},              // one character makes no byte
        {"*QUJD", ""},          // a first character outside the alphabet
        {"", ""},
    };
    for (const auto& c : cases) {
        const auto out = Base64::decode(c.text);
        EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes) << c.text;
    }
}

}  // namespace
}  // namespace zv
