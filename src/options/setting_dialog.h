#pragma once

#include <memory>

#include "ui/dialog.h"

namespace zv {

// The settings: the music volume in eleven steps, the languages in turn or back to the
// device's, and the privacy policy. Every change is stored at once; there is nothing to apply
// or cancel on closing.
class SettingDialog : public Dialog {
  public:
    static std::shared_ptr<SettingDialog> create();

    void build(Response callback = {}, double opacity = 1) override;

  protected:
    friend class zr::Clip;
    explicit SettingDialog(std::shared_ptr<const zr::ClipSymbol> art);

  private:
    void showVolume();
    void showLocale();
};

}  // namespace zv
