/*
 * Checks how script text becomes commands and how broken lines are reported. parseScript() takes a
 * whole text at once, while ScriptFile opens a file and hands out one command per call. Both name
 * a broken line by its number, counting from 1 and including blank and comment lines. The file
 * tests write their scripts to a temporary folder, and one of them measures that reading a long
 * file does not hold it in memory.
 */
#include <gtest/gtest.h>

#include "frontends/headless/script.h"
#include "platform/temp_folder.h"
#include "support/memory_meter.h"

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
    // The text has 17 lines; the comment gives no command, so indexes below start at the "wait"
    // line.
    ASSERT_EQ(s.commands.size(), 16u);
    using K = ScriptCommand::Kind;
    EXPECT_EQ(s.commands[0].kind, K::Wait);
    EXPECT_EQ(s.commands[0].numbers, std::vector<double>{250});
    // The comment line is counted, so the number matches what an editor shows.
    EXPECT_EQ(s.commands[0].line, 2);
    // The trailing comment and the spaces before it are gone from the path.
    EXPECT_EQ(s.commands[1].path, "menu/_btn_pick_0");
    EXPECT_EQ(s.commands[2].numbers, (std::vector<double>{10, 20.5}));
    EXPECT_EQ(s.commands[3].numbers.size(), 5u);
    // The text is the rest of the line, spaces included.
    EXPECT_EQ(s.commands[9].text, "AUTOPERFORMANCE set medium quality");
    EXPECT_EQ(s.commands[12].path, "lbl_count_diamonds");
    // Both hashes follow a space, but the one cut off earlier has a space after it too, while this
    // one runs straight into the colour.
    EXPECT_EQ(s.commands[12].text, "50 #ff00aa") << "a colour is not a comment";
    EXPECT_EQ(s.commands[13].path, "global");
    EXPECT_EQ(s.commands[13].text, "_coins");
    EXPECT_EQ(s.commands[13].value, "50");
    // The parser passes "-" on as plain text; its meaning of "no value" belongs to the one who
    // runs the command.
    EXPECT_EQ(s.commands[14].value, "-");
    EXPECT_EQ(s.commands[15].kind, K::Frame);
}

