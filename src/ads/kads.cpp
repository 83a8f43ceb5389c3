/*
 * Runs the game's ads from one controller: it loads interstitials and rewarded videos, shows them
 * on request or when a timer says so, and puts the banner up and down. A show call that finds
 * nothing loaded leaves a waiting flag, and the network's received event, routed back through
 * listenOnce, finds that flag and shows the ad. When an ad ends, the flags go idle first, then the
 * caller's stored callback runs and the automatic timer is armed again. A callback therefore has
 * to be stored with a prepare call before the ad is shown. init starts the network, the first
 * interstitial load and the schedule, which leaveApp and resumeApp stop and continue.
 */
#include "ads/kads.h"

#include <cmath>
#include <exception>
#include <limits>

#include "app/env.h"
#include "app/global.h"
#include "app/linker.h"
#include "app/nav.h"
#include "options/ksound.h"
#include "options/rating_dialog.h"
#include "runtime/log.h"
#include "ui/dialog.h"
#include "ui/garbage.h"
#include "ui/util.h"

namespace zv {
namespace {

std::unique_ptr<KAds>& slot() {
    static std::unique_ptr<KAds> s;
    return s;
}

// Banner sizes in the network's units, by the device's size class.
zp::AdSize bannerSize(const std::string& sizeClass) {
    if (sizeClass == "high") return {728, 90};
    if (sizeClass == "medium") return {468, 60};
    return {320, 50};
}

// Takes a stored setting as a whole number whether it was saved as a number or as text, and leaves
// out untouched on failure. 60000, 60000.0 and "60000" all give 60000; 60000.5, "-5", "1e5" and ""
// are refused.
bool readWhole(const nlohmann::json& v, std::int64_t& out) {
    if (v.is_number_integer()) {
        out = v.get<std::int64_t>();
        return true;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Beyond the finite and whole tests, the 1e15 limit keeps the cast to int64 in range and
        // below the point where a double can no longer hold every whole number.
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 1e15) return false;
        out = static_cast<std::int64_t>(d);
        return true;
    }
    if (!v.is_string()) return false;
    const std::string& s = v.get_ref<const std::string&>();
    // Twelve digits stay far below the int64 limit, so the sum below cannot overflow.
    if (s.empty() || s.size() > 12) return false;
    std::int64_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    out = n;
    return true;
}

}  // namespace

// After dropInstance the next call builds a fresh controller with idle flags and no timers; init
// has to run again to start the schedule.
KAds& KAds::getInstance() {
    if (!slot()) slot().reset(new KAds());
    return *slot();
}

void KAds::dropInstance() {
    slot().reset();
}

// The listeners hold a bare this, so they must come off the network before the object goes.
KAds::~KAds() {
    releaseTimer(timer_);
    releaseTimer(interstitial_retry_);
    releaseTimer(video_retry_);
    releaseTimer(settle_timer_);
    detachAll();
}

zp::AdNetwork* KAds::network() const {
    return Env::installed() ? Env::ports().ads : nullptr;
}

void KAds::detachAll() {
    // Only while the network we listened to is still the installed one (it outlives the game).
    if (attached_ && network() == attached_)
        for (const auto& [type, id] : listeners_)
            attached_->removeEventListener(id);
    listeners_.clear();
    attached_ = nullptr;
}

// Keeps at most one listener per event type: registering a type again replaces the old handler, so
// one event is not handled twice however often an ad is loaded or shown. If the installed network
// has changed, the old ids are forgotten first, since they mean nothing to the new one.
void KAds::listenOnce(std::string_view type, std::function<void(KAds&, zp::AdEvent&)> handler) {
    zp::AdNetwork* net = network();
    if (!net) return;
    if (attached_ != net) detachAll();
    attached_ = net;
    auto found = listeners_.find(type);
    if (found != listeners_.end()) {
        net->removeEventListener(found->second);
        listeners_.erase(found);
    }
    listeners_[std::string(type)] =
        net->addEventListener(type, [this, handler = std::move(handler)](zr::Event& e) {
            if (auto* ad = dynamic_cast<zp::AdEvent*>(&e)) handler(*this, *ad);
        });
}

void KAds::releaseTimer(std::shared_ptr<KTimer>& timer) {
    if (timer) Garbage::removeTimer(timer);
    timer.reset();
}

// Each slot holds one pending load, so a new request replaces the earlier one instead of adding to
// it. The instance is looked up when the timer fires.
void KAds::retryLater(std::shared_ptr<KTimer>& slot, void (KAds::*load)()) {
    releaseTimer(slot);
    slot = Util::delayedFunctionCall(kRetryMs, [load] { (getInstance().*load)(); });
}

