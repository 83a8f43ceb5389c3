#pragma once

#include <string>

#include "platform/settings_storage.h"

namespace zp {

// The settings document in the browser's local storage: the same bytes as the desktop's file
// (JSON and its length and CRC trailer) under one key, the previous good copy under a second
// one, and a damaged copy set aside under a third key rather than overwritten.
class WebSettingsStorage final : public SettingsStorage {
  public:
    explicit WebSettingsStorage(std::string key = "zorvine.settings");
    Loaded load() override;
    bool save(const Json& document) override;
    std::string where() const override { return "browser storage '" + key_ + "'"; }

  private:
    std::string key_, backupKey_, damagedKey_;
};

}  // namespace zp
