#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display_object.h"
#include "runtime/easing.h"
#include "runtime/pixel_buffer.h"
#include "runtime/shape.h"
#include "runtime/text_field.h"

namespace zr {

// A symbol is a class of the art library: a description from which instances are made.
class Symbol : public std::enable_shared_from_this<Symbol> {
  public:
    explicit Symbol(std::string name) : name_(std::move(name)) {}
    virtual ~Symbol() = default;
    const std::string& name() const { return name_; }
    virtual std::shared_ptr<DisplayObject> instantiate() const = 0;

  private:
    std::string name_;
};

// A drawing: figures and sprites.
class ShapeSymbol : public Symbol {
  public:
    ShapeSymbol(std::string name, Graphics graphics)
        : Symbol(std::move(name)), graphics_(std::move(graphics)) {}
    const Graphics& graphics() const { return graphics_; }
    std::shared_ptr<DisplayObject> instantiate() const override;

  private:
    Graphics graphics_;
};

// A text field as the editor placed it.
struct TextFieldSetup {
    std::string text;
    TextFormat format;
    double width = 100, height = 20;
    bool embedFonts = true;
    bool wordWrap = false;
    bool multiline = false;
    AutoSize autoSize = AutoSize::None;
};

class TextSymbol : public Symbol {
  public:
    TextSymbol(std::string name, TextFieldSetup setup)
        : Symbol(std::move(name)), setup_(std::move(setup)) {}
    const TextFieldSetup& setup() const { return setup_; }
    std::shared_ptr<DisplayObject> instantiate() const override;

  private:
    TextFieldSetup setup_;
};

// One object placed on a keyframe of a layer.
struct PlacedObject {
    // Identity within the layer: an object with the same id (and symbol) on the next keyframe is
    // the same instance continuing, keeping its state; otherwise a new instance is made.
    std::uint32_t id = 0;
    std::shared_ptr<const Symbol> symbol;
    std::string name;  // instance name
    Matrix matrix;
    ColorTransform color;
    BlendMode blend = BlendMode::Normal;
    bool visible = true;
    bool cacheAsBitmap = false;
    std::string maskName;  // instance name of a sibling that masks this object
};

struct Keyframe {
    int frame = 1;     // first frame, from 1
    int duration = 1;  // frames it lasts
    std::vector<PlacedObject> objects;
    // Motion: objects continuing on the layer's next keyframe move there smoothly.
    bool motion = false;
    Easing ease = easing::none;
};

struct Layer {
    std::string name;
    std::vector<Keyframe> keyframes;  // by frame, without overlap
};

struct FrameAction {
    enum class Kind { Stop, Play, GotoAndStop, GotoAndPlay, RemoveSelf, StopAll };
    Kind kind = Kind::Stop;
    int frame = 0;      // target of a goto, when no label is given
    std::string label;  // target of a goto by label

    static FrameAction of(Kind k) { return {k, 0, {}}; }
    static FrameAction gotoFrame(Kind k, int frame) { return {k, frame, {}}; }
    static FrameAction gotoLabel(Kind k, std::string label) { return {k, 0, std::move(label)}; }
};

struct FrameLabel {
    int frame;
    std::string name;
};

// A named span of frames of a timeline (the document's screens).
struct TimelineScene {
    std::string name;
    int firstFrame = 1;
    int numFrames = 1;
};

// A timeline: layers of keyframes, labels, actions and scenes.
class ClipSymbol : public Symbol {
  public:
    explicit ClipSymbol(std::string name) : Symbol(std::move(name)) {}

    std::vector<Layer> layers;  // bottom first
    std::vector<FrameLabel> labels;
    std::map<int, std::vector<FrameAction>> actions;
    std::vector<TimelineScene> scenes;

    // Sorts and checks the data and derives what playback needs. Call once after filling in;
    // returns the problems found (empty when the timeline is sound).
    std::vector<std::string> finalize();

    int totalFrames() const { return totalFrames_; }
    int frameOfLabel(std::string_view label) const;  // 0 when missing
    const TimelineScene* sceneByName(std::string_view name) const;
    // The scene a frame belongs to; a timeline without scenes is one unnamed scene.
    const TimelineScene& sceneOfFrame(int frame) const;
    // Whether entering this frame may change the children (a keyframe starts, or motion runs).
    bool frameChangesChildren(int frame) const;

    std::shared_ptr<DisplayObject> instantiate() const override;

  private:
    int totalFrames_ = 1;
    TimelineScene whole_{"", 1, 1};
    std::vector<bool> changes_;  // by frame, index 0 unused
};

}  // namespace zr
