#pragma once

#include <functional>

namespace zv {

// The diamond economy. The balance is the "_coins" setting; the store dialogs come with their
// own change, and until then opening one shows nothing and never calls back.
class Store {
  public:
    static int getCoins();
    static void showStoreDialog(std::function<void()> onClose) { (void)onClose; }
    static void showStoreGetMoreDialog(std::function<void()> onClose) { (void)onClose; }
};

}  // namespace zv
