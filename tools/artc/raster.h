#pragma once

#include <string>

#include "diagnostics.h"
#include "model.h"

typedef struct _cairo cairo_t;

namespace artc {

// The largest drawing, in design units on each side (8192 pixels at 2x).
inline constexpr int kMaxDrawingSide = 4096;

// Measures every drawing with librsvg: the box in design units that holds what it shows, with
// a transparent pixel of margin so that filtered drawing never bleeds (images have none: their
// size is their own). Runs on `jobs` threads.
void measureDrawings(Library& library, Diagnostics& diags, int jobs);

// Draws one measured drawing at `scale` with the top-left corner of its box at (ox, oy) pixels.
bool renderDrawing(const Drawing& drawing, cairo_t* cr, double scale, int ox, int oy,
                   std::string* error);

}  // namespace artc