void KAds::callBack(std::function<void()>& stored, const char* what) {
    // Taken out first: the callback runs once, and whatever it does cannot bring it back.
    auto cb = std::move(stored);
    // A moved-from std::function has no guaranteed state, so it is emptied explicitly. This
    // happens before the call, so a callback that stores a new one for the next ad keeps it.
    stored = nullptr;
    if (!cb) return;
    try {
        cb();
    } catch (const std::exception& e) {
        zr::Log::write(std::string("Ads: the ") + what + " callback failed: " + e.what());
    }
}

bool KAds::isTypeTwo() const {
    return Global::getStrVal("dy_interstitial_type", "1") == "2";
}

bool KAds::busy() const {
    return fullScreenUp() || Nav::_going || Dialog::openCount() > 0;
}

std::int32_t KAds::readDelay(char which) {
    const std::string key = std::string("dy_interstitial_delay_") + which;
    const std::int32_t seeded = which == 'a' ? 60000 : which == 'b' ? 120000 : 200000;
    const auto stored = Global::getVal(key);
    if (!stored) return seeded;
    std::int64_t n = 0;
    // The upper bound makes the cast below lossless; the timers get either a value from 1 to
    // 2147483647 or the seeded one.
    if (!readWhole(*stored, n) || n <= 0 || n > std::numeric_limits<std::int32_t>::max()) {
        zr::Log::write("Ads: " + key + " = " + stored->dump() +
                       " is not a positive whole number of ms; using " + std::to_string(seeded));
        return seeded;
    }
    return static_cast<std::int32_t>(n);
}

// ---- start-up and the banner

void KAds::init() {
    params_.childDirected = true;
#ifndef NDEBUG
    params_.testDevice = true;
#endif
    if (auto* net = network())
        net->initialise(params_);
    else
        zr::Log::write("Ads: no ad network; no ad will be shown");
    // The first load shares its timer slot with later retries, so the two can never be pending
    // together.
    releaseTimer(interstitial_retry_);
    interstitial_retry_ =
        Util::delayedFunctionCall(kFirstInterstitialMs, [] { getInstance().cacheInterstitial(); });
    arm(readDelay('a'));
}

void KAds::showBanner() {
    auto* net = network();
    if (!net) return;
    const zp::AdSize size = bannerSize(Linker::device_size);
    if (Linker::platform == "ios") {
        const zp::AdSize screen = net->screenSize();
        // Centred along the bottom edge: a 728 x 90 banner on a 1024 x 768 screen goes to x = 148,
        // y = 678.
        net->showBannerAt(Global::ads.banner, size, (screen.width - size.width) / 2,
                          screen.height - size.height);
    } else {
        net->showBanner(Global::ads.banner, size);
    }
}

void KAds::hideBanner() {
    if (auto* net = network()) net->hideBanner();
}

// ---- interstitials

void KAds::cacheInterstitial() {
    auto* net = network();
    if (!net || interstitial_loading_) return;
    listenOnce(zp::adev::kInterstitialReceived,
               [](KAds& self, zp::AdEvent&) { self.onInterstitialReceive(); });
    listenOnce(zp::adev::kInterstitialFailedToReceive,
               [](KAds& self, zp::AdEvent& e) { self.onInterstitialFailedReceive(e.message); });
    // Stays raised after the ad has arrived, until it is dismissed or a load fails, so it means
    // loading or loaded and keeps a second request from going out meanwhile.
    interstitial_loading_ = true;
    net->loadInterstitial(isTypeTwo() ? Global::ads.interstitial_autoshow
                                      : Global::ads.interstitial);
}

void KAds::prepareInterstitial(std::function<void()> onDismissed) {
    on_interstitial_res_cb_ = std::move(onDismissed);
}

bool KAds::isReadyInterstitial() const {
    auto* net = network();
    return net && net->interstitialReady();
}

void KAds::showInterstitial() {
    // Raised before the readiness test, so an ad that arrives later is shown by
    // onInterstitialReceive. Unlike showVideo, this does not start a load itself.
    interstitial_waiting_ = true;
    if (interstitial_showing_ || !isReadyInterstitial()) return;
    listenOnce(zp::adev::kInterstitialDismissed,
               [](KAds& self, zp::AdEvent&) { self.onInterstitialClosed(); });
    KSound::getInstance().off();
    // The flags change before the network is called, so an event raised during that call already
    // finds the ad marked as showing. network() cannot be null here, because isReadyInterstitial
    // has just tested it.
    interstitial_showing_ = true;
    interstitial_auto_ = false;
    network()->showInterstitial();
}

