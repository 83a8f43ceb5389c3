#pragma once

#include <string>
#include <vector>

#include "platform/link_opener.h"

namespace zp {

// Applies the same address rules as the real opener and remembers instead of opening.
class RecordingLinkOpener final : public LinkOpener {
  public:
    bool open(const std::string& url) override;
    const std::vector<std::string>& opened() const { return opened_; }
    const std::vector<std::string>& refused() const { return refused_; }

  private:
    std::vector<std::string> opened_, refused_;
};

}  // namespace zp
