#include "ads/cross_promotion.h"

#include "ads/ad_list.h"
#include "ads/ad_slot.h"
#include "runtime/container.h"

namespace zv {

void wireCrossPromotion(zr::Container& scene) {
    // A copy: a slot may take itself away later, but never while this runs.
    const auto children = scene.children();
    for (const auto& child : children) {
        if (!child) continue;
        if (child->className() == "AdSlot" && !child->findAttachment<std::shared_ptr<AdSlot>>())
            AdSlot::attach(child);
        else if (child->className() == "AdList" &&
                 !child->findAttachment<std::shared_ptr<AdList>>())
            AdList::attach(child);
    }
}

}  // namespace zv
