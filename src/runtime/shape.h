#pragma once

#include <memory>
#include <variant>
#include <vector>

#include "runtime/display_object.h"
#include "runtime/pixel_buffer.h"
#include "runtime/stage_services.h"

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

    // What a draw through `toDevice` (local units to device pixels) takes its pixels from: the
    // image itself, or its finer version (ImageSource::finer) when the draw would magnify the
    // image's pixels 1.5 times or more, the point from which the finer pixels are the closer
    // match (the same rule that picks the art's atlas scale for a content scale). So a sprite
    // drawn larger than its page's 1:1, a zoomed doll's face, draws from the finest page the
    // art has for that size.
    struct Pick {
        ImageSource* image = nullptr;
        IntRect source;
    };
    Pick pick(const Matrix& toDevice) const;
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
    // Geometric test of the figures; sprites count by their rectangle, refined by `sprites`
    // (the renderer's test of their pixels) when given.
    bool covers(Point local, StageServices::SpriteHitTest sprites = nullptr) const;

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
    // Sprites are tested by their pixels with the hit test of the stage's services
    // (servicesFor), by their rectangle where there is none.

  protected:
    Shape() = default;

  private:
    Graphics graphics_;
};

}  // namespace zr
