/*
 * Membership in one shared set is the whole state, so a doll never marked reads as not ended.
 */
#include "doll/progress.h"

#include "app/resets.h"

namespace zv {
namespace {
// Evaluated during static initialization, just to hand resetAll to Resets.
[[maybe_unused]] const bool registered = Resets::add(&DollProgress::resetAll);
}  // namespace

bool DollProgress::isEnded(int doll) {
    return ended_.contains(doll);
}

void DollProgress::setEnded(int doll, bool ended) {
    if (ended)
        ended_.insert(doll);
    else
        ended_.erase(doll);
}

void DollProgress::resetAll() {
    ended_.clear();
}

}  // namespace zv
