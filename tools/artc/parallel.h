#pragma once

#include <functional>
#include <thread>
#include <vector>

namespace artc {

// Runs `work` on `jobs` threads (this one included) and waits for all of them. Each call of
// `work` takes items from a shared counter until none are left.
inline void runOnThreads(int jobs, const std::function<void()>& work) {
    std::vector<std::thread> threads;
    for (int t = 1; t < jobs; ++t)
        threads.emplace_back(work);
    work();
    for (auto& t : threads)
        t.join();
}

}  // namespace artc
