/*
 * Hands closures from one thread to another through a deque guarded by a mutex; run() and
 * discard() empty it by swapping it into a local one.
 */
#include "platform/completion_queue.h"

#include <utility>

namespace zp {

void CompletionQueue::post(Task task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

std::size_t CompletionQueue::run() {
    std::deque<Task> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(tasks_);
    }
    // The lock is already released, so a task can call post() without deadlocking.
    for (auto& t : batch)
        t();
    return batch.size();
}

std::size_t CompletionQueue::pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

void CompletionQueue::discard() {
    std::deque<Task> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(tasks_);
    }
    // Destroyed outside the lock: a closure's captures may post on destruction.
}

}  // namespace zp
