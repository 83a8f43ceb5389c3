#include "options/rating_dialog.h"

#include "runtime/log.h"

namespace zv {

void RatingDialog::buildAndShow() {
    zr::Log::write("Rating prompt: shown");
}

}  // namespace zv
