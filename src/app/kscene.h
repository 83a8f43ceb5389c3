#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "doll/catalogue.h"
#include "runtime/clip.h"
#include "runtime/text_field.h"

namespace zv {

class Doll;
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

    virtual void enter();
    void enter_completed();
    virtual void exit(std::function<void()> callback);
    void exitAction();
    // Runs the catalogue's animation hook of a category ("scene" for the step's own presets).
    void callFunction(const std::optional<std::string>& category, const std::string& hook);

    virtual void onHideCatBar() {}
    virtual void onHideColorBar() {}
    virtual void onShowColorBar() {}
};

}  // namespace zv
