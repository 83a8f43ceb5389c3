#pragma once

namespace zv {

// The prompt that asks the player to rate the game, brought up by the ad controller's schedule
// once it is due. The dialog itself comes with its own change; until then showing it only says
// so in the log.
class RatingDialog {
  public:
    static void buildAndShow();
};

}  // namespace zv
