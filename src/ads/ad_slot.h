#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/bitmap.h"
#include "runtime/container.h"
#include "runtime/event.h"
#include "runtime/timer.h"

namespace zv {

// A placed cross-promotion box (art with a picture box `cnt` and the caption
// `itxt_more_games`): on the first frame it takes one ad of its size, decodes the ad's pictures
// one after the other and then shows them in turn; a tap opens the ad's link. With nothing to
// show it takes itself off the screen. It lives as long as its art.
class AdSlot : public std::enable_shared_from_this<AdSlot> {
  public:
    // Gives the art its behaviour; nullptr (after a log line) when the art lacks its picture box.
    static std::shared_ptr<AdSlot> attach(const std::shared_ptr<zr::DisplayObject>& art);

    const std::string& slotSize() const { return size_; }
    const std::string& adId() const { return adId_; }
    // The pictures decoded so far; the one shown is the only visible one.
    const std::vector<std::shared_ptr<zr::Bitmap>>& pictures() const { return pictures_; }

  private:
    AdSlot() = default;
    void build();
    void decodeNext();
    void rotate();
    void onTap();
    void release();

    std::weak_ptr<zr::Container> art_;
    std::weak_ptr<zr::Container> cnt_;
    std::string size_;
    double boxWidth_ = 0, boxHeight_ = 0;
    std::string adId_;
    std::vector<std::string> sources_;
    std::size_t nextSource_ = 0;
    std::vector<std::shared_ptr<zr::Bitmap>> pictures_;
    std::size_t shown_ = 0;
    int intervalMs_ = 2500;
    std::shared_ptr<zr::Timer> rotation_;
    zr::ListenerId frameListener_ = 0, tapListener_ = 0, removedListener_ = 0;
    bool released_ = false;
};

// "<width>x<height>" of a picture box, cut to whole units.
std::string slotSizeOf(const zr::DisplayObject& box);

}  // namespace zv
