/*
 * Converts the stage's minimum touch size into a row's own units.
 */
#include "ui/touch_targets.h"

#include <cmath>

#include "app/env.h"

namespace zv {

double TouchTargets::minimumPitch(const zr::DisplayObject& row, double pendingScale) {
    if (!Env::installed()) return 0;
    const zr::Matrix m = row.concatenatedMatrix();
    const double pixelsPerUnit = std::hypot(m.a, m.b) * pendingScale;
    // The negated test also catches NaN, so the division never sees it.
    if (!(pixelsPerUnit > 0)) return 0;
    return Env::stage().minTouchSize() / pixelsPerUnit;
}

}  // namespace zv
