// Look codes on both real dolls: every item and colour survives the code and dresses a fresh
// doll the same; codes written once keep their meaning; every kind of bad code is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "app/env.h"
#include "app/global.h"
#include "app/linker.h"
#include "doll/doll.h"
#include "doll/look_code.h"
#include "runtime/art/art_library.h"
#include "support/game_fixture.h"

namespace zv {
namespace {

// ---- an independent reading of the layout, to craft codes the game must refuse

constexpr char kSymbols[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

int symbolOf(char c) {
    for (int v = 0; v < 32; ++v)
        if (kSymbols[v] == c) return v;
    return -1;
}

// GF(32) on x^5 + x^2 + 1 by shift and reduce.
int gfMul(int a, int b) {
    int r = 0;
    for (int i = 0; i < 5; ++i)
        if (b & (1 << i)) r ^= a << i;
    for (int i = 9; i >= 5; --i)
        if (r & (1 << i)) r ^= 0x25 << (i - 5);
    return r;
}

// The check as a sum: symbol i of n weighted by α^(n−i).
char checkOf(const std::string& body) {
    const int n = static_cast<int>(body.size());
    int sum = 0;
    for (int i = 0; i < n; ++i) {
        int weight = 1;
        for (int k = 0; k < n - i; ++k)
            weight = gfMul(weight, 2);
        sum ^= gfMul(symbolOf(body[static_cast<std::size_t>(i)]), weight);
    }
    return kSymbols[sum];
}

// A code from a version symbol and payload bits ("0"/"1", spaces for reading), padded with
// zeros and given its check.
std::string craft(int version, std::string bits) {
    std::erase(bits, ' ');
    while (bits.size() % 5)
        bits += '0';
    std::string body(1, kSymbols[version]);
    for (std::size_t i = 0; i < bits.size(); i += 5)
        body += kSymbols[std::stoi(bits.substr(i, 5), nullptr, 2)];
    return body + checkOf(body);
}

std::string withCheck(const std::string& body) {
    return body + checkOf(body);
}

// ---- both dolls from the compiled art

struct LookCodes : ::testing::Test {
    testing::GameFixture g;
    std::shared_ptr<zr::ArtLibrary> art;
    void SetUp() override {
        g.start();
        art = zr::ArtLibrary::load(ZORVINE_ART_LIBRARY, g.stage->library(),
                                   {Linker::content_scale_factor, {}});
        ASSERT_TRUE(art);
        Doll::resetAll();
    }
    void TearDown() override { Doll::resetAll(); }

    // A model over fresh art, apart from the game's own.
    std::shared_ptr<Doll> freshDoll(int index) {
        auto clip = Env::library().createAs<zr::Clip>("Doll" + std::to_string(index));
        return clip ? Doll::build(index, clip, *Global::dolls.at(index)) : nullptr;
    }
};

// What every part clip (each instance and back part) of the doll shows.
std::map<std::string, std::pair<int, bool>> picture(const Doll& d) {
    std::map<std::string, std::pair<int, bool>> shown;
    for (const auto& [name, cat] : d.item_dic)
        for (int k = 0; k < cat->instanceCount(); ++k)
            for (const auto& part : {name, name + "_back"})
                if (auto clip = d.getItemMC(part, k))
                    shown[part + "#" + std::to_string(k)] = {clip->currentFrame(), clip->visible()};
    return shown;
}

TEST_F(LookCodes, EveryItemAndColourOfBothDollsDressesAFreshDollTheSame) {
    int cases = 0;
    for (int index : {0, 1}) {
        auto catalogue = freshDoll(index);
        ASSERT_TRUE(catalogue);
        for (const auto& [name, tree] : catalogue->item_tree)
            for (const auto& [item, entry] : tree) {
                std::map<int, std::string> variants = entry.variants;
                if (!entry.isColorGroup()) variants[0] = entry.key;
                for (const auto& [variant, key] : variants) {
                    SCOPED_TRACE("doll " + std::to_string(index) + " " + key);
                    auto dressed = freshDoll(index);
                    for (int k = 0; k < dressed->item_dic.at(name)->instanceCount(); ++k)
                        dressed->set(name, key, k);
                    const Look look = readLook(*dressed);
                    const auto code = encodeLook(look);
                    ASSERT_TRUE(code);
                    EXPECT_LE(code->size(), 32u);
                    const auto decoded = decodeLook(*code);
                    ASSERT_TRUE(decoded.ok()) << decoded.message;
                    EXPECT_EQ(*decoded.look, look);
                    EXPECT_TRUE(fitLook(look, *dressed).ok());

                    auto other = freshDoll(index);
                    applyLook(*other, *decoded.look);
                    EXPECT_EQ(picture(*other), picture(*dressed));
                    EXPECT_EQ(other->scr_play_times, 0) << "a look counts no plays";
                    ++cases;
                }
            }
    }
    EXPECT_GT(cases, 200) << "both dolls' items and colours were walked";
}

TEST_F(LookCodes, ALookReplacesWhateverTheDollWore) {
    // A dress over a top: the top and bottom hidden; then a fresh look takes the dress off.
    auto d = freshDoll(0);
    d->set("top", d->getItemKey("top", 1));
    d->set("dress", d->getItemKey("dress", 2, 1));
    d->set("hair", d->getItemKey("hair", 5, 2));
    const Look dressed = readLook(*d);
    // Under the dress the top keeps its item; the bottom stays on the frame it starts on.
    EXPECT_EQ(dressed.parts.at("top"), (LookPart{false, 1, 0}));
    EXPECT_EQ(dressed.parts.at("bottom"), (LookPart{false, -1, 0}));
    EXPECT_EQ(dressed.parts.at("dress"), (LookPart{true, 2, 1}));

    auto other = freshDoll(0);
    other->set("shoes", other->getItemKey("shoes", 4, 1));
    other->set("lips", other->getItemKey("lips", 2));
    applyLook(*other, dressed);
    EXPECT_EQ(picture(*other), picture(*d));
    applyLook(*other, Look{0, {}});
    EXPECT_EQ(picture(*other), picture(*freshDoll(0)));
    EXPECT_TRUE(readLook(*other).parts.empty());
}

TEST_F(LookCodes, TheTableNamesEveryCategoryOfBothDollsOnce) {
    // A category the table misses could not be carried: adding one needs a new version.
    std::set<std::string> seen;
    for (const auto& c : kLookCategoriesV1)
        EXPECT_TRUE(seen.insert(c.name).second) << c.name;
    for (int index : {0, 1}) {
        auto d = freshDoll(index);
        for (const auto& [name, tree] : d->item_tree) {
            auto it = std::find_if(kLookCategoriesV1.begin(), kLookCategoriesV1.end(),
                                   [&](const LookCategory& c) { return c.name == name; });
            ASSERT_NE(it, kLookCategoriesV1.end()) << name;
            EXPECT_EQ(it->doll, index) << name;
            EXPECT_LE(static_cast<int>(tree.size()) - 1, kLookMaxItem) << name;
            for (const auto& [item, entry] : tree) {
                if (entry.isColorGroup()) {
                    EXPECT_LE(entry.variants.rbegin()->first, kLookMaxVariant) << name;
                }
            }
        }
    }
}

TEST(LookCodeLayout, AFullyDressedDollFitsIn32Characters) {
    for (int index : {0, 1}) {
        Look full{index, {}};
        for (const auto& c : kLookCategoriesV1)
            if (c.doll == index) full.parts[c.name] = LookPart{true, kLookMaxItem, kLookMaxVariant};
        const auto code = encodeLook(full);
        ASSERT_TRUE(code);
        EXPECT_EQ(code->size(), index == 0 ? 29u : 18u);
        EXPECT_EQ(decodeLook(*code).look, full);
    }
    EXPECT_EQ(encodeLook(Look{0, {}})->size(), 7u);
    // Looks no code can carry.
    EXPECT_FALSE(encodeLook(Look{0, {{"hair_men", {}}}}));
    EXPECT_FALSE(encodeLook(Look{0, {{"cape", {}}}}));
    EXPECT_FALSE(encodeLook(Look{2, {}}));
    EXPECT_FALSE(encodeLook(Look{0, {{"hair", {true, kLookMaxItem + 1, 0}}}}));
    EXPECT_FALSE(encodeLook(Look{0, {{"hair", {true, 0, kLookMaxVariant + 1}}}}));
    EXPECT_FALSE(encodeLook(Look{0, {{"hair", {true, -1, 2}}}}));
}

// Codes once written and the looks they mean, with the art's item each names. These never
// change: a shared link must open the same doll in every later build.
struct FixedCode {
    const char* code;
    Look look;
    std::map<std::string, std::string> keys;  // category → item key on the real doll
};

const std::vector<FixedCode>& fixedCodes() {
    static const std::vector<FixedCode> codes = {
        {"100000A", {0, {}}, {}},
        {"1G0000G", {1, {}}, {}},
        // Doll 0 in a gown over a hidden blouse, premium eyes, hair, shoes, earrings and pet.
        {"1FZZ04SJAW9Q951QCN0175GMARB0S",
         {0,
          {{"lips", {true, 2, 1}},
           {"blush", {true, 1, 2}},
           {"eyes", {true, 6, 0}},
           {"eyebrows", {true, 2, 3}},
           {"eyelashes", {true, 3, 4}},
           {"illuminator", {true, 3, 1}},
           {"hair", {true, 6, 3}},
           {"top", {false, 4, 2}},
           {"bottom", {false, -1, 0}},
           {"dress", {true, 2, 4}},
           {"shoes", {true, 5, 0}},
           {"necklace", {true, 3, 2}},
           {"earring", {true, 5, 0}},
           {"pet", {true, 5, 0}}}},
         {{"lips", "2|pout#e0303f"},
          {"eyes", "6|40$galaxyeyes"},
          {"hair", "6|40$flowercrown#b58cff"},
          {"top", "4|blouse#d9c6ff"},
          {"dress", "2|gown#ff5a6a"},
          {"pet", "5|50$unicorn"}}},
        // Doll 0 in a tee and a tutu.
        {"1078050KEGTM6",
         {0,
          {{"top", {true, 2, 3}},
           {"bottom", {true, 3, 1}},
           {"shoes", {true, 4, 2}},
           {"hair", {true, 3, 0}}}},
         {{"top", "2|tee#8fd3ff"}, {"bottom", "3|tutu#d9c6ff"}, {"shoes", "4|sandals#b58cff"}}},
        // Doll 1 fully dressed.
        {"1G00ZXTP70B1A5HQ0Z",
         {1,
          {{"hair_men", {true, 6, 2}},
           {"eyes_men", {true, 5, 1}},
           {"top_men", {true, 7, 0}},
           {"bottom_men", {true, 5, 0}},
           {"shoes_men", {true, 4, 0}},
           {"glasses_men", {true, 5, 1}},
           {"pet_men", {true, 6, 0}}}},
         {{"hair_men", "6|25$rockerhair#b58cff"},
          {"top_men", "7|45$suit"},
          {"glasses_men", "5|20$heartshades#ffffff"}}},
    };
    return codes;
}

TEST_F(LookCodes, CodesWrittenOnceMeanTheSameLookForever) {
    for (const auto& f : fixedCodes()) {
        SCOPED_TRACE(f.code);
        const auto decoded = decodeLookForGame(f.code);
        ASSERT_TRUE(decoded.ok()) << decoded.message;
        EXPECT_EQ(*decoded.look, f.look);
        EXPECT_EQ(encodeLook(f.look), f.code);
        auto d = freshDoll(f.look.doll);
        for (const auto& [name, key] : f.keys) {
            const auto& p = f.look.parts.at(name);
            EXPECT_EQ(d->getItemKey(name, p.item, p.variant), key) << name;
        }
    }
}

struct Refused {
    std::string code;
    LookRefusal why;
    const char* says;
};

TEST_F(LookCodes, EveryKindOfBadCodeIsRefusedWithItsReason) {
    const std::string good = *encodeLook(Look{0, {{"hair", {true, 3, 1}}, {"pet", {true, 1, 0}}}});
    const std::string body = good.substr(0, good.size() - 1);
    std::string swapped = good;
    std::swap(swapped[3], swapped[4]);
    ASSERT_NE(swapped, good);
    std::string typo = good;
    typo[5] = typo[5] == 'Z' ? 'Y' : 'Z';

    const std::string doll0Header = "0 000000000000000000000";
    const std::vector<Refused> table = {
        {typo, LookRefusal::BadCheck, "bad check symbol"},
        {swapped, LookRefusal::BadCheck, "bad check symbol"},
        {withCheck("2" + body.substr(1)), LookRefusal::UnknownVersion, "unknown version 2"},
        {withCheck("Z" + body.substr(1)), LookRefusal::UnknownVersion, "unknown version 31"},
        // Doll 1 naming lips (category 0), doll 0 naming hair_men (category 14).
        {craft(1, "1 100000000000000000000 10001000"), LookRefusal::OtherDollsItem, "lips"},
        {craft(1, "0 000000000000001000000 10001000"), LookRefusal::OtherDollsItem, "hair_men"},
        // Hair (category 6) item 14 and item 0 in colour 7: the art has neither; a colour of no
        // item.
        {craft(1, "0 000000100000000000000 11111000"), LookRefusal::OutOfRange, "hair item 14"},
        {craft(1, "0 000000100000000000000 10001111"), LookRefusal::OutOfRange, "colour 7"},
        {craft(1, "0 000000100000000000000 10000001"), LookRefusal::OutOfRange, "no item"},
        {withCheck(body.substr(0, body.size() - 1)), LookRefusal::WrongLength, "wrong length"},
        {withCheck(body + "0"), LookRefusal::WrongLength, "wrong length"},
        {craft(1, doll0Header + " 001"), LookRefusal::WrongLength, "bits after"},
        {withCheck("1000"), LookRefusal::WrongLength, "wrong length"},
        {"1", LookRefusal::WrongLength, "wrong length"},
        {"", LookRefusal::WrongLength, "wrong length"},
        {std::string(65, '0'), LookRefusal::WrongLength, "at most 64"},
        {good.substr(0, 4) + "U" + good.substr(5), LookRefusal::ForeignCharacter, "'U' at 5"},
        {good + "*", LookRefusal::ForeignCharacter, "'*'"},
        {"look=" + good, LookRefusal::ForeignCharacter, "'='"},
        {good.substr(0, 2) + " " + good.substr(2), LookRefusal::ForeignCharacter, "0x20 at 3"},
        {"1\xC3\xA9" + good.substr(1), LookRefusal::ForeignCharacter, "0xC3 at 2"},
    };
    for (const auto& r : table) {
        SCOPED_TRACE(r.code);
        const auto d = decodeLookForGame(r.code);
        EXPECT_FALSE(d.ok());
        EXPECT_EQ(d.refusal, r.why);
        EXPECT_NE(d.message.find(r.says), std::string::npos) << d.message;
    }
    // The same code as read aloud or typed by hand.
    std::string lower = good;
    for (auto& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& same : {lower, good.substr(0, 4) + "-" + good.substr(4)})
        EXPECT_EQ(decodeLookForGame(same).look, decodeLookForGame(good).look) << same;
    EXPECT_EQ(decodeLook("1OOOOOA").look, decodeLook("100000A").look);
    EXPECT_EQ(decodeLook("1g0000g").look, decodeLook("1G0000G").look);
}

TEST(LookCodeLayout, EveryMistypedSymbolAndEverySwapIsRefused) {
    const std::string good = *encodeLook(
        Look{0, {{"lips", {true, 5, 5}}, {"hair", {true, 7, 2}}, {"dress", {false, 0, 0}}}});
    for (std::size_t i = 0; i < good.size(); ++i) {
        for (char c : std::string(kSymbols)) {
            if (c == good[i]) continue;
            std::string typo = good;
            typo[i] = c;
            EXPECT_FALSE(decodeLook(typo).ok()) << typo;
        }
        for (std::size_t j = i + 1; j < good.size(); ++j) {
            if (good[i] == good[j]) continue;
            std::string swapped = good;
            std::swap(swapped[i], swapped[j]);
            EXPECT_EQ(decodeLook(swapped).refusal, LookRefusal::BadCheck) << swapped;
        }
    }
}

}  // namespace
}  // namespace zv