void KAds::onInterstitialReceive() {
    if (!interstitial_waiting_ || interstitial_showing_) return;
    if (interstitial_auto_ && (!Linker::is_active || busy())) {
        // The automatic request's moment has passed: the ad stays loaded for the next screen
        // change or request instead of covering the game in the background, a video, a dialog
        // or a screen change.
        interstitial_waiting_ = false;
        interstitial_auto_ = false;
        zr::Log::write("Ads: an interstitial arrived while something else is up; kept for later");
        return;
    }
    showInterstitial();
}

void KAds::onInterstitialFailedReceive(const std::string& why) {
    zr::Log::write("Ads: interstitial failed to load" + (why.empty() ? "" : ": " + why));
    // Not about the ad on screen, whose dismissal a screen change may be waiting for.
    if (interstitial_showing_) return;
    interstitial_loading_ = false;
    interstitial_waiting_ = false;
    interstitial_auto_ = false;
    // Dropped without being called: a caller cannot count on its callback when the load fails.
    on_interstitial_res_cb_ = nullptr;
    retryLater(interstitial_retry_, &KAds::cacheInterstitial);
}

void KAds::onInterstitialClosed() {
    if (!interstitial_showing_) return;  // a stray or repeated dismissal
    interstitial_loading_ = false;
    interstitial_waiting_ = false;
    interstitial_showing_ = false;
    interstitial_auto_ = false;
    Util::preventOrientationChange();
    KSound::getInstance().on();
    callBack(on_interstitial_res_cb_, "interstitial");
    onShowAd();
    retryLater(interstitial_retry_, &KAds::cacheInterstitial);
}

// ---- rewarded videos

void KAds::cacheVideo() {
    auto* net = network();
    if (!net || video_loading_) return;
    listenOnce(zp::adev::kVideoReceived, [](KAds& self, zp::AdEvent&) { self.onVideoReceive(); });
    listenOnce(zp::adev::kVideoLoadFailed,
               [](KAds& self, zp::AdEvent& e) { self.onVideoFailedReceive(e.message); });
    video_loading_ = true;
    net->loadVideo(Global::ads.rewarded);
}

void KAds::prepareVideo(std::function<void()> onEnded) {
    on_video_res_cb_ = std::move(onEnded);
}

bool KAds::isReadyVideo() const {
    auto* net = network();
    return net && net->videoReady();
}

void KAds::showVideo() {
    // A video on screen (or just closed) keeps its reward; another request only waits on.
    if (video_showing_ || video_settling_) {
        video_waiting_ = true;
        return;
    }
    // Cleared when a new request starts, not when a video ends, so the callback run by finishVideo
    // can still read the result.
    rewarded_result_ = false;
    auto* net = network();
    if (!net) {
        // Nothing will ever arrive: end the caller's wait now, with no reward.
        video_waiting_ = false;
        zr::Log::write("Ads: no ad network; the video request ends with no reward");
        callBack(on_video_res_cb_, "video");
        return;
    }
    video_waiting_ = true;
    // Not loaded yet: the waiting flag stays up and onVideoReceive calls this method again once
    // the video is there.
    if (!net->videoReady()) {
        cacheVideo();
        return;
    }
    listenOnce(zp::adev::kVideoRewarded, [](KAds& self, zp::AdEvent&) { self.onVideoRewarded(); });
    listenOnce(zp::adev::kVideoClosed, [](KAds& self, zp::AdEvent&) { self.onVideoClosed(); });
    KSound::getInstance().off();
    video_showing_ = true;
    net->showVideo();
}

// Withdraws only the wait: a load under way goes on and its video is kept, but onVideoReceive no
// longer shows it.
void KAds::cancelVideo() {
    video_waiting_ = false;
}

void KAds::onVideoReceive() {
    if (video_waiting_ && !video_showing_) showVideo();
}

void KAds::onVideoRewarded() {
    if (!video_showing_ && !video_settling_) {
        zr::Log::write("Ads: a reward event with no video on screen; ignored");
        return;
    }
    if (rewarded_result_) return;  // one video earns one reward
    rewarded_result_ = true;
    zr::Log::write("Ganaste puntos por ver el video");
    // The video is already closed and was held open for this event, so it ends now; otherwise
    // onVideoClosed ends it.
    if (video_settling_) finishVideo();
}

void KAds::onVideoClosed() {
    if (!video_showing_) return;  // a stray or repeated close
    video_showing_ = false;
    Util::preventOrientationChange();
    KSound::getInstance().on();
    if (rewarded_result_) {
        finishVideo();
        return;
    }
    // Closed before its reward: give a reward that trails the close a moment to arrive.
    video_settling_ = true;
    releaseTimer(settle_timer_);
    settle_timer_ = Util::delayedFunctionCall(kLateRewardGraceMs, [] {
        auto& self = getInstance();
        if (self.video_settling_) self.finishVideo();
    });
}

