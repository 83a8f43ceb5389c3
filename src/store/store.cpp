#include "store/store.h"

#include "app/global.h"

namespace zv {

int Store::getCoins() {
    return Global::getIntVal("_coins", 54);
}

}  // namespace zv
