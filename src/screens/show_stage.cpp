/*
 * Shared staging for the show screens: it puts dolls into their holders at show scale and keeps
 * the background picture with its glitter. The chosen background index lives in Global::_cache,
 * not in the screen object, so the choice made on one screen is the one the next screen shows.
 */
#include "screens/show_stage.h"

#include <string>

#include "app/env.h"
#include "app/global.h"
#include "doll/doll.h"
#include "doll/progress.h"
#include "effects/kparticles.h"
#include "runtime/art/art_library.h"
#include "runtime/log.h"
#include "ui/garbage.h"
#include "ui/ui.h"

namespace zv {
namespace {

const std::string kIndexKey = "game_background_index";

bool hasBackground(int index) {
    const auto symbol = Env::library().find("bg" + std::to_string(index));
    return dynamic_cast<const zr::ImageSymbol*>(symbol.get()) != nullptr;
}

}  // namespace

void standDoll(Doll& doll, zr::Container* holder, double difScale) {
    if (!holder || !doll.mc) return;
    doll.mc->setPosition(0, 0);
    holder->addChild(doll.mc);
    // The percentage is added to the initial scale: 0.5 with a difScale of 20 gives 0.7. Zero
    // leaves the present scale alone.
    if (difScale != 0) doll.mc->setScale(doll.init_scale + difScale / 100);
}

std::vector<std::shared_ptr<Doll>> placeFinishedDolls() {
    std::vector<std::pair<std::shared_ptr<Doll>, std::shared_ptr<const DollRecord>>> finished;
    for (const auto& [i, record] : Global::dolls)
        if (DollProgress::isEnded(i))
            if (auto d = Doll::getInstance(i)) finished.emplace_back(d, record);
    // Holders are named by how many dolls are finished and by position among them, not by doll
    // index. If only doll 1 is finished, it stands in container_doll0x1; two use container_doll0x2
    // and container_doll1x2; three or more have no suffix.
    const std::string suffix = finished.size() == 1 ? "x1" : finished.size() == 2 ? "x2" : "";
    std::vector<std::shared_ptr<Doll>> placed;
    for (std::size_t j = 0; j < finished.size(); ++j) {
        auto holder = std::dynamic_pointer_cast<zr::Container>(
            UI::getObjByName("container_doll" + std::to_string(j) + suffix));
        if (!holder) {
            zr::Log::write("No holder container_doll" + std::to_string(j) + suffix);
            continue;
        }
        standDoll(*finished[j].first, holder.get(), finished[j].second->show_dif_scale);
        placed.push_back(finished[j].first);
    }
    return placed;
}

// The first read stores 0, so a game without a choice starts with bg0.
int ShowBackground::index() {
    auto it = Global::_cache.find(kIndexKey);
    if (it == Global::_cache.end()) it = Global::_cache.emplace(kIndexKey, 0).first;
    return static_cast<int>(it->second);
}

std::shared_ptr<zr::Bitmap> ShowBackground::place(int i) {
    auto holder = UI::getObjByName("bg_container");
    zr::Container* parent = holder ? holder->parent() : nullptr;
    if (!parent) {
        zr::Log::write("Background: the screen has no bg_container");
        return nullptr;
    }
    auto bmp = zr::ArtLibrary::createBitmap(Env::library(), "bg" + std::to_string(i));
    if (!bmp) return nullptr;
    bmp->setName("bg" + std::to_string(i) + "__scNB");
    // Inserted at the holder's own index, so the picture takes that depth among its siblings.
    parent->addChildAt(bmp, parent->childIndex(holder.get()));
    UI::setAutoPosition(bmp.get());
    Garbage::pushBitmap(bmp);
    return bmp;
}

void ShowBackground::show() {
    bitmap_ = place(index());
    if (bitmap_) glitter_ = KParticles::show(bitmap_, "bg");
}

void ShowBackground::next() {
    int i = index() + 1;
    // With bg0 to bg2 in the library, a click on bg2 looks for bg3, finds none and returns to bg0.
    if (!hasBackground(i)) i = 0;  // after the last one, the first again
    Global::_cache[kIndexKey] = i;
    // The old picture is kept until the new one is placed and the glitter has moved over to it;
    // only then is it removed.
    auto old = bitmap_;
    bitmap_ = place(i);
    if (auto g = glitter_.lock(); g && bitmap_) g->retarget(bitmap_);
    if (old) Garbage::removeBitmap(old);
}

}  // namespace zv
