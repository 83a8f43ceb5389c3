/*
 * Checks the Util helpers and the Base64 decoder by feeding them small inputs and comparing what
 * comes back or what lands in the log. Cases that lean on the shared generator, the clock, the
 * ports or the clip library run on a fixture that starts a game first, while the pure ones use a
 * plain TEST. Random results are held to bounds and relations over many rounds, and compared
 * exactly only where a seed or the input leaves a single outcome.
 */
#include <gtest/gtest.h>

#include <set>

#include "ads/base64.h"
#include "app/env.h"
#include "runtime/log.h"
#include "support/game_fixture.h"
#include "ui/util.h"

namespace zv {
namespace {

struct UtilFixture : ::testing::Test {
    testing::GameFixture g;
    void SetUp() override { g.start(); }
};

TEST_F(UtilFixture, RandomRanges) {
    EXPECT_EQ(Util::randRangeInt(5, 5), 5);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Util::randRangeInt(10, 2);  // swapped: 2..9, never 10
        EXPECT_GE(v, 2);
        EXPECT_LE(v, 9);
        seen.insert(v);
        const double r = Util::randRange(-1.5, 1.5);
        EXPECT_GE(r, -1.5);
        EXPECT_LT(r, 1.5);
    }
    // The values 2 to 9 make eight, and 2000 draws leave practically no chance of missing one.
    EXPECT_EQ(seen.size(), 8u);
    // Across zero the fraction is cut toward zero, so 0 comes from both sides.
    int zeros = 0, ones = 0;
    // Everything between -1 and 1 is cut to 0, a span of 2, while 1 comes from a span of 1. Of
    // 6000 draws about 2000 are 0 and 1000 are 1, so the factor of 3/2 leaves room for chance.
    for (int i = 0; i < 6000; ++i) {
        const int v = Util::randRangeInt(-3, 3);
        zeros += v == 0;
        ones += v == 1;
    }
    EXPECT_GT(zeros, ones * 3 / 2);
}

TEST_F(UtilFixture, TheSeedDecidesTheSequence) {
    std::vector<double> a, b;
    Env::rng().seed(42);
    for (int i = 0; i < 5; ++i)
        a.push_back(Util::randRange(0, 1));
    // Seeding again rewinds the shared generator; without it the second run would carry on where
    // the first stopped.
    Env::rng().seed(42);
    for (int i = 0; i < 5; ++i)
        b.push_back(Util::randRange(0, 1));
    EXPECT_EQ(a, b);
}

TEST(UtilPure, NumbersAndColours) {
    EXPECT_FALSE(Util::isPar(-3));
    // The fraction does not count: 4.7 is judged as 4.
    EXPECT_TRUE(Util::isPar(4.7));
    EXPECT_TRUE(Util::isPar(0));
    // 255 x 65536 + 204 x 256 + 51 = 16763955, red in the highest byte.
    EXPECT_EQ(Util::rgb2HEX(ColorRecord::rgb(255, 204, 51)), 16763955u);
    const auto c = Util::hex2RGB(0x12ab34);
    EXPECT_EQ(c.r, 0x12);
    EXPECT_EQ(c.g, 0xab);
    EXPECT_EQ(c.b, 0x34);
    EXPECT_TRUE(Util::isColorDark(ColorRecord::rgb(0, 40, 0)));
    EXPECT_FALSE(Util::isColorDark(ColorRecord::rgb(0, 60, 0)));
    EXPECT_EQ(Util::lightenColor(ColorRecord::rgb(10, 200, 30)).g, 191.25);
    EXPECT_EQ(Util::getMajorKey({{"r", 5}, {"g", 9}, {"b", 9}}), "g")
        << "the first walked wins ties";
    // The smallest value follows the same tie rule: r and b are both 5, and r comes first.
    EXPECT_EQ(Util::getMinorKey({{"r", 5}, {"g", 9}, {"b", 5}}), "r");
    EXPECT_EQ(Util::getMajorKey({}), std::nullopt);
}

TEST_F(UtilFixture, RandomColoursHaveTheirChannelOrder) {
    for (int i = 0; i < 200; ++i) {
        // c1, c2 and c3 name the strongest, middle and weakest channel, so the checks hold
        // whichever of red, green and blue each one turns out to be.
        const auto c = Util::getRandomColor();
        ASSERT_TRUE(c.prepared());
        EXPECT_GE(c.channel(c.c1), 170);
        EXPECT_LT(c.channel(c.c1), 200);
        EXPECT_GE(c.channel(c.c2), c.channel(c.c3));
        EXPECT_GE(c.channel(c.c3), 30);
        const auto fam = Util::getRandomColorFamily(c);
        EXPECT_GE(fam.channel(c.c1), c.channel(c.c1));
        EXPECT_DOUBLE_EQ(fam.channel(c.c2) - c.channel(c.c2), fam.channel(c.c1) - c.channel(c.c1))
            << "the middle channel rises as much as the strongest";
        auto white = Util::colorToWhite(c, 0.5);
        EXPECT_EQ(*white.dest_r, 255);
        // The speed is the weakest channel's way to 255 times the factor: from 55 it would be 200
        // x 0.5 = 100.
        EXPECT_DOUBLE_EQ(*white.speed_r, (255 - c.channel(c.c3)) * 0.5);
        EXPECT_DOUBLE_EQ(*white.speed_g, *white.speed_b);
    }
}

TEST_F(UtilFixture, DayKeysCountWholeUtcDays) {
    EXPECT_EQ(Util::getKeyForThisDay(), 20807);
    EXPECT_EQ(Util::getKeyForThisDay(10), 20817);
    EXPECT_EQ(Util::getKeyForThisDay(-1), 20806);
    g.wallClockMs = 20807.0 * 86400000.0 + 86399999.0;  // the last millisecond of the day
    EXPECT_EQ(Util::getKeyForThisDay(), 20807);
    g.wallClockMs += 1;
    EXPECT_EQ(Util::getKeyForThisDay(), 20808);
}

TEST_F(UtilFixture, ShuffleMovesEveryEntry) {
    std::vector<int> one = {7};
    EXPECT_EQ(Util::shuffleArray(one), std::vector<int>{7});
    for (int round = 0; round < 50; ++round) {
        std::vector<int> v = {0, 1, 2, 3, 4, 5};
        // The array is shuffled in place, and no entry may keep its index. Two entries can
        // therefore only swap, and a single one has nowhere to go.
        Util::shuffleArray(v);
        for (int i = 0; i < 6; ++i)
            EXPECT_NE(v[static_cast<std::size_t>(i)], i);
        std::vector<int> two = {1, 2};
        EXPECT_EQ(Util::shuffleArray(two), (std::vector<int>{2, 1}));
    }
}

TEST(UtilPure, TrimTakesEveryKindOfWhiteSpace) {
    EXPECT_EQ(Util::trim("  a b \t\r\n"), "a b");
    // These are the UTF-8 bytes of the no-break space and the ideographic space, so trimming has
    // to look at whole characters and not at single bytes.
    EXPECT_EQ(Util::trim("\xC2\xA0x\xE3\x80\x80"), "x");
    EXPECT_EQ(Util::trim(""), "");
    EXPECT_EQ(Util::trim(" \n "), "");
    EXPECT_EQ(Util::trim("é"), "é");
}

TEST(Base64, DecodesAndStopsGentlyAtTheEnd) {
    struct Case {
        const char* text;
        std::string bytes;
    };
    // Each character brings 6 bits, and a byte comes out once 8 are there. "TQ" gives 010011
    // 010000, whose first 8 bits are 01001101, "M"; a lone "T" has too few for any byte.
    const Case cases[] = {
        {"", ""},
        {"TWFu", "Man"},
        {"TWE=", "Ma"},
        {"TQ==", "M"},
        {"TWE", "Ma"},  // no padding: the end reads as outside the alphabet
        {"TQ", "M"},
        {"T", ""},
        {"TWFuTWFu", "ManMan"},
        {"TWFu\nTWFu", "Man"},  // white space ends the decoding
        {"TW*u", "M"},          // a bad third character keeps the first byte
        {"TWF*", "Ma"},
        {"*WFu", ""},
        {"TWFuTQ==TWFu", "ManM"},
        {"+/+/", "\xfb\xff\xbf"},
    };
    for (const auto& c : cases) {
        const auto out = Base64::decode(c.text);
        EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes) << c.text;
    }
}

