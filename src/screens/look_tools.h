#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/clip.h"

namespace zv {

class Doll;
class KScene;

// What a doll wears, as its part clips show it: the frame and visibility of every instance and
// back part of every category (and of the parts the categories' rules hide and show), with the
// dressing screen's selection at that moment.
struct LookSnapshot {
    struct Part {
        std::weak_ptr<zr::Clip> clip;
        int frame = 1;
        bool visible = true;
    };
    std::vector<Part> parts;
    std::optional<std::string> category;
    int item = -1, colour = -1;

    static LookSnapshot of(const Doll& doll);
    // The same frames and visibility on the same clips (the selection is not compared).
    bool sameLook(const LookSnapshot& other) const;
    void restoreParts() const;
};

// The undo steps of one dressing screen: the look before each change made on it, the latest
// 20. A screen object lives for one visit, so each visit starts with none.
class LookHistory {
  public:
    static constexpr std::size_t kLimit = 20;

    // Around every change: changes nested in a change (a tap that picks a colour, a surprise
    // that goes through the item bar) make one step. A change that leaves the look as it was
    // makes none.
    void begin(const KScene& screen);
    void end(const KScene& screen);
    // Puts back the look before the latest change and the screen's selection with it; false
    // when there is nothing to take back.
    bool undo(KScene& screen);
    std::size_t size() const { return steps_.size(); }

  private:
    int depth_ = 0;
    LookSnapshot before_;
    std::deque<LookSnapshot> steps_;
};

// Puts a random item of the screen's current category on the doll, one the player owns or a
// free one, in a random colour of it: an item is drawn first, then its colour, each with one
// draw of the game's one source of randomness, so a seed repeats it. Never what the doll wears
// already: false (logged) when nothing else is there to choose.
bool surpriseLook(KScene& screen);

// Wires the surprise and undo buttons of a dressing screen, when it has them.
void wireLookTools(KScene& screen, LookHistory& history);
// The undo button shows, faded, that there is nothing to take back.
void showUndoState(const LookHistory& history);

}  // namespace zv
