/*
 * Converts between a Doll's appearance, a Look and a short text code. Going out, readLook collects
 * what differs from the doll's start and encodeLook packs it; coming in, decodeLook unpacks and
 * checks the text, fitLook compares the result with the doll's items, and applyLook sets the doll.
 * Encoder and decoder share kLookCategoriesV1 and the field widths, and must handle the fields in
 * the same order. A refused code carries a reason and no look, so callers test ok() before using
 * it.
 */
#include "doll/look_code.h"

#include <cstdint>
#include <cstdio>

#include "doll/doll.h"
#include "runtime/log.h"

namespace zv {

// Numbers are positions in the mask: append only.
const std::vector<LookCategory> kLookCategoriesV1 = {
    {"lips", 0},        {"blush", 0},    {"eyes", 0},       {"eyebrows", 0},  {"eyelashes", 0},
    {"illuminator", 0}, {"hair", 0},     {"top", 0},        {"bottom", 0},    {"dress", 0},
    {"shoes", 0},       {"necklace", 0}, {"earring", 0},    {"pet", 0},       {"hair_men", 1},
    {"eyes_men", 1},    {"top_men", 1},  {"bottom_men", 1}, {"shoes_men", 1}, {"glasses_men", 1},
    {"pet_men", 1},
};

namespace {

// A symbol's value is its index here, 0 to 31. I, L, O and U are absent: symbolValue turns the
// first three into digits, while U is refused.
constexpr char kAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int kDollBits = 1;
constexpr int kItemBits = 4;
constexpr int kVariantBits = 3;
constexpr int kShownBits = 1;
constexpr int kPartBits = kShownBits + kItemBits + kVariantBits;
// Compared with the raw text, so hyphens count towards it.
constexpr std::size_t kMaxInput = 64;  // far beyond the longest code; anything longer is noise

// The table's size is the width of the mask, so one more row shifts every field behind it, and
// codes made with 21 rows would no longer read the same.
int maskBits() {
    return static_cast<int>(kLookCategoriesV1.size());
}

int categoryNumber(const std::string& name) {
    for (std::size_t n = 0; n < kLookCategoriesV1.size(); ++n)
        if (name == kLookCategoriesV1[n].name) return static_cast<int>(n);
    return -1;
}

// A symbol's value, -1 for a character outside the alphabet. Crockford's reading: any case,
// O for zero, I and L for one.
int symbolValue(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'O') c = '0';
    if (c == 'I' || c == 'L') c = '1';
    for (int v = 0; v < 32; ++v)
        if (kAlphabet[v] == c) return v;
    return -1;
}

// Multiplication by the generator of GF(32) built on x^5 + x^2 + 1.
int timesAlpha(int a) {
    a <<= 1;
    // Once bit 5 is set, 0x25 (the polynomial itself) clears it and folds the remainder in,
    // keeping the value below 32: 16 becomes 32, then 32 ^ 37 = 5.
    if (a & 0x20) a ^= 0x25;
    return a;
}

// The symbols as the polynomial s0·α^n + s1·α^(n−1) + … + s(n−1)·α over GF(32): distinct
// non-zero weights catch one changed symbol, and distinct weights of neighbours a swap.
int checkSymbol(const std::vector<int>& symbols) {
    // Horner's scheme: each round adds a symbol and multiplies the sum so far by α, so 1, 3 gives
    // 2, then (2 ^ 3) · 2 = 2. Powers of α repeat after 31 steps, so the weights stay distinct for
    // the longest code, which has 28 symbols before the check.
    int acc = 0;
    for (int s : symbols)
        acc = timesAlpha(acc ^ s);
    return acc;
}

// Collects fields as single bits, so a field may cross a symbol boundary. Only the lowest bits of
// a value, as many as asked for, are kept; encodeLook checks the ranges beforehand.
class BitWriter {
  public:
    void put(std::uint32_t value, int bits) {
        for (int b = bits - 1; b >= 0; --b)
            bits_.push_back(((value >> b) & 1u) != 0);
    }
    // The bits in symbols of five, the last one filled with zeros.
    std::vector<int> symbols() const {
        std::vector<int> out;
        // 22 bits make five symbols, the last holding two bits and three zeros.
        for (std::size_t i = 0; i < bits_.size(); i += 5) {
            int v = 0;
            for (std::size_t b = i; b < i + 5; ++b)
                v = (v << 1) | (b < bits_.size() && bits_[b] ? 1 : 0);
            out.push_back(v);
        }
        return out;
    }

