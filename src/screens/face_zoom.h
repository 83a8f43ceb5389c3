#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "runtime/event.h"
#include "runtime/geometry.h"
#include "runtime/stage.h"

namespace zv {

// A closer look at the doll's face on the makeup steps. A double tap on the doll (or spreading
// two fingers, or the mouse wheel) brings the doll's holder to twice its size around that
// point; a drag on the doll pans, never past the doll's edges; a second double tap (closing the
// fingers, the wheel back) returns. Only the holder's transform changes, so the doll keeps
// drawing from its atlas pages at the zoomed size (from the finest the art has, which the
// runtime picks for a sprite drawn that large), and the item bar, colours and the doll's own
// animations go on as usual. Touches are only watched, never taken.
class FaceZoom {
  public:
    static constexpr double kMaxZoom = 2;
    static constexpr double kAnimationMs = 250;

    // `holder` is the doll's container on the screen, `doll` the doll's clip inside it.
    FaceZoom(zr::Stage& stage, std::shared_ptr<zr::DisplayObject> holder,
             std::shared_ptr<zr::DisplayObject> doll);
    ~FaceZoom();
    FaceZoom(const FaceZoom&) = delete;
    FaceZoom& operator=(const FaceZoom&) = delete;

    // 1 at rest, up to kMaxZoom.
    double zoom() const { return zoom_; }
    // Moves to `target` around a point of the stage, over kAnimationMs when animated.
    void zoomTo(double target, zr::Point stagePoint, bool animate = true);

  private:
    struct Finger {
        zr::Point start, now;
        std::int64_t downMs = 0;
        bool onDoll = false;
        bool moved = false;
    };
    struct Gesture {
        double zoom;
        zr::Point offset;
        zr::Point startMid;  // pinch: the fingers' midpoint; pan: the finger
        double startSpread;  // pinch: the fingers' distance; 0 for a pan
    };

    void onPointer(zr::Event& e);
    void onWheel(zr::Event& e);
    void down(int id, zr::Point p);
    void move(int id, zr::Point p);
    void up(int id, zr::Point p);
    void beginGesture();
    void tapped(zr::Point p, std::int64_t downMs);
    bool onDoll(zr::Point stagePoint) const;

    // The holder's parent space, where the zoom is applied.
    zr::Point toParent(zr::Point stagePoint) const;
    zr::Point clampOffset(zr::Point offset, double zoom) const;
    void apply(double zoom, zr::Point offset);
    void step();
    std::int64_t now() const { return stage_.clock().nowMs(); }

    zr::Stage& stage_;
    std::shared_ptr<zr::DisplayObject> holder_;
    std::weak_ptr<zr::DisplayObject> doll_;
    // The holder as laid out, and the doll's visible area in the holder's parent space.
    double baseX_, baseY_, baseScaleX_, baseScaleY_;
    zr::Rect area_;

    double zoom_ = 1;
    zr::Point offset_{};
    std::map<int, Finger> fingers_;
    std::optional<Gesture> gesture_;
    std::optional<std::pair<zr::Point, std::int64_t>> lastTap_;  // where and when it ended

    struct Animation {
        double fromZoom, toZoom;
        zr::Point fromOffset, toOffset;
        std::int64_t startMs;
    };
    std::optional<Animation> animation_;
    zr::ListenerId frameListener_ = 0;
    std::vector<zr::ListenerId> stageListeners_;
};

}  // namespace zv
