#include "screens/look_gallery.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>

#include "app/env.h"
#include "app/global.h"
#include "app/linker.h"
#include "app/nav.h"
#include "app/resets.h"
#include "doll/doll.h"
#include "doll/progress.h"
#include "doll/saved_looks.h"
#include "runtime/bitmap.h"
#include "runtime/log.h"
#include "runtime/render/compositor.h"
#include "screens/keep_look.h"
#include "ui/garbage.h"
#include "ui/scroll_view.h"
#include "ui/touch_targets.h"
#include "ui/ui.h"

namespace zv {
namespace {

const bool registered = Resets::add(&LookThumbnails::reset);

// The grid: four looks a row, cells of 100 x 160 design units 8 apart; the picture fills the
// cell's inner 88 x 148. A cell's drawing reaches a little past its box: half its outline all
// round, its shadow 5 below.
constexpr int kColumns = 4;
constexpr double kCellWidth = 100, kCellHeight = 160, kGap = 8;
constexpr double kCellOutline = 1.25, kCellShadow = 5;
constexpr double kPictureWidth = 88, kPictureHeight = 148;
// The delete mark (radius 22 and half its outline) stands under its cell, centred, with at least
// this much air between it and the cells above and below, on a tab that hangs from behind the
// cell to a little under the mark (its art is this tall, from its top edge to its bottom edge).
constexpr double kMarkRadius = 23.25, kMarkAir = 6;
constexpr double kTabHeight = 100, kTabUnderMark = 6;
// The window the grid scrolls in, about the grid's place in the art: the width of the dialog's
// inner frame, from just under its title band down to where the art's three rows of cells
// ended (below that, small screens show the banner over the dialog).
constexpr double kWindowLeft = -13, kWindowTop = -9, kWindowWidth = 450, kWindowHeight = 508;

// Where the marks and their tabs stand under the cells and how far apart the rows are, for a
// touch square of `touchSquare` design units. A mark takes touches over that square about its
// centre, but only where no cell is drawn (a cell keeps the taps on its own drawing), so no cell
// may reach into it: the band under each row is as tall as the square, or on screens where the
// square is smaller than the mark, as the mark with some air; the tab under it keeps clear of
// the next row as the cells of a row keep clear of each other. (A unit more than half the
// square absorbs the rounding to device pixels.)
struct GridLayout {
    double reach, markY, tabBottom, rowPitch;
    // How far the grid reaches below the top of the row at `row`.
    double bottomOf(double row) const {
        return row * rowPitch + std::max(markY + reach, tabBottom + kCellShadow);
    }
};
GridLayout layoutFor(double touchSquare) {
    const double reach = std::max(kMarkRadius + kMarkAir, touchSquare / 2 + 1);
    const double markY = kCellHeight + kCellShadow + reach;
    const double tabBottom = markY + kMarkRadius + kTabUnderMark;
    return {reach, markY, tabBottom,
            std::max(markY + reach + kCellOutline, tabBottom + kCellShadow + kGap)};
}

struct Cache {
    std::map<std::string, std::shared_ptr<zr::PixelBuffer>> pictures;
    std::deque<std::string> order;  // oldest first
    std::map<int, std::shared_ptr<Doll>> models;
};
Cache& cache() {
    static Cache c;
    return c;
}

std::string cacheKey(const std::string& code, int w, int h) {
    return code + "@" + std::to_string(w) + "x" + std::to_string(h);
}

// A doll model of the thumbnails' own, built from fresh art, so drawing a look never changes
// what the player's doll wears.
Doll* modelOf(int index) {
    auto& models = cache().models;
    if (auto it = models.find(index); it != models.end()) return it->second.get();
    auto record = Global::dolls.find(index);
    if (record == Global::dolls.end() || !record->second || !Env::installed()) return nullptr;
    auto art = Env::library().createAs<zr::Clip>("Doll" + std::to_string(index));
    if (!art) return nullptr;
    auto model = Doll::build(index, art, *record->second);
    models[index] = model;
    return model.get();
}

}  // namespace

std::shared_ptr<zr::PixelBuffer> LookThumbnails::find(const std::string& code, int width,
                                                      int height) {
    auto& pictures = cache().pictures;
    auto it = pictures.find(cacheKey(code, width, height));
    return it == pictures.end() ? nullptr : it->second;
}

std::shared_ptr<zr::PixelBuffer> LookThumbnails::draw(const std::string& code, int width,
                                                      int height) {
    if (auto known = find(code, width, height)) return known;
    const auto decoded = decodeLook(code);
    Doll* model = decoded.ok() ? modelOf(decoded.look->doll) : nullptr;
    const auto fits = model ? fitLook(*decoded.look, *model) : decoded;
    if (!model || !fits.ok()) {
        zr::Log::write("Saved looks: no picture for a look (" + fits.message + ")");
        return nullptr;
    }
    applyLook(*model, *fits.look);
    auto pixels = zr::PixelBuffer::create(width, height, true, 0);
    if (!pixels) return nullptr;
    // The whole doll, as large as fits, centred, its feet on the bottom edge.
    const zr::Rect b = model->mc->getBounds(model->mc.get());
    if (b.isEmpty()) return nullptr;
    const double s = std::min(width / b.width, height / b.height);
    const double x = (width - b.width * s) / 2 - b.x * s, y = height - b.height * s - b.y * s;
    zr::draw(*pixels, *model->mc, zr::Matrix::translation(x, y) * zr::Matrix::scaling(s, s));

    auto& c = cache();
    const std::string key = cacheKey(code, width, height);
    c.pictures[key] = pixels;
    c.order.push_back(key);
    while (c.order.size() > kKept) {
        c.pictures.erase(c.order.front());
        c.order.pop_front();
    }
    return pixels;
}

void LookThumbnails::reset() {
    cache() = Cache{};
}

LookGalleryDialog::LookGalleryDialog(std::shared_ptr<const zr::ClipSymbol> art)
    : Dialog(std::move(art)) {
    setDialogName("look_gallery");
}

void LookGalleryDialog::open(int doll) {
    auto dialog = Dialog::make<LookGalleryDialog>("LookGalleryDialog");
    if (!dialog) return;  // its art is missing (logged)
    dialog->doll_ = doll;
    dialog->build();
    dialog->show();
}

void LookGalleryDialog::build(Response callback, double opacity) {
    Dialog::build(std::move(callback), opacity);
    setName("look_gallery_dlg__pos");
    wireButton("btn_close", [this] { hide(); });
    localiseTexts();
    const double c = Linker::content_scale_factor;
    pictureWidth_ = std::max(1, static_cast<int>(std::lround(kPictureWidth * c)));
    pictureHeight_ = std::max(1, static_cast<int>(std::lround(kPictureHeight * c)));
    fill();
    // One picture a frame, so that opening a full gallery never holds a frame up.
    std::weak_ptr<LookGalleryDialog> weak = weakSelf<LookGalleryDialog>();
    Garbage::pushAndPrepareListener(dialogName(), sharedFromThis(), zr::ev::kEnterFrame,
                                    [weak](zr::Event&) {
                                        if (auto self = weak.lock()) self->drawNext();
                                    });
}

void LookGalleryDialog::fill() {
    if (!grid_) {
        grid_ = std::dynamic_pointer_cast<zr::Container>(part("grid"));
        if (!grid_) {
            zr::Log::write("Saved looks: the gallery's art has no grid");
            return;
        }
        // A full gallery is taller than the dialog wherever the marks need room under the
        // cells: the grid scrolls in a window where the art placed it.
        window_ = ScrollView::create();
        window_->setPosition(grid_->x() + kWindowLeft, grid_->y() + kWindowTop);
        addChildAt(window_, std::max(0, childIndex(grid_.get())));
        window_->setViewportSize(SizeInt(kWindowWidth, kWindowHeight));
        window_->bounceHorizontal = false;
        window_->content().addChild(grid_);
        grid_->setPosition(-kWindowLeft, -kWindowTop);
        Garbage::pushDisplay(window_, dialogName());
    }
    zr::Container* grid = grid_.get();
    for (const auto& o : cells_)
        o->removeFromParent();
    for (const auto& o : marks_)
        o->removeFromParent();
    for (const auto& o : tabs_)
        o->removeFromParent();
    cells_.clear();
    marks_.clear();
    tabs_.clear();
    waiting_.clear();

    const auto codes = SavedLooks::codes(doll_);
    if (auto empty = part("itxt_no_looks")) empty->setVisible(codes.empty());
    const double c = Linker::content_scale_factor;
    // Filled first before the dialog is shown, the grid is not scaled yet by the content scale
    // it is shown at.
    const GridLayout layout =
        layoutFor(TouchTargets::minimumPitch(*grid, isOpen() ? 1 : Linker::content_scale_factor));
    for (std::size_t i = 0; i < codes.size(); ++i) {
        auto cell = Env::library().createAs<zr::Clip>("dlg_look_cell");
        auto mark = Env::library().createAs<zr::Clip>("dlg_look_delete");
        auto tab = Env::library().create("dlg_look_tab");
        if (!cell || !mark || !tab) {
            zr::Log::write(
                "Saved looks: the gallery's art has no dlg_look_cell, dlg_look_delete "
                "or dlg_look_tab");
            return;
        }
        const double x = static_cast<double>(i % kColumns) * (kCellWidth + kGap);
        const double y = static_cast<double>(i / kColumns) * layout.rowPitch;
        tab->setPosition(x, y + layout.tabBottom - kTabHeight);
        cell->setPosition(x, y);
        mark->setPosition(x + kCellWidth / 2, y + layout.markY);
        grid->addChild(tab);
        grid->addChild(cell);
        grid->addChild(mark);
        tabs_.push_back(tab);
        cells_.push_back(cell);
        marks_.push_back(mark);

        const std::string code = codes[i];
        onTap(cell, [this, code] { wear(code); });
        wireButton(mark, [this, i] {
            SavedLooks::remove(doll_, i);
            fill();
        });

        auto holder = std::dynamic_pointer_cast<zr::Container>(cell->childByName("thumb"));
        if (!holder) continue;
        if (auto picture = LookThumbnails::find(code, pictureWidth_, pictureHeight_)) {
            auto bitmap = zr::Bitmap::create(picture);
            bitmap->setScale(1 / c);
            bitmap->setPosition(-kPictureWidth / 2, -kPictureHeight / 2);
            holder->addChild(bitmap);
        } else {
            waiting_.push_back({code, holder});
        }
    }
    // Scrolled to the end, the last row's marks take their whole squares inside the window;
    // a delete keeps the place scrolled to as far as the shorter grid allows.
    const double rows = std::ceil(static_cast<double>(codes.size()) / kColumns);
    const double margin = -kWindowTop;  // above the grid, and as much below it
    const double height = rows > 0 ? margin + layout.bottomOf(rows - 1) + margin : 0;
    window_->showVerticalScrollBar = height > kWindowHeight;  // no bar with nothing to scroll
    window_->setContentSizeWithAdjustment(SizeInt(kWindowWidth, std::max(kWindowHeight, height)),
                                          false);
}

void LookGalleryDialog::drawNext() {
    while (!waiting_.empty()) {
        const Waiting next = waiting_.front();
        waiting_.erase(waiting_.begin());
        auto holder = std::dynamic_pointer_cast<zr::Container>(next.holder.lock());
        if (!holder) continue;  // deleted meanwhile
        if (auto picture = LookThumbnails::draw(next.code, pictureWidth_, pictureHeight_)) {
            auto bitmap = zr::Bitmap::create(picture);
            bitmap->setScale(1 / Linker::content_scale_factor);
            bitmap->setPosition(-kPictureWidth / 2, -kPictureHeight / 2);
            holder->addChild(bitmap);
        }
        return;
    }
}

void LookGalleryDialog::wear(const std::string& code) {
    const int doll = doll_;
    hide();
    wearSavedLook(doll, code);
}

void wireGalleryButtons() {
    for (const auto& [index, record] : Global::dolls) {
        auto card = std::dynamic_pointer_cast<zr::Container>(
            UI::getObjByName("_btn_pick_" + std::to_string(index)));
        auto button = card ? card->childByName("btn_gallery") : nullptr;
        if (!button) continue;
        UI::setAnimDefaultForBtns(button);
        // The button lies on its card: what it takes must not reach the card too (a press
        // would bounce the card, a click pick the doll).
        // (Beside the press feedback's own listener, so not through Garbage, which keeps one
        // listener of a type per object; it goes with the card.)
        button->addEventListener(zr::ev::kPointerDown, [](zr::Event& e) { e.stopPropagation(); });
        const int doll = index;
        Garbage::prepareListener(*button, zr::ev::kClick, [doll](zr::Event& e) {
            e.stopPropagation();
            LookGalleryDialog::open(doll);
        });
    }
}

void wearSavedLook(int index, const std::string& code) {
    auto doll = Doll::getInstance(index);
    auto record = Global::dolls.find(index);
    if (!doll || record == Global::dolls.end() || !record->second || !record->second->scenes ||
        record->second->scenes->empty())
        return;
    auto wearable = SavedLooks::wearable(code, *doll);
    if (!wearable) return;
    applyLook(*doll, wearable->look);
    KeepLook::noteLeftOff(wearable->leftOff);
    // The show of a doll dressed to its last step: Back leads to that step, as after dressing.
    auto& nav = Global::_nav;
    nav.doll = index;
    nav.scenes = record->second->scenes;
    nav.index = nav.scenes->rbegin()->first;
    DollProgress::setEnded(index);
    Nav::go("show");
}

}  // namespace zv
