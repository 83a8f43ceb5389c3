#pragma once

#include "app/kscene.h"

namespace zv {

// The hub: pick a doll, see which are done, go on to the show once one is, open the store and
// see the diamond count.
class Sc_menu : public KScene {
  public:
    void enter() override;
    void exit(std::function<void()> callback) override;
    void updateCoinsLabel(bool animate = true);
};

}  // namespace zv
