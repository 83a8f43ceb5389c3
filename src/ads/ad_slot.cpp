/*
 * Runs one ad box from its first frame to its removal. attach measures the box and sets the
 * listeners, build picks an ad on the first frame, and decodeNext works through its pictures one
 * by one before a timer starts calling rotate. Decoding finishes in delayed calls, so the slot may
 * be released between two steps; the callbacks hold weak pointers and check released_ before going
 * on.
 */
#include "ads/ad_slot.h"

#include <cmath>

#include "ads/ad_manager.h"
#include "ads/ad_picture.h"
#include "app/env.h"
#include "options/i18n.h"
#include "options/parental_gate.h"
#include "runtime/log.h"
#include "runtime/text_field.h"
#include "ui/garbage.h"

namespace zv {

// The text must equal the size in an ad record exactly, which is why fractions are cut: a box of
// 120.7 by 90.2 gives "120x90".
std::string slotSizeOf(const zr::DisplayObject& box) {
    return std::to_string(static_cast<long long>(std::trunc(box.width()))) + "x" +
           std::to_string(static_cast<long long>(std::trunc(box.height())));
}

std::shared_ptr<AdSlot> AdSlot::attach(const std::shared_ptr<zr::DisplayObject>& art) {
    auto container = std::dynamic_pointer_cast<zr::Container>(art);
    auto cnt = container ? std::dynamic_pointer_cast<zr::Container>(container->childByName("cnt"))
                         : nullptr;
    if (!cnt) {
        zr::Log::write("AdSlot: the art has no picture box 'cnt'");
        return nullptr;
    }
    std::shared_ptr<AdSlot> slot(new AdSlot());
    slot->art_ = container;
    slot->cnt_ = cnt;
    slot->size_ = slotSizeOf(*cnt);
    slot->boxWidth_ = std::trunc(cnt->width());
    slot->boxHeight_ = std::trunc(cnt->height());
    // The art owns the slot through this attachment. The listeners hold weak pointers, so they do
    // not keep the slot alive.
    container->attachment<std::shared_ptr<AdSlot>>() = slot;
    std::weak_ptr<AdSlot> weak = slot;
    slot->frameListener_ = container->addEventListener(zr::ev::kEnterFrame, [weak](zr::Event&) {
        if (auto s = weak.lock()) s->build();
    });
    slot->tapListener_ = container->addEventListener(zr::ev::kClick, [weak](zr::Event&) {
        if (auto s = weak.lock()) s->onTap();
    });
    // The plain pointer is only compared with the event's target, never followed.
    zr::Container* self = container.get();
    slot->removedListener_ =
        container->addEventListener(zr::ev::kRemoved, [weak, self](zr::Event& e) {
            // Removals of the pictures inside bubble up here too.
            if (e.target() != self) return;
            if (auto s = weak.lock()) s->release();
        });
    return slot;
}

void AdSlot::build() {
    auto art = art_.lock();
    if (!art || released_) return;
    // Built once: frame ticks are not wanted any more, whatever follows.
    art->removeEventListener(frameListener_);
    frameListener_ = 0;
    const auto ad = AdManager::getAd(size_);
    if (!ad) {
        art->removeFromParent();
        return;
    }
    adId_ = AdManager::idOf(*ad);
    intervalMs_ = AdManager::intervalOf(*ad);
    for (const auto& image : (*ad)["images"])
        sources_.push_back(image.get<std::string>());
    if (auto caption =
            std::dynamic_pointer_cast<zr::TextField>(art->childByName("itxt_more_games"))) {
        I18n::pushTextField(caption);
        I18n::update();
    }
    decodeNext();
}

// Each call takes one source, and its callback calls here again, so pictures keep the order of the
// record. A picture that fails arrives as null and is left out; the box is removed only if none
// succeeded.
void AdSlot::decodeNext() {
    if (nextSource_ >= sources_.size()) {
        if (pictures_.empty()) {
            zr::Log::write("AdSlot: no picture of ad " + adId_ + " could be shown");
            if (auto art = art_.lock()) art->removeFromParent();
            return;
        }
        // Shows the first picture at once; the timer would bring it only after a full interval.
        rotate();
        rotation_ = zr::Timer::create(Env::scheduler(), intervalMs_, 0);
        std::weak_ptr<AdSlot> weak = weak_from_this();
        rotation_->addEventListener(zr::ev::kTimer, [weak](zr::Event&) {
            if (auto s = weak.lock()) s->rotate();
        });
        rotation_->start();
        return;
    }
    const std::string& text = sources_[nextSource_++];
    std::weak_ptr<AdSlot> weak = weak_from_this();
    decodeAdPicture(text, [weak](std::shared_ptr<zr::Bitmap> picture) {
        auto s = weak.lock();
        if (!s || s->released_) return;
        auto cnt = s->cnt_.lock();
        if (!cnt) return;
        if (picture) {
            // Pictures drawn at a higher density fill the same box.
            picture->setScaleX(s->boxWidth_ / std::max(1.0, picture->width()));
            // The lower bound of 1 avoids dividing by zero. A picture 200 high in a box of 100 is
            // scaled by 0.5.
            picture->setScaleY(s->boxHeight_ / std::max(1.0, picture->height()));
            picture->setVisible(false);
            picture->setName("picture_" + std::to_string(s->pictures_.size()));
            // Kept before it is added: a listener of the addition may remove the slot, and the
            // release must find it.
            s->pictures_.push_back(picture);
            cnt->addChildAt(picture, cnt->numChildren());
            if (s->released_) return;
        }
        s->decodeNext();
    });
}

// shown_ holds the index of the next picture between calls. With three pictures it runs 0, 1, 2,
// and the 3 left after that wraps to 0.
void AdSlot::rotate() {
    if (pictures_.empty() || released_) return;
    shown_ = shown_ % pictures_.size();
    for (std::size_t i = 0; i < pictures_.size(); ++i)
        pictures_[i]->setVisible(i == shown_);
    ++shown_;
}

void AdSlot::onTap() {
    if (released_ || adId_.empty()) return;
    // The link is looked up at the tap, so an ad whose record was removed while on screen opens
    // nothing.
    const std::string url = AdManager::getUrl(adId_);
    if (url.empty()) {
        zr::Log::write("AdSlot: ad " + adId_ + " has no link any more");
        return;
    }
    ParentalGate::openLink(url, "AdSlot");
}

void AdSlot::release() {
    if (released_) return;
    // Set before anything is torn down, so that a second call returns at once and a decode still
    // pending stops in its callback.
    released_ = true;
    if (rotation_) rotation_->stop();
    rotation_.reset();
    if (auto art = art_.lock()) {
        art->removeEventListener(frameListener_);
        art->removeEventListener(tapListener_);
        art->removeEventListener(removedListener_);
    }
    for (const auto& p : pictures_)
        Garbage::removeBitmap(p);
    pictures_.clear();
}

}  // namespace zv