  private:
    std::vector<bool> bits_;
};

// Reads back what BitWriter wrote, from symbol from up to but not including to. It keeps a
// reference, so the vector must outlive it unchanged, and take relies on the caller having
// compared left() with what it needs.
class BitReader {
  public:
    BitReader(const std::vector<int>& symbols, std::size_t from, std::size_t to)
        : symbols_(symbols), from_(from), total_((to - from) * 5) {}
    std::size_t left() const { return total_ - pos_; }
    std::uint32_t take(int bits) {
        std::uint32_t v = 0;
        for (int b = 0; b < bits; ++b, ++pos_) {
            const int symbol = symbols_[from_ + pos_ / 5];
            // At pos_ 7 this is the second symbol of the range, shifted by 4 - 2 = 2: its third
            // bit from the top.
            v = (v << 1) | static_cast<std::uint32_t>((symbol >> (4 - pos_ % 5)) & 1);
        }
        return v;
    }

  private:
    const std::vector<int>& symbols_;
    std::size_t from_, total_, pos_ = 0;
};

LookDecoding refuse(LookRefusal why, std::string message) {
    LookDecoding d;
    d.refusal = why;
    d.message = std::move(message);
    return d;
}

std::string describeCharacter(char c) {
    // Plain char may be signed, and a byte above 0x7f would then compare as negative. Such bytes,
    // control characters and the space are written in hex, a space as 0x20.
    const auto u = static_cast<unsigned char>(c);
    if (u > 0x20 && u < 0x7f) return std::string("'") + c + "'";
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", u);
    return hex;
}

}  // namespace

// Takes two passes, because the mask precedes the parts: the first validates every part and
// gathers the mask, the second writes the fields.
std::optional<std::string> encodeLook(const Look& look) {
    if (look.doll < 0 || look.doll > 1) return std::nullopt;
    std::uint32_t mask = 0;
    for (const auto& [name, part] : look.parts) {
        const int n = categoryNumber(name);
        if (n < 0 || kLookCategoriesV1[static_cast<std::size_t>(n)].doll != look.doll)
            return std::nullopt;
        if (part.item < -1 || part.item > kLookMaxItem || part.variant < 0 ||
            part.variant > kLookMaxVariant || (part.item < 0 && part.variant != 0))
            return std::nullopt;
        // Category 0 lands on bit 20 and category 20 on bit 0, so put, which starts at the top
        // bit, writes them in number order.
        mask |= 1u << (maskBits() - 1 - n);
    }
    BitWriter w;
    w.put(static_cast<std::uint32_t>(look.doll), kDollBits);
    w.put(mask, maskBits());
    // Runs over the table rather than look.parts, which is sorted by name: the decoder expects the
    // parts in number order.
    for (const auto& c : kLookCategoriesV1) {
        auto it = look.parts.find(c.name);
        if (it == look.parts.end()) continue;
        const LookPart& p = it->second;
        w.put(p.shown ? 1 : 0, kShownBits);
        // Shifted by one so that -1 fits the unsigned field as 0; item 14 becomes 15, the most
        // four bits hold.
        w.put(static_cast<std::uint32_t>(p.item + 1), kItemBits);
        w.put(static_cast<std::uint32_t>(p.variant), kVariantBits);
    }
    std::vector<int> symbols{kLookVersion};
    for (int s : w.symbols())
        symbols.push_back(s);
    symbols.push_back(checkSymbol(symbols));
    std::string code;
    for (int s : symbols)
        code += kAlphabet[s];
    return code;
}

