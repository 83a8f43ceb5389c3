#pragma once

// Small dialog art drawn in code, with the instance names the store dialogs look for, added to
// a running game's library.

#include "runtime/library.h"

namespace zv::testing {

// The overlay, the store and confirmation dialogs, the cell template and the category icons
// "icon_pet" and "icon_lips".
void addStoreArt(zr::Library& library);

}  // namespace zv::testing
