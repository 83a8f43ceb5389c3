#pragma once

#include <memory>

#include "app/ports.h"
#include "runtime/stage.h"
#include "runtime/timeline.h"

namespace zv {

class Linker;

// The composition root of the game: installs the device services, registers the screen
// classes and starts the document clip on the stage.
class Game {
  public:
    // `document` is the art's document timeline (its scenes are the screens).
    static std::shared_ptr<Linker> start(zr::Stage& stage, Ports ports,
                                         std::shared_ptr<const zr::ClipSymbol> document);
    // Takes the game down and puts every static and singleton back to its start state, so that
    // a new start (or the next test) begins afresh.
    static void shutdown();
};

}  // namespace zv
