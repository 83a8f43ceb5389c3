#pragma once

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define ZORVINE_MEMORY_METER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORVINE_MEMORY_METER 1
#endif
#endif
#ifdef ZORVINE_MEMORY_METER
// The sanitizer runtime's allocator interface (declared here: not every compiler ships its
// header).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                              void (*onFree)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace testing {

// The most heap memory a piece of work took, counted at every allocation by the sanitizer's
// allocator hooks: the figure that matters when a small input makes a decoder allocate from a
// declared size. Only in sanitizer builds (the tests' build); available() says.
class MemoryMeter {
  public:
    static bool available() {
#ifdef ZORVINE_MEMORY_METER
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
        return installed;
#else
        return false;
#endif
    }
    // Runs `work` and returns the highest growth of the heap while it ran, in bytes.
    template <class Work>
    static long long peakOf(Work&& work) {
        live_ = 0;
        peak_ = 0;
        on_ = true;
        work();
        on_ = false;
        return peak_;
    }

  private:
#ifdef ZORVINE_MEMORY_METER
    static void onMalloc(const volatile void*, std::size_t size) {
        if (!on_) return;
        const long long now = live_ += static_cast<long long>(size);
        long long seen = peak_;
        while (now > seen && !peak_.compare_exchange_weak(seen, now)) {
        }
    }
    static void onFree(const volatile void* p) {
        if (on_ && p) live_ -= static_cast<long long>(__sanitizer_get_allocated_size(p));
    }
#endif
    static inline std::atomic<bool> on_{false};
    static inline std::atomic<long long> live_{0}, peak_{0};
};

}  // namespace testing
