#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "doll/catalogue.h"
#include "runtime/clip.h"
#include "runtime/text_field.h"
#include "ui/ktimer.h"

namespace zv {

class Doll;
struct ItemCategory;
class ScrollView;
class ScrollViewWheel;

// The base of every screen. A screen object is made for one visit: entered once, exited once.
// Entry wires and lays out everything the editor placed on the screen's timeline scene; exit
// releases all of it and hands control back to the navigation.
class KScene : public std::enable_shared_from_this<KScene> {
  public:
    virtual ~KScene() = default;

    std::string name;
    std::shared_ptr<const StepRecord> meta;
    std::shared_ptr<Doll> doll;
    std::function<void()> exit_callback;
    std::vector<std::weak_ptr<zr::TextField>> itxt_list;
    std::shared_ptr<zr::Clip> bar_cat, bar_color, bar_items;
    std::shared_ptr<ScrollViewWheel> scrll_cat, scrll_col;
    std::shared_ptr<ScrollView> scrll_items;
    std::optional<std::string> curr_cat;
    std::int32_t curr_item_idx = 0, curr_color_idx = 0, tmp_curr_item_idx = 0;
    std::int32_t tkn = 0;
    // The strip's clips: the thumbnail of item i under "i", its mark under "inew" or "ilock".
    std::map<std::string, std::shared_ptr<zr::DisplayObject>> bar_items_objs;

    virtual void enter();
    void enter_completed();
    virtual void exit(std::function<void()> callback);
    void exitAction();
    // Runs the catalogue's animation hook of a category ("scene" for the step's own presets).
    void callFunction(const std::optional<std::string>& category, const std::string& hook);

    // ---- the item bar of the dressing screens (src/doll/item_bar.cpp)
    // Builds the category wheel, the colour wheel and the thumbnail strip, and shows the first
    // category. Throws when one of the three clips is missing.
    void parseItemBar(const std::shared_ptr<zr::Clip>& catWheel,
                      const std::shared_ptr<zr::Clip>& colorWheel,
                      const std::shared_ptr<zr::Clip>& strip);
    void onSelectCat(int index, bool reload = false);
    void onSelectItem(int index, const std::shared_ptr<zr::DisplayObject>& slot);
    void onSelectColor(int index);
    void showColorBar();
    void hideColorBar();

    virtual void onHideCatBar() {}
    virtual void onHideColorBar() {}
    virtual void onShowColorBar() {}
    // Around every change the item bar makes to the doll (a dressing screen keeps its undo
    // steps with them).
    virtual void beforeLookChange() {}
    virtual void afterLookChange() {}

  private:
    const ItemCategory* currentCategory() const;
    int categoryCount() const;
    void fillStrip(bool reload);
    std::shared_ptr<zr::DisplayObject> buildThumbnail(const std::string& category,
                                                      const std::string& key, zr::Rect& bounds,
                                                      zr::Point& maskOffset);
    void onTapSlot(int index, const std::shared_ptr<zr::DisplayObject>& slot);
    void putOnDoll(const std::string& key);
    void scheduleIdleHint();

    bool color_pointer_lit_ = false;
    std::weak_ptr<KTimer> idle_check_;  // the running timer keeps itself alive
};

}  // namespace zv
