#pragma once

#include "app/kscene.h"

namespace zv {

// The title screen: its one job is to lead on to the menu.
class Sc_home : public KScene {
  public:
    void enter() override;
};

}  // namespace zv
