#pragma once

#include <memory>
#include <string>

#include "ui/dialog.h"

namespace zv {

// Asks the player, once the rating timer has run out in a run, whether they like the game.
// Four or five stars open the store's review page; fewer stars or "Never" end the asking for
// good; "Not now", the close button, Back, or any other way it goes put it off to a later day.
// The ad controller brings it up at an automatic moment when nothing else is up.
class RatingDialog : public Dialog {
  public:
    static void buildAndShow();

    static void never();
    static void notNow();
    static void gotoRate();
    // The review page of a platform's store ("android" or "ios").
    static std::string reviewLink(const std::string& platform);

    void build(Response callback = {}, double opacity = 1) override;
    void hide() override;

  protected:
    friend class zr::Clip;
    explicit RatingDialog(std::shared_ptr<const zr::ClipSymbol> art);

  private:
    void answer(void (*action)());
    bool answered_ = false;
};

}  // namespace zv
