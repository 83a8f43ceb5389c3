#include "runtime/text/text_layout.h"

#include <algorithm>

namespace zr::text {

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int len = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xe0) == 0xc0) {
            cp = c & 0x1f;
            len = 2;
        } else if ((c & 0xf0) == 0xe0) {
            cp = c & 0x0f;
            len = 3;
        } else if ((c & 0xf8) == 0xf0) {
            cp = c & 0x07;
            len = 4;
        }
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xc0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        // Overlong forms, surrogates and values beyond Unicode are not characters.
        static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMin[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))) ok = false;
        if (!ok) {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

namespace {

bool isSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0xa0 || c == 0x3000;
}

// Scripts written without spaces may break between any two characters.
bool breaksAnywhere(char32_t c) {
    return (c >= 0x2e80 && c <= 0x9fff) || (c >= 0xac00 && c <= 0xd7af) ||
           (c >= 0xf900 && c <= 0xfaff) || (c >= 0xff00 && c <= 0xffef) ||
           (c >= 0x20000 && c <= 0x2fa1f);
}

struct Item {
    GlyphRef ref;
    double advance;  // local units
    bool space;
    bool cjk;  // a line may break before and after it
};

struct Line {
    std::size_t begin, end;  // items
    double width;            // without trailing spaces
};

double widthOf(const std::vector<Item>& items, std::size_t b, std::size_t e) {
    while (e > b && items[e - 1].space)
        --e;
    double w = 0;
    for (std::size_t i = b; i < e; ++i)
        w += items[i].advance;
    return w;
}

// Greedy breaking of one paragraph.
void breakParagraph(const std::vector<Item>& items, std::size_t b, std::size_t e, bool wrap,
                    double maxWidth, std::vector<Line>& out) {
    if (!wrap || b == e) {
        out.push_back({b, e, widthOf(items, b, e)});
        return;
    }
    std::size_t lineStart = b;
    while (lineStart < e) {
        double w = 0;
        std::size_t lastBreak = lineStart;  // a good place to end the line (exclusive)
        std::size_t i = lineStart;
        for (; i < e; ++i) {
            const Item& it = items[i];
            if (it.space) {
                w += it.advance;
                lastBreak = i + 1;
                continue;
            }
            if (it.cjk && i > lineStart) lastBreak = i;
            if (w + it.advance > maxWidth && i > lineStart) break;
            if (it.cjk) lastBreak = i + 1;
            w += it.advance;
        }
        const std::size_t end = i;
        if (i < e) {
            // Prefer the last space or CJK boundary; otherwise break between letters.
            const std::size_t cut = lastBreak > lineStart ? lastBreak : i;
            out.push_back({lineStart, cut, widthOf(items, lineStart, cut)});
            lineStart = cut;
            while (lineStart < e && items[lineStart].space)
                ++lineStart;  // no spaces at line start
            continue;
        }
        out.push_back({lineStart, end, widthOf(items, lineStart, end)});
        lineStart = end;
    }
}

struct Prepared {
    std::vector<Item> items;
    std::vector<std::size_t> paragraphEnds;  // item index where each paragraph ends
    double ascent = 0, descent = 0;
};

Prepared prepare(const TextField& field, FontLibrary& fonts) {
    Prepared p;
    const TextFormat& f = field.format();
    FontChain& chain = fonts.chain(f.font, f.bold, field.embedFonts());
    const double size = f.size > 0 ? f.size : 0;
    if (const FontFace* prim = chain.primary()) {
        p.ascent = prim->ascender / prim->unitsPerEm * size;
        p.descent = -prim->descender / prim->unitsPerEm * size;
    } else {
        p.ascent = size * 0.8;
        p.descent = size * 0.2;
    }
    const std::u32string s = decodeUtf8(field.text());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
        if (c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029) {
            p.paragraphEnds.push_back(p.items.size());
            continue;
        }
        if (c == '\t') c = ' ';
        if (c < 0x20 || (c >= 0x7f && c < 0xa0)) continue;  // control characters draw nothing
        const GlyphRef ref = chain.glyphFor(c);
        double adv = ref.face ? ref.advance / ref.face->unitsPerEm * size : size * 0.5;
        p.items.push_back({ref, adv, isSpace(c), breaksAnywhere(c)});
    }
    p.paragraphEnds.push_back(p.items.size());
    return p;
}

}  // namespace

TextLayout layoutText(const TextField& field, const Rect& box, FontLibrary& fonts) {
    TextLayout out;
    out.fonts = &fonts;
    const TextFormat& f = field.format();
    out.size = f.size;
    Prepared p = prepare(field, fonts);
    std::vector<Line> lines;
    const bool wrap = field.wordWrap() && field.boxWidth() > 0;
    const double maxWidth = std::max(1.0, field.boxWidth() - 2 * kGutter);
    std::size_t b = 0;
    for (std::size_t e : p.paragraphEnds) {
        if (!wrap) {
            lines.push_back({b, e, widthOf(p.items, b, e)});
        } else {
            breakParagraph(p.items, b, e, true, maxWidth, lines);
        }
        b = e;
    }

    const double lineHeight = p.ascent + p.descent;
    double y = box.y + kGutter;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        double x = box.x + kGutter;
        if (f.align == TextAlign::Center) x = box.x + (box.width - l.width) / 2;
        if (f.align == TextAlign::Right) x = box.x + box.width - kGutter - l.width;
        LineBox lb{x, y, l.width, lineHeight, y + p.ascent};
        double pen = x;
        for (std::size_t i = l.begin; i < l.end; ++i) {
            const Item& it = p.items[i];
            if (it.ref.face && !it.space)
                out.glyphs.push_back({it.ref.face, it.ref.glyph, pen, lb.baseline});
            pen += it.advance;
        }
        out.lines.push_back(lb);
        out.width = std::max(out.width, l.width);
        y += lineHeight + (li + 1 < lines.size() ? f.leading : 0);
    }
    out.height = lines.empty() ? 0 : y - (box.y + kGutter);
    return out;
}

Point FontMeasurer::measure(const TextField& field) const {
    const TextLayout l =
        layoutText(field, Rect{0, 0, field.boxWidth(), field.boxHeight()}, *fonts_);
    return {l.width, l.height};
}

}  // namespace zr::text
