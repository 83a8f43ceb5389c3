#pragma once

#include "runtime/display_object.h"

namespace zv {

// Fingers are wide and young players' aim is rough: every tappable thing takes touches over at
// least 48 dp square (the larger phone platform's accessibility guideline), whatever the screen
// and its density. The stage grows the hit areas of smaller targets; the drawings stay as they
// are. Where targets stand in a row, their centres must stand that far apart too, or a grown
// area would reach into the neighbour's drawing: rows space their entries by minimumPitch.
struct TouchTargets {
    static constexpr double kMinimumDp = 48;
    // Device pixels per dp: a dp is a pixel at 160 dpi.
    static double pixelsPerDp(double dpi) { return dpi > 0 ? dpi / 160 : 1; }
    static double minimumPixels(double dpi) { return kMinimumDp * pixelsPerDp(dpi); }
    // The least distance between the centres of two neighbours placed side by side in `row`, in
    // the row's own units. `pendingScale` is a scale the layout will still apply (a dialog
    // being built is scaled by the content scale when shown). 0 without a stage minimum.
    static double minimumPitch(const zr::DisplayObject& row, double pendingScale = 1);
};

}  // namespace zv