TEST_F(UtilFixture, ContentRequestsThatCannotStartAreLogged) {
    Env::ports().http = nullptr;
    // Emptied first, so that the line found below can only come from this request.
    zr::Log::clear();
    Util::getContent("https://zorvine.example/x", [](std::string) {});
    EXPECT_TRUE(zr::Log::contains("ERROR in url https://zorvine.example/x"));
}

TEST_F(UtilFixture, DisplayHelpers) {
    auto o = zr::Container::create();
    o->setMatrix({-1, 0, 0, 1, 0, 0});
    EXPECT_TRUE(Util::isFlippedHorizontally(*o));
    auto byCode = zr::Container::create();
    byCode->setScaleX(-1);  // a mirror made by code reads a / scaleX = 1
    EXPECT_FALSE(Util::isFlippedHorizontally(*byCode));
    Util::removeChild(nullptr);
    Util::removeChild(o.get());  // no parent: nothing
    Util::removeAllChildren(nullptr);
    auto p = zr::Container::create();
    // Two children, because a loop that skips one after each removal would still pass with a
    // single child.
    p->addChild(zr::Container::create());
    p->addChild(zr::Container::create());
    Util::removeAllChildren(p.get());
    EXPECT_EQ(p->numChildren(), 0);
    auto curtain = zr::Clip::create(
        std::static_pointer_cast<const zr::ClipSymbol>(g.stage->library().find("curtain")));
    curtain->setClassName("curtain");
    curtain->setPosition(5, 6);
    // Moved off the first frame, so that the copy's frame 1 shows that the position is carried
    // over but the playhead is not.
    curtain->gotoAndStop(10);
    auto copy = std::dynamic_pointer_cast<zr::Clip>(Util::duplicateDisplay(*curtain));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->x(), 5);
    EXPECT_EQ(copy->currentFrame(), 1) << "a fresh instance";
}

}  // namespace
}  // namespace zv
