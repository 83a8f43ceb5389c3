#pragma once

#include <string>

namespace zp {

// Hands an address to the player's other apps: the clipboard, and the system's share sheet
// where the platform has one. Only addresses the link rules accept are offered (linkRefusal).
class LinkSharer {
  public:
    virtual ~LinkSharer() = default;
    // True when the address was handed over; `title` names it on a share sheet.
    virtual bool share(const std::string& url, const std::string& title) = 0;
};

}  // namespace zp
