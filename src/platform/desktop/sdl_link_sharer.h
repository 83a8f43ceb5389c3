#pragma once

#include "platform/link_sharer.h"

namespace zp {

// The desktop has no share sheet: the address goes to the clipboard (SDL's, which is X11's
// or Wayland's), ready to paste into a message.
class SdlLinkSharer final : public LinkSharer {
  public:
    bool share(const std::string& url, const std::string& title) override;
};

}  // namespace zp
