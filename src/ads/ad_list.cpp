/*
 * Fills a strip of art with one entry per ad, lets the player drag it sideways, and keeps changing
 * the pictures of the entries in view. attach() only checks the art and hooks its events; the
 * first frame tick runs build(), which copies the template for each ad, measures the result and
 * starts the timer behind tick(). The art's attachment owns the list, while the list refers back
 * to the art weakly and its callbacks hold weak pointers, so no cycle forms. Taking the art off
 * the stage leads to release(), after which the remaining callbacks do nothing.
 */
#include "ads/ad_list.h"

#include <algorithm>
#include <cmath>

#include "ads/ad_manager.h"
#include "ads/ad_picture.h"
#include "ads/ad_slot.h"
#include "app/env.h"
#include "options/i18n.h"
#include "options/parental_gate.h"
#include "runtime/log.h"
#include "runtime/stage.h"
#include "runtime/text_field.h"
#include "ui/garbage.h"
#include "ui/util.h"

namespace zv {
namespace {

std::shared_ptr<zr::Container> childContainer(const std::shared_ptr<zr::Container>& parent,
                                              std::string_view name) {
    // A null parent gives null, so lookups can be nested and only the last result needs a test.
    return parent ? std::dynamic_pointer_cast<zr::Container>(parent->childByName(name)) : nullptr;
}

// A drag of more than this many stage pixels is a scroll, not a tap.
constexpr double kTapSlop = 12;

}  // namespace

std::shared_ptr<AdList> AdList::attach(const std::shared_ptr<zr::DisplayObject>& art) {
    auto container = std::dynamic_pointer_cast<zr::Container>(art);
    auto item = childContainer(container, "item");
    auto box = childContainer(childContainer(item, "cnt"), "bitmap_cnt");
    auto bar = childContainer(container, "items_bar");
    // A missing item or cnt also ends up here, because box is looked up through them.
    if (!box || !bar) {
        zr::Log::write("AdList: the art lacks its entry template or content area");
        return nullptr;
    }
    std::shared_ptr<AdList> list(new AdList());
    list->art_ = container;
    list->template_ = item;
    list->bar_ = bar;
    list->size_ = slotSizeOf(*box);
    list->boxWidth_ = std::trunc(box->width());
    list->boxHeight_ = std::trunc(box->height());
    container->attachment<std::shared_ptr<AdList>>() = list;
    std::weak_ptr<AdList> weak = list;
    list->frameListener_ = container->addEventListener(zr::ev::kEnterFrame, [weak](zr::Event&) {
        if (auto l = weak.lock()) l->build();
    });
    zr::Container* self = container.get();
    list->removedListener_ =
        container->addEventListener(zr::ev::kRemovedFromStage, [weak, self](zr::Event& e) {
            // Only the art's own removal ends the list, not an event whose target is another
            // object.
            if (e.target() != self) return;
            if (auto l = weak.lock()) l->release();
        });
    return list;
}

double AdList::offset() const {
    auto bar = bar_.lock();
    return bar ? bar->x() : 0;
}

// Keeps the strip's ends from being pulled inside the viewport. With a viewport of 800 and content
// of 2000 the range is -1200 to 0; content of 500 gives a least of 0, so a short strip stays put.
void AdList::setOffset(double o) {
    auto bar = bar_.lock();
    if (!bar) return;
    const double least = std::min(0.0, viewportWidth_ - contentWidth_);
    bar->setX(std::clamp(o, least, 0.0));
}

int AdList::pictureIndexOf(std::size_t entry) const {
    return entry < entries_.size() ? entries_[entry].index : -1;
}

void AdList::build() {
    auto art = art_.lock();
    if (!art || released_) return;
    // Built once: whichever way this goes, frame ticks are not wanted any more.
    art->removeEventListener(frameListener_);
    frameListener_ = 0;
    const auto ads = AdManager::getAllAds(size_);
    auto bar = bar_.lock();
    if (ads.empty() || !bar) {
        // Nothing may touch the list's state after this removal, since it can run release()
        // through the removed listener.
        art->removeFromParent();
        return;
    }
    // The strip's own sideways scrolling, over the whole screen width in the strip's units.
    viewport_ = zr::Container::create();
    viewport_->setName("scrll_ads");
    const double scale = art->scaleX() != 0 ? art->scaleX() : 1;
    viewportWidth_ = Env::stage().stageWidth() / scale;
    // The viewport takes the bar's place among the art's children, so the drawing order is kept.
    // The bar then moves inside it at 0,0, which makes the bar's x the scroll offset and nothing
    // else.
    art->addChildAt(viewport_, art->childIndex(bar.get()));
    viewport_->setPosition(bar->x(), bar->y());
    viewport_->addChild(bar);
    bar->setPosition(0, 0);
    std::weak_ptr<AdList> weak = weak_from_this();
    viewport_->addEventListener(zr::ev::kPointerDown, [weak](zr::Event& e) {
        auto* p = dynamic_cast<zr::PointerEvent*>(&e);
        if (auto l = weak.lock(); l && p) l->beginDrag(p->stagePoint);
    });
    for (std::size_t i = 0; i < ads.size(); ++i)
        addEntry(i, ads[i]);
    if (entries_.empty()) {
        art->removeFromParent();
        return;
    }
    const auto& first = *entries_.front().clip;
    pitch_ = kGap + std::trunc(first.getBounds(&first).right());
    const auto& last = *entries_.back().clip;
    contentWidth_ = kGap + last.getBounds(bar.get()).right() + kGap;
    timer_ = KTimer::create(zr::Timer::create(Env::scheduler(), kTickMs, 0));
    Garbage::pushTimer(timer_);
    timer_->addEventListener(zr::ev::kTimer, [weak](zr::Event&, KTimer&) {
        if (auto l = weak.lock()) l->tick();
    });
    timer_->start();
    if (auto caption =
            std::dynamic_pointer_cast<zr::TextField>(art->childByName("itxt_also_play_these"))) {
        I18n::pushTextField(caption);
        I18n::update();
    }
}

void AdList::addEntry(std::size_t i, const nlohmann::json& ad) {
    auto item = template_.lock();
    auto bar = bar_.lock();
    if (!item || !bar) return;
    auto clip = std::dynamic_pointer_cast<zr::Clip>(Util::duplicateDisplay(*item));
    auto cnt = clip ? childContainer(clip, "cnt") : nullptr;
    if (!cnt) {
        zr::Log::write("AdList: the entry template cannot be copied");
        return;
    }
    clip->gotoAndStop(1);
    clip->setName("item_" + std::to_string(i));
    clip->setVisible(true);
    if (auto label = cnt->childByName("newlabel")) label->setVisible(ad.value("isNew", false));
    if (auto label = cnt->childByName("toplabel")) {
        const auto p = ad.find("priority");
        // Only a numeric priority of exactly 5 shows the label; a missing or textual one hides it.
        label->setVisible(p != ad.end() && p->is_number() && p->get<double>() == 5);
    }
    // Must come before the measuring below, which takes the clip's bounds in the bar's
    // coordinates.
    bar->addChild(clip);
    Garbage::pushDisplay(clip);
    const zr::Rect b = clip->getBounds(bar.get());
    const double previousRight =
        entries_.empty() ? 0 : entries_.back().clip->getBounds(bar.get()).right();
    // Moves the clip by the distance its left edge is off, as that edge need not lie at the clip's
    // x. With x 50, a left edge at 30 and the previous entry ending at 300, x becomes 320 + kGap
    // and the edge lands at 300 + kGap.
    clip->setX(clip->x() + (previousRight + kGap - b.x));
    clip->setY(clip->y() + (bar->height() - b.height) / 2 - b.y - kRaise);
    const std::string id = AdManager::idOf(ad);
    std::weak_ptr<AdList> weak = weak_from_this();
    clip->addEventListener(zr::ev::kClick, [weak, id](zr::Event&) {
        auto l = weak.lock();
        // dragged_ stays set after the pointer goes up, until the next press, so a click that ends
        // a scroll opens nothing.
        if (!l || l->released_ || l->dragged_) return;
        // Looked up at the click, not when the entry is built, so an ad that has lost its link by
        // then is caught.
        const std::string url = AdManager::getUrl(id);
        if (url.empty()) {
            zr::Log::write("AdList: ad " + id + " has no link any more");
            return;
        }
        ParentalGate::openLink(url, "AdList");
    });
    Entry e;
    e.ad = ad;
    e.clip = clip;
    e.pictureBox = childContainer(cnt, "bitmap_cnt");
    // One empty slot per image; each is filled when its picture is first decoded.
    e.pictures.resize(ad["images"].size());
    entries_.push_back(std::move(e));
    switchPictures(entries_.size() - 1);
}

void AdList::tick() {
    if (released_ || pitch_ <= 0) return;
    const double o = offset();
    // The strip has moved since the last tick: the round starts over and no picture changes until
    // a tick finds it at rest.
    if (o != lastOffset_) {
        current_ = 0;
        count_ = 0;
        lastOffset_ = o;
        return;
    }
    // Rounds to the nearest entry, so one more than half off the left edge is skipped. With a
    // pitch of 200, an offset of -450 and a viewport of 800, first is 2 and count_ is 6 - 2 = 4:
    // entries 2 to 5 take turns, one a tick.
    const int first = -static_cast<int>(std::floor(o / pitch_ + 0.5));
    count_ = -static_cast<int>(std::ceil((o - viewportWidth_) / pitch_)) - first;
    const int n = first + current_;
    // A strip with fewer entries than fit lets the surplus turns pass without a change.
    if (n >= 0 && static_cast<std::size_t>(n) < entries_.size())
        switchPictures(static_cast<std::size_t>(n));
    if (++current_ >= count_) current_ = 0;
}

void AdList::switchPictures(std::size_t i) {
    Entry& e = entries_[i];
    if (e.pictures.empty()) return;
    // Wraps round, so an entry with a single picture keeps it and just plays its animation again.
    e.index = (e.index + 1) % static_cast<int>(e.pictures.size());
    // The entry plays out to its last frame and back, frame by frame, listening only meanwhile.
    e.boomerangStep = 2 * (e.clip->totalFrames() - 1);
    // If the animation is still running, its listener is kept and the reset step count restarts
    // it.
    if (e.boomerangStep > 0 && !e.boomerang) {
        std::weak_ptr<AdList> self = weak_from_this();
        e.boomerang = e.clip->addEventListener(zr::ev::kEnterFrame, [self, i](zr::Event&) {
            if (auto l = self.lock()) l->stepBoomerang(i);
        });
    }
    if (e.pictures[e.index]) {
        showPicture(e);
        return;
    }
    std::weak_ptr<AdList> weak = weak_from_this();
    const int index = e.index;
    // Until the decoding ends the previous picture stays visible. A failed one leaves its slot
    // empty, so it is requested again on its next turn.
    decodeAdPicture(e.ad["images"][index].get<std::string>(),
                    [weak, i, index](std::shared_ptr<zr::Bitmap> picture) {
                        auto l = weak.lock();
                        if (!l || l->released_ || !picture || i >= l->entries_.size()) return;
                        Entry& entry = l->entries_[i];
                        auto box = entry.pictureBox.lock();
                        if (!box) return;
                        // Each axis is scaled on its own, so the picture fills the box without
                        // keeping its proportions: 400 x 400 in a 200 x 100 box gets 0.5 and 0.25.
                        picture->setScaleX(l->boxWidth_ / std::max(1.0, picture->width()));
                        picture->setScaleY(l->boxHeight_ / std::max(1.0, picture->height()));
                        Garbage::pushBitmap(picture);
                        box->addChild(picture);
                        entry.pictures[index] = std::move(picture);
                        if (entry.index == index) l->showPicture(entry);
                    });
}

void AdList::showPicture(Entry& e) {
    for (std::size_t k = 0; k < e.pictures.size(); ++k)
        if (e.pictures[k]) e.pictures[k]->setVisible(static_cast<int>(k) == e.index);
}

void AdList::stepBoomerang(std::size_t i) {
    if (released_ || i >= entries_.size()) return;
    Entry& e = entries_[i];
    const int half = e.clip->totalFrames() - 1;
    if (e.boomerangStep > 0) --e.boomerangStep;
    const int done = 2 * half - e.boomerangStep;
    // With 10 frames half is 9 and the count starts at 18: the first call shows frame 2, the ninth
    // frame 10, the eighteenth frame 1 again.
    e.clip->gotoAndStop(done <= half ? 1 + done : 1 + 2 * half - done);
    if (e.boomerangStep == 0) {
        e.clip->removeEventListener(e.boomerang);
        // Zero tells switchPictures() to add a listener next time.
        e.boomerang = 0;
    }
}

void AdList::beginDrag(zr::Point stagePoint) {
    if (released_ || !Env::installed()) return;
    auto& stage = Env::stage();
    // Drops what an unfinished drag may have left, so two move listeners never compete. They sit
    // on the stage so that the drag goes on outside the strip.
    stage.removeEventListener(moveListener_);
    stage.removeEventListener(upListener_);
    dragged_ = false;
    const double startOffset = offset();
    const double scale = viewport_ ? viewport_->concatenatedMatrix().a : 1;
    std::weak_ptr<AdList> weak = weak_from_this();
    moveListener_ = stage.addEventListener(zr::ev::kPointerMove, [=](zr::Event& e) {
        auto* p = dynamic_cast<zr::PointerEvent*>(&e);
        auto l = weak.lock();
        if (!l || !p || l->released_) return;
        const double dx = p->stagePoint.x - stagePoint.x;
        if (std::abs(dx) > kTapSlop) l->dragged_ = true;
        // Stage pixels become strip units: 100 pixels at a scale of 2 move it by 50. Once past the
        // slop the full distance counts, and coming back within it does not turn the drag into a
        // tap.
        if (l->dragged_) l->setOffset(startOffset + dx / (scale != 0 ? scale : 1));
    });
    upListener_ = stage.addEventListener(zr::ev::kPointerUp, [weak](zr::Event&) {
        auto l = weak.lock();
        if (!l || !Env::installed()) return;
        Env::stage().removeEventListener(l->moveListener_);
        Env::stage().removeEventListener(l->upListener_);
        l->moveListener_ = l->upListener_ = 0;
    });
}

void AdList::release() {
    if (released_) return;
    // Set before the teardown, so that a repeated call returns at once and late picture callbacks
    // give up.
    released_ = true;
    if (auto art = art_.lock()) {
        art->removeEventListener(frameListener_);
        art->removeEventListener(removedListener_);
    }
    if (Env::installed()) {
        Env::stage().removeEventListener(moveListener_);
        Env::stage().removeEventListener(upListener_);
    }
    if (timer_) Garbage::removeTimer(timer_);
    timer_.reset();
    // The clips may outlive the list's hold on them, so their listeners are removed before the
    // entries go.
    for (auto& e : entries_)
        e.clip->removeEventListener(e.boomerang);
    entries_.clear();
}

}  // namespace zv
