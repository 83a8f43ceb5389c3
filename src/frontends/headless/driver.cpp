/*
 * Turns script commands into pointer, key and frame calls on a stage and compares the game's state
 * with what the script expects. Each command goes from run through step to execute, where an empty
 * string means it held and any other text ends the run as its failure message. The driver moves
 * the virtual clock in wait alone, which drags also use, so a tap or a check takes no virtual
 * time. With network hooks set, wait alternates single frames with settleNetwork.
 */
#include "frontends/headless/driver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "frontends/headless/object_path.h"
#include "runtime/log.h"
#include "runtime/text_field.h"

namespace zf {

HeadlessDriver::HeadlessDriver(zr::Stage& stage, zr::VirtualClock& clock, HeadlessHooks hooks,
                               std::string outDir)
    : stage_(stage),
      clock_(clock),
      loop_(stage),
      hooks_(std::move(hooks)),
      outDir_(std::move(outDir)) {}

// NaN has to be caught by itself, since clamp's comparisons are all false for it and would let it
// through to the rounding.
void HeadlessDriver::wait(double ms) {
    // Scripts are bounded when parsed; callers in code get the same bound.
    ms = std::isnan(ms) ? 0 : std::clamp(ms, 0.0, kMaxScriptMs);
    // The end is fixed once, so the frame steps below cannot add up to a longer wait.
    const std::int64_t end = clock_.nowMs() + static_cast<std::int64_t>(std::llround(ms));
    if (!hooks_.requestsInFlight) {
        loop_.runUntil(clock_, end);
        return;
    }
    // One frame at a time, so that an answer arrives at about the virtual moment it would have
    // on a device, however slow the machine or the server.
    const auto step = static_cast<std::int64_t>(
        std::ceil(stage_.frameRate() > 0 ? 1000.0 / stage_.frameRate() : 50.0));
    // At 24 frames a second the step is 42 ms, so a wait of 100 stops at 42, 84 and 100 ms after
    // the start, settling the network before each stretch.
    while (clock_.nowMs() < end) {
        settleNetwork();
        loop_.runUntil(clock_, std::min(end, clock_.nowMs() + step));
    }
    // Requests begun in the last stretch are settled too, before the next command looks at the
    // game.
    settleNetwork();
}

// Needs requestsInFlight to be set, which wait has checked; deliverAnswers may be empty.
void HeadlessDriver::settleNetwork() {
    // Delivery comes before the count, so answers already here are handed over even when nothing
    // is under way any more.
    if (hooks_.deliverAnswers) hooks_.deliverAnswers();
    if (hooks_.requestsInFlight() == 0) {
        networkDeadline_.reset();
        return;
    }
    // One bound for the whole time something is under way, not one per frame: a request that
    // outlives it no longer holds the clock.
    const auto now = std::chrono::steady_clock::now();
    if (!networkDeadline_)
        networkDeadline_ = now + std::chrono::milliseconds(std::llround(hooks_.networkWaitMs));
    // This is wall time; the virtual clock stands still meanwhile. A request started by a
    // delivered answer falls under the same deadline.
    while (hooks_.requestsInFlight() > 0 && std::chrono::steady_clock::now() < *networkDeadline_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (hooks_.deliverAnswers) hooks_.deliverAnswers();
    }
    // Once all is answered, the next request gets the full waiting time again.
    if (hooks_.requestsInFlight() == 0) networkDeadline_.reset();
}

// Press and release fall in the same virtual moment with no frame between them; frames follow with
// the next wait.
void HeadlessDriver::tapAt(zr::Point p) {
    stage_.pointerDown(p);
    stage_.pointerUp(p);
}

std::string HeadlessDriver::tap(std::string_view path) {
    zr::DisplayObject* o = findByPath(stage_, path);
    if (!o) return "no object at " + std::string(path);
    if (!isShown(*o)) return std::string(path) + " is not shown";
    const zr::Rect screen{0, 0, double(stage_.stageWidth()), double(stage_.stageHeight())};
    // Aims at the middle of the part that shows, not of the whole object: a button reaching from x
    // = -40 to 60 is tapped at x = 30.
    zr::Rect visible = o->getBounds(nullptr).intersected(screen);
    // What a mask on the object or an ancestor cuts away does not show and takes no touches.
    for (const zr::DisplayObject* p = o; p; p = p->parent())
        if (p->mask()) visible = visible.intersected(p->mask()->getBounds(nullptr));
    if (visible.isEmpty()) return std::string(path) + " is off the screen";
    // Where the tap landed, so a script can be replayed with a real pointer (tools/window-walk.py).
    const zr::Point at = visible.center();
    zr::Log::write("Script: tap " + std::string(path) + " at " + std::to_string(std::lround(at.x)) +
                   " " + std::to_string(std::lround(at.y)));
    tapAt(at);
    return "";
}

void HeadlessDriver::drag(zr::Point from, zr::Point to, double ms) {
    stage_.pointerDown(from);
    const double step = stage_.frameRate() > 0 ? 1000.0 / stage_.frameRate() : 50.0;
    // At 25 frames a second a step is 40 ms, so a drag of 100 ms makes 3 moves about 33 ms apart.
    // The minimum of one keeps a drag of 0 ms moving and avoids dividing by zero.
    const int steps = std::max(1, static_cast<int>(std::ceil(ms / step)));
    for (int i = 1; i <= steps; ++i) {
        // Waiting before each move lets frames run while the pointer is held. The last move has t
        // = 1, so the pointer is at the end point before it is released.
        wait(ms / steps);
        const double t = double(i) / steps;
        stage_.pointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    stage_.pointerUp(to);
}

// Reads c.numbers by index without a check, relying on the parser to have stored as many as the
// kind takes.
std::string HeadlessDriver::execute(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    switch (c.kind) {
        case K::Wait:
            wait(c.numbers[0]);
            return "";
        case K::Tap:
            return tap(c.path);
        case K::TapXY:
            tapAt({c.numbers[0], c.numbers[1]});
            return "";
        case K::Drag:
            drag({c.numbers[0], c.numbers[1]}, {c.numbers[2], c.numbers[3]}, c.numbers[4]);
            return "";
        case K::Back:
            stage_.keyDown(zr::key::kBack);
            return "";
        case K::Deactivate:
            stage_.deactivate();
            return "";
        case K::Activate:
            stage_.activate();
            return "";
        case K::Shot: {
            if (!hooks_.shot) return "frames need the compositor, which this build does not have";
            std::filesystem::path file = c.path;
            // An absolute file name is used as it is; a relative one lands in the output folder.
            if (file.is_relative()) file = std::filesystem::path(outDir_) / file;
            return hooks_.shot(stage_, file.string());
        }
        case K::Frame:
            if (!hooks_.frame) return "frames need the compositor, which this build does not have";
            return hooks_.frame(stage_);
        case K::ExpectScene: {
            const std::string now = hooks_.sceneName ? hooks_.sceneName() : "";
            return now == c.path ? "" : "the scene is '" + now + "'";
        }
        case K::ExpectLog:
            return zr::Log::contains(c.text) ? "" : "no log line contains '" + c.text + "'";
        case K::ExpectVisible: {
            zr::DisplayObject* o = findByPath(stage_, c.path);
            if (!o) return "no object at " + c.path;
            return isShown(*o) ? "" : c.path + " is not shown";
        }
        case K::ExpectHidden: {
            zr::DisplayObject* o = findByPath(stage_, c.path);
            // An object that does not exist counts as hidden, while expect-visible fails for it.
            return !o || !isShown(*o) ? "" : c.path + " is shown";
        }
        case K::ExpectText: {
            // The cast gives null both for a missing object and for one that is not a text field,
            // hence the shared message.
            auto* t = dynamic_cast<zr::TextField*>(findByPath(stage_, c.path));
            if (!t) return "no text field at " + c.path;
            return t->text() == c.text ? "" : "the text is '" + t->text() + "'";
        }
        case K::ExpectSetting: {
            // A missing key reads as "-", so a script can expect "-" to check that a setting is
            // absent.
            const auto v = hooks_.setting ? hooks_.setting(c.path, c.text) : std::nullopt;
            const std::string shown = v ? *v : "-";
            return shown == c.value ? "" : "the setting is '" + shown + "'";
        }
    }
    return "unknown command";
}

std::optional<HeadlessDriver::Result> HeadlessDriver::step(const ScriptCommand& c) {
    const std::string failure = execute(c);
    if (failure.empty()) return std::nullopt;
    return Result{1, "line " + std::to_string(c.line) + ": " + c.source + ": " + failure};
}

HeadlessDriver::Result HeadlessDriver::run(const ParsedScript& script) {
    for (const auto& c : script.commands)
        if (auto failed = step(c)) return *failed;
    return {0, ""};
}

HeadlessDriver::Result HeadlessDriver::run(ScriptFile& script) {
    ScriptCommand c{};
    while (script.next(c))
        if (auto failed = step(c)) return *failed;
    // next returns false at the end of the file and on an error alike; the error text tells them
    // apart. Commands before the bad line have already run.
    if (!script.error().empty()) return {2, script.error()};
    return {0, ""};
}

}  // namespace zf
