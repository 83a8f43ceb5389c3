#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/display_object.h"
#include "runtime/pixel_buffer.h"

namespace preview {

// One picture of a contact sheet with its caption lines.
struct Cell {
    std::shared_ptr<zr::PixelBuffer> picture;  // may be null: shown as an empty, marked cell
    std::vector<std::string> caption;
};

// A grid of captioned pictures under a title, drawn with the runtime's compositor.
struct SheetLayout {
    int cellWidth = 160, cellHeight = 160;
    int columns = 8;
    int captionLines = 2;
};

std::shared_ptr<zr::PixelBuffer> composeSheet(const std::string& title,
                                              const std::vector<Cell>& cells,
                                              const SheetLayout& layout);

// Draws a display object into a w x h picture, scaled to fit with a margin and centred; the
// object's own bounds decide what fits. Named children can be outlined and labelled.
struct RenderOptions {
    int width = 160, height = 160;
    bool nameChildren = false;  // outline every named child and write its name
    double maxScale = 1;        // never enlarge beyond this
    zr::Rect view;              // the part of the object to show, in its space; empty: all of it
};
std::shared_ptr<zr::PixelBuffer> renderFitted(const zr::DisplayObject& object,
                                              const RenderOptions& options);

// Draws object at its own scale into a canvas of the design size (screens and dialogs),
// centred when `centre` (dialogs are drawn around their registration point).
std::shared_ptr<zr::PixelBuffer> renderCanvas(const zr::DisplayObject& object, int width,
                                              int height, bool centre, bool nameChildren);

}  // namespace preview
