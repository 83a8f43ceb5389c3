#pragma once

#include <string>
#include <string_view>

#include "runtime/event.h"

namespace zp {

// Events of the ad network, dispatched on the network object on the game thread.
namespace adev {
inline constexpr std::string_view kInterstitialReceived = "interstitialReceived";
inline constexpr std::string_view kInterstitialFailedToReceive = "interstitialFailedToReceive";
inline constexpr std::string_view kInterstitialDismissed = "interstitialDismissed";
inline constexpr std::string_view kVideoReceived = "videoReceived";
inline constexpr std::string_view kVideoLoadFailed = "videoLoadFailed";
// Comes when the video has played to its end, before kVideoClosed.
inline constexpr std::string_view kVideoRewarded = "videoRewarded";
inline constexpr std::string_view kVideoClosed = "videoClosed";
}  // namespace adev

class AdEvent : public zr::Event {
  public:
    AdEvent(std::string_view type, std::string unitId, std::string message = {})
        : zr::Event(type), unitId(std::move(unitId)), message(std::move(message)) {}
    std::string unitId;
    std::string message;  // why a load failed
};

struct AdParams {
    bool childDirected = false;  // ads for children's audiences only
    bool testDevice = false;
};

// Sizes and positions in the SDK's own units (Android dp, iOS points).
struct AdSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const AdSize&, const AdSize&) = default;
};

// A mobile ad network SDK: banners, interstitials (full-screen ads) and rewarded videos. Loads
// answer later with an event; full-screen ads report their end with an event.
class AdNetwork : public zr::EventDispatcher {
  public:
    // Must come before anything else.
    virtual void initialise(const AdParams& params) = 0;

    // Later kInterstitialReceived or kInterstitialFailedToReceive.
    virtual void loadInterstitial(const std::string& unitId) = 0;
    virtual bool interstitialReady() const = 0;
    // Full screen over the game until the player closes it: then kInterstitialDismissed.
    virtual void showInterstitial() = 0;

    // Later kVideoReceived or kVideoLoadFailed.
    virtual void loadVideo(const std::string& unitId) = 0;
    virtual bool videoReady() const = 0;
    // Full screen; kVideoRewarded when it was watched to its end, then kVideoClosed.
    virtual void showVideo() = 0;

    // A banner at the bottom centre of the screen (the Android way).
    virtual void showBanner(const std::string& unitId, AdSize size) = 0;
    // A banner with its top-left corner at x, y (the iOS way).
    virtual void showBannerAt(const std::string& unitId, AdSize size, int x, int y) = 0;
    virtual void hideBanner() = 0;
    // The screen in the SDK's units.
    virtual AdSize screenSize() const = 0;
};

}  // namespace zp
