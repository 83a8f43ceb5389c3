#include "runtime/text/text_layout.h"

#include <algorithm>
#include <optional>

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
    double width;            // without trailing spaces, at the unscaled size
    bool ellipsis = false;   // followed by an ellipsis standing for what was left out
};

double widthOf(const std::vector<Item>& items, std::size_t b, std::size_t e) {
    while (e > b && items[e - 1].space)
        --e;
    double w = 0;
    for (std::size_t i = b; i < e; ++i)
        w += items[i].advance;
    return w;
}

// Greedy breaking of one paragraph. Returns whether a word had to be broken between letters.
bool breakParagraph(const std::vector<Item>& items, std::size_t b, std::size_t e, bool wrap,
                    double maxWidth, std::vector<Line>& out) {
    if (!wrap || b == e) {
        out.push_back({b, e, widthOf(items, b, e)});
        return false;
    }
    bool brokeWord = false;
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
            brokeWord = brokeWord || lastBreak == lineStart;
            out.push_back({lineStart, cut, widthOf(items, lineStart, cut)});
            lineStart = cut;
            while (lineStart < e && items[lineStart].space)
                ++lineStart;  // no spaces at line start
            continue;
        }
        out.push_back({lineStart, end, widthOf(items, lineStart, end)});
        lineStart = end;
    }
    return brokeWord;
}

struct Prepared {
    std::vector<Item> items;
    std::vector<std::size_t> paragraphEnds;  // item index where each paragraph ends
    double ascent = 0, descent = 0;
    Item ellipsis{};  // what stands for text left out ("…", or "." three times without it)
    int ellipsisDots = 1;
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
    GlyphRef e = chain.glyphFor(0x2026);
    if (!e.face) {
        e = chain.glyphFor('.');
        p.ellipsisDots = 3;
    }
    const double eAdv = e.face ? e.advance / e.face->unitsPerEm * size : 0;
    p.ellipsis = {e, eAdv * p.ellipsisDots, false, false};
    return p;
}

// The lines of the whole text at one scale of its size, and what it took to make them.
struct Arrangement {
    std::vector<Line> lines;
    double scale = 1;
    bool wrapped = false;  // broken at spaces to fit the box
    bool brokeWord = false;
    double width = 0;   // widest line, scaled
    double height = 0;  // scaled, with leading
};

class Fitter {
  public:
    Fitter(const Prepared& p, const TextFormat& f, Point room) : p_(p), f_(f), room_(room) {}

    Arrangement arrange(double scale, bool wrap) const {
        Arrangement a;
        a.scale = scale;
        a.wrapped = wrap;
        // Breaking the unscaled text at a proportionally wider line gives the same lines.
        const double maxWidth = room_.x / scale;
        std::size_t b = 0;
        for (std::size_t e : p_.paragraphEnds) {
            if (breakParagraph(p_.items, b, e, wrap, maxWidth, a.lines)) a.brokeWord = true;
            b = e;
        }
        for (const Line& l : a.lines)
            a.width = std::max(a.width, l.width * scale);
        a.height = heightOf(a.lines.size(), scale);
        return a;
    }

    double heightOf(std::size_t lines, double scale) const {
        if (lines == 0) return 0;
        const double n = static_cast<double>(lines);
        return scale * (n * (p_.ascent + p_.descent) + (n - 1) * f_.leading);
    }

    bool fits(const Arrangement& a) const {
        // Boxes are drawn one line tall to the hundredth; rounding must not shrink such text.
        const double slack = 1e-6 * std::max(1.0, f_.size);
        return !a.brokeWord && a.width <= room_.x + slack && a.height <= room_.y + slack;
    }

    // The largest scale in [kMinFitScale, 1] at which the text fits, or nothing.
    std::optional<Arrangement> largestFitting(bool wrap) const {
        Arrangement low = arrange(kMinFitScale, wrap);
        if (!fits(low)) return std::nullopt;
        Arrangement high = arrange(1, wrap);
        if (fits(high)) return high;
        double lo = kMinFitScale, hi = 1;
        // Sizes closer than 1/256 of the size look the same; stop there, on the fitting side.
        while (hi - lo > 1.0 / 256) {
            const double mid = (lo + hi) / 2;
            Arrangement a = arrange(mid, wrap);
            if (fits(a)) {
                lo = mid;
                low = std::move(a);
            } else {
                hi = mid;
            }
        }
        return low;
    }

