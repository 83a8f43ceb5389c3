#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "frontends/app.h"
#include "frontends/launch_options.h"
#include "platform/services.h"
#include "runtime/clock.h"
#include "runtime/frame_loop.h"
#include "runtime/pixel_buffer.h"
#include "runtime/stage.h"

namespace zf {

// One running game, started and stepped the same way by every frontend: the headless driver,
// the desktop window and the browser page differ only in where their events come from and
// where their frames go.
class Session {
  public:
    // Makes the frontend's platform services for the stage; nullptr and `error` when it cannot.
    using ServiceMaker =
        std::function<std::unique_ptr<zp::Services>(zr::Stage& stage, std::string& error)>;

    // A stage of width x height on `clock` (which outlives the session) with the renderer's
    // services installed, so layout and touches are exact from the first frame; then the
    // frontend's services and the app on it. nullptr and `error` when the services cannot start.
    static std::unique_ptr<Session> start(int width, int height, const zr::Clock& clock,
                                          const LaunchOptions& options, const ServiceMaker& make,
                                          std::string& error);
    // The app first, then the services it used, then the stage they all hang on.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    zr::Stage& stage() { return *stage_; }
    zp::Services& services() { return *services_; }
    App& app() { return *app_; }
    zr::FrameLoop& loop() { return loop_; }

    // Real time: the answers the services collected, then what is due now. Returns the
    // milliseconds until something is due next (soon while network requests are under way).
    std::int64_t step();
    // Virtual time: the services' answers, then everything due up to `untilMs`.
    void advance(zr::VirtualClock& clock, std::int64_t untilMs);

    // Composes the frame when a frame has run since the last one composed, or when `force`
    // (a window uncovered, a shot asked for). nullptr when nothing new was composed; the part
    // that changed is changedArea().
    const zr::PixelBuffer* draw(bool force = false);
    zr::Rect changedArea() const;
    // The latest frame composed (nullptr before the first).
    const zr::PixelBuffer* frame() const { return frame_.get(); }

  private:
    explicit Session(std::shared_ptr<zr::Stage> stage);

    std::shared_ptr<zr::Stage> stage_;
    std::unique_ptr<zp::Services> services_;
    std::unique_ptr<App> app_;
    zr::FrameLoop loop_;
    std::shared_ptr<zr::PixelBuffer> frame_;
    std::uint64_t drawn_ = ~0ull;
};

}  // namespace zf
