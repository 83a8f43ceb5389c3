#pragma once

#include <chrono>
#include <cstdint>

namespace zr {

// Milliseconds since the runtime started. The game reads time only through a clock, so tests
// and the headless driver can run it on virtual time.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::int64_t nowMs() const = 0;
};

class RealClock final : public Clock {
  public:
    RealClock() : start_(std::chrono::steady_clock::now()) {}
    std::int64_t nowMs() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - start_)
            .count();
    }

  private:
    std::chrono::steady_clock::time_point start_;
};

class VirtualClock final : public Clock {
  public:
    std::int64_t nowMs() const override { return now_; }
    void set(std::int64_t ms) {
        if (ms > now_) now_ = ms;  // time never runs backwards
    }
    void advance(std::int64_t ms) { set(now_ + ms); }

  private:
    std::int64_t now_ = 0;
};

}  // namespace zr
