#pragma once

#include <memory>
#include <variant>
#include <vector>

#include "runtime/display_object.h"
#include "runtime/pixel_buffer.h"

namespace zr {

// What a Shape draws: simple code-drawn figures for the UI, and sprites (regions of a picture,
// such as an art drawing rasterised into an atlas page) placed in local units.
struct FillRect {
    Rect rect;
    Color color;
};
struct FillRoundRect {
    Rect rect;
    double radius;
    Color color;
};
struct FillCircle {
    Point center;
    double radius;
    Color color;
};
struct DrawSprite {
    std::shared_ptr<ImageSource> image;
    IntRect source;  // pixels of the image
    Rect dest;       // where they land, in local units
};
using ShapeCommand = std::variant<FillRect, FillRoundRect, FillCircle, DrawSprite>;

class Graphics {
  public:
    void clear();
    void fillRect(Rect r, Color c);
    void fillRoundRect(Rect r, double radius, Color c);
    void fillCircle(Point center, double radius, Color c);
    void drawSprite(std::shared_ptr<ImageSource> image, IntRect source, Rect dest);

    const std::vector<ShapeCommand>& commands() const { return commands_; }
    const Rect& bounds() const { return bounds_; }
    bool empty() const { return commands_.empty(); }
    // Geometric test of the figures; sprites count by their rectangle here (the compositor
    // refines sprites by their pixels).
    bool covers(Point local) const;

  private:
    void add(ShapeCommand cmd, Rect r);
    std::vector<ShapeCommand> commands_;
    Rect bounds_;
};

class Shape : public DisplayObject {
  public:
    static std::shared_ptr<Shape> create() { return std::shared_ptr<Shape>(new Shape); }

    DisplayKind kind() const override { return DisplayKind::Shape; }
    const Graphics& graphics() const { return graphics_; }
    // Edits the drawing; the shape counts as changed.
    Graphics& editGraphics() {
        markChanged();
        return graphics_;
    }
    Rect contentBounds() const override { return graphics_.bounds(); }
    bool hitTestLocal(Point local) const override;

    // Shape-accurate hit testing of sprites, installed by the compositor: the coverage of a
    // sprite's pixels at a local point.
    using SpriteHitTest = bool (*)(const DrawSprite&, Point local);
    static void setSpriteHitTest(SpriteHitTest fn);

  protected:
    Shape() = default;

  private:
    Graphics graphics_;
};

}  // namespace zr
