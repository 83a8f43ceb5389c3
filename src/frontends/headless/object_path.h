#pragma once

#include <string_view>

#include "runtime/display_object.h"

namespace zf {

// The part of an instance name before the first "__" (the rest carries layout parameters).
std::string_view baseName(std::string_view instanceName);

// Finds an object by a path of base names joined by "/": the first segment is searched in the
// whole tree below root (depth first, topmost first), each later segment among the descendants
// of the previous match. nullptr when nothing matches.
zr::DisplayObject* findByPath(zr::DisplayObject& root, std::string_view path);

// Visible on the stage: on it, and visible together with every ancestor.
bool isShown(const zr::DisplayObject& o);

}  // namespace zf
