#pragma once

#include <string>

#include "diagnostics.h"
#include "model.h"

namespace artc {

// Checks the compiled library against a list of the names the game relies on (a JSON file, see
// docs/art-format.md): required symbols and their kinds, lengths and frame actions; the
// instances of timeline scenes and the children of symbols, looked up on frame 1; numbered
// series such as backgrounds; the part clips of dolls with their item labels, default frames
// and animation frames; sounds. Every problem is an error naming the file, symbol and frame.
// `display` is how messages name the list's file.
void checkRequirements(const Library& library, const std::string& requirementsPath,
                       const std::string& display, Diagnostics& diags);

// The item-label grammar of a part clip, on its labels in frame order: "x" is the empty frame;
// a label beginning "#" is a further colour (#rrggbb) of the item before it, whose own label
// must hold a colour; any other label starts an item.
void checkItemLabels(const Symbol& part, const std::string& category, Diagnostics& diags);

}  // namespace artc
