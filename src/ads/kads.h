#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ad_network.h"
#include "runtime/event.h"

namespace zv {

class KTimer;

// The one object that talks to the ad network: the banner of the menu and show screens,
// interstitials between screens, the automatic-interstitial schedule (which also brings up the
// rating prompt) and the rewarded videos of the store dialogs.
//
// Every path that ends an ad puts the controller back to idle before it calls anyone back, so
// a caller that fails in its callback cannot leave a flag raised that would block every later
// ad. Without an ad network nothing is ever ready, and a video request ends at once with no
// reward, so no button waits for ever.
class KAds {
  public:
    static KAds& getInstance();
    static void dropInstance();
    ~KAds();

    // The rating prompt is due: the next automatic moment shows it instead of an ad.
    bool show_rating_dialog = false;

    void init();

    void showBanner();
    void hideBanner();

    void cacheInterstitial();
    void prepareInterstitial(std::function<void()> onDismissed);
    bool isReadyInterstitial() const;
    void showInterstitial();

    void cacheVideo();
    void prepareVideo(std::function<void()> onEnded);
    bool isReadyVideo() const;
    void showVideo();
    void cancelVideo();
    bool getRewardedResult() const { return rewarded_result_; }
    // A caller waits for a video (shown as soon as one is loaded).
    bool isWaitingVideo() const { return video_waiting_; }

    void onShowAd();
    void autoShowInterstitial();
    void leaveApp();
    void resumeApp();

    // Handlers of the network's events.
    void onInterstitialReceive();
    void onInterstitialFailedReceive(const std::string& why);
    void onInterstitialClosed();
    void onVideoReceive();
    void onVideoFailedReceive(const std::string& why);
    void onVideoRewarded();
    void onVideoClosed();

    // A full-screen ad of either kind is on screen.
    bool fullScreenUp() const { return interstitial_showing_ || video_showing_; }

    // How long a close that came before its reward waits for a late reward event (some
    // networks send the reward just after the close).
    static constexpr double kLateRewardGraceMs = 500;
    static constexpr double kRetryMs = 5000;
    static constexpr double kFirstInterstitialMs = 15000;
    static constexpr double kAfterRatingMs = 60000;
    static constexpr double kMinResumeMs = 10;

    // Reads one of the delays "dy_interstitial_delay_a|b|c": a positive whole number of
    // milliseconds, else its seeded value (0 would arm 0 ms timers for ever).
    static std::int32_t readDelay(char which);

  private:
    KAds() = default;
    zp::AdNetwork* network() const;
    void listenOnce(std::string_view type, std::function<void(KAds&, zp::AdEvent&)> handler);
    void detachAll();
    void arm(double delayMs);
    void releaseTimer(std::shared_ptr<KTimer>& timer);
    void retryLater(std::shared_ptr<KTimer>& slot, void (KAds::*load)());
    bool isTypeTwo() const;
    // Something the automatic interstitial or the rating prompt must not cover.
    bool busy() const;
    void finishVideo();
    static void callBack(std::function<void()>& stored, const char* what);

    std::function<void()> on_interstitial_res_cb_;
    std::function<void()> on_video_res_cb_;
    bool rewarded_result_ = false;
    bool interstitial_waiting_ = false, video_waiting_ = false;
    bool interstitial_loading_ = false, video_loading_ = false;
    bool interstitial_showing_ = false, video_showing_ = false;
    // The interstitial waited for was asked by the automatic schedule (type "2"), not by a
    // screen change: when it arrives it shows only if nothing else is up.
    bool interstitial_auto_ = false;
    // A video was closed before its reward event and waits a moment for a late one.
    bool video_settling_ = false;
    int _ads_seen = 0;
    int _tkn = 0;
    double last_show_ad_ = 0;
    double delay_size_ = 0;
    bool paused_ = false;  // between leaveApp and resumeApp
    std::shared_ptr<KTimer> timer_;
    std::shared_ptr<KTimer> interstitial_retry_, video_retry_, settle_timer_;
    zp::AdParams params_;
    zp::AdNetwork* attached_ = nullptr;  // the network our listeners are on
    std::map<std::string, zr::ListenerId, std::less<>> listeners_;
};

}  // namespace zv
