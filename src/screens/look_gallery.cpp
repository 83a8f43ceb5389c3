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
#include "ui/ui.h"

namespace zv {
namespace {

const bool registered = Resets::add(&LookThumbnails::reset);

// The grid: four looks a row, three rows, cells of 100 x 160 design units 8 apart; the picture
// fills the cell's inner 88 x 148.
constexpr int kColumns = 4;
constexpr double kCellWidth = 100, kCellHeight = 160, kGap = 8;
constexpr double kPictureWidth = 88, kPictureHeight = 148;
constexpr double kMarkX = 88, kMarkY = 12;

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
    auto grid = std::dynamic_pointer_cast<zr::Container>(part("grid"));
    if (!grid) {
        zr::Log::write("Saved looks: the gallery's art has no grid");
        return;
    }
    for (const auto& o : cells_)
        o->removeFromParent();
    for (const auto& o : marks_)
        o->removeFromParent();
    cells_.clear();
    marks_.clear();
    waiting_.clear();

    const auto codes = SavedLooks::codes(doll_);
    if (auto empty = part("itxt_no_looks")) empty->setVisible(codes.empty());
    const double c = Linker::content_scale_factor;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        auto cell = Env::library().createAs<zr::Clip>("dlg_look_cell");
        auto mark = Env::library().createAs<zr::Clip>("dlg_look_delete");
        if (!cell || !mark) {
            zr::Log::write(
                "Saved looks: the gallery's art has no dlg_look_cell or dlg_look_delete");
            return;
        }
        const double x = static_cast<double>(i % kColumns) * (kCellWidth + kGap);
        const double y = static_cast<double>(i / kColumns) * (kCellHeight + kGap);
        cell->setPosition(x, y);
        mark->setPosition(x + kMarkX, y + kMarkY);
        grid->addChild(cell);
        grid->addChild(mark);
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
