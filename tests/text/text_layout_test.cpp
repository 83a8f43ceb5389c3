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
    // Built on the first call and shared by the tests here, so font faces from two separate
    // layouts can be compared by address, as the ellipsis check further down does.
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
    // Multiline is on even when wrap is false: a newline in the text still starts a new line, and
    // wrap only decides whether lines may also break for lack of width.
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
        // The gutter is taken off on both sides, and the 1e-9 absorbs rounding in the summed
        // advances.
        EXPECT_LE(line.width, 160 - 2 * kGutter + 1e-9);
        EXPECT_DOUBLE_EQ(line.x, kGutter);
    }
    // Lines follow each other by the line height, starting below the top gutter.
    EXPECT_DOUBLE_EQ(l.lines[0].y, kGutter);
    EXPECT_NEAR(l.lines[1].y - l.lines[0].y, l.lines[0].height, 1e-9);
    // No line starts with a space: every glyph of a line lies right of its start.
    // (Auto-sized, so that it keeps its one long line instead of being fitted to the box.)
    auto one = field(t->text(), 160, 200, TextAlign::Left, false);
    one->setAutoSize(AutoSize::Left);
    const TextLayout unwrapped = layoutText(*one, one->contentBounds(), fonts());
    EXPECT_EQ(unwrapped.lines.size(), 1u);
    EXPECT_GT(unwrapped.width, 160);
    // Spaces yield no glyph entry, so the two counts agree even though the wrapped text has spaces
    // at its breaks and the single line has them in the middle.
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
        // Two lines of unequal width show that each is aligned on its own. In a box 300 wide a
        // centred line has its middle at 150 whatever its length, because the gutters are equal.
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
        // Guards the test itself: with equal widths, moving the whole block at once would pass the
        // checks above too.
        EXPECT_LT(l.lines[0].width, l.lines[1].width);
    }
}

TEST(TextLayoutTest, OverlongWordsAndCjkBreakBetweenCharacters) {
    Log::setEcho(false);
    // The word offers no space to break at, so it can only meet the width limit by being split
    // inside.
    auto word = field("Supercalifragilisticexpialidocious", 80, 200, TextAlign::Left, true);
    const TextLayout w = layoutText(*word, word->contentBounds(), fonts());
    EXPECT_GE(w.lines.size(), 3u);
    for (const LineBox& line : w.lines)
        EXPECT_LE(line.width, 80 - 2 * kGutter + 1e-9);
    auto cjk = field("游戏游戏游戏游戏游戏游戏", 70, 200, TextAlign::Left, true);
    const TextLayout c = layoutText(*cjk, cjk->contentBounds(), fonts());
    EXPECT_GE(c.lines.size(), 3u);
    // Twelve characters go in and twelve glyphs come out, so a break neither drops nor repeats the
    // character beside it.
    EXPECT_EQ(c.glyphs.size(), 12u);
}

TEST(TextLayoutTest, InstalledMeasurerGivesTheLaidOutSize) {
    Log::setEcho(false);
    VirtualClock clock;
    auto stage = Stage::create(400, 400, clock);
    // Must come before the stage's fonts are used below. The expected layout takes those same
    // fonts, so it and the field's own measurement can agree to within rounding.
    installRenderer(*stage);
    auto t = field("Hello world", 300, 50, TextAlign::Left, false, 24);
    stage->addChild(t);
    const TextLayout l = layoutText(*t, t->contentBounds(), *stage->services().fonts);
    EXPECT_NEAR(t->textWidth(), l.width, 1e-9);
    EXPECT_NEAR(t->textHeight(), l.height, 1e-9);
    // Rough bounds that do not depend on the layout code: at size 24 the eleven characters must
    // take more than 72 units and less than 264, that is, under one em each on average.
    EXPECT_GT(t->textWidth(), 24 * 3);
    EXPECT_LT(t->textWidth(), 24 * 11);
    // An auto-sized field's bounds follow the text plus the gutters.
    t->setAutoSize(AutoSize::Left);
    EXPECT_NEAR(t->contentBounds().width, l.width + 2 * kGutter, 1e-9);
    // Longer text measures wider.
    t->setText("Hello world, hello again");
    // Here l still holds the layout of the old text, so this fails if setText leaves the earlier
    // measurement in place.
    EXPECT_GT(t->textWidth(), l.width);
}

