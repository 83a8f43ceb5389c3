#pragma once

#include "app/kscene.h"

namespace zv {

// A dressed doll alone on the screen, after its last dressing step.
class Sc_show : public KScene {
  public:
    void enter() override;
    void exit(std::function<void()> callback) override;

  protected:
    // Which catalogue percentage scales the doll on this show.
    virtual double difScale(const DollRecord& record) const { return record.full_dif_scale; }
};

// Doll 1's own show, scaled by its show percentage.
class Sc_show_men : public Sc_show {
  protected:
    double difScale(const DollRecord& record) const override { return record.show_dif_scale; }
};

}  // namespace zv
