/*
 * Binds the game's static services to one stage and one set of ports; asking for the stage before
 * install throws, while the clock falls back to system time when no port supplies one.
 */
#include "app/env.h"

#include <chrono>

namespace zv {

void Env::install(zr::Stage& stage, Ports ports) {
    stage_ = &stage;
    ports_ = std::move(ports);
    rng_.seed(ports_.seed);
}

void Env::reset() {
    stage_ = nullptr;
    ports_ = Ports{};
    rng_.seed(1);
}

zr::Stage& Env::stage() {
    if (!stage_) throw std::logic_error("the game environment is not installed");
    return *stage_;
}

double Env::wallClock() {
    if (ports_.wallClock) return ports_.wallClock();
    using namespace std::chrono;
    return static_cast<double>(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace zv
