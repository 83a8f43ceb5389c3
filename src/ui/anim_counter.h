#pragma once

#include <memory>
#include <string>

#include "runtime/text_field.h"
#include "runtime/timer.h"

namespace zv {

// Counts a number in a text field from one value to another, 20 steps a second, so a change is
// seen rather than replaced. Once started it runs to its end by itself.
class AnimCounter : public std::enable_shared_from_this<AnimCounter> {
  public:
    static std::shared_ptr<AnimCounter> create(std::shared_ptr<zr::TextField> lbl, double from,
                                               double to, int time = 1000, bool in_int = true,
                                               std::string prx = "", std::string sfx = "");
    void start();

    double from() const { return from_; }
    double step() const { return step_; }
    bool running() const {
        auto t = interval_id_.lock();
        return t && t->running();
    }

  private:
    AnimCounter() = default;
    void tick();

    std::weak_ptr<zr::TextField> lbl_;  // a label released with its screen just stops receiving
    double from_ = 0, to_ = 0;
    int time_ = 1000;
    double step_ = 0;
    bool in_int_ = true;
    // The scheduler holds the running timer and the timer this counter; the counter only looks.
    std::weak_ptr<zr::Timer> interval_id_;
    std::string prx_, sfx_;
};

}  // namespace zv