// Every glyph's advance box lies inside the box less its gutters.
void expectInsideRoom(const TextLayout& l, const TextField& t, const std::string& what) {
    // The tolerance grows with the field's nominal size, not the shrunk one: at size 20 it is
    // 0.00002 units.
    const double slack = 1e-6 * t.format().size;
    for (const LineBox& line : l.lines) {
        EXPECT_GE(line.x, kGutter - slack) << what;
        EXPECT_LE(line.x + line.width, t.boxWidth() - kGutter + slack) << what;
        EXPECT_GE(line.y, kGutter - slack) << what;
        EXPECT_LE(line.y + line.height, t.boxHeight() - kGutter + slack) << what;
    }
}

TEST(TextLayoutTest, TextTooLongForItsBoxShrinksThenWrapsThenLeavesOutWholeGlyphs) {
    Log::setEcho(false);
    // On a stage, so that the fields' measurer is the one laying them out.
    VirtualClock clock;
    auto stage = Stage::create(400, 400, clock);
    installRenderer(*stage);
    FontLibrary& stageFonts = *stage->services().fonts;
    // The boxes are one, two or three lines of 20-unit text high.
    auto probe = field("Hg", 100, 100, TextAlign::Left, false);
    // The probe's box is roomy, so this is the height of an unshrunk line. Taking it from the font
    // keeps the boxes below right if the font's metrics change; at(0) throws if the probe has no
    // line.
    const double lh = layoutText(*probe, probe->contentBounds(), stageFonts).lines.at(0).height;
    const double line = lh + 2 * kGutter;
    struct Case {
        const char* what;
        std::string text;
        double width, height;
        bool wrap;
        // expected
        double minScale, maxScale;
        // The scale is given as a range where the exact value depends on glyph widths, and as two
        // equal bounds where it must be exactly 1 or 0.7.
        std::size_t lines;
        // wrappedToFit is expected only where a field without word wrap was wrapped to make it
        // fit. The row with wrap on ends up with two lines and still expects false.
        bool wrappedToFit, brokeWord, cut;
    };
    // The rows follow the order of the remedies. Text shrinks on its line down to 0.7; if that is
    // not enough and the height allows more lines, it wraps, and may then return to full size, as
    // the three-line row with scale 1 shows. Breaking a word and cutting come last, both at 0.7.
    // In the last row a height of 10 cannot hold even 14-unit text, so no line is left.
    const Case cases[] = {
        {"fits as it is", "Settings", 200, line, false, 1, 1, 1, false, false, false},
        {"a little too wide shrinks on its line", "Change language", 150, line, false, 0.7, 0.99, 1,
         false, false, false},
        {"shrinking comes before wrapping", "Change language", 150, 2 * lh + 2 * kGutter, false,
         0.7, 0.99, 1, false, false, false},
        {"too wide at 70 % wraps where there are lines to spare", "Please take a moment to rate us",
         150, 3 * lh + 2 * kGutter, false, 1, 1, 3, true, false, false},
        {"a wrapping field shrinks to keep its lines inside",
         "Please take a moment to rate us and leave us your comments", 200, 2 * lh + 2 * kGutter,
         true, 0.7, 0.99, 2, false, false, false},
        {"a word longer than any line is broken at 70 %", "Datenschutzerklarungen", 120,
         2 * lh + 2 * kGutter, false, 0.7, 0.7, 2, true, true, false},
        {"what fits nowhere is left out, a glyph at a time", "Also play these other games", 120,
         line, false, 0.7, 0.7, 1, false, false, true},
        {"a box too low for any line shows nothing", "Buy", 200, 10, false, 0.7, 0.7, 0, false,
         false, true},
    };
    for (const Case& c : cases) {
        auto t = field(c.text, c.width, c.height, TextAlign::Center, c.wrap);
        stage->addChild(t);
        const TextLayout l = layoutText(*t, t->contentBounds(), stageFonts);
        EXPECT_GE(l.scale, c.minScale - 1e-9) << c.what;
        EXPECT_LE(l.scale, c.maxScale + 1e-9) << c.what;
        // 20 is the default size in field(), so a scale of 0.7 means 14-unit text.
        EXPECT_DOUBLE_EQ(l.size, 20 * l.scale) << c.what;
        EXPECT_EQ(l.lines.size(), c.lines) << c.what;
        EXPECT_EQ(l.wrappedToFit, c.wrappedToFit) << c.what;
        EXPECT_EQ(l.brokeWord, c.brokeWord) << c.what;
        EXPECT_EQ(l.cut, c.cut) << c.what;
        // Overflow in either direction must be reported exactly when something was cut, so the two
        // results cannot disagree.
        EXPECT_EQ(l.cut, l.overflow.x > 0 || l.overflow.y > 0) << c.what;
        expectInsideRoom(l, *t, c.what);
        // The measurer reports the fitted text.
        EXPECT_LE(t->textWidth(), c.width - 2 * kGutter + 1e-6) << c.what;
        // Cut text is left out of the count because it has lost letters on purpose and gained an
        // ellipsis.
        if (!c.cut) {
            // Shrinking and wrapping lose no letter.
            std::size_t letters = 0;
            // Counting bytes works as counting letters because the texts in the table are plain
            // ASCII.
            for (char ch : c.text)
                letters += ch != ' ';
            EXPECT_EQ(l.glyphs.size(), letters) << c.what;
        }
    }
}

