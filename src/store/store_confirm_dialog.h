#pragma once

#include <optional>
#include <string>

#include "app/global.h"
#include "ui/dialog.h"

namespace zv {

// Buy or rent one premium item: buy it for good with diamonds, or rent it for the day by
// watching a rewarded video. With too few diamonds the buy button gives way to a get-more
// button until enough were earned. Answers "1" when the item was bought or rented.
class StoreConfirmDialog : public Dialog {
  public:
    StoreConfirmDialog(std::shared_ptr<const zr::ClipSymbol> art, std::string category,
                       std::string code);

    const std::string cat;
    const std::string cod;
    // The item's catalogue entry, taken in build; nothing when the catalogue has none (the
    // dialog then only answers "0").
    std::optional<StoreEntry> item;

    void build(Response callback = {}, double opacity = 1) override;
    void hide() override;

    void onPurchaseCB();
    void onShowVideoCB();
    void cbVideoCollect();
    void cancelVideoWait();
    void onResponseGetMore(const std::string& response);

  private:
    void offerPurchase();
};

}  // namespace zv