    // At the smallest size, keeps the lines the box has room for and cuts, a glyph at a time,
    // every line wider than the box; an ellipsis marks each cut and the last line kept of a
    // text that goes on.
    void cutToFit(Arrangement& a) const {
        const double s = a.scale;
        const double slack = 1e-6 * std::max(1.0, f_.size);
        std::size_t room = 0;
        while (room < a.lines.size() && heightOf(room + 1, s) <= room_.y + slack)
            ++room;
        const bool dropped = room < a.lines.size();
        a.lines.resize(room);
        for (std::size_t i = 0; i < a.lines.size(); ++i) {
            Line& l = a.lines[i];
            const bool last = i + 1 == a.lines.size();
            if (l.width * s <= room_.x + slack && !(last && dropped)) continue;
            const double limit = room_.x / s - p_.ellipsis.advance;
            std::size_t e = l.end;
            while (e > l.begin && (widthOf(p_.items, l.begin, e) > limit || p_.items[e - 1].space))
                --e;
            l.end = e;
            l.ellipsis = p_.ellipsis.ref.face && limit >= 0;
            l.width = widthOf(p_.items, l.begin, e) + (l.ellipsis ? p_.ellipsis.advance : 0);
        }
        a.width = 0;
        for (const Line& l : a.lines)
            a.width = std::max(a.width, l.width * s);
        a.height = heightOf(a.lines.size(), s);
    }

  private:
    const Prepared& p_;
    const TextFormat& f_;
    Point room_;
};

}  // namespace

TextLayout layoutText(const TextField& field, const Rect& box, FontLibrary& fonts) {
    TextLayout out;
    out.fonts = &fonts;
    const TextFormat& f = field.format();
    Prepared p = prepare(field, fonts);
    const bool ownWrap = field.wordWrap() && field.boxWidth() > 0;
    // Auto-sized fields grow with their text; the others keep it inside their box.
    const bool boxed =
        field.autoSize() == AutoSize::None && field.boxWidth() > 0 && field.boxHeight() > 0;
    const Point room{std::max(1.0, field.boxWidth() - 2 * kGutter),
                     std::max(0.0, field.boxHeight() - 2 * kGutter)};
    const Fitter fitter(p, f, room);
    Arrangement a = fitter.arrange(1, ownWrap);
    const double ownHeight = a.height;
    if (boxed && !fitter.fits(a)) {
        std::optional<Arrangement> fitted = fitter.largestFitting(ownWrap);
        if (!fitted && !ownWrap) fitted = fitter.largestFitting(true);
        if (fitted) {
            a = std::move(*fitted);
        } else {
            // Too long at the smallest size even wrapped: break words where there is room for
            // more lines, and leave out what still does not fit.
            const bool moreLines = fitter.heightOf(2, kMinFitScale) <= room.y;
            a = fitter.arrange(kMinFitScale, ownWrap || moreLines);
            out.overflow = {std::max(0.0, a.width - room.x), std::max(0.0, a.height - room.y)};
            if (out.overflow.x > 0 || out.overflow.y > 0) {
                fitter.cutToFit(a);
                out.cut = true;
            }
            out.brokeWord = a.brokeWord;
        }
        out.scale = a.scale;
        out.wrappedToFit = a.wrapped && !ownWrap;
    }
    out.size = f.size * a.scale;

    const double s = a.scale;
    const double lineHeight = s * (p.ascent + p.descent);
    double y = box.y + kGutter;
    if (s < 1) {
        // Centred where the text would have stood at its own size, as far as the box allows.
        const double own = std::min(ownHeight, room.y);
        y += std::clamp((own - a.height) / 2, 0.0, std::max(0.0, room.y - a.height));
    }
    const double top = y;
    const std::vector<Line>& lines = a.lines;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        const double width = l.width * s;
        double x = box.x + kGutter;
        if (f.align == TextAlign::Center) x = box.x + (box.width - width) / 2;
        if (f.align == TextAlign::Right) x = box.x + box.width - kGutter - width;
        LineBox lb{x, y, width, lineHeight, y + s * p.ascent};
        double pen = x;
        for (std::size_t i = l.begin; i < l.end; ++i) {
            const Item& it = p.items[i];
            if (it.ref.face && !it.space)
                out.glyphs.push_back({it.ref.face, it.ref.glyph, pen, lb.baseline});
            pen += it.advance * s;
        }
        if (l.ellipsis) {
            const double dot = p.ellipsis.advance * s / p.ellipsisDots;
            for (int d = 0; d < p.ellipsisDots; ++d, pen += dot)
                out.glyphs.push_back({p.ellipsis.ref.face, p.ellipsis.ref.glyph, pen, lb.baseline});
        }
        out.lines.push_back(lb);
        out.width = std::max(out.width, width);
        y += lineHeight + (li + 1 < lines.size() ? s * f.leading : 0);
    }
    out.height = lines.empty() ? 0 : y - top;
    return out;
}

Point FontMeasurer::measure(const TextField& field) const {
    const TextLayout l =
        layoutText(field, Rect{0, 0, field.boxWidth(), field.boxHeight()}, *fonts_);
    return {l.width, l.height};
}

}  // namespace zr::text
