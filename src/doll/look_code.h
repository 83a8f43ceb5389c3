#pragma once

// A doll's look (what each category shows, in which colour) as a short code a player can read
// aloud or send as a link: Crockford's base32 with a check symbol, versioned so that a code
// written today opens the same look in every later build.
//
// Layout of version 1 (symbols of 5 bits, bits most significant first):
//   symbol 0         the version, 1
//   payload          doll (1 bit: 0 or 1)
//                    category mask (21 bits): bit n marks category n of kLookCategoriesV1 as
//                    differing from how the doll starts; categories 0..13 are doll 0's,
//                    14..20 doll 1's
//                    then for each marked category, in number order:
//                      shown (1 bit): 0 when the category is hidden (a dress hides the top)
//                      item (4 bits): 0 = no item, the frame the category starts on;
//                                     k = item k − 1, in the label order of the art
//                      colour (3 bits): the item's colour variant, 0 for an item without any
//                    zero bits up to the end of the last symbol
//   last symbol      check: the symbols before it as a polynomial over GF(32), so any one
//                    mistyped symbol and any two swapped symbols are refused
// A fully dressed doll 0 takes 29 symbols, doll 1 18, an undressed doll 7.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

class Doll;

// What one category of a doll shows when it differs from how the doll starts.
struct LookPart {
    bool shown = true;  // false: hidden (a dress hides the top and the bottom)
    int item = -1;      // item index of the category in the art's label order; -1: no item,
                        // the frame the category starts on
    int variant = 0;    // colour variant of the item; 0 for an item without colours

    bool operator==(const LookPart&) const = default;
};

struct Look {
    int doll = 0;
    // Category name → what it shows; a category not listed is as the doll starts.
    std::map<std::string, LookPart> parts;

    bool operator==(const Look&) const = default;
};

// Every category a version 1 code can name, by its number in the mask. Never reordered or
// shortened: a new category or a wider field is a new version.
struct LookCategory {
    const char* name;
    int doll;
};
extern const std::vector<LookCategory> kLookCategoriesV1;

inline constexpr int kLookVersion = 1;
inline constexpr int kLookMaxItem = 14;    // item field 4 bits, 0 being "no item"
inline constexpr int kLookMaxVariant = 7;  // colour field 3 bits

enum class LookRefusal {
    None,
    WrongLength,
    ForeignCharacter,
    BadCheck,
    UnknownVersion,
    OtherDollsItem,
    OutOfRange,
};

// A decoded code, or why it was refused (a message for the log).
struct LookDecoding {
    std::optional<Look> look;
    LookRefusal refusal = LookRefusal::None;
    std::string message;

    bool ok() const { return look.has_value(); }
};

// The code of a look; nothing for a look no version 1 code can carry (a category of another
// doll or unknown to the version, an item or colour beyond the fields).
std::optional<std::string> encodeLook(const Look& look);

// The look a code means, checked on its own: characters, length, check symbol, version, which
// doll's categories it names. Lower case, "o" for zero and "i" or "l" for one are read as
// Crockford's alphabet allows; hyphens are ignored.
LookDecoding decodeLook(std::string_view code);

// A decoded look checked against the doll's art: every item and colour exists. The refusal
// OutOfRange names the first that does not; None when the look fits.
LookDecoding fitLook(const Look& look, const Doll& doll);

// decodeLook, then fitLook with the doll model of the code's doll (getInstance).
LookDecoding decodeLookForGame(std::string_view code);

// What the doll shows now, as a look.
Look readLook(const Doll& doll);

// Dresses the doll in the look: every category to the look's item and colour, or back to how
// the doll starts; no sparkles, no plays counted. The look must fit the doll (fitLook).
void applyLook(Doll& doll, const Look& look);

}  // namespace zv
