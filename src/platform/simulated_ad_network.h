#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ad_network.h"
#include "runtime/container.h"
#include "runtime/stage.h"
#include "runtime/timer.h"

namespace zp {

// How the simulated network behaves: the share of loads that bring an ad, how long a load
// takes and what the simulated player does with a full-screen ad. Written on the command line
// as "fill=0.8,latency=1000", with optionally
//   close=MS  every full-screen ad closes by itself MS ms after it may be closed (an
//             interstitial once its close button shows, a video after its reward); without it
//             the player closes it (mouse, tap or Back); headless runs use close=1000
//   quit=S    the player closes each video S seconds in, before its reward when S is shorter
//             than the video
//   late=1    the reward event comes just after the close event, as some networks send it
struct AdSimConfig {
    double fill = 1.0;
    double latencyMs = 1000;
    double closeDelayMs = 2000;  // until an interstitial can be closed
    int videoSeconds = 5;        // a rewarded video's length
    std::optional<double> autoCloseMs{};
    std::optional<double> quitSeconds{};
    bool lateReward = false;

    // nullopt, with `error` set, for a text that does not read.
    static std::optional<AdSimConfig> parse(std::string_view text, std::string& error);
};

// An ad network SDK that serves test ads only, drawn with display objects in a container on
// top of the stage ("test_ads") and timed by the stage's scheduler, so it behaves the same in
// the window, headless and in tests. Whether a load brings an ad follows the fill rate, drawn
// from a generator seeded by the run's seed, or a script of outcomes that tests set.
class SimulatedAdNetwork final : public AdNetwork {
  public:
    enum class Kind { Interstitial, Video };

    SimulatedAdNetwork(zr::Stage& stage, double pixelsPerSdkUnit, AdSimConfig config,
                       std::uint64_t seed);
    ~SimulatedAdNetwork() override;

    void initialise(const AdParams& params) override;
    void loadInterstitial(const std::string& unitId) override;
    bool interstitialReady() const override;
    void showInterstitial() override;
    void loadVideo(const std::string& unitId) override;
    bool videoReady() const override;
    void showVideo() override;
    void showBanner(const std::string& unitId, AdSize size) override;
    void showBannerAt(const std::string& unitId, AdSize size, int x, int y) override;
    void hideBanner() override;
    AdSize screenSize() const override;

    // Outcomes (true = an ad arrives) for the next loads of a kind, used before the fill rate.
    void scriptLoads(Kind kind, std::vector<bool> outcomes);
    bool initialised() const { return initialised_; }
    const AdParams& params() const { return params_; }
    const AdSimConfig& config() const { return config_; }
    bool bannerShown() const;
    AdSize bannerSize() const { return bannerSize_; }
    bool fullScreenShowing() const;
    // The container the test ads are drawn in.
    const std::shared_ptr<zr::Container>& overlay() const { return overlay_; }
    // The player's close, as the close button does it (tests and the Back key).
    void closeFullScreen();

    static constexpr std::string_view kOverlayName = "test_ads";
    static constexpr std::string_view kBannerName = "test_ad_banner";
    static constexpr std::string_view kInterstitialName = "test_ad_interstitial";
    static constexpr std::string_view kVideoName = "test_ad_video";
    static constexpr std::string_view kCloseName = "test_ad_close";
    static constexpr std::string_view kCountdownName = "test_ad_countdown";

  private:
    struct Slot {
        std::string unit;
        bool loading = false;
        bool ready = false;
        bool showing = false;
        std::deque<bool> script;
        std::shared_ptr<zr::Timer> loadTimer;
    };

    Slot& slot(Kind k) { return k == Kind::Interstitial ? interstitial_ : video_; }
    void load(Kind kind, const std::string& unitId);
    bool drawFill(Slot& s);
    void finishLoad(Kind kind, bool filled);
    bool readyToUse(const char* operation) const;
    std::shared_ptr<zr::Timer> after(double ms, std::function<void()> fn);
    void raise();
    void placeBanner(const std::string& unitId, AdSize size, std::optional<zr::Point> topLeft);
    void onVideoSecond();

    zr::Stage& stage_;
    double unit_;  // pixels per SDK unit
    AdSimConfig config_;
    std::uint64_t rng_;
    bool initialised_ = false;
    AdParams params_;
    Slot interstitial_, video_;
    std::shared_ptr<zr::Container> overlay_;
    std::shared_ptr<zr::DisplayObject> banner_;
    AdSize bannerSize_;
    std::shared_ptr<zr::Container> fullScreen_;
    Kind fullScreenKind_ = Kind::Interstitial;
    bool closeShown_ = false;
    int videoSecondsLeft_ = 0;
    bool rewardEarned_ = false;
    unsigned showings_ = 0;  // numbers each full-screen ad, so a stale timer leaves a new one
    void closeLater(double ms);
    std::shared_ptr<zr::Timer> closeTimer_, videoTimer_;
    std::vector<std::shared_ptr<zr::Timer>> timers_;
    zr::ListenerId keyListener_ = 0, frameListener_ = 0;
};

}  // namespace zp