TEST(TextLayoutTest, ShrunkTextStaysCentredWhereItStoodAndCutTextEndsInAnEllipsis) {
    Log::setEcho(false);
    auto full = field("Set volume", 400, 28, TextAlign::Center, false);
    auto shrunk = field("Nastavit hlasitost, prosim", 200, 28, TextAlign::Center, false);
    const TextLayout a = layoutText(*full, full->contentBounds(), fonts());
    const TextLayout b = layoutText(*shrunk, shrunk->contentBounds(), fonts());
    ASSERT_EQ(a.lines.size(), 1u);
    ASSERT_EQ(b.lines.size(), 1u);
    // Without real shrinking the comparison of centres below would prove nothing.
    ASSERT_LT(b.scale, 1);
    // The middles must match, not the tops: a line of half the height would have to start a
    // quarter of the full height lower.
    EXPECT_NEAR(a.lines[0].y + a.lines[0].height / 2, b.lines[0].y + b.lines[0].height / 2, 1e-9);

    auto cut = field("Also play these other games", 120, 28, TextAlign::Left, false);
    const TextLayout c = layoutText(*cut, cut->contentBounds(), fonts());
    ASSERT_TRUE(c.cut);
    ASSERT_FALSE(c.glyphs.empty());
    // A lone ellipsis laid out with the same fonts supplies the expected glyph and face, so no
    // glyph number is tied to a particular font file. Its scale may differ from the cut text's, so
    // only glyph and face are compared.
    auto dots = field("\u2026", 120, 28, TextAlign::Left, false);
    const TextLayout ellipsis = layoutText(*dots, dots->contentBounds(), fonts());
    ASSERT_EQ(ellipsis.glyphs.size(), 1u);
    EXPECT_EQ(c.glyphs.back().glyph, ellipsis.glyphs[0].glyph);
    EXPECT_EQ(c.glyphs.back().face, ellipsis.glyphs[0].face);

    // Auto-sized fields follow their text and are never fitted.
    cut->setAutoSize(AutoSize::Left);
    const TextLayout d = layoutText(*cut, cut->contentBounds(), fonts());
    EXPECT_EQ(d.scale, 1);
    EXPECT_FALSE(d.cut);
    EXPECT_GT(d.width, 120);
}

TEST(TextLayoutTest, DamagedUtf8StillShowsSomething) {
    // The literal is split because b and c are hex digits and would otherwise be read as part of
    // the escape before them. The byte ff gives one replacement character, the unfinished pair e2
    // 82 gives one for each byte, and the intact c3 a9 decodes to e9.
    const std::u32string s =
        decodeUtf8(std::string("a\xff"
                               "b\xe2\x82"
                               "c\xc3\xa9",
                               8));
    EXPECT_EQ(s, (std::u32string{U'a', 0xfffd, U'b', 0xfffd, 0xfffd, U'c', 0xe9}));
    // These two bytes would spell a slash, 2f, in more bytes than it needs. UTF-8 forbids that, so
    // each byte is replaced separately.
    EXPECT_EQ(decodeUtf8("\xc0\xaf"), (std::u32string{0xfffd, 0xfffd})) << "overlong form";
}

}  // namespace
}  // namespace zr::text
