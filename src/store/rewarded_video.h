#pragma once

#include <functional>

#include "ads/kads.h"

namespace zv {

// The rewarded videos the store dialogs wait for, in the ad controller's terms.
class RewardedVideo {
  public:
    static void cache() { KAds::getInstance().cacheVideo(); }
    // The call for when a video has ended (or failed to load while it was waited for).
    static void prepare(std::function<void()> onEnded) {
        KAds::getInstance().prepareVideo(std::move(onEnded));
    }
    static void show() { KAds::getInstance().showVideo(); }
    static void cancel() { KAds::getInstance().cancelVideo(); }
    static bool rewarded() { return KAds::getInstance().getRewardedResult(); }
    static bool waiting() { return KAds::getInstance().isWaitingVideo(); }
};

}  // namespace zv
