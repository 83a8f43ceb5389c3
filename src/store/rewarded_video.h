#pragma once

#include <functional>

namespace zv {

// The rewarded videos the buy-or-rent confirmation waits for, in the ad controller's terms.
// The ad controller of this build offers no videos yet: nothing is ever loaded, so a wait for
// a video lasts until it is cancelled. Once it offers them these forward to it.
class RewardedVideo {
  public:
    static void cache() {}
    // The call for when a video has ended (or failed to load while it was waited for).
    static void prepare(std::function<void()> onEnded) { onEnded_ = std::move(onEnded); }
    static void show() {}
    static void cancel() { onEnded_ = nullptr; }
    static bool rewarded() { return false; }
    static bool waiting() { return static_cast<bool>(onEnded_); }

  private:
    static inline std::function<void()> onEnded_;
};

}  // namespace zv
