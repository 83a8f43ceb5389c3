#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "doll/catalogue.h"
#include "runtime/clip.h"

namespace zv {

// The model of one doll: its art clip, the part clips of its categories and what is worn. The
// model itself (parsing the art's frame labels, putting items on) comes with its own change;
// until then no doll is built and the screens show none.
class Doll {
  public:
    static std::shared_ptr<Doll> getInstance(int index) {
        (void)index;
        return nullptr;
    }
    static void resetAll() {}

    int idx = 0;
    std::map<std::string, std::shared_ptr<CategoryRecord>> item_dic;
    std::map<std::string, std::vector<std::shared_ptr<zr::Clip>>> item_data;

    std::vector<std::shared_ptr<zr::Clip>> getItemListMC(const std::string& name) const {
        auto it = item_data.find(name);
        return it == item_data.end() ? std::vector<std::shared_ptr<zr::Clip>>{} : it->second;
    }
};

}  // namespace zv
