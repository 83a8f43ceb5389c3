#pragma once

namespace zv {

// Static services of the game put themselves back to their start state through here. Each one
// registers its reset once, either from a static initialiser in the unit that defines it
//     static const bool registered = Resets::add(&Doll::resetAll);
// or where it first takes on state; the game's shutdown runs every registered reset, newest
// first, so no hand-kept list has to grow with the game. Registrations last for the process:
// a reset puts state back, it does not forget how.
class Resets {
  public:
    using Fn = void (*)();
    // Adds `reset` unless it is registered already; true, so it can initialise a static.
    static bool add(Fn reset);
    static void runAll();
};

}  // namespace zv
