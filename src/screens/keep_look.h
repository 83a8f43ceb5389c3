#pragma once

#include <memory>
#include <string>

#include "ui/dialog.h"

namespace zv {

// The shows' part in saved looks: the "keep" button, which saves the look shown into the
// doll's gallery, and the short note a show gives about the look it was given.
class KeepLook {
  public:
    // On a show's entry: wires its `_btn_keep` (when the art places one) and gives the note a
    // saved look left for this show.
    static void enterShow(int doll);
    // Keeps what the doll wears now; with twelve kept already, asks before replacing the oldest.
    static void keepShown(int doll);
    // A note for the next show: how many items of a saved look were left off (0: none).
    static void noteLeftOff(int count);
    static void reset();
    // A short line over the screen for a moment ("Look kept").
    static void notice(const std::string& text);

  private:
    static inline int leftOff_ = 0;
};

// Asks, when a doll's gallery is full, whether the oldest look gives way to the one shown.
// "Replace" replaces it and answers "1"; "Cancel", the close button and Back keep the gallery as
// it is and answer "0".
class ReplaceLookDialog : public Dialog {
  public:
    static std::shared_ptr<ReplaceLookDialog> ask(int doll, const std::string& code);
    void build(Response callback = {}, double opacity = 1) override;

  protected:
    friend class zr::Clip;
    explicit ReplaceLookDialog(std::shared_ptr<const zr::ClipSymbol> art);

  private:
    int doll_ = 0;
    std::string code_;
};

}  // namespace zv
