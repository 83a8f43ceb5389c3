#include "app/resets.h"

#include <algorithm>
#include <vector>

namespace zv {

namespace {
// A function-local static: registrations may come from other units' static initialisers,
// whose order against this unit's is not defined.
std::vector<Resets::Fn>& registered() {
    static std::vector<Resets::Fn> list;
    return list;
}
}  // namespace

bool Resets::add(Fn reset) {
    auto& list = registered();
    if (reset && std::find(list.begin(), list.end(), reset) == list.end()) list.push_back(reset);
    return true;
}

void Resets::runAll() {
    // A copy: a reset may register another service it touches.
    auto list = registered();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        (*it)();
}

}  // namespace zv
