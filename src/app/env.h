#pragma once

#include <random>
#include <stdexcept>

#include "app/ports.h"
#include "runtime/stage.h"

namespace zv {

// Where the game's static services find the stage, the device and chance. The composition root
// installs it once; tests install their own and reset it afterwards.
class Env {
  public:
    static void install(zr::Stage& stage, Ports ports);
    static void reset();
    static bool installed() { return stage_ != nullptr; }

    static zr::Stage& stage();
    static zr::Scheduler& scheduler() { return stage().scheduler(); }
    static zr::Library& library() { return stage().library(); }
    static Ports& ports() { return ports_; }
    // The one source of randomness; seeded, so runs repeat.
    static std::mt19937_64& rng() { return rng_; }
    // Milliseconds since 1970-01-01 UTC.
    static double wallClock();

  private:
    static inline zr::Stage* stage_ = nullptr;
    static inline Ports ports_;
    static inline std::mt19937_64 rng_{1};
};

}  // namespace zv
