#pragma once

#include <set>

namespace zv {

// The player's progress through the dolls in the current game, kept apart from the built-in
// catalogue: a doll is "ended" once it has been picked on the menu or dressed more than three
// times, until the full reset of the final show.
class DollProgress {
  public:
    static bool isEnded(int doll);
    static void setEnded(int doll, bool ended = true);
    // Every doll back to not played (the full reset, and the game's shutdown).
    static void resetAll();

  private:
    static inline std::set<int> ended_;
};

}  // namespace zv
