#pragma once

#include "platform/link_opener.h"

namespace zp {

// SDL_OpenURL: the system's own opener (xdg-open, the browser, the store), given the address
// as one argument and never through a shell.
class SdlLinkOpener final : public LinkOpener {
  public:
    bool open(const std::string& url) override;
};

}  // namespace zp
