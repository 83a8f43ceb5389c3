/*
 * Starts the application and keeps its document clip in step with the device. launch puts the clip
 * on the stage, and startUp then works out platform and screen metrics, hooks the stage events,
 * loads the settings and opens the home screen, in that order because the later steps read what
 * the earlier ones set. Afterwards the stage events drive it: activation switches frame rate,
 * sound and ads, each frame feeds the quality switch, and the back key goes to the pop-ups or to
 * Nav.
 */
#include "app/linker.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "ads/kads.h"
#include "app/env.h"
#include "app/global.h"
#include "app/nav.h"
#include "options/ksound.h"
#include "runtime/log.h"
#include "ui/dialog.h"
#include "ui/touch_targets.h"

namespace zv {
namespace {

// Undoes the URL encoding of the capability text ("%3D" → "=", "+" stays "+").
std::string unescape(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // An escape counts only with two hex digits after it, so "50%" and "%G1" pass through
        // unchanged.
        if (s[i] == '%' && i + 2 < s.size() &&
            std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

std::shared_ptr<Linker> Linker::launch(zr::Stage& stage,
                                       std::shared_ptr<const zr::ClipSymbol> art) {
    auto doc = zr::Clip::createAs<Linker>(std::move(art));
    doc->setClassName("document");
    stage.addChild(doc);
    doc->startUp(stage);
    return doc;
}

void Linker::reset() {
    instance_ = nullptr;
    platform.clear();
    screenWidth = screenHeight = 0;
    content_scale_factor = 1;
    device_size.clear();
    start_orientation = zr::Orientation::Default;
    is_active = true;
    current_performance = 1;
}

// Decoding first lets "%26DP%3D320" match too. For "A=1&DP=320&B=2" the rest is "320&B=2", cut at
// the next "&" to "320". The search includes the leading "&", so a DP pair that opens the text is
// not found.
double Linker::readDpi(const std::string& capabilities) {
    const std::string text = unescape(capabilities);
    const auto at = text.find("&DP=");
    if (at == std::string::npos) return std::nan("");
    // The value after "&DP=", up to the next pair if one follows; a missing or broken one
    // reads as not-a-number and the caller falls back.
    std::string rest = text.substr(at + 4);
    rest = rest.substr(0, rest.find('&'));
    char* end = nullptr;
    const double v = std::strtod(rest.c_str(), &end);
    // Nothing parsed, or characters left over as in "320dpi", counts as broken rather than being
    // half read.
    if (end == rest.c_str() || *end != '\0') return std::nan("");
    return v;
}

Linker::Metrics Linker::measure(const std::string& capabilities, double width, double height) {
    Metrics m;
    m.width = width;
    m.height = height;
    m.dpi = readDpi(capabilities);
    // Written as a negation because a comparison with not-a-number is false; infinity needs the
    // second test.
    if (!(m.dpi > 0) || !std::isfinite(m.dpi)) {
        // Without a readable density, assume the baseline of 160 dpi rather than dividing by
        // nothing: the game then lays out at scale 1 instead of not at all.
        zr::Log::write("Linker: no screen density in the capability text; assuming 160 dpi");
        m.dpi = 160;
    }
    // A width of 1080 at 480 dpi gives 360, just above 350 and so "medium"; the content scale is
    // then 1080 / 360 * 0.72 = 2.16.
    m.physicalWidth = width * 160 / m.dpi;
    double multiplier;
    if (m.physicalWidth > 700) {
        m.sizeClass = "high";
        multiplier = 1.1;
    } else if (m.physicalWidth > 350) {
        m.sizeClass = "medium";
        multiplier = 0.72;
    } else {
        m.sizeClass = "small";
        multiplier = 0.62;
    }
    m.contentScale = width / m.physicalWidth * multiplier;
    return m;
}

void Linker::startUp(zr::Stage& stage) {
    // Set before anything else because Nav::go, at the end of this method, finds the document
    // through getInstance.
    instance_ = this;
    stage_ = &stage;
    const zp::DeviceInfo& device = Env::ports().device;

    platform = device.profile.osName() == "Android" &&
                       device.manufacturer().find("Android") != std::string::npos
                   ? "android"
                   : "ios";

    // The application scales its art itself; the stage only shows pixels.
    stage.setAutoOrients(false);
    stage.setQuality(zr::RenderQuality::High);

    screenWidth = device.fullScreenWidth();
    // Depends on platform, so it has to follow the choice above.
    screenHeight =
        platform == "android" ? device.visibleBounds().height : device.fullScreenHeight();
    const Metrics m = measure(device.capabilities(), screenWidth, screenHeight);
    content_scale_factor = m.contentScale;
    device_size = m.sizeClass;
    stage.setMinTouchSize(TouchTargets::minimumPixels(m.dpi));

    stage.addEventListener(zr::ev::kDeactivate, [this](zr::Event& e) { handleDeactivate(e); });
    stage.addEventListener(zr::ev::kActivate, [this](zr::Event& e) { handleActivate(e); });
    stage.addEventListener(zr::ev::kEnterFrame, [this](zr::Event& e) { handleUpdate(e); });
    stage.addEventListener(zr::ev::kKeyDown, [this](zr::Event& e) { onKeyPressed(e); });

    start_orientation = stage.orientation();
    Global::loadSettings();
    // The -1 makes Nav open the screen directly, without curtain or interstitial.
    Nav::go("home", -1);
}

void Linker::handleActivate(zr::Event&) {
    is_active = true;
    if (stage_) stage_->setFrameRate(20);
    KSound::getInstance().on();
    KAds::getInstance().resumeApp();
}

void Linker::handleDeactivate(zr::Event&) {
    is_active = false;
    if (stage_) stage_->setFrameRate(0);
    KSound::getInstance().off();
    KAds::getInstance().leaveApp();
}

void Linker::handleUpdate(zr::Event&) {
    if (!stage_) return;
    performanceTick(static_cast<std::uint32_t>(stage_->clock().nowMs()));
}

void Linker::performanceTick(std::uint32_t now) {
    if (is_active && stage_ && stage_->frameRate() > 0) {
        // Unsigned subtraction stays correct when the 32-bit millisecond count wraps round to
        // zero.
        const std::uint32_t elapsed = now - ms_prev;
        // The ratio of the ideal frame time to the real one: at 20 frames a second the ideal is 50
        // ms, so 50 ms gives 1 and 80 ms gives 0.625. Two ticks in the same millisecond count as
        // very fast.
        current_performance = elapsed == 0 ? 1e9 : (1000.0 / stage_->frameRate()) / elapsed;
    } else {
        current_performance = 0;
    }
    // Quality changes only after an unbroken run of ticks: 19 fast ones to go up, since the count
    // stops at 1, and 20 slow ones to go down. A tick that supports no change clears the count,
    // and the gap between 0.65 and 0.85 keeps the quality from flickering.
    if (current_performance > 0.85 && !prfm_hq) {
        if (prfm_counter == 0) prfm_counter = 20;
        --prfm_counter;
        if (prfm_counter == 1) {
            if (stage_) stage_->setQuality(zr::RenderQuality::High);
            prfm_hq = true;
            prfm_counter = 0;
            zr::Log::write("AUTOPERFORMANCE set high quality");
        }
    } else if (current_performance < 0.65 && prfm_hq) {
        if (prfm_counter == 0) prfm_counter = 20;
        --prfm_counter;
        if (prfm_counter == 0) {
            if (stage_) stage_->setQuality(zr::RenderQuality::Medium);
            prfm_hq = false;
            zr::Log::write("AUTOPERFORMANCE set medium quality");
        }
    } else {
        prfm_counter = 0;
    }
    ms_prev = now;
}

void Linker::onKeyPressed(zr::Event& e) {
    // The cast holds because this handler is registered for key-down events only.
    auto& key = static_cast<zr::KeyEvent&>(e);
    if (key.keyCode != zr::key::kBack) return;
    key.preventDefault();
    // Back closes a pop-up first, as players expect; only with none open does it navigate.
    if (Dialog::closeTopmost()) return;
    Nav::back();
}

}  // namespace zv
