#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "doll/look_code.h"

namespace zv {

class Doll;

// The looks a player keeps, as look codes, in the settings store's own group "saved_looks": one
// list per doll ("doll0", "doll1"), oldest first, at most twelve. Living in the settings
// document, they share its damage handling, backup and checksum.
class SavedLooks {
  public:
    static constexpr std::size_t kPerDoll = 12;
    static inline const std::string kGroup = "saved_looks";

    // The codes kept for a doll, oldest first. A stored code that no longer decodes as a look of
    // this doll is dropped from the store, with one log line.
    static std::vector<std::string> codes(int doll);

    enum class Kept { Added, Already, Full, Refused };
    // Adds a look code of that doll at the end. Already when that look is kept (nothing
    // changes); Full when twelve are kept already (nothing changes: the player is asked
    // first); Refused for a code that is not one of the doll's.
    static Kept keep(int doll, const std::string& code);
    // Drops the oldest look and adds the code at the end.
    static void replaceOldest(int doll, const std::string& code);
    // Drops the look at a position of codes(); nothing for a position past the end.
    static void remove(int doll, std::size_t index);

    // What a saved look puts on the doll: the look without the items the player does not own
    // now (a rental that has ended), and how many were left off.
    struct Wearable {
        Look look;
        int leftOff = 0;
    };
    static std::optional<Wearable> wearable(const std::string& code, const Doll& doll);

  private:
    static void store(int doll, const std::vector<std::string>& codes);
};

}  // namespace zv
