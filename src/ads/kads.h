#pragma once

#include <functional>
#include <memory>

namespace zv {

// The one object that talks to the ad network: banners, interstitials between screens, the
// automatic-interstitial schedule and rewarded videos.
//
// This build has no ad network wired to the game yet: nothing is ever ready and nothing is
// shown, so navigation always uses the curtain. The full controller replaces these bodies.
class KAds {
  public:
    static KAds& getInstance();
    static void dropInstance();

    bool show_rating_dialog = false;

    void init() {}
    void showBanner() {}
    void hideBanner() {}
    void cacheInterstitial() {}
    void prepareInterstitial(std::function<void()> onDismissed) {
        on_interstitial_res_cb_ = std::move(onDismissed);
    }
    bool isReadyInterstitial() const { return false; }
    void showInterstitial() {}
    void leaveApp() {}
    void resumeApp() {}

  private:
    KAds() = default;
    std::function<void()> on_interstitial_res_cb_;
};

}  // namespace zv