LookDecoding decodeLook(std::string_view code) {
    if (code.size() > kMaxInput)
        return refuse(LookRefusal::WrongLength, "wrong length: " + std::to_string(code.size()) +
                                                    " characters, at most " +
                                                    std::to_string(kMaxInput));
    std::vector<int> symbols;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code[i] == '-') continue;
        const int v = symbolValue(code[i]);
        if (v < 0)
            return refuse(
                LookRefusal::ForeignCharacter,
                "foreign character " + describeCharacter(code[i]) + " at " + std::to_string(i + 1));
        symbols.push_back(v);
    }
    // The version and the check symbol must both be there, as back() and symbols[0] below rely on
    // it. Empty text or hyphens alone end here.
    if (symbols.size() < 2)
        return refuse(LookRefusal::WrongLength,
                      "wrong length: " + std::to_string(symbols.size()) + " symbols");
    const int check = symbols.back();
    symbols.pop_back();
    // Tested before the version, so a mistyped version symbol is reported as a bad check, not as
    // an unknown version.
    if (checkSymbol(symbols) != check) return refuse(LookRefusal::BadCheck, "bad check symbol");
    if (symbols[0] != kLookVersion)
        return refuse(LookRefusal::UnknownVersion, "unknown version " + std::to_string(symbols[0]));

    BitReader r(symbols, 1, symbols.size());
    const std::size_t header = static_cast<std::size_t>(kDollBits + maskBits());
    auto wrongLength = [&](std::size_t expectedSymbols) {
        // The check symbol is already off symbols, hence + 1; expectedSymbols counts the payload
        // alone, hence + 2 for version and check.
        return refuse(LookRefusal::WrongLength,
                      "wrong length: " + std::to_string(symbols.size() + 1) +
                          " symbols where the look needs " + std::to_string(expectedSymbols + 2));
    };
    if (r.left() < header) return wrongLength((header + 4) / 5);
    Look look;
    look.doll = static_cast<int>(r.take(kDollBits));
    const std::uint32_t mask = r.take(maskBits());
    std::vector<const LookCategory*> marked;
    for (int n = 0; n < maskBits(); ++n) {
        if (!(mask & (1u << (maskBits() - 1 - n)))) continue;
        const auto& c = kLookCategoriesV1[static_cast<std::size_t>(n)];
        if (c.doll != look.doll)
            return refuse(LookRefusal::OtherDollsItem, std::string("category ") + c.name +
                                                           " is not doll " +
                                                           std::to_string(look.doll) + "'s");
        marked.push_back(&c);
    }
    // The mask alone fixes the length: three marked categories need 22 + 24 = 46 bits, so ten
    // payload symbols. With an exact match the reads below cannot pass the end, and at most four
    // bits are left over.
    const std::size_t bits = header + marked.size() * kPartBits;
    const std::size_t needed = (bits + 4) / 5;
    if (symbols.size() - 1 != needed) return wrongLength(needed);
    for (const auto* c : marked) {
        const bool shown = r.take(kShownBits) != 0;
        const int item = static_cast<int>(r.take(kItemBits)) - 1;
        const int variant = static_cast<int>(r.take(kVariantBits));
        if (item < 0 && variant != 0)
            return refuse(LookRefusal::OutOfRange, std::string("index out of range: ") + c->name +
                                                       " has a colour but no item");
        look.parts[c->name] = LookPart{shown, item, variant};
    }
    // The filler has to be zero, as the encoder writes it, so that one look does not have several
    // payloads.
    if (r.left() > 0 && r.take(static_cast<int>(r.left())) != 0)
        return refuse(LookRefusal::WrongLength, "wrong length: bits after the look");
    LookDecoding d;
    d.look = std::move(look);
    return d;
}

