/*
 * Round-trips a sample settings document through encode and decode, then feeds decode bytes that
 * were cut short, changed by one bit, extended or never encoded, and expects each to be refused
 * with a fitting reason. The sample is shared by the round trip, the damage sweep and the table of
 * refused inputs, so a larger sample also makes the sweep longer. The last test covers the JSON
 * reader directly, passing small limits for size and nesting.
 */
#include "platform/settings_file.h"

#include <gtest/gtest.h>

#include "platform/json_reader.h"

namespace zp {
namespace {

Json sampleDocument() {
    return Json::parse(R"({
        "global": {"_coins": 120, "ready": true, "volume": 2, "locale": "pt",
                   "dy_share_message": "Hi, I recommend this game, it's fun %URL%"},
        "purchased": {"7$gown": "1"},
        "rented": {"track": 20807, "3$hat": "1"},
        "adserver": {"17": {"id": 17, "size": "120x160", "images": ["QUI="], "url": "https://x.test/a"}}
    })");
}

TEST(SettingsFileTest, EncodedDocumentDecodesToTheSameValue) {
    const Json doc = sampleDocument();
    const std::string bytes = SettingsFile::encode(doc);
    // Pins the opening words of the trailer, which the round trip alone would not notice changing.
    EXPECT_NE(bytes.find("zorvine-settings v1 length="), std::string::npos);
    const auto d = SettingsFile::decode(bytes);
    ASSERT_TRUE(d.ok()) << d.error;
    EXPECT_EQ(d.document, doc);
}

TEST(SettingsFileTest, EveryTruncationAndEveryFlippedBitIsDetected) {
    const std::string bytes = SettingsFile::encode(sampleDocument());
    // Cut 0 is the empty text and the last cut lacks just the final byte; the whole text is left
    // out because it is valid.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        const auto d = SettingsFile::decode(bytes.substr(0, cut));
        EXPECT_FALSE(d.ok()) << "cut at " << cut;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Such flips often leave valid JSON behind, so parsing alone would miss them: bit 0 turns
        // the 2 of 120 into a 3, giving 130, and bit 5 changes the case of a letter.
        for (int bit : {0, 5}) {
            std::string damaged = bytes;
            damaged[i] = static_cast<char>(damaged[i] ^ (1 << bit));
            EXPECT_FALSE(SettingsFile::decode(damaged).ok()) << "byte " << i << " bit " << bit;
        }
    }
}

TEST(SettingsFileTest, RefusesWhatIsNotAGoodSettingsFile) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    };
    const std::string good = SettingsFile::encode(sampleDocument());
    const Case cases[] = {
        {"empty", "", "empty"},
        {"garbage", "garbage\n", "trailer"},
        {"plain JSON without trailer", "{\"global\":{}}\n", "trailer"},
        {"too large", std::string(SettingsFile::kMaxBytes + 1, ' '), "over the limit"},
        {"a list instead of groups", SettingsFile::encode(Json::array({1, 2})),
         "not a record of groups"},
        {"text appended", good + "x", "trailer"},
        {"line appended", good + "more\n", "trailer"},
    };
    for (const auto& c : cases) {
        const auto d = SettingsFile::decode(c.bytes);
        EXPECT_FALSE(d.ok()) << c.name;
        EXPECT_NE(d.error.find(c.why), std::string::npos) << c.name << ": " << d.error;
    }
}

TEST(SettingsFileTest, TextThatIsNotUtf8IsSavedWithReplacementCharacters) {
    // Neither 0xff nor 0xfe can occur in UTF-8, so each becomes its own U+FFFD, written EF BF BD.
    Json doc = {{"global", {{"dy_share_message", std::string("ok \xff\xfe end")}}}};
    const auto d = SettingsFile::decode(SettingsFile::encode(doc));
    ASSERT_TRUE(d.ok()) << d.error;
    EXPECT_EQ(d.document["global"]["dy_share_message"], "ok \xEF\xBF\xBD\xEF\xBF\xBD end");
}

TEST(JsonReaderTest, LimitsDepthAndSizeAndReportsParseErrors) {
    EXPECT_TRUE(
        readJson(R"({"a":[1,{"b":"[[[[[[[[["}]})").ok());  // brackets in strings do not count
    // 65 levels are one more than the limit of 64, while the 130 characters stay well under 1000,
    // so depth is the reason for the refusal.
    const std::string deep = std::string(65, '[') + std::string(65, ']');
    const auto tooDeep = readJson(deep, {1000, 64});
    EXPECT_FALSE(tooDeep.ok());
    EXPECT_NE(tooDeep.error.find("deeper than 64"), std::string::npos);
    EXPECT_TRUE(readJson(std::string(64, '[') + std::string(64, ']'), {1000, 64}).ok());
    EXPECT_NE(readJson(std::string(20, ' ') + "1", {10, 64}).error.find("over the limit"),
              std::string::npos);
    const auto bad = readJson("{\"a\":");
    EXPECT_FALSE(bad.ok());
    EXPECT_NE(bad.error.find("parse error"), std::string::npos) << bad.error;
    // The bracket after the escaped quote is still inside the string, which leaves three levels:
    // the outer list, the record and the inner list.
    EXPECT_EQ(jsonNestingDepth(R"(["\"[", {"k": [ ]}])", 10), 3);
}

}  // namespace
}  // namespace zp
