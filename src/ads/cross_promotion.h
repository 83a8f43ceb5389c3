#pragma once

namespace zr {
class Container;
}

namespace zv {

// Gives every cross-promotion box (art class "AdSlot") and strip ("AdList") that the editor
// placed among the container's children its behaviour. A screen calls it once as it enters.
void wireCrossPromotion(zr::Container& scene);

}  // namespace zv
