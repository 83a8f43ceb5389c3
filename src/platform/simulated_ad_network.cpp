/*
 * Plays the part of an ad network with test ads drawn on the stage and timers from the stage's
 * scheduler. A load decides its outcome at once and reports it after the latency; a filled slot
 * can then be shown once, and closing the ad sends the closing events. Interstitials and videos
 * have separate slots but share one full-screen ad, so neither can be shown while the other is up.
 * Loading an ad or showing one, banners included, is logged and ignored until the network is
 * initialised. Banners live in the same overlay, beneath the full-screen ad.
 */
#include "platform/simulated_ad_network.h"

#include "runtime/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/test_ad_views.h"
#include "runtime/log.h"
#include "runtime/text_field.h"

namespace zp {
namespace {

const char* kindName(SimulatedAdNetwork::Kind k) {
    return k == SimulatedAdNetwork::Kind::Interstitial ? "interstitial" : "rewarded video";
}

// Finite numbers only: a NaN would pass the range checks in parse, because both of their
// comparisons are false for it.
bool readNumber(std::string_view text, double& out) {
    return zr::parseDecimal(text, out) && std::isfinite(out);
}

// splitmix64: a tiny generator whose sequence is the same on every platform and library.
std::uint64_t nextRandom(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace

// Starts from the defaults, so an empty text is valid and keeps them all. Empty items are skipped,
// and when a key is repeated the last one wins.
std::optional<AdSimConfig> AdSimConfig::parse(std::string_view text, std::string& error) {
    AdSimConfig c;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        // Without a comma find gives npos, and substr then takes the whole rest as the last item.
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        if (item.empty()) continue;
        const std::size_t eq = item.find('=');
        const std::string_view key = item.substr(0, eq);
        double value = 0;
        // The test for a missing '=' must come first: npos + 1 wraps to 0, so a bare "5" would
        // otherwise be read as its own value.
        if (eq == std::string_view::npos || !readNumber(item.substr(eq + 1), value)) {
            error = "--ads: '" + std::string(item) + "' is not key=number";
            return std::nullopt;
        }
        if (key == "fill") {
            if (value < 0 || value > 1) {
                error = "--ads: fill must be between 0 and 1";
                return std::nullopt;
            }
            c.fill = value;
        } else if (key == "latency") {
            if (value < 0 || value > 600000) {
                error = "--ads: latency must be between 0 and 600000 ms";
                return std::nullopt;
            }
            c.latencyMs = value;
        } else if (key == "close") {
            if (value < 0 || value > 600000) {
                error = "--ads: close must be between 0 and 600000 ms";
                return std::nullopt;
            }
            c.autoCloseMs = value;
        } else if (key == "quit") {
            // Seconds here, unlike latency and close; the upper bound is the same ten minutes.
            if (value < 0 || value > 600) {
                error = "--ads: quit must be between 0 and 600 s";
                return std::nullopt;
            }
            c.quitSeconds = value;
        } else if (key == "late") {
            if (value != 0 && value != 1) {
                error = "--ads: late must be 0 or 1";
                return std::nullopt;
            }
            c.lateReward = value == 1;
        } else {
            error = "--ads: unknown setting '" + std::string(key) +
                    "' (known: fill, latency, close, quit, late)";
            return std::nullopt;
        }
    }
    return c;
}

// A scale that is not above zero becomes 1, because screenSize divides by it. The overlay is only
// created here; raise puts it on the stage once there is an ad to show.
SimulatedAdNetwork::SimulatedAdNetwork(zr::Stage& stage, double pixelsPerSdkUnit,
                                       AdSimConfig config, std::uint64_t seed)
    : stage_(stage),
      unit_(pixelsPerSdkUnit > 0 ? pixelsPerSdkUnit : 1),
      config_(config),
      rng_(seed) {
    overlay_ = zr::Container::create();
    overlay_->setName(std::string(kOverlayName));
    // A full-screen ad owns the Back key while it is up: the game behind it never sees it.
    keyListener_ = stage_.addEventListener(
        zr::ev::kKeyDown,
        [this](zr::Event& e) {
            auto& key = static_cast<zr::KeyEvent&>(e);
            // Other keys pass through to the game, and so does Back while no full-screen ad is up.
            if (!fullScreen_ || key.keyCode != zr::key::kBack) return;
            key.preventDefault();
            key.stopImmediatePropagation();
            // Before the ad may be closed, Back is swallowed without any effect.
            if (closeShown_) closeFullScreen();
        },
        false, 1000000);
    // The game may add to the stage after an ad went up; the ads stay on top.
    frameListener_ = stage_.addEventListener(zr::ev::kEnterFrame, [this](zr::Event&) {
        if (overlay_->numChildren() > 0) raise();
    });
}

// The listeners and timer callbacks hold a plain `this`, and the stage can outlive this object, so
// all of them must be detached here.
SimulatedAdNetwork::~SimulatedAdNetwork() {
    stage_.removeEventListener(keyListener_);
    stage_.removeEventListener(frameListener_);
    for (auto& t : timers_)
        t->stop();
    overlay_->removeFromParent();
}

// Runs `fn` once after `ms`. The timer is also kept in timers_, so that the destructor can stop it
// even when the caller drops the result.
std::shared_ptr<zr::Timer> SimulatedAdNetwork::after(double ms, std::function<void()> fn) {
    // Keeps the list from growing with each ad over a long run.
    std::erase_if(timers_, [](const auto& t) { return !t->running(); });
    auto timer = zr::Timer::create(stage_.scheduler(), std::max(0.0, ms), 1);
    timer->addEventListener(zr::ev::kTimerComplete, [fn = std::move(fn)](zr::Event&) { fn(); });
    timer->start();
    timers_.push_back(timer);
    return timer;
}

// Called on every frame while an ad is up, so it touches the stage only when the overlay is
// missing or no longer the last child.
void SimulatedAdNetwork::raise() {
    if (overlay_->parent() != &stage_ ||
        stage_.childIndex(overlay_.get()) != stage_.numChildren() - 1)
        stage_.addChild(overlay_);
}

bool SimulatedAdNetwork::readyToUse(const char* operation) const {
    if (initialised_) return true;
    zr::Log::write(std::string("Ads: ") + operation +
                   " before the network was initialised; ignored");
    return false;
}

void SimulatedAdNetwork::initialise(const AdParams& params) {
    params_ = params;
    initialised_ = true;
    // to_string gives six decimals and four characters are kept: 0.8 becomes "0.800000" and is
    // logged as "0.80".
    zr::Log::write("Ads: simulated ad network started, test ads only (fill " +
                   std::to_string(config_.fill).substr(0, 4) + ", latency " +
                   std::to_string(static_cast<long long>(config_.latencyMs)) + " ms" +
                   (params.childDirected ? ", child-directed" : "") + ")");
}

// Adds to the outcomes still waiting rather than replacing them.
void SimulatedAdNetwork::scriptLoads(Kind kind, std::vector<bool> outcomes) {
    auto& s = slot(kind);
    s.script.insert(s.script.end(), outcomes.begin(), outcomes.end());
}

// A scripted outcome leaves the generator alone, so it does not shift the random draws that
// follow.
bool SimulatedAdNetwork::drawFill(Slot& s) {
    if (!s.script.empty()) {
        const bool filled = s.script.front();
        s.script.pop_front();
        return filled;
    }
    // The top 53 bits scaled by 2^-53 give a value from 0 up to but not including 1. With the
    // strict comparison, fill=1 brings an ad on each draw and fill=0 on none.
    const double u = static_cast<double>(nextRandom(rng_) >> 11) * 0x1.0p-53;
    return u < config_.fill;
}

void SimulatedAdNetwork::load(Kind kind, const std::string& unitId) {
    if (!readyToUse(kind == Kind::Interstitial ? "loadInterstitial" : "loadVideo")) return;
    auto& s = slot(kind);
    // Checked before the draw, so an ignored load uses up neither a scripted outcome nor a random
    // number.
    if (s.loading) {
        zr::Log::write(std::string("Ads: a ") + kindName(kind) +
                       " is loading already; load ignored");
        return;
    }
    s.loading = true;
    s.unit = unitId;
    // Drawn now and not when the timer fires, so the outcomes follow the order of the load calls
    // whatever the latency. An ad that is already ready stays usable until finishLoad overwrites
    // it.
    const bool filled = drawFill(s);
    s.loadTimer = after(config_.latencyMs, [this, kind, filled] { finishLoad(kind, filled); });
}

void SimulatedAdNetwork::finishLoad(Kind kind, bool filled) {
    auto& s = slot(kind);
    // The slot is settled before the event goes out, so a listener may show the ad or start the
    // next load from inside it.
    s.loading = false;
    s.loadTimer.reset();
    s.ready = filled;
    const bool interstitial = kind == Kind::Interstitial;
    if (filled) {
        AdEvent e(interstitial ? adev::kInterstitialReceived : adev::kVideoReceived, s.unit);
        dispatchEvent(e);
    } else {
        zr::Log::write(std::string("Ads: no ") + kindName(kind) + " to show (no fill)");
        AdEvent e(interstitial ? adev::kInterstitialFailedToReceive : adev::kVideoLoadFailed,
                  s.unit, "no fill");
        dispatchEvent(e);
    }
}

void SimulatedAdNetwork::loadInterstitial(const std::string& unitId) {
    load(Kind::Interstitial, unitId);
}
void SimulatedAdNetwork::loadVideo(const std::string& unitId) {
    load(Kind::Video, unitId);
}

// Not ready while any full-screen ad is up, even if this slot is filled; the slot keeps its ad for
// afterwards.
bool SimulatedAdNetwork::interstitialReady() const {
    return interstitial_.ready && !fullScreen_;
}
bool SimulatedAdNetwork::videoReady() const {
    return video_.ready && !fullScreen_;
}
bool SimulatedAdNetwork::fullScreenShowing() const {
    return fullScreen_ != nullptr;
}
bool SimulatedAdNetwork::bannerShown() const {
    return banner_ != nullptr;
}

void SimulatedAdNetwork::showInterstitial() {
    if (!readyToUse("showInterstitial")) return;
    if (!interstitialReady()) {
        zr::Log::write("Ads: showInterstitial with no interstitial ready; ignored");
        return;
    }
    // One load pays for one showing; the next needs a new load.
    interstitial_.ready = false;
    interstitial_.showing = true;
    // Layout is in units of a 640-wide stage: at 1280 pixels u is 2, which puts the close button
    // at x = 880, y = 60.
    const double u = stage_.stageWidth() / 640.0;
    fullScreen_ =
        testads::fullScreen(std::string(kInterstitialName), stage_.stageWidth(),
                            stage_.stageHeight(), u, "Interstitial", "A simulated full-screen ad");
    fullScreenKind_ = Kind::Interstitial;
    auto close = testads::closeButton(u);
    close->setPosition(stage_.stageWidth() - 200 * u, 30 * u);
    close->addEventListener(zr::ev::kClick, [this](zr::Event&) {
        // The flag decides, not the button's visibility, so a click that comes too early does
        // nothing.
        if (closeShown_) closeFullScreen();
    });
    fullScreen_->addChild(close);
    closeShown_ = false;
    overlay_->addChild(fullScreen_);
    raise();
    // The timer callback must not keep the button alive once the ad is gone.
    std::weak_ptr<zr::Container> weakClose = close;
    // Must be counted before closeLater runs, which remembers this number to recognise the ad.
    ++showings_;
    closeTimer_ = after(config_.closeDelayMs, [this, weakClose] {
        if (auto c = weakClose.lock()) c->setVisible(true);
        closeShown_ = true;
        // The two delays add up: with the default 2000 ms and close=1000 the ad goes away 3000 ms
        // after it was shown.
        if (config_.autoCloseMs) closeLater(*config_.autoCloseMs);
    });
}

void SimulatedAdNetwork::showVideo() {
    if (!readyToUse("showVideo")) return;
    if (!videoReady()) {
        zr::Log::write("Ads: showVideo with no video ready; ignored");
        return;
    }
    video_.ready = false;
    video_.showing = true;
    const double u = stage_.stageWidth() / 640.0;
    fullScreen_ =
        testads::fullScreen(std::string(kVideoName), stage_.stageWidth(), stage_.stageHeight(), u,
                            "Rewarded video", "Watch to the end for the reward");
    fullScreenKind_ = Kind::Video;
    auto countdown = testads::label(std::string(kCountdownName), "", 40 * u,
                                    zr::Color::fromRgb(0x7fe0c3), stage_.stageWidth(), 60 * u);
    countdown->setY(stage_.stageHeight() * 0.30 + 300 * u);
    fullScreen_->addChild(countdown);
    // Closing is allowed at any time; closing before the end forfeits the reward.
    auto close = testads::closeButton(u);
    close->setPosition(stage_.stageWidth() - 200 * u, 30 * u);
    close->setVisible(true);
    close->addEventListener(zr::ev::kClick, [this](zr::Event&) { closeFullScreen(); });
    fullScreen_->addChild(close);
    closeShown_ = true;
    overlay_->addChild(fullScreen_);
    raise();
    // Clears what the previous video left behind; otherwise closing this one early would count as
    // earned.
    rewardEarned_ = false;
    // At least one second, so the timer has a tick on which the reward can be given.
    videoSecondsLeft_ = std::max(1, config_.videoSeconds);
    countdown->setText("Reward in " + std::to_string(videoSecondsLeft_) + " s");
    videoTimer_ = zr::Timer::create(stage_.scheduler(), 1000, videoSecondsLeft_);
    videoTimer_->addEventListener(zr::ev::kTimer, [this](zr::Event&) { onVideoSecond(); });
    videoTimer_->start();
    // This repeating timer does not come from after(), so it has to be listed by hand for the
    // destructor to stop it.
    timers_.push_back(videoTimer_);
    ++showings_;
    // With quit=3 and a five-second video the ad closes with two seconds left and no reward.
    if (config_.quitSeconds) closeLater(*config_.quitSeconds * 1000);
}

// Closes only the ad that was up when this was called. If ad 1 is closed by hand and ad 2 opens
// before the delay ends, showings_ is 2 while the callback holds 1, and ad 2 stays.
void SimulatedAdNetwork::closeLater(double ms) {
    after(ms, [this, showing = showings_] {
        if (fullScreen_ && showings_ == showing) closeFullScreen();
    });
}

void SimulatedAdNetwork::onVideoSecond() {
    if (!fullScreen_ || fullScreenKind_ != Kind::Video) return;
    --videoSecondsLeft_;
    // Null when the label is not found or is no text field; the count and the reward go on without
    // it.
    auto countdown =
        std::dynamic_pointer_cast<zr::TextField>(fullScreen_->childByName(kCountdownName));
    if (videoSecondsLeft_ > 0) {
        if (countdown) countdown->setText("Reward in " + std::to_string(videoSecondsLeft_) + " s");
        return;
    }
    if (countdown) countdown->setText("Reward earned - close the ad");
    // Set before the event, so a listener that closes the ad from inside it does so with the
    // reward counted.
    rewardEarned_ = true;
    if (!config_.lateReward) {
        AdEvent e(adev::kVideoRewarded, video_.unit);
        dispatchEvent(e);
    }
    // A set quit time replaces the automatic close for videos. Otherwise close=1000 ends a
    // five-second video about 6000 ms after it was shown.
    if (config_.autoCloseMs && !config_.quitSeconds) closeLater(*config_.autoCloseMs);
}

void SimulatedAdNetwork::closeFullScreen() {
    // A second close, from Back, the button or a timer, ends here and sends no second event.
    if (!fullScreen_) return;
    const Kind kind = fullScreenKind_;
    fullScreen_->removeFromParent();
    // Cleared before the events below, because the ready checks refuse while it is set and a
    // listener may want to show the next ad at once.
    fullScreen_.reset();
    closeShown_ = false;
    if (closeTimer_) closeTimer_->stop();
    // Stops the countdown, so no tick or reward follows a video closed early.
    if (videoTimer_) videoTimer_->stop();
    closeTimer_.reset();
    videoTimer_.reset();
    if (kind == Kind::Interstitial) {
        interstitial_.showing = false;
        AdEvent e(adev::kInterstitialDismissed, interstitial_.unit);
        dispatchEvent(e);
    } else {
        video_.showing = false;
        if (!rewardEarned_) zr::Log::write("Ads: rewarded video closed before its end; no reward");
        AdEvent e(adev::kVideoClosed, video_.unit);
        dispatchEvent(e);
        // onVideoSecond held this reward back, so here it follows the close event.
        if (rewardEarned_ && config_.lateReward) {
            AdEvent late(adev::kVideoRewarded, video_.unit);
            dispatchEvent(late);
        }
    }
}

// Shows one banner at a time, replacing the current one. Without `topLeft` it sits centred at the
// bottom; a given position is in SDK units and is used as it stands.
void SimulatedAdNetwork::placeBanner(const std::string& unitId, AdSize size,
                                     std::optional<zr::Point> topLeft) {
    if (!readyToUse("showBanner")) return;
    // Refused before hideBanner, so a bad size leaves the current banner in place.
    if (size.width <= 0 || size.height <= 0) {
        zr::Log::write("Ads: a banner of " + std::to_string(size.width) + " x " +
                       std::to_string(size.height) + " cannot be shown; ignored");
        return;
    }
    hideBanner();
    double w = size.width * unit_, h = size.height * unit_;
    const double stageW = stage_.stageWidth();
    if (w > stageW) {
        // A real network would refuse a banner wider than the screen; the test banner shrinks
        // to fit so the developer still sees where it goes.
        zr::Log::write("Ads: a " + std::to_string(size.width) + " x " +
                       std::to_string(size.height) +
                       " banner is wider than the screen; the test banner is shrunk to fit");
        // Height goes first, while `w` still holds the full width. A 728 x 90 banner at 2 pixels
        // per unit is 1456 x 180; on a 1092-pixel stage it becomes 1092 x 135.
        h *= stageW / w;
        w = stageW;
    }
    auto b =
        testads::banner(w, h, std::to_string(size.width) + " x " + std::to_string(size.height));
    if (topLeft)
        b->setPosition(topLeft->x * unit_, topLeft->y * unit_);
    else
        b->setPosition((stageW - w) / 2, stage_.stageHeight() - h);
    b->addEventListener(zr::ev::kClick,
                        [](zr::Event&) { zr::Log::write("Ads: test banner tapped"); });
    banner_ = b;
    // The size asked for, in SDK units, even when the drawn banner was shrunk.
    bannerSize_ = size;
    // Below any full-screen ad.
    overlay_->addChildAt(b, 0);
    // Puts the overlay on the stage now instead of waiting for the next frame.
    raise();
    (void)unitId;
}

void SimulatedAdNetwork::showBanner(const std::string& unitId, AdSize size) {
    placeBanner(unitId, size, std::nullopt);
}

void SimulatedAdNetwork::showBannerAt(const std::string& unitId, AdSize size, int x, int y) {
    placeBanner(unitId, size, zr::Point{static_cast<double>(x), static_cast<double>(y)});
}

// Needs no initialisation and does nothing without a banner, so placeBanner can call it each time.
void SimulatedAdNetwork::hideBanner() {
    if (!banner_) return;
    banner_->removeFromParent();
    banner_.reset();
    bannerSize_ = {};
}

// The reverse of placeBanner's scaling, rounded to the nearest unit: 1080 pixels at 2.5 per unit
// are 432.
AdSize SimulatedAdNetwork::screenSize() const {
    return {static_cast<int>(std::lround(stage_.stageWidth() / unit_)),
            static_cast<int>(std::lround(stage_.stageHeight() / unit_))};
}

}  // namespace zp
