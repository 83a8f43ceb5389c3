#pragma once

#include <array>
#include <functional>
#include <optional>
#include <random>
#include <string>

namespace zv {

// The adult check in front of every way out of the game (a store page, a cross-promotion
// link, the privacy policy, sharing). Most players are children: nothing they tap may lead out
// of the game unasked. The check asks for three digits written as words in the current
// language ("Tap the numbers seven, two, nine") on a keypad in shuffled order: an adult passes
// it in a few seconds, a young child tapping around does not.
//
// A new task at every showing. A wrong key or a close opens nothing; the right three keys call
// the way out once. Builds outside children's categories and development runs turn it off (the
// build setting ZORVINE_PARENTAL_GATE, the launch option `--parental-gate off`).
class ParentalGate {
  public:
    // Shows the check and calls `onPassed` once when it is passed; never when it is closed, is
    // answered wrong, or cannot be shown (the way out stays shut, with a log line). With the gate
    // off, `onPassed` runs at once. While a check is up, a further request is dropped.
    static void request(std::function<void()> onPassed);
    // A way out to an address: the address opens in the device's browser or store once the
    // check is passed. `who` names the way out in the log ("Settings", "AdSlot" ...).
    static void openLink(const std::string& url, const std::string& who);

    // On unless the build or the launch turned it off.
    static bool enabled();
    static bool isOpen();
    // Forgets an open check without answering it (shutdown, tests).
    static void reset();
};

// One task of the check: the three digits to tap, in order, and the digit on each of the
// keypad's nine keys. Drawn from the game's one source of randomness, so a seeded run repeats.
struct ParentalGateTask {
    std::array<int, 3> digits{};  // three different digits
    std::array<int, 9> keypad{};  // keypad[key] is the digit shown on key_<key>

    static ParentalGateTask draw(std::mt19937_64& rng);
    // "Tap the numbers seven, two, nine" in a language of the text table (English when the
    // table does not hold it).
    std::string sentence(const std::string& locale) const;
};

}  // namespace zv
