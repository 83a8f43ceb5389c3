/*
 * Splits a batch of numbered pieces between the calling thread and a few kept worker threads.
 * run() publishes the batch under mutex_ and wakes the workers. They and the caller claim indexes
 * from next_ in drain(), and run() returns when every index is claimed and running_ is back to
 * zero.
 */
#include "platform/desktop/worker_pool.h"

#include <sched.h>

#include <algorithm>
#include <memory>

namespace zp {

int WorkerPool::workersForThisProcess(int most) {
    // The cores this process may run on (taskset narrows them), not the machine's.
    cpu_set_t set;
    CPU_ZERO(&set);
    int cores = 1;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        cores = CPU_COUNT(&set);
    else
        cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // One core is left to the caller: with most at 3, 8 cores give 3 workers, 2 give 1 and 1 gives
    // none.
    return std::clamp(cores - 1, 0, most);
}

WorkerPool::WorkerPool(int workers) {
    for (int i = 0; i < workers; ++i)
        threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_)
        t.join();
}

// The lock is held on entry and on return, and given up only while a piece runs; running_ counts
// pieces claimed but not finished.
void WorkerPool::drain(std::unique_lock<std::mutex>& lock) {
    while (job_ && next_ < count_) {
        const std::size_t i = next_++;
        const auto* job = job_;
        ++running_;
        lock.unlock();
        (*job)(i);
        lock.lock();
        --running_;
    }
}

void WorkerPool::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    std::uint64_t seen = 0;
    while (true) {
        // seen keeps a worker from joining the same batch twice, and the job_ check from entering
        // a batch that finished before it woke.
        wake_.wait(lock, [&] { return stopping_ || (batch_ != seen && job_); });
        if (stopping_) return;
        seen = batch_;
        drain(lock);
        if (next_ >= count_ && running_ == 0) done_.notify_all();
    }
}

void WorkerPool::run(std::size_t count, const std::function<void(std::size_t)>& job) {
    if (count == 0) return;
    if (threads_.empty() || count == 1) {
        for (std::size_t i = 0; i < count; ++i)
            job(i);
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    job_ = &job;
    next_ = 0;
    count_ = count;
    ++batch_;
    wake_.notify_all();
    drain(lock);
    // job belongs to the caller, so run() must not return while a worker may still be calling it.
    done_.wait(lock, [&] { return next_ >= count_ && running_ == 0; });
    job_ = nullptr;
}

RunParallel makeWorkerPool(int most) {
    const int workers = WorkerPool::workersForThisProcess(most);
    if (workers <= 0) return {};
    auto pool = std::make_shared<WorkerPool>(workers);
    return [pool](std::size_t count, const std::function<void(std::size_t)>& job) {
        pool->run(count, job);
    };
}

}  // namespace zp
