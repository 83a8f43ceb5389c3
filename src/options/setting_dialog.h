#pragma once

#include <functional>
#include <memory>
#include <string>

namespace zv {

// The settings dialog (volume, language, privacy policy). The dialog framework arrives with its
// own change; until then the settings button opens nothing.
class SettingDialog {
  public:
    static std::shared_ptr<SettingDialog> create() {
        return std::shared_ptr<SettingDialog>(new SettingDialog);
    }
    void build(std::function<void(const std::string&)> onResponse, bool fullOverlay) {
        (void)onResponse;
        (void)fullOverlay;
    }
    void show() {}

  private:
    SettingDialog() = default;
};

}  // namespace zv
