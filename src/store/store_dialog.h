#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/dialog.h"
#include "ui/scroll_view.h"

namespace zv {

// The store: the premium items not yet bought, category by category. A strip of category
// icons picks the category; a two-column grid that scrolls shows its items with picture, price
// and a mark when rented today; the get-more button shows the balance. A tap on an item opens
// its buy-or-rent confirmation.
//
// Opened for one item (a locked item tapped in the item bar), it opens that item's
// confirmation at once and closes itself answering "1" as soon as the item is bought or
// rented. Otherwise it answers "0".
class StoreDialog : public Dialog {
  public:
    static constexpr double BAR_CATS_WIDTH = 451;
    static constexpr double BAR_ITEMS_HEIGTH = 478;
    static constexpr double kIconGap = 15;
    static constexpr double kRowGap = 20;

    StoreDialog(std::shared_ptr<const zr::ClipSymbol> art,
                std::optional<std::string> category = std::nullopt,
                std::optional<std::string> code = std::nullopt);

    std::optional<std::string> current_cat;
    std::optional<std::string> current_item;
    bool select_this_mode = false;
    bool bar_items_started = false;
    std::shared_ptr<ScrollView> scrll_cats, scrll_items;
    std::vector<std::shared_ptr<zr::DisplayObject>> bar_items_objs;

    void build(Response callback = {}, double opacity = 1) override;
    void hide() override;

    void onSelectCat(const std::string& category, bool reload = false);
    void onSelectItem(const std::string& code);
    void onResponseConfirmDialog(const std::string& response);
    void onResponseSTConfirmDialog(const std::string& response);
    void onResponseGetMore(const std::string& response);
    void updateCoinsLabel(bool animated = true);

    // The item the store was opened for, if any.
    const std::optional<std::string>& preselectedItem() const { return preselected_item_; }

  private:
    std::shared_ptr<ScrollView> takeOver(const std::shared_ptr<zr::DisplayObject>& area,
                                         double width, double height);
    void buildIcons();
    void openPreselectedOnNextFrame();
    void closeAnswering(const std::string& response);

    std::optional<std::string> preselected_item_;
    std::shared_ptr<zr::DisplayObject> bar_cats_, bar_items_, item_template_;
    bool preselect_scheduled_ = false;
};

}  // namespace zv
