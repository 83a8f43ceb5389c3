#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/parallel.h"

namespace zp {

// A few threads kept for work the game thread hands out in pieces (decoding the tiles of an
// atlas page): the caller works on the pieces too, so one piece costs no hand-over at all.
class WorkerPool {
  public:
    // As many workers as this process may use cores, less the caller's own, up to `most`.
    static int workersForThisProcess(int most = 3);

    explicit WorkerPool(int workers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // See RunParallel. From one thread at a time (the game's).
    void run(std::size_t count, const std::function<void(std::size_t)>& job);
    int workers() const { return static_cast<int>(threads_.size()); }

  private:
    void work();
    // Takes and runs pieces of the current batch until none is left.
    void drain(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(std::size_t)>* job_ = nullptr;
    std::size_t next_ = 0, count_ = 0, running_ = 0;
    std::uint64_t batch_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// A RunParallel over a pool of its own (nullptr-like empty function when no worker is worth it).
RunParallel makeWorkerPool(int most = 3);

}  // namespace zp
