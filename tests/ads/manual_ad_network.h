/*
 * Stands in for an ad network in the controller's tests. Requests from the game are written to a
 * list of texts and otherwise have next to no effect; the test plays the network's side by sending
 * events. The two ready flags tie the directions together: an arrival sets one and a show clears
 * it, so one loaded ad serves one show.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ad_network.h"

namespace zv::testing {

// An ad network whose events the test sends by hand, in any order, and which records what the
// game asked of it.
class ManualAdNetwork final : public zp::AdNetwork {
  public:
    // Each entry is the call's name, followed after spaces by its arguments, for example
    // "showBannerAt unit 320x50 20,590". The tests compare these texts, so a change of format
    // breaks them.
    std::vector<std::string> calls;
    // Public so that a test can also make an ad ready without an event being sent.
    bool interstitialIsReady = false;
    bool videoIsReady = false;

    void initialise(const zp::AdParams& p) override {
        params = p;
        calls.push_back("initialise");
    }
    void loadInterstitial(const std::string& unit) override {
        calls.push_back("loadInterstitial " + unit);
    }
    bool interstitialReady() const override { return interstitialIsReady; }
    void showInterstitial() override {
        interstitialIsReady = false;
        calls.push_back("showInterstitial");
    }
    void loadVideo(const std::string& unit) override { calls.push_back("loadVideo " + unit); }
    bool videoReady() const override { return videoIsReady; }
    void showVideo() override {
        videoIsReady = false;
        calls.push_back("showVideo");
    }
    void showBanner(const std::string& unit, zp::AdSize s) override {
        calls.push_back("showBanner " + unit + " " + std::to_string(s.width) + "x" +
                        std::to_string(s.height));
    }
    void showBannerAt(const std::string& unit, zp::AdSize s, int x, int y) override {
        calls.push_back("showBannerAt " + unit + " " + std::to_string(s.width) + "x" +
                        std::to_string(s.height) + " " + std::to_string(x) + "," +
                        std::to_string(y));
    }
    void hideBanner() override { calls.push_back("hideBanner"); }
    // Fixed, so the banner positions the game works out from it can be written into the tests as
    // plain numbers.
    zp::AdSize screenSize() const override { return {360, 640}; }

    void send(std::string_view type, std::string message = {}) {
        // The flag is set before the event goes out, because a listener may ask whether the ad is
        // ready, or show it, while the event is being handled.
        if (type == zp::adev::kInterstitialReceived) interstitialIsReady = true;
        if (type == zp::adev::kVideoReceived) videoIsReady = true;
        zp::AdEvent e(type, "unit", std::move(message));
        dispatchEvent(e);
    }
    int exactly(std::string_view call) const {
        int n = 0;
        for (const auto& c : calls)
            n += c == call;
        return n;
    }
    // Matches the start of the text, so the unit may be left out. It follows that "showBanner"
    // counts the "showBannerAt" calls too.
    int count(std::string_view prefix) const {
        int n = 0;
        for (const auto& c : calls)
            n += c.rfind(prefix, 0) == 0;
        return n;
    }

    zp::AdParams params;
};

}  // namespace zv::testing
