#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/geometry.h"
#include "runtime/text/fonts.h"
#include "runtime/text_field.h"

namespace zr::text {

// A glyph placed on its baseline, in the field's local units.
struct PlacedGlyph {
    const FontFace* face = nullptr;
    std::uint32_t glyph = 0;
    double x = 0, y = 0;
};

struct LineBox {
    double x = 0, y = 0;  // top-left of the line's ink box
    double width = 0;     // advance width without trailing spaces
    double height = 0;    // ascent + descent (leading comes between lines)
    double baseline = 0;  // y of the baseline
};

struct TextLayout {
    FontLibrary* fonts = nullptr;  // whose faces the glyphs are drawn from
    std::vector<PlacedGlyph> glyphs;
    std::vector<LineBox> lines;
    double size = 12;   // font size in local units: the format's, or less where the text shrank
    double width = 0;   // widest line
    double height = 0;  // all lines, with leading between them
    // How the text was made to fit its box (see layoutText).
    double scale = 1;           // size / the format's size
    bool wrappedToFit = false;  // lines were broken that the field itself would not break
    bool brokeWord = false;     // a word was broken between two letters
    bool cut = false;           // whole glyphs were left out (an ellipsis shows where)
    Point overflow;             // how far the text at its smallest reaches past the box's room
};

// Text fields keep a gutter of 2 units inside their box, as editors draw them.
inline constexpr double kGutter = 2;
// A text that does not fit its box shrinks down to this share of its size, no further: below
// it, a caption no longer reads as the same caption beside its neighbours.
inline constexpr double kMinFitScale = 0.7;

// Lays out the field's text: lines broken at '\n' and, when the field wraps, at spaces (or
// between CJK characters) so that every line fits the box width less the gutters; a word wider
// than that is broken between letters. Lines are aligned within `box` (its left edge plus the
// gutter, its centre, or its right edge less the gutter) and start at its top plus the gutter.
//
// A field with a box of its own (no auto-size) keeps its text inside the box less the gutters:
//  1. text that fits is laid out as it is;
//  2. otherwise it shrinks, to the largest size down to kMinFitScale of its own at which it fits
//     with the field's own line breaks;
//  3. otherwise, where the box has room for more lines, it is also wrapped at spaces (and
//     between CJK characters), at the largest size that then fits, a word never broken;
//  4. otherwise, at the smallest size, words too long for a line are broken between letters,
//     and what still does not fit is left out a whole glyph at a time, an ellipsis in its place
//     (never a glyph cut in half, nothing outside the box).
// Shrunk text stays centred on the height the text would take at its own size.
TextLayout layoutText(const TextField& field, const Rect& box, FontLibrary& fonts);

// Decodes UTF-8; malformed bytes become U+FFFD, so damaged text still shows something.
std::u32string decodeUtf8(std::string_view s);

// The measurer the renderer installs in a stage's services: the size of the laid-out text from
// that stage's fonts.
class FontMeasurer final : public TextMeasurer {
  public:
    explicit FontMeasurer(std::shared_ptr<FontLibrary> fonts) : fonts_(std::move(fonts)) {}
    Point measure(const TextField& field) const override;

  private:
    std::shared_ptr<FontLibrary> fonts_;
};

}  // namespace zr::text
