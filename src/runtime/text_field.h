#pragma once

#include <memory>
#include <string>

#include "runtime/display_object.h"

namespace zr {

enum class TextAlign { Left, Center, Right };
enum class AutoSize { None, Left, Center, Right };

struct TextFormat {
    std::string font = "_sans";  // a family name, or "_sans" for the device default
    double size = 12;            // pixels (local units)
    Color color{0, 0, 0, 255};
    bool bold = false;
    TextAlign align = TextAlign::Left;
    double leading = 0;  // extra space between lines
    friend bool operator==(const TextFormat&, const TextFormat&) = default;
};

class TextField;

// Measures laid-out text. The renderer installs the real one (font outlines) in a stage's
// services; without one an estimate from the font size keeps bounds and layout usable.
class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;
    // Size of the laid-out text of the field (wrapped to its box when it wraps).
    virtual Point measure(const TextField& field) const = 0;
};

// A box of text. The box (boxWidth × boxHeight) is its bounds, as an editor draws it; with
// auto-size on, the box follows the text instead.
class TextField : public DisplayObject {
  public:
    static std::shared_ptr<TextField> create() { return std::shared_ptr<TextField>(new TextField); }

    DisplayKind kind() const override { return DisplayKind::Text; }
    bool isInteractive() const override { return true; }

    const std::string& text() const { return text_; }  // UTF-8
    void setText(std::string text);
    const TextFormat& format() const { return format_; }
    void setFormat(const TextFormat& f);
    // Embedded: the game's own font; otherwise the device's fonts (needed for CJK and Cyrillic).
    bool embedFonts() const { return embedFonts_; }
    void setEmbedFonts(bool on);
    double boxWidth() const { return boxWidth_; }
    double boxHeight() const { return boxHeight_; }
    void setBox(double width, double height);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool on);
    bool multiline() const { return multiline_; }
    void setMultiline(bool on);
    AutoSize autoSize() const { return autoSize_; }
    void setAutoSize(AutoSize a);

    // The size of the text itself.
    double textWidth() const { return measure().x; }
    double textHeight() const { return measure().y; }

    Rect contentBounds() const override;

    // The measurer of the stage's services (servicesFor), or the estimate without one.
    const TextMeasurer& measurer() const;

  protected:
    TextField() = default;

  private:
    Point measure() const;
    std::string text_;
    TextFormat format_;
    bool embedFonts_ = false;
    double boxWidth_ = 100, boxHeight_ = 100;
    bool wordWrap_ = false;
    bool multiline_ = false;
    AutoSize autoSize_ = AutoSize::None;
    mutable bool measured_ = false;
    mutable const TextMeasurer* measuredBy_ = nullptr;  // a field moved to another stage remeasures
    mutable Point measuredSize_;
};

}  // namespace zr
