/*
 * Builds a game on a stage, moves it through time and composes its frames. The frame loop's count
 * of frames run links stepping to drawing: draw compares it with the count at the last composed
 * frame.
 */
#include "frontends/session.h"

#include <algorithm>

#include "runtime/render/compositor.h"

namespace zf {

Session::Session(std::shared_ptr<zr::Stage> stage) : stage_(std::move(stage)), loop_(*stage_) {}

std::unique_ptr<Session> Session::start(int width, int height, const zr::Clock& clock,
                                        const LaunchOptions& options, const ServiceMaker& make,
                                        std::string& error) {
    auto stage = zr::Stage::create(width, height, clock);
    zr::installRenderer(*stage);
    std::unique_ptr<Session> s(new Session(std::move(stage)));
    s->services_ = make(*s->stage_, error);
    if (!s->services_) return nullptr;
    s->app_ = startApp(*s->stage_, options, *s->services_);
    return s;
}

Session::~Session() {
    app_.reset();
    services_.reset();
    // The stage is shared and may outlive the session, so its children, scheduled calls and tweens
    // are ended explicitly.
    stage_->removeAllChildren();
    stage_->scheduler().clear();
    stage_->tweens().stopAll();
}

std::int64_t Session::step() {
    services_->pump();
    // With a request in flight, a wait of 250 becomes 10, while one of 4 stays 4.
    std::int64_t wait = loop_.pump();
    // Answers from the network come in through the services' queue; look again soon.
    if (services_->http && services_->http->inFlight() > 0) wait = std::min<std::int64_t>(wait, 10);
    return wait;
}

void Session::advance(zr::VirtualClock& clock, std::int64_t untilMs) {
    services_->pump();
    loop_.runUntil(clock, untilMs);
}

const zr::PixelBuffer* Session::draw(bool force) {
    if (!force && loop_.framesRun() == drawn_) return nullptr;
    frame_ = zr::composeFrame(*stage_);
    if (!frame_) return nullptr;
    // Recorded only after a successful compose, so a failed one is tried again on the next call.
    drawn_ = loop_.framesRun();
    return frame_.get();
}

zr::Rect Session::changedArea() const {
    return zr::lastRenderStats(*stage_).dirtyBounds;
}

}  // namespace zf
