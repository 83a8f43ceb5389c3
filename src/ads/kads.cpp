#include "ads/kads.h"

namespace zv {
namespace {
std::unique_ptr<KAds>& slot() {
    static std::unique_ptr<KAds> s;
    return s;
}
}  // namespace

KAds& KAds::getInstance() {
    if (!slot()) slot().reset(new KAds());
    return *slot();
}

void KAds::dropInstance() {
    slot().reset();
}

}  // namespace zv
