#pragma once

#include <optional>
#include <string>

#include "doll/look_code.h"

namespace zv {

class Doll;

// The doll's look code on the log ("look code: CODE") as every show shows it; nothing when the
// look cannot be written as a code (logged).
std::optional<std::string> logLookCode(const Doll& doll);

// The address that opens a look in the game's web page.
std::string lookLink(const std::string& code);

// The share button of a show screen ("_btn_share"): offers the look's link. Hidden when there
// is no code to offer.
void wireShareButton(const std::optional<std::string>& code);

// What the share button does: the link to the clipboard and the share sheet. Like every way out
// of the game, it waits for the parental gate.
void offerLookLink(const std::string& code);

// A look opened from outside the game (--look CODE, the page's #look=CODE): straight to that
// doll's show wearing it, as a try-on. Premium items it wears are shown, not granted; when the
// show is left, the doll gets back what it wore before and nothing of the look is kept.
class TryOn {
  public:
    // Remembered until the first home screen stands.
    static void request(std::string code);
    // Opens the requested look, or refuses it with one log line and a notice on the home
    // screen; the game then goes on as usual.
    static void openRequested();
    static bool active() { return active_; }
    // The try-on's show is being left.
    static void end();
    static void resetAll();

  private:
    static inline std::optional<std::string> requested_;
    static inline bool active_ = false;
    static inline int doll_ = 0;
    static inline Look before_;
};

}  // namespace zv
