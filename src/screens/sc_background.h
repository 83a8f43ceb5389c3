#pragma once

#include "app/kscene.h"
#include "screens/show_stage.h"

namespace zv {

// The finished dolls together in front of a background the player cycles through.
class Sc_background : public KScene {
  public:
    void enter() override;

    ShowBackground background;
};

}  // namespace zv