// The common end of a watched video, reached from the close, from a late reward or from the grace
// timer. The flags are cleared before the callback, so the callback may ask for another video at
// once; the cacheVideo at the end then does nothing if that request has already started a load.
void KAds::finishVideo() {
    releaseTimer(settle_timer_);
    video_settling_ = false;
    video_loading_ = false;
    video_waiting_ = false;
    video_showing_ = false;
    if (!rewarded_result_) zr::Log::write("Ads: the video ended with no reward");
    callBack(on_video_res_cb_, "video");
    onShowAd();
    cacheVideo();
}

void KAds::onVideoFailedReceive(const std::string& why) {
    zr::Log::write("Ads: rewarded video failed to load" + (why.empty() ? "" : ": " + why));
    if (video_showing_ || video_settling_) return;  // not about the video being watched
    video_loading_ = false;
    // Remembered before the flag is cleared: a caller who was waiting must be told, and by then
    // the controller has to be idle and the reward false.
    const bool waited = video_waiting_;
    video_waiting_ = false;
    rewarded_result_ = false;
    if (waited)
        callBack(on_video_res_cb_, "video");
    else
        on_video_res_cb_ = nullptr;
    // Not at once: offline every load fails at once, and retrying at once would spin.
    retryLater(video_retry_, &KAds::cacheVideo);
}

// ---- the automatic-interstitial schedule

void KAds::arm(double delayMs) {
    releaseTimer(timer_);
    timer_ = Util::delayedFunctionCall(delayMs, [] { getInstance().autoShowInterstitial(); });
    last_show_ad_ = Util::getCurrentTime();
    delay_size_ = delayMs;
}

void KAds::onShowAd() {
    ++_ads_seen;
    // _tkn holds the ad count at the last automatic request. With both at 0, the first ad to end
    // makes the difference 1 and picks delay b; a second one with no automatic request between
    // makes it 2 and picks c. A video that ended without a reward counts too.
    arm(readDelay(_ads_seen - _tkn == 1 ? 'b' : 'c'));
}

void KAds::autoShowInterstitial() {
    if (show_rating_dialog) {
        if (!Linker::is_active || busy()) {
            // Never over an ad, a dialog or a screen change: ask again in a moment.
            arm(1000);
            return;
        }
        show_rating_dialog = false;
        // Flag and timer are settled before the dialog is built, so the schedule goes on even if
        // building it throws.
        arm(kAfterRatingMs);
        RatingDialog::buildAndShow();
        return;
    }
    // No timer is armed on this way out: the end of the ad on screen does it through onShowAd, and
    // a return from the background through resumeApp.
    if (!Linker::is_active || fullScreenUp()) {
        zr::Log::write("Ads: automatic interstitial dropped (in the background or an ad is up)");
        return;
    }
    zr::Log::write("Ads: automatic interstitial requested");
    if (isTypeTwo()) {
        interstitial_auto_ = true;
        if (busy()) {
            // Not over a dialog or a screen change: load one for the next change instead.
            interstitial_waiting_ = false;
            interstitial_auto_ = false;
            cacheInterstitial();
        } else {
            // Raised even if a load is already under way and cacheInterstitial returns at once;
            // the ad from that load is then shown on arrival.
            interstitial_waiting_ = true;
            if (isReadyInterstitial()) {
                showInterstitial();
            } else {
                cacheInterstitial();
            }
        }
    } else {
        // Any type other than "2" loads and shows nothing here; it just leaves the request with
        // Nav.
        Nav::show_interstitial = true;
    }
    _tkn = _ads_seen;
}

void KAds::leaveApp() {
    // A second notice while away (focus lost, then minimised) must not take the time again.
    if (paused_) return;
    paused_ = true;
    releaseTimer(timer_);
    // With 60000 ms armed and 45000 gone, 15000 are left. A second pass would subtract the same
    // 45000 from 15000 and fall to the 10 ms minimum, which is why paused_ guards it. A moment
    // already overdue also comes out as 10 ms.
    const double left = std::trunc(delay_size_ - (Util::getCurrentTime() - last_show_ad_));
    delay_size_ = std::max(kMinResumeMs, left);
}

void KAds::resumeApp() {
    paused_ = false;
    // Still 0 if nothing was armed and leaveApp has not run, so such a resume starts no timer.
    if (delay_size_ > 0) arm(delay_size_);
}

}  // namespace zv
