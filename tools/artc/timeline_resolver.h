#pragma once

#include <string>
#include <vector>

#include "diagnostics.h"
#include "model.h"

namespace artc {

// A timeline as read: keyframes carry frames counted within their scene, durations only where
// the art gives them, and same-as references not yet followed.
struct ParsedScene {
    std::string name;  // empty for a clip without scenes
    int framesAttr = 0;
    int line = 0;
    std::vector<Layer> layers;
};

// Turns the parsed scenes into the symbol's final timeline: absolute frames, durations,
// same-as copies with their retint, identities, labels, actions and scenes. Problems are
// reported against the symbol's file.
void resolveTimeline(Symbol& symbol, std::vector<ParsedScene> scenes, Diagnostics& diags);

// The easing names the art may give in zv:motion.
bool isKnownEasing(const std::string& name);

}  // namespace artc
