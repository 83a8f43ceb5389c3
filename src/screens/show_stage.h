#pragma once

#include <memory>
#include <vector>

#include "doll/catalogue.h"
#include "runtime/bitmap.h"
#include "runtime/container.h"

namespace zv {

class Doll;
class KParticles;

// Puts a doll's clip at the origin of its holder; a non-zero catalogue percentage scales it
// from the doll's base scale.
void standDoll(Doll& doll, zr::Container* holder, double difScale);

// Every finished doll, in index order, in the group holders of the screen ("container_doll" +
// position + "x1" or "x2" by how many there are). Returns the placed dolls.
std::vector<std::shared_ptr<Doll>> placeFinishedDolls();

// The chosen background bitmap below the screen's background container, and its glitter.
// The glitter follows the bitmap shown, so it never reads one that was released.
class ShowBackground {
  public:
    // Shows "bg" + the stored index (0 when unset) and starts its glitter.
    void show();
    // The next background (bg0 after the last); the old bitmap is released.
    void next();
    const std::shared_ptr<zr::Bitmap>& bitmap() const { return bitmap_; }
    static int index();

  private:
    std::shared_ptr<zr::Bitmap> place(int index);
    std::shared_ptr<zr::Bitmap> bitmap_;
    std::weak_ptr<KParticles> glitter_;
};

}  // namespace zv
