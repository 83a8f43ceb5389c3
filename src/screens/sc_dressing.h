#pragma once

#include "app/kscene.h"
#include "screens/look_tools.h"

namespace zv {

// A dressing screen: the doll of the walk in its container at the step's scale, and the item
// bar with the categories the step record names. The screen classes differ only in the scale
// they fall back on when the step gives none.
class DressingScene : public KScene {
  public:
    enum class Framing { Head, Full };

    void enter() override;
    void exit(std::function<void()> callback) override;
    void onHideCatBar() override;
    void onHideColorBar() override;
    void onShowColorBar() override;
    void beforeLookChange() override { history.begin(*this); }
    void afterLookChange() override {
        history.end(*this);
        showUndoState(history);
    }

    // The undo steps of this visit.
    LookHistory history;

  protected:
    explicit DressingScene(Framing framing) : framing_(framing) {}

  private:
    void placeDoll();
    Framing framing_;
};

// Head-close screens fall back on the doll's `head_dif_scale`, full-figure ones on
// `full_dif_scale`.
class Sc_makeup : public DressingScene {
  public:
    Sc_makeup() : DressingScene(Framing::Head) {}
};
class Sc_hairstyle : public DressingScene {
  public:
    Sc_hairstyle() : DressingScene(Framing::Head) {}
};
class Sc_dressup : public DressingScene {
  public:
    Sc_dressup() : DressingScene(Framing::Full) {}
};
class Sc_shoes : public DressingScene {
  public:
    Sc_shoes() : DressingScene(Framing::Full) {}
};
// Shows its colour pointer with the colour wheel like every other dressing screen: the same
// control should behave the same on every screen.
class Sc_jewelry : public DressingScene {
  public:
    Sc_jewelry() : DressingScene(Framing::Head) {}
};
class Sc_hairstyle_men : public DressingScene {
  public:
    Sc_hairstyle_men() : DressingScene(Framing::Head) {}
};
class Sc_dressup_men : public DressingScene {
  public:
    Sc_dressup_men() : DressingScene(Framing::Full) {}
};
class Sc_bag : public DressingScene {
  public:
    Sc_bag() : DressingScene(Framing::Full) {}
};
class Sc_design_necklace : public DressingScene {
  public:
    Sc_design_necklace() : DressingScene(Framing::Head) {}
};
class Sc_design_earring : public DressingScene {
  public:
    Sc_design_earring() : DressingScene(Framing::Head) {}
};
class Sc_design_tiara : public DressingScene {
  public:
    Sc_design_tiara() : DressingScene(Framing::Head) {}
};

}  // namespace zv
