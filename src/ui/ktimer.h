#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/timer.h"

namespace zv {

// The listeners registered through the resource tracker on one object: at most one per event
// type. `present` tells an object that never had any from one whose record is empty.
struct TrackedListeners {
    bool present = false;
    std::map<std::string, zr::ListenerId, std::less<>> byType;
};

// A timer that carries a data record and hands itself to its tick and completion listeners.
// Released (Garbage::removeTimer), it drops its timer and never fires again.
class KTimer : public std::enable_shared_from_this<KTimer> {
  public:
    using Listener = std::function<void(zr::Event&, KTimer&)>;

    static std::shared_ptr<KTimer> create(std::shared_ptr<zr::Timer> timer, std::any data = {});
    ~KTimer();

    void start();
    void stop();
    // Tick ("timer") and completion ("timerComplete") listeners replace the previous one of
    // their kind; any other type is attached to the wrapped timer as it is.
    zr::ListenerId addEventListener(std::string_view type, Listener listener,
                                    bool useCapture = false, int priority = 0);
    // Detaches what was attached for the type, forwarding included.
    void removeEventListener(std::string_view type);
    bool hasListener(zr::ListenerId id) const;

    const std::shared_ptr<zr::Timer>& timer() const { return timer_; }
    void releaseTimer();

    std::any data;
    TrackedListeners listeners;

    // Running timers are kept alive here, so a delayed call needs no owner; tests and shut-down
    // drop them all.
    static void releaseAllRunning();
    static std::size_t runningCount();

  private:
    explicit KTimer(std::shared_ptr<zr::Timer> timer, std::any data);
    void forward(zr::Event& e, bool complete);

    std::shared_ptr<zr::Timer> timer_;
    Listener timer_cb_;
    Listener timer_complete_cb_;
    zr::ListenerId tickForwarder_ = 0;
    zr::ListenerId completeForwarder_ = 0;
    zr::ListenerId keepAliveEnd_ = 0;
    std::map<std::string, zr::ListenerId, std::less<>> direct_;
};

}  // namespace zv
