#pragma once

#include <memory>
#include <string>

#include "app/global.h"
#include "runtime/container.h"

namespace zv {

// How the back part of a "tree" doll's item is laid into its picture: the store's grid gives
// it the item's scale and rotation; the confirmation keeps the back part's own.
enum class BackTransform { FromItem, OwnScaleAndRotation };

// Draws a catalogue item into a box (a grid cell's or the confirmation's `thumb_cnt`), fitted
// to the box's width and height, top-aligned and centred: a copy of the item as its first doll
// wears it (masked by the art's thumbnail mask), the item's texture in the category's item
// frame, or a colour swatch. Everything created joins the resource list `list`. Returns the
// picture, or nothing (with a log line) when the doll or its part cannot be found.
std::shared_ptr<zr::DisplayObject> buildStoreThumbnail(const std::string& category,
                                                       const StoreEntry& entry, zr::Container& box,
                                                       const std::string& list, BackTransform back);

}  // namespace zv
