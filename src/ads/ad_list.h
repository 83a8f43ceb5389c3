#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/bitmap.h"
#include "runtime/clip.h"
#include "runtime/container.h"
#include "runtime/event.h"
#include "ui/ktimer.h"

namespace zv {

// A placed strip of cross-promotion ads (art with the entry template `item`, the content area
// `items_bar` and the caption `itxt_also_play_these`): on the first frame it lists every ad of
// its size, the new ones first, in a strip that scrolls sideways; while the strip rests, the
// visible entries change their pictures one after the other. A tap on an entry opens its link.
// With nothing to show it takes itself off the screen. It lives as long as its art.
class AdList : public std::enable_shared_from_this<AdList> {
  public:
    static constexpr double kGap = 15;
    static constexpr double kRaise = 20;
    static constexpr double kTickMs = 1200;

    static std::shared_ptr<AdList> attach(const std::shared_ptr<zr::DisplayObject>& art);

    const std::string& slotSize() const { return size_; }
    std::size_t entryCount() const { return entries_.size(); }
    // The horizontal content offset: 0 at the start, negative once dragged to the left.
    double offset() const;
    void setOffset(double o);
    double viewportWidth() const { return viewportWidth_; }
    // The rotation tick (run by the strip's timer; public for tests).
    void tick();
    // The picture index an entry shows (-1 before its first).
    int pictureIndexOf(std::size_t entry) const;

  private:
    struct Entry {
        nlohmann::json ad;
        std::shared_ptr<zr::Clip> clip;
        std::weak_ptr<zr::Container> pictureBox;
        std::vector<std::shared_ptr<zr::Bitmap>> pictures;  // by index; null until decoded
        int index = -1;
        int boomerangStep = 0;  // frames left of the entry's there-and-back
        zr::ListenerId boomerang = 0;
    };

    AdList() = default;
    void build();
    void addEntry(std::size_t i, const nlohmann::json& ad);
    void switchPictures(std::size_t entry);
    void showPicture(Entry& e);
    void stepBoomerang(std::size_t entry);
    void release();
    void beginDrag(zr::Point stagePoint);

    std::weak_ptr<zr::Container> art_;
    std::weak_ptr<zr::Container> template_;
    std::weak_ptr<zr::Container> bar_;
    std::shared_ptr<zr::Container> viewport_;
    std::string size_;
    double boxWidth_ = 0, boxHeight_ = 0;
    double viewportWidth_ = 0, contentWidth_ = 0, pitch_ = 0;
    std::vector<Entry> entries_;
    std::shared_ptr<KTimer> timer_;
    double lastOffset_ = 0;
    int current_ = 0, count_ = 0;
    bool dragged_ = false;
    zr::ListenerId frameListener_ = 0, removedListener_ = 0;
    zr::ListenerId moveListener_ = 0, upListener_ = 0;
    bool released_ = false;
};

}  // namespace zv
