/*
 * Shows the catalogue as a strip of category icons above a two-column grid of items not yet
 * bought. A tapped icon refills the grid through onSelectCat, and a tapped cell opens a
 * StoreConfirmDialog through onSelectItem. Its answer comes back to one of two handlers, which
 * refresh the balance and then reload the grid, close the store or leave it as it is. When opened
 * for one item, the store brings up that item's confirmation by itself a frame after the grid is
 * first filled. Displays made here are registered with Garbage under the dialog's name.
 */
#include "store/store_dialog.h"

#include <algorithm>
#include <cmath>

#include "app/env.h"
#include "app/global.h"
#include "app/linker.h"
#include "app/value_conversions.h"
#include "runtime/log.h"
#include "runtime/text_field.h"
#include "store/store.h"
#include "store/store_confirm_dialog.h"
#include "store/store_thumbnail.h"
#include "ui/anim_counter.h"
#include "ui/garbage.h"
#include "ui/touch_targets.h"
#include "ui/util.h"

namespace zv {
namespace {

// Gives null for a null object or one that is no container, so calls can be nested without a check
// between them.
std::shared_ptr<zr::DisplayObject> childOf(const std::shared_ptr<zr::DisplayObject>& o,
                                           std::string_view name) {
    auto c = std::dynamic_pointer_cast<zr::Container>(o);
    return c ? c->childByName(name) : nullptr;
}

}  // namespace

// current_item follows the player's taps, while preselected_item_ keeps the item the store was
// opened for; the two are compared when a confirmation answers.
StoreDialog::StoreDialog(std::shared_ptr<const zr::ClipSymbol> art,
                         std::optional<std::string> category, std::optional<std::string> code)
    : Dialog(std::move(art)),
      current_cat(category),
      current_item(code),
      preselected_item_(std::move(code)) {
    if (category) setDialogName(*category);
}

void StoreDialog::build(Response callback, double opacity) {
    Dialog::build(std::move(callback), opacity);
    setName("store_dlg__pos");
    updateCoinsLabel(false);

    wireButton("btn_getmore", [this] {
        std::weak_ptr<StoreDialog> weak = weakSelf<StoreDialog>();
        Store::showStoreGetMoreDialog([weak](const std::string& r) {
            if (auto self = weak.lock()) self->onResponseGetMore(r);
        });
    });
    wireButton("btn_close", [this] { close(); });

    // The cell template is copied for every item; the art places it hidden.
    item_template_ = part("store_item");
    // Hidden here as well, and each copy is made visible again when it is placed.
    if (item_template_) item_template_->setVisible(false);

    bar_cats_ = part("bar_cats");
    if (bar_cats_) {
        scrll_cats = takeOver(bar_cats_, BAR_CATS_WIDTH, bar_cats_->height());
        scrll_cats->showVerticalScrollBar = false;
        scrll_cats->bounceVertical = false;
    }
    // Has to come before the selection below: when no category was asked for, it sets current_cat
    // to the first one with items.
    buildIcons();

    // Set before onSelectCat, which schedules the preselected item only in this mode.
    if (preselected_item_) select_this_mode = true;
    if (current_cat) onSelectCat(*current_cat);
}

// Puts a scroll view where the area stood, at the same position and depth, and moves the area
// inside it at 0, 0. The area's place has to be read before it changes parent. The content starts
// as large as the viewport, so callers enlarge it once they know what it holds.
std::shared_ptr<ScrollView> StoreDialog::takeOver(const std::shared_ptr<zr::DisplayObject>& area,
                                                  double width, double height) {
    auto view = ScrollView::create();
    view->setPosition(area->x(), area->y());
    // An index below 0 is raised to 0, so the view is still added, at the bottom.
    addChildAt(view, std::max(0, childIndex(area.get())));
    view->setViewportSize(SizeInt(width, height));
    view->content().addChild(area);
    area->setPosition(0, 0);
    view->setContentSize(SizeInt(width, height));
    Garbage::pushDisplay(view, dialogName());
    return view;
}

void StoreDialog::buildIcons() {
    const double stripHeight = bar_cats_ ? bar_cats_->height() : 0;
    auto strip = std::dynamic_pointer_cast<zr::Container>(bar_cats_);
    std::optional<double> lastRight, lastWidth;
    // Icons stand at least a finger's width apart, centre to centre, so each takes the whole
    // touch square: on small screens the gap grows past its 15 units (the dialog is scaled by
    // the content scale once shown).
    const double minPitch =
        strip ? TouchTargets::minimumPitch(*strip, Linker::content_scale_factor) : 0;
    if (Global::store.data) {
        for (const auto& category : *Global::store.data) {
            if (category.items.empty()) continue;
            // Chosen before the icon is created, so a category whose icon is missing can still be
            // the one shown first.
            if (!current_cat) current_cat = category.name;
            auto icon = Env::library().create("icon_" + category.name);
            if (!icon) {
                zr::Log::write("ERROR: falta icon_" + category.name);
                continue;
            }
            if (!strip) continue;
            icon->setName("icon_" + category.name);
            strip->addChild(icon);
            Garbage::pushDisplay(icon, dialogName());
            // Top at 0, then centred in the strip's height; 15 units after the previous icon.
            const zr::Rect b = icon->getBounds(strip.get());
            // The bounds need not start at the icon's own origin, so their offset is taken out
            // before the icon is placed; the same is done for x.
            icon->setY(icon->y() - b.y + (stripHeight - b.height) / 2);
            // The centres of two neighbours lie half of each width plus the gap apart. With a
            // pitch of 80 and widths of 50 and 60, the gap becomes 80 - 55 = 25; wide icons fall
            // back to kIconGap.
            const double gap =
                lastWidth ? std::max(kIconGap, minPitch - (*lastWidth + b.width) / 2) : kIconGap;
            const double left = lastRight ? *lastRight + gap : kIconGap;
            icon->setX(icon->x() - b.x + left);
            lastRight = left + b.width;
            lastWidth = b.width;
            const std::string name = category.name;
            onTap(icon, [this, name] { onSelectCat(name); });
        }
    }
    // Without icons the strip keeps its own width rather than measuring no icon.
    if (scrll_cats && lastRight)
        scrll_cats->setContentSize(SizeInt(kIconGap + *lastRight + kIconGap, stripHeight));
}

void StoreDialog::onSelectCat(const std::string& category, bool reload) {
    if (isClosed()) return;
    // The first selection passes although current_cat already names the category, because
    // bar_items_started is still false. A reload passes because ownership may have changed within
    // the same category.
    if (!reload && current_cat == category && bar_items_started) return;
    // Newest first: a thumbnail leaves its cell's box before the cell is taken apart.
    for (auto it = bar_items_objs.rbegin(); it != bar_items_objs.rend(); ++it)
        Garbage::removeDisplay(*it);
    bar_items_objs.clear();
    current_cat = category;

    // Done once: a second takeOver would wrap the grid in another scroll view.
    if (!bar_items_started) {
        bar_items_ = part("bar_items");
        if (!bar_items_) return;
        scrll_items = takeOver(bar_items_, bar_items_->width(), BAR_ITEMS_HEIGTH);
        scrll_items->showVerticalScrollBar = true;
        scrll_items->bounceHorizontal = false;
        bar_items_started = true;
    }

    auto grid = std::dynamic_pointer_cast<zr::Container>(bar_items_);
    const StoreCategory* listed = nullptr;
    if (Global::store.data)
        for (const auto& c : *Global::store.data)
            if (c.name == category) listed = &c;
    int count = 0;
    double h = 0;
    if (grid && listed && item_template_) {
        for (const auto& [code, entry] : listed->items) {
            // Skipped before counting, so bought items leave no hole in the grid.
            if (Store::isPurchased(code)) continue;
            auto cell = Util::duplicateDisplay(*item_template_);
            if (!cell) break;
            const int i = count++;
            cell->setVisible(true);
            grid->addChild(cell);
            Garbage::pushDisplay(cell, dialogName());
            bar_items_objs.push_back(cell);
            h = cell->height();
            // Cells are placed by their centres, two to a row. The fourth cell (i = 3) stands at x
            // = 225.5 + 112.75 = 338.25 in the second row, one cell height plus kRowGap below the
            // first.
            cell->setPosition(225.5 * (i % 2) + 112.75, (h + kRowGap) * (i / 2) + h / 2);
            if (auto box = std::dynamic_pointer_cast<zr::Container>(childOf(cell, "thumb_cnt")))
                if (auto picture = buildStoreThumbnail(category, entry, *box, dialogName(),
                                                       BackTransform::FromItem))
                    bar_items_objs.push_back(picture);
            if (auto mark = childOf(cell, "rented")) mark->setVisible(Store::isRented(code));
            cell->setName(code);
            onTap(cell, [this, itemCode = code] { onSelectItem(itemCode); });
            if (auto price = std::dynamic_pointer_cast<zr::TextField>(
                    childOf(childOf(cell, "info_container"), "lbl_price")))
                price->setText(std::to_string(entry.price));
        }
    }
    if (count > 0 && scrll_items) {
        // Five items need three rows. The height comes from the last cell, as all are copies of
        // one template.
        const double rows = std::ceil(count / 2.0);
        scrll_items->setContentSize(
            SizeInt(scrll_items->contentSize().width, (h + kRowGap) * rows));
        // A reload keeps the scroll position, so the player stays near the item just bought or
        // rented.
        if (!reload) scrll_items->setContentOffsetWithAdjustment(SizeInt(0, 0), true);
    }
    openPreselectedOnNextFrame();
}

void StoreDialog::openPreselectedOnNextFrame() {
    // The flag stays set, so choosing other categories does not open the confirmation again.
    if (preselect_scheduled_ || !select_this_mode || !preselected_item_) return;
    preselect_scheduled_ = true;
    // A frame later, so the opener has shown the store and the confirmation lies above it.
    std::weak_ptr<StoreDialog> weak = weakSelf<StoreDialog>();
    // The listener needs its own id to remove itself, but the id is known only once it has been
    // added; the shared holder is filled in afterwards.
    auto once = std::make_shared<zr::ListenerId>(0);
    *once = addEventListener(zr::ev::kEnterFrame, [weak, once](zr::Event&) {
        auto self = weak.lock();
        if (!self) return;
        // Removed before anything is opened, so it acts on one frame only.
        self->removeEventListener(*once);
        if (!self->isClosed() && self->select_this_mode && self->preselected_item_)
            self->onSelectItem(*self->preselected_item_);
    });
}

void StoreDialog::onSelectItem(const std::string& code) {
    if (isClosed() || !current_cat) return;
    // Recorded before the confirmation opens, since its answer is judged against this code.
    current_item = code;
    auto confirm = Dialog::make<StoreConfirmDialog>("StoreConfirmDialog", *current_cat, code);
    const bool selectThis = select_this_mode;
    // Only the first confirmation is the one the store was opened for; later taps take the
    // ordinary path.
    select_this_mode = false;
    if (!confirm) return selectThis ? onResponseSTConfirmDialog("0") : onResponseConfirmDialog("0");
    std::weak_ptr<StoreDialog> weak = weakSelf<StoreDialog>();
    confirm->build([weak, selectThis](const std::string& r) {
        auto self = weak.lock();
        if (!self) return;
        if (selectThis)
            self->onResponseSTConfirmDialog(r);
        else
            self->onResponseConfirmDialog(r);
    });
    // item is filled by build, so this can be tested only after it.
    if (confirm->item)
        confirm->show();
    else
        confirm->hide();  // nothing to offer: it answers "0" at once
}

void StoreDialog::closeAnswering(const std::string& r) {
    response = r;
    hide();
}

// Any answer but "0" means the item was bought or rented. If it isn't the preselected one, the
// store stays open and the reload drops a bought cell or marks a rented one.
void StoreDialog::onResponseConfirmDialog(const std::string& r) {
    if (isClosed()) return;
    updateCoinsLabel();
    if (r == "0") return;
    // Opened for one item, the store has done its job once that item is owned, whichever
    // confirmation got it.
    if (preselected_item_ && current_item == preselected_item_) return closeAnswering(r);
    if (current_cat) onSelectCat(*current_cat, true);
}

void StoreDialog::onResponseSTConfirmDialog(const std::string& r) {
    if (isClosed()) return;
    updateCoinsLabel();
    // On "0" the store stays open for browsing. Buying or renting the preselected item later still
    // closes it, through onResponseConfirmDialog.
    if (r != "0") closeAnswering(r);
}

void StoreDialog::onResponseGetMore(const std::string&) {
    if (isClosed()) return;
    updateCoinsLabel();
}

void StoreDialog::updateCoinsLabel(bool animated) {
    auto label = std::dynamic_pointer_cast<zr::TextField>(
        childOf(part("btn_getmore"), "lbl_count_diamonds"));
    if (!label) return;
    const int coins = Store::getCoins();
    if (!animated) {
        label->setText(std::to_string(coins));
        return;
    }
    // The count starts from the number on display, so a change that arrives while the label is
    // still counting goes on from there. A label that holds no number counts from 0.
    const double shown = numberFromText(label->text());
    AnimCounter::create(label, std::isnan(shown) ? 0 : shown, coins, 1000, true)->start();
}

void StoreDialog::hide() {
    // A second call must not reach Dialog::hide again. The views are let go after it and their
    // pointers cleared, so none is released twice.
    if (isClosed()) return;
    Dialog::hide();
    // The scroll views listen to the stage; they stop with the dialog.
    for (auto* view : {&scrll_cats, &scrll_items})
        if (*view) {
            (*view)->release();
            view->reset();
        }
}

}  // namespace zv