TEST(HeadlessScript, RejectsBrokenLinesWithTheirNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    // A line with the wrong number of words or something that is not a number gets the usage text;
    // a proper number outside the limits gets the limits. So 1e300, which fits a double, is out of
    // range, while 1e999, which does not, is a usage error, as is nan.
    const Case cases[] = {
        {"jump 3", "line 1: unknown command 'jump'"},
        {"\n\nwait", "line 3: usage: wait MS"},
        {"wait soon", "line 1: usage: wait MS"},
        {"wait -5", "line 1: wait needs a time from 0 to 3600000 ms"},
        // Times and places are bounded, so no line can hang a run or overflow the clock.
        {"wait 3600001", "line 1: wait needs a time from 0 to 3600000 ms"},
        {"wait 99999999999999", "line 1: wait needs a time from 0 to 3600000 ms"},
        {"wait 9223372036854775807", "line 1: wait needs a time from 0 to 3600000 ms"},
        {"wait 1e300", "line 1: wait needs a time from 0 to 3600000 ms"},
        {"wait 1e999", "line 1: usage: wait MS"},
        {"drag 1 2 3 4 1e12", "line 1: drag needs a time from 0 to 3600000 ms"},
        {"tapxy 1e300 5", "line 1: tapxy needs coordinates within 1000000 pixels"},
        {"drag 0 0 0 -1000001 10", "line 1: drag needs coordinates within 1000000 pixels"},
        {"wait 5 6", "line 1: usage: wait MS"},
        {"tap", "line 1: usage: tap PATH"},
        {"tap a b", "line 1: usage: tap PATH"},
        {"tapxy 1", "line 1: usage: tapxy X Y"},
        {"drag 1 2 3 4", "line 1: usage: drag X1 Y1 X2 Y2 MS"},
        {"pinch 1 2 3", "line 1: usage: pinch X Y SCALE MS"},
        {"pinch 1 2 0 250", "line 1: pinch needs a scale from 0.1 to 10"},
        {"pinch 1 2 11 250", "line 1: pinch needs a scale from 0.1 to 10"},
        {"pinch 1 2 2 3600001", "line 1: pinch needs a time from 0 to 3600000 ms"},
        {"pinch 1 2000000 2 250", "line 1: pinch needs coordinates within 1000000 pixels"},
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

TEST(HeadlessScript, TheLongestWaitIsAccepted) {
    // The limits themselves are allowed: 3600000 ms and 0 ms, 1000000 pixels either way, and
    // scales of 0.1 and 10. One step beyond, as in "wait 3600001", is refused above.
    const auto s = parseScript(
        "wait 3600000\ndrag 0 0 1000000 -1000000 3600000\npinch 540 700 0.1 3600000\n"
        "pinch 540 700 10 0\n");
    ASSERT_TRUE(s.ok()) << s.error;
    EXPECT_EQ(s.commands[0].numbers, std::vector<double>{3600000});
    EXPECT_EQ(s.commands[2].numbers, (std::vector<double>{540, 700, 0.1, 3600000}));
}

class ScriptFileTest : public ::testing::Test {
  protected:
    // Returns the full path, ready for ScriptFile::open().
    std::string write(const std::string& name, const std::string& text) {
        const auto p = folder.file(name);
        TempFolder::write(p, text);
        return p;
    }
    TempFolder folder;
};

TEST_F(ScriptFileTest, ReadsCommandsALineAtATimeAndNamesTheBrokenLine) {
    ScriptFile f;
    // open() gives an empty string on success and the reason otherwise.
    ASSERT_EQ(f.open(write("ok.script", "# walk\nwait 5\n\nback\ntap a/b")), "");
    ScriptCommand c{};
    std::vector<int> lines;
    // next() returns false both at the end and at a broken line, so error() has to be asked which
    // of the two it was.
    while (f.next(c))
        lines.push_back(c.line);
    // Blank and comment lines are skipped but counted, and the last command is read although no
    // newline follows it.
    EXPECT_EQ(lines, (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(f.error(), "");
    // The same object is opened again: numbering starts over, so the broken line is 2 and does not
    // continue from the 5 lines before.
    ASSERT_EQ(f.open(write("bad.script", "wait 5\nwait 1e300\nback\n")), "");
    EXPECT_TRUE(f.next(c));
    EXPECT_FALSE(f.next(c));
    EXPECT_EQ(f.error(), "line 2: wait needs a time from 0 to 3600000 ms");
    // 5000 characters without a break exceed the limit of 4096 bytes, which keeps a single line
    // from using memory without bound.
    ASSERT_EQ(f.open(write("long.script", "wait 5\n" + std::string(5000, 'x') + "\n")), "");
    EXPECT_TRUE(f.next(c));
    EXPECT_FALSE(f.next(c));
    EXPECT_EQ(f.error(), "line 2: longer than 4096 bytes");
}

TEST_F(ScriptFileTest, AFolderOrAMissingFileIsNoScript) {
    ScriptFile f;
    EXPECT_EQ(f.open(folder.path().string()), "is a folder, not a script");
    // Only part of the message is compared, so it may carry more detail.
    EXPECT_NE(f.open(folder.file("missing")).find("cannot read the script"), std::string::npos);
    // The device can be opened and reads as empty, and an empty script is valid, so without a
    // check of the file type it would pass as a script that does nothing.
    EXPECT_EQ(f.open("/dev/null"), "is not a regular file");
}

TEST_F(ScriptFileTest, ALongScriptTakesTheMemoryOfOneLine) {
    if (!testing::MemoryMeter::available()) GTEST_SKIP() << "needs the sanitizer build";
    std::string line = "expect-log " + std::string(200, 'a') + "\n";
    std::string text;
    // A line has 212 bytes, so just over 8 MiB takes 39569 lines, well above the 30000 commands
    // expected below.
    while (text.size() < (8u << 20))
        text += line;
    const std::string path = write("big.script", text);
    // What holding the whole script costs, for contrast (and to show the meter counts).
    const long long whole = testing::MemoryMeter::peakOf([&] { parseScript(text); });
    EXPECT_GT(whole, 8 << 20);
    text.clear();
    // clear() alone keeps the buffer of more than 8 MiB; this asks the string to give it back
    // before the second measurement.
    text.shrink_to_fit();
    int commands = 0;
    const long long peak = testing::MemoryMeter::peakOf([&] {
        // Created inside the measured function so that its own buffers count too.
        ScriptFile f;
        // A failed ASSERT leaves only this lambda, not the test. The command count then stays at 0
        // and fails the check after it.
        ASSERT_EQ(f.open(path), "");
        ScriptCommand c{};
        while (f.next(c))
            ++commands;
        EXPECT_EQ(f.error(), "");
    });
    EXPECT_GT(commands, 30000);
    // The file's 8 MiB are never held: a line, a command and the stream's buffer.
    EXPECT_LT(peak, 256 * 1024) << "peak heap " << peak;
}

TEST(HeadlessScript, EmptyScriptsAreFine) {
    // ok() means that no line was broken, not that there is something to run.
    EXPECT_TRUE(parseScript("").ok());
    EXPECT_TRUE(parseScript("# nothing\n\n   \n").ok());
    EXPECT_TRUE(parseScript("").commands.empty());
}

}  // namespace
}  // namespace zf
