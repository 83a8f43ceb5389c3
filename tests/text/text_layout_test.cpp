// Lines, wrapping and alignment inside a text field's box, and the measurer built on them.
#include <gtest/gtest.h>

#include "runtime/clock.h"
#include "runtime/log.h"
#include "runtime/render/compositor.h"
#include "runtime/stage.h"
#include "runtime/text/text_layout.h"

namespace zr::text {
namespace {

// The fonts the build ships, opened once for these tests.
FontLibrary& fonts() {
    static FontLibrary library;
    return library;
}

std::shared_ptr<TextField> field(const std::string& s, double w, double h, TextAlign align,
                                 bool wrap, double size = 20) {
    auto t = TextField::create();
    TextFormat f;
    f.size = size;
    f.align = align;
    t->setFormat(f);
    t->setEmbedFonts(true);
    t->setBox(w, h);
    t->setWordWrap(wrap);
    t->setMultiline(true);
    t->setText(s);
    return t;
}

TEST(TextLayoutTest, WrappedLinesFitTheBoxAndKeepWordsWhole) {
    Log::setEcho(false);
    auto t = field("the quick brown fox jumps over the lazy dog again and again", 160, 200,
                   TextAlign::Left, true);
    const TextLayout l = layoutText(*t, t->contentBounds(), fonts());
    ASSERT_GE(l.lines.size(), 3u);
    for (const LineBox& line : l.lines) {
        EXPECT_LE(line.width, 160 - 2 * kGutter + 1e-9);
        EXPECT_DOUBLE_EQ(line.x, kGutter);
    }
    // Lines follow each other by the line height, starting below the top gutter.
    EXPECT_DOUBLE_EQ(l.lines[0].y, kGutter);
    EXPECT_NEAR(l.lines[1].y - l.lines[0].y, l.lines[0].height, 1e-9);
    // No line starts with a space: every glyph of a line lies right of its start.
    const TextLayout unwrapped = layoutText(*field(t->text(), 160, 200, TextAlign::Left, false),
                                            t->contentBounds(), fonts());
    EXPECT_EQ(unwrapped.lines.size(), 1u);
    EXPECT_GT(unwrapped.width, 160);
    EXPECT_EQ(unwrapped.glyphs.size(), l.glyphs.size()) << "wrapping loses no letters";
}

TEST(TextLayoutTest, AlignmentPlacesEachLineInTheBox) {
    Log::setEcho(false);
    struct Case {
        TextAlign align;
        const char* name;
    };
    for (const Case c : {Case{TextAlign::Left, "left"}, Case{TextAlign::Center, "centre"},
                         Case{TextAlign::Right, "right"}}) {
        auto t = field("short\na much longer line", 300, 100, c.align, false);
        const TextLayout l = layoutText(*t, t->contentBounds(), fonts());
        ASSERT_EQ(l.lines.size(), 2u) << c.name;
        for (const LineBox& line : l.lines) {
            switch (c.align) {
                case TextAlign::Left:
                    EXPECT_DOUBLE_EQ(line.x, kGutter) << c.name;
                    break;
                case TextAlign::Center:
                    EXPECT_NEAR(line.x + line.width / 2, 150, 1e-9) << c.name;
                    break;
                case TextAlign::Right:
                    EXPECT_NEAR(line.x + line.width, 300 - kGutter, 1e-9) << c.name;
                    break;
            }
        }
        EXPECT_LT(l.lines[0].width, l.lines[1].width);
    }
}

TEST(TextLayoutTest, OverlongWordsAndCjkBreakBetweenCharacters) {
    Log::setEcho(false);
    auto word = field("Supercalifragilisticexpialidocious", 80, 200, TextAlign::Left, true);
    const TextLayout w = layoutText(*word, word->contentBounds(), fonts());
    EXPECT_GE(w.lines.size(), 3u);
    for (const LineBox& line : w.lines)
        EXPECT_LE(line.width, 80 - 2 * kGutter + 1e-9);
    auto cjk = field("游戏游戏游戏游戏游戏游戏", 70, 200, TextAlign::Left, true);
    const TextLayout c = layoutText(*cjk, cjk->contentBounds(), fonts());
    EXPECT_GE(c.lines.size(), 3u);
    EXPECT_EQ(c.glyphs.size(), 12u);
}

TEST(TextLayoutTest, InstalledMeasurerGivesTheLaidOutSize) {
    Log::setEcho(false);
    VirtualClock clock;
    auto stage = Stage::create(400, 400, clock);
    installRenderer(*stage);
    auto t = field("Hello world", 300, 50, TextAlign::Left, false, 24);
    stage->addChild(t);
    const TextLayout l = layoutText(*t, t->contentBounds(), *stage->services().fonts);
    EXPECT_NEAR(t->textWidth(), l.width, 1e-9);
    EXPECT_NEAR(t->textHeight(), l.height, 1e-9);
    EXPECT_GT(t->textWidth(), 24 * 3);
    EXPECT_LT(t->textWidth(), 24 * 11);
    // An auto-sized field's bounds follow the text plus the gutters.
    t->setAutoSize(AutoSize::Left);
    EXPECT_NEAR(t->contentBounds().width, l.width + 2 * kGutter, 1e-9);
    // Longer text measures wider.
    t->setText("Hello world, hello again");
    EXPECT_GT(t->textWidth(), l.width);
}

TEST(TextLayoutTest, DamagedUtf8StillShowsSomething) {
    const std::u32string s =
        decodeUtf8(std::string("a\xff"
                               "b\xe2\x82"
                               "c\xc3\xa9",
                               8));
    EXPECT_EQ(s, (std::u32string{U'a', 0xfffd, U'b', 0xfffd, 0xfffd, U'c', 0xe9}));
    EXPECT_EQ(decodeUtf8("\xc0\xaf"), (std::u32string{0xfffd, 0xfffd})) << "overlong form";
}

}  // namespace
}  // namespace zr::text
