#pragma once

#include <memory>
#include <string>

#include "options/parental_gate.h"
#include "ui/dialog.h"

namespace zv {

// The adult check drawn as a dialog: a title, the task sentence, what has been typed so far, a
// keypad of nine keys (key_0 … key_8, each with its label key_lbl) and a close button. It
// answers "1" when the three digits were tapped in order; a wrong key closes it at once
// answering "0", so tapping around never gets through.
class ParentalGateDialog : public Dialog {
  public:
    static std::shared_ptr<ParentalGateDialog> create();

    void build(Response callback = {}, double opacity = 1) override;

  protected:
    friend class zr::Clip;
    explicit ParentalGateDialog(std::shared_ptr<const zr::ClipSymbol> art);

  private:
    void press(int digit);
    void showTyped();

    ParentalGateTask task_;
    int typed_ = 0;
};

}  // namespace zv
