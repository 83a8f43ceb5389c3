#pragma once

#include "platform/link_sharer.h"

namespace zp {

// The page's clipboard (navigator.clipboard) and, where the browser has one, its share sheet
// (navigator.share). Both need the tap that asked for them, so they run at once, in it.
class WebLinkSharer final : public LinkSharer {
  public:
    bool share(const std::string& url, const std::string& title) override;
};

}  // namespace zp
