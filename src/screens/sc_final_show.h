#pragma once

#include "app/kscene.h"
#include "screens/show_stage.h"

namespace zv {

// The finished dolls in front of the chosen background; pays the game's diamonds once and
// offers the full reset.
class Sc_final_show : public KScene {
  public:
    void enter() override;

    ShowBackground background;
    // Diamonds paid on this visit (0 when nothing was owed or won).
    int paid = 0;

  private:
    void reward(const std::vector<std::shared_ptr<Doll>>& dolls);
};

}  // namespace zv
