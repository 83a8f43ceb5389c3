#pragma once

#include <string>

#include "platform/link_opener.h"

namespace zp {

// Links in a new browser tab, through the same allow-list as every other platform.
class WebLinkOpener final : public LinkOpener {
  public:
    bool open(const std::string& url) override;
};

}  // namespace zp
