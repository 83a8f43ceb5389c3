#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "frontends/headless/script.h"
#include "runtime/clock.h"
#include "runtime/frame_loop.h"
#include "runtime/stage.h"

namespace zf {

// What the driver needs to know from whatever it drives (the game, or a demo).
struct HeadlessHooks {
    // The current timeline scene of the document clip.
    std::function<std::string()> sceneName;
    // The settings store's value of a key, as text; nullopt for a missing key.
    std::function<std::optional<std::string>(const std::string& group, const std::string& key)>
        setting;
    // Renders the stage into a PNG file; returns "" on success or why it failed.
    std::function<std::string(zr::Stage& stage, const std::string& file)> shot;
    // A real network: how many requests are under way, and the delivery of arrived answers on
    // this thread. While one is under way, virtual time stands still until it is answered or
    // `networkWaitMs` of wall time have passed.
    std::function<int()> requestsInFlight;
    std::function<void()> deliverAnswers;
    double networkWaitMs = 0;
    // Composes the frame as a shot would, without writing it anywhere (start-up timing).
    std::function<std::string(zr::Stage& stage)> frame;
};

// Runs a headless script against a stage on virtual time.
class HeadlessDriver {
  public:
    HeadlessDriver(zr::Stage& stage, zr::VirtualClock& clock, HeadlessHooks hooks,
                   std::string outDir);
    // Steps the frames with the given loop (a session's), not one of its own.
    HeadlessDriver(zr::Stage& stage, zr::VirtualClock& clock, zr::FrameLoop& loop,
                   HeadlessHooks hooks, std::string outDir);

    struct Result {
        int exitCode = 0;     // 0 every expectation held, 1 one failed
        std::string message;  // names the failing line
    };
    Result run(const ParsedScript& script);
    // Runs the commands as the file gives them (checked beforehand: a parse error here stops
    // the run with exit 2).
    Result run(ScriptFile& script);

    // Single steps, for tests.
    void wait(double ms);
    // "" when done, else why not.
    std::string tap(std::string_view path);
    void tapAt(zr::Point p);
    void drag(zr::Point from, zr::Point to, double ms);
    // Two fingers around `centre`, side by side, spread (scale > 1) or closed (< 1) by `scale`
    // over `ms`, then lifted.
    void pinch(zr::Point centre, double scale, double ms);

  private:
    std::string execute(const ScriptCommand& c);
    // nullopt when the command held, else the run's result.
    std::optional<Result> step(const ScriptCommand& c);
    void settleNetwork();

    zr::Stage& stage_;
    zr::VirtualClock& clock_;
    std::unique_ptr<zr::FrameLoop> ownLoop_;
    zr::FrameLoop& loop_;
    HeadlessHooks hooks_;
    std::string outDir_;
    std::optional<std::chrono::steady_clock::time_point> networkDeadline_;
};

}  // namespace zf
