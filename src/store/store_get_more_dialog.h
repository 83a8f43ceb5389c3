#pragma once

#include <memory>

#include "ui/dialog.h"

namespace zv {

// Earns diamonds by watching a rewarded video: a video watched to its reward adds the video's
// diamonds and closes the dialog, so one dialog pays at most one reward. Opened from the menu's
// diamond pill, the store and the confirmation. Answers "1" as soon as a video was started here
// (the balance may have changed), "0" when closed without one.
class StoreGetMoreDialog : public Dialog {
  public:
    static std::shared_ptr<StoreGetMoreDialog> create();

    void build(Response callback = {}, double opacity = 1) override;
    // However the dialog goes (its close button, Back, a screen change, a reward), the wait for
    // a video ends first, so no video comes up for a dialog that is gone.
    void hide() override;

    void onShowVideoCB();
    void cancelVideoWait();
    void cbVideoCollect();

    bool video_waiting = false;

  protected:
    friend class zr::Clip;
    explicit StoreGetMoreDialog(std::shared_ptr<const zr::ClipSymbol> art);
};

}  // namespace zv
