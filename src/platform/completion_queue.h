#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace zp {

// Work finished on another thread (an HTTP answer, say) is handed to the game thread through
// this queue: workers post closures, the game loop drains them with run(). Nothing posted here
// ever runs on the worker, so game code called back from it needs no locks.
class CompletionQueue {
  public:
    using Task = std::function<void()>;

    // Any thread.
    void post(Task task);
    // Game thread: runs what was posted before the call, in posting order. Tasks posted while
    // running wait for the next call, so a callback that posts again cannot starve the loop.
    // Returns how many ran.
    std::size_t run();
    std::size_t pending() const;
    // Drops whatever has not run (shutting down: nobody is left to receive it).
    void discard();

  private:
    mutable std::mutex mutex_;
    std::deque<Task> tasks_;
};

}  // namespace zp
