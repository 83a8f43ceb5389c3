#pragma once

#include <string>

namespace zp {

// Opens an address in the device's browser or app store. Only http, https, market and
// itms-apps addresses are opened (see linkRefusal); anything else is refused with a log line.
class LinkOpener {
  public:
    virtual ~LinkOpener() = default;
    // True when the address was handed to the system.
    virtual bool open(const std::string& url) = 0;
};

}  // namespace zp
