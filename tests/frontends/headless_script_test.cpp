#include <gtest/gtest.h>

#include "frontends/headless/script.h"

namespace zf {
namespace {

TEST(HeadlessScript, ParsesEveryCommand) {
    const auto s = parseScript(
        "# a comment\n"
        "wait 250\n"
        "tap menu/_btn_pick_0   # trailing comment\n"
        "tapxy 10 20.5\n"
        "drag 1 2 3 4 500\n"
        "back\n"
        "deactivate\n"
        "activate\n"
        "shot frames/menu.png\n"
        "expect-scene menu\n"
        "expect-log AUTOPERFORMANCE set medium quality\n"
        "expect-visible _btn_next\n"
        "expect-hidden _btn_show\n"
        "expect-text lbl_count_diamonds 50 #ff00aa\n"
        "expect-setting global _coins 50\n"
        "expect-setting rented track -\n"
        "frame\n");
    ASSERT_TRUE(s.ok()) << s.error;
    ASSERT_EQ(s.commands.size(), 16u);
    using K = ScriptCommand::Kind;
    EXPECT_EQ(s.commands[0].kind, K::Wait);
    EXPECT_EQ(s.commands[0].numbers, std::vector<double>{250});
    EXPECT_EQ(s.commands[0].line, 2);
    EXPECT_EQ(s.commands[1].path, "menu/_btn_pick_0");
    EXPECT_EQ(s.commands[2].numbers, (std::vector<double>{10, 20.5}));
    EXPECT_EQ(s.commands[3].numbers.size(), 5u);
    EXPECT_EQ(s.commands[9].text, "AUTOPERFORMANCE set medium quality");
    EXPECT_EQ(s.commands[12].path, "lbl_count_diamonds");
    EXPECT_EQ(s.commands[12].text, "50 #ff00aa") << "a colour is not a comment";
    EXPECT_EQ(s.commands[13].path, "global");
    EXPECT_EQ(s.commands[13].text, "_coins");
    EXPECT_EQ(s.commands[13].value, "50");
    EXPECT_EQ(s.commands[14].value, "-");
    EXPECT_EQ(s.commands[15].kind, K::Frame);
}

TEST(HeadlessScript, RejectsBrokenLinesWithTheirNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"jump 3", "line 1: unknown command 'jump'"},
        {"\n\nwait", "line 3: usage: wait MS"},
        {"wait soon", "line 1: usage: wait MS"},
        {"wait -5", "line 1: wait needs a time of 0 ms or more"},
        {"wait 5 6", "line 1: usage: wait MS"},
        {"tap", "line 1: usage: tap PATH"},
        {"tap a b", "line 1: usage: tap PATH"},
        {"tapxy 1", "line 1: usage: tapxy X Y"},
        {"drag 1 2 3 4", "line 1: usage: drag X1 Y1 X2 Y2 MS"},
        {"back now", "line 1: usage: back"},
        {"frame a.png", "line 1: usage: frame"},
        {"expect-setting global _coins", "line 1: usage: expect-setting GROUP KEY VALUE"},
        {"expect-log", "line 1: usage: expect-log TEXT"},
        {"wait nan", "line 1: usage: wait MS"},
    };
    for (const auto& c : cases) {
        const auto s = parseScript(c.text);
        EXPECT_EQ(s.error, c.error) << c.text;
    }
}

TEST(HeadlessScript, EmptyScriptsAreFine) {
    EXPECT_TRUE(parseScript("").ok());
    EXPECT_TRUE(parseScript("# nothing\n\n   \n").ok());
    EXPECT_TRUE(parseScript("").commands.empty());
}

}  // namespace
}  // namespace zf
