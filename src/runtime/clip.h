#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/container.h"
#include "runtime/timeline.h"

namespace zr {

// A container driven by a timeline of numbered frames (from 1). Children placed by the timeline
// appear and disappear with their keyframes; children added by code stay until code removes
// them. A playing clip moves one frame per stage tick and loops at its end.
//
// Frame numbers given to and returned by the frame operations are counted within the current
// timeline scene; labels name absolute frames and may lead into another scene.
class Clip : public Container {
  public:
    // A clip of the given timeline, on its frame 1, playing. nullptr: an empty one-frame clip.
    static std::shared_ptr<Clip> create(std::shared_ptr<const ClipSymbol> symbol = nullptr);

    // For subclasses: constructs T(symbol, args...) and builds its first frame.
    template <class T, class... Args>
    static std::shared_ptr<T> createAs(std::shared_ptr<const ClipSymbol> symbol, Args&&... args) {
        auto clip = std::shared_ptr<T>(new T(std::move(symbol), std::forward<Args>(args)...));
        clip->initTimeline();
        return clip;
    }

    DisplayKind kind() const override { return DisplayKind::Clip; }
    const ClipSymbol* symbol() const { return symbol_.get(); }

    int currentFrame() const;  // within the current scene
    int absoluteFrame() const { return frame_; }
    int totalFrames() const;
    bool isPlaying() const { return playing_; }
    // The label of the current frame or, failing that, of the nearest labelled frame before it.
    std::string currentLabel() const;
    // The label of exactly the current frame, "" when it has none.
    std::string currentFrameLabel() const;
    const std::vector<FrameLabel>& labels() const;
    const TimelineScene& currentScene() const;
    std::vector<TimelineScene> scenes() const;

    void play();
    void stop();
    void gotoAndStop(int frame);
    void gotoAndStop(std::string_view label);
    void gotoAndStop(int frame, std::string_view scene);
    void gotoAndPlay(int frame);
    void gotoAndPlay(std::string_view label);
    void gotoAndPlay(int frame, std::string_view scene);
    void nextFrame();
    void prevFrame();
    // Stops this clip and every clip below it.
    void stopAll();

    // Runs fn each time the playhead enters the (absolute) frame, after the art's own actions.
    // An empty fn removes the script.
    void addFrameScript(int frame, std::function<void()> fn);

    // One tick of playback, called by the stage for every clip on it.
    void advance();

  protected:
    explicit Clip(std::shared_ptr<const ClipSymbol> symbol);
    // Builds frame 1 and runs its actions; createAs() calls it once construction is complete.
    void initTimeline();

  private:
    struct TimelineChild {
        int layer;
        std::uint32_t id;
        const Symbol* symbol;
        int keyframe;  // first frame of the keyframe that placed it last
        std::weak_ptr<DisplayObject> object;
        bool removedByCode = false;
    };

    void jump(int absFrame, bool play);
    void enterFrame(int absFrame);
    void reconcile(int absFrame);
    void runActions(int absFrame);
    int resolveLabel(std::string_view label) const;
    int clampToScene(int relFrame) const;

    std::shared_ptr<const ClipSymbol> symbol_;
    int frame_ = 1;
    bool playing_ = true;
    bool initialized_ = false;
    int actionDepth_ = 0;
    std::vector<TimelineChild> timelineChildren_;
    std::map<int, std::function<void()>> scripts_;
};

}  // namespace zr
