#pragma once

#include <cstddef>
#include <functional>

namespace zp {

// Runs job(0) .. job(count - 1), perhaps several at once on other threads, and returns when
// every one has finished. The jobs must not touch the same memory. Empty where the platform
// has no threads (the browser): callers then run the jobs themselves, one after another.
using RunParallel =
    std::function<void(std::size_t count, const std::function<void(std::size_t)>& job)>;

}  // namespace zp
