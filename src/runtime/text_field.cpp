/*
 * Stores a text field's settings and answers how large its text and bounds are. The setters ignore
 * an unchanged value; otherwise they store it and mark the object changed, and those for text,
 * format, embedding, box and wrapping also drop the cached size. measure() fills that cache on
 * demand through the stage's measurer, or through a built-in estimate from character counts when
 * there is none. contentBounds needs the measurement only when auto-size is on.
 */
#include "runtime/text_field.h"

#include <algorithm>

#include "runtime/stage_services.h"

namespace zr {
namespace {

// Counts code points, not bytes, so the estimate is fair to accented and CJK text.
std::size_t countCodePoints(std::string_view s) {
    std::size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte "é" counts
    // once.
    for (unsigned char c : s)
        if ((c & 0xc0) != 0x80) ++n;
    return n;
}

class EstimatingMeasurer final : public TextMeasurer {
  public:
    Point measure(const TextField& f) const override {
        const double size = f.format().size;
        double widest = 0;
        int lines = 0;
        std::string_view rest = f.text();
        while (true) {
            // Without a newline, substr takes all that remains and the loop ends after this line.
            // Empty text therefore counts as one line, and a trailing newline adds an empty one.
            const auto nl = rest.find('\n');
            const std::string_view line = rest.substr(0, nl);
            double w = static_cast<double>(countCodePoints(line)) * size * 0.55;
            int n = 1;
            // At size 12, 50 characters estimate to 330 units; in a wrapping box 100 wide that is
            // 3 + 1 = 4 lines, each taken as 100 wide.
            if (f.wordWrap() && f.boxWidth() > 0 && w > f.boxWidth()) {
                n = static_cast<int>(w / f.boxWidth()) + 1;
                w = f.boxWidth();
            }
            widest = std::max(widest, w);
            lines += n;
            if (nl == std::string_view::npos) break;
            rest = rest.substr(nl + 1);
        }
        return {widest, lines * (size * 1.2 + f.format().leading)};
    }
};

// Holds nothing: one for every field without a stage's measurer.
const EstimatingMeasurer kEstimate;

}  // namespace

const TextMeasurer& TextField::measurer() const {
    const StageServices* services = servicesFor(*this);
    // kEstimate has static storage, so the returned reference outlives the call and its address
    // can serve as the cache tag in measure().
    return services && services->measurer ? *services->measurer : kEstimate;
}

void TextField::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    measured_ = false;
    markChanged();
}

void TextField::setFormat(const TextFormat& f) {
    if (f == format_) return;
    format_ = f;
    measured_ = false;
    markChanged();
}

void TextField::setEmbedFonts(bool on) {
    if (on == embedFonts_) return;
    embedFonts_ = on;
    measured_ = false;
    markChanged();
}

void TextField::setBox(double width, double height) {
    // Clamping comes before the comparison, so a negative size on a box already at zero counts as
    // no change.
    width = std::max(0.0, width);
    height = std::max(0.0, height);
    if (width == boxWidth_ && height == boxHeight_) return;
    boxWidth_ = width;
    boxHeight_ = height;
    measured_ = false;
    markChanged();
}

void TextField::setWordWrap(bool on) {
    if (on == wordWrap_) return;
    wordWrap_ = on;
    measured_ = false;
    markChanged();
}

void TextField::setMultiline(bool on) {
    if (on == multiline_) return;
    multiline_ = on;
    markChanged();
}

void TextField::setAutoSize(AutoSize a) {
    if (a == autoSize_) return;
    autoSize_ = a;
    markChanged();
}

Point TextField::measure() const {
    const TextMeasurer& m = measurer();
    // A cached size holds only for the measurer that produced it; the stored pointer is compared,
    // not called through.
    if (!measured_ || measuredBy_ != &m) {
        measuredSize_ = m.measure(*this);
        measured_ = true;
        measuredBy_ = &m;
    }
    return measuredSize_;
}

Rect TextField::contentBounds() const {
    if (autoSize_ == AutoSize::None) return {0, 0, boxWidth_, boxHeight_};
    // Auto-sized text keeps a gutter of 2 units on each side, as editors draw it.
    const Point m = measure();
    // A wrapping field keeps its box width and grows in height only.
    const double w = (wordWrap_ ? boxWidth_ : m.x + 4);
    const double h = m.y + 4;
    double x = 0;
    if (!wordWrap_) {
        // With a box 100 wide and text 60 wide, w is 64 and x becomes 18 centred or 36
        // right-aligned. Text wider than the box gives a negative x, so the bounds extend left of
        // the origin.
        if (autoSize_ == AutoSize::Center) x = (boxWidth_ - w) / 2;
        if (autoSize_ == AutoSize::Right) x = boxWidth_ - w;
    }
    return {x, 0, w, h};
}

}  // namespace zr
