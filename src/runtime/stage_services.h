#pragma once

#include <memory>

#include "runtime/geometry.h"

namespace zr {

class DisplayObject;
class TextMeasurer;
struct DrawSprite;
namespace text {
class FontLibrary;
}

// What a stage's display tree leans on beyond the tree itself: how text is measured, how a
// touch tests a sprite's pixels, and the fonts text is laid out and drawn with. Each stage owns
// its own set, so two stages side by side never share one; the renderer fills it in
// (installRenderer). Until then text is estimated from its font size and a sprite's whole box
// takes touches.
struct StageServices {
    using SpriteHitTest = bool (*)(const DrawSprite& sprite, Point local);

    std::shared_ptr<const TextMeasurer> measurer;
    SpriteHitTest spriteHitTest = nullptr;
    std::shared_ptr<text::FontLibrary> fonts;
};

// The services in force for an object: those of the stage it is on; off the stage, those of
// the stage whose library made the root of its tree; nullptr when neither is known.
const StageServices* servicesFor(const DisplayObject& object);

// Marks an object (and so the tree below it, while it is off the stage) as made for a stage
// with these services. The stage's library marks what it creates.
void useServices(DisplayObject& object, std::shared_ptr<const StageServices> services);

}  // namespace zr
