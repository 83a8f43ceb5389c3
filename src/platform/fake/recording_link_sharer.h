#pragma once

#include <string>
#include <vector>

#include "platform/link_sharer.h"

namespace zp {

// Headless runs and tests: the address goes to the log (and a list) instead of a clipboard.
class RecordingLinkSharer final : public LinkSharer {
  public:
    bool share(const std::string& url, const std::string& title) override;
    const std::vector<std::string>& shared() const { return shared_; }

  private:
    std::vector<std::string> shared_;
};

}  // namespace zp