LookDecoding fitLook(const Look& look, const Doll& doll) {
    if (look.doll != doll.idx)
        return refuse(LookRefusal::OtherDollsItem, "the look is doll " + std::to_string(look.doll) +
                                                       "'s, not doll " + std::to_string(doll.idx) +
                                                       "'s");
    for (const auto& [name, part] : look.parts) {
        auto tree = doll.item_tree.find(name);
        if (tree == doll.item_tree.end())
            return refuse(LookRefusal::OtherDollsItem,
                          "doll " + std::to_string(doll.idx) + " has no category " + name);
        // No item means the start frame, so there is nothing to look up in the tree.
        if (part.item < 0) continue;
        auto item = tree->second.find(part.item);
        const std::string what = name + " item " + std::to_string(part.item);
        if (item == tree->second.end())
            return refuse(LookRefusal::OutOfRange, "index out of range: " + what);
        // Colours are looked up by key, not compared with a count, so their numbers may have gaps.
        const bool colourFits = item->second.isColorGroup()
                                    ? item->second.variants.contains(part.variant)
                                    : part.variant == 0;
        if (!colourFits)
            return refuse(LookRefusal::OutOfRange, "index out of range: " + what + " colour " +
                                                       std::to_string(part.variant));
    }
    LookDecoding d;
    d.look = look;
    return d;
}

LookDecoding decodeLookForGame(std::string_view code) {
    auto d = decodeLook(code);
    if (!d.ok()) return d;
    auto doll = Doll::getInstance(d.look->doll);
    if (!doll)
        return refuse(LookRefusal::OutOfRange,
                      "index out of range: the game has no doll " + std::to_string(d.look->doll));
    return fitLook(*d.look, *doll);
}

// Works backwards from the frame each clip stands on, looking for the item and colour whose key
// leads to that frame.
Look readLook(const Doll& doll) {
    Look look;
    look.doll = doll.idx;
    for (const auto& [name, cat] : doll.item_dic) {
        auto part = doll.getItemMC(name);
        if (!part) continue;
        const int frame = part->currentFrame();
        const bool visible = part->visible();
        if (frame == cat->start_frame && visible == cat->start_visible) continue;
        // Stays as it is for a category on its start frame whose visibility alone changed, and for
        // a frame that matches no item.
        LookPart worn{visible, -1, 0};
        auto tree = doll.item_tree.find(name);
        if (frame != cat->start_frame && tree != doll.item_tree.end())
            for (const auto& [index, item] : tree->second) {
                if (!item.isColorGroup()) {
                    // The search goes on after a match, so if two keys share a frame, the later
                    // one in the tree's order is kept.
                    if (cat->frameOf(item.key) == frame) worn = LookPart{visible, index, 0};
                    continue;
                }
                for (const auto& [variant, key] : item.variants)
                    if (cat->frameOf(key) == frame) worn = LookPart{visible, index, variant};
            }
        if (worn.item < 0 && frame != cat->start_frame)
            zr::Log::write("Look: " + name + " stands on frame " + std::to_string(frame) +
                           ", no item's; read as the frame it starts on");
        look.parts[name] = worn;
    }
    return look;
}

// Walks all the doll's categories, not just those in the look, so nothing worn before is left over
// in a category the look omits.
void applyLook(Doll& doll, const Look& look) {
    for (const auto& [name, cat] : doll.item_dic) {
        auto it = look.parts.find(name);
        if (it == look.parts.end()) {
            doll.quickSet(name, cat->start_frame);
            doll.setVisible(name, cat->start_visible);
            continue;
        }
        const LookPart& p = it->second;
        // Empty without an item, or when frameOf has no frame for the key; either way the category
        // falls back to its start frame.
        const auto frame =
            p.item >= 0 ? cat->frameOf(doll.getItemKey(name, p.item, p.variant)) : std::nullopt;
        doll.quickSet(name, frame.value_or(cat->start_frame));
        doll.setVisible(name, p.shown);
    }
}

}  // namespace zv
