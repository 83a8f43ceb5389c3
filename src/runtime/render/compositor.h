#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/display_object.h"
#include "runtime/geometry.h"
#include "runtime/pixel_buffer.h"
#include "runtime/stage.h"

namespace zr {

// What the last frame cost, for benchmarks and tests that check that still screens stay cheap.
struct RenderStats {
    std::uint64_t frame = 0;        // frames drawn by this compositor so far
    bool fullRedraw = false;        // the whole target was drawn (first frame, new size, ...)
    int dirtyRects = 0;             // rectangles redrawn
    std::int64_t dirtyPixels = 0;   // pixels inside them
    Rect dirtyBounds;               // the box around them (empty when nothing was redrawn)
    int commands = 0;               // draw commands in the frame
    int cacheHits = 0;              // cached subtrees reused
    int cacheBuilds = 0;            // cached subtrees drawn afresh
    std::int64_t layerPixels = 0;   // pixels redrawn inside layers (cacheAsLayer)
    std::int64_t hiddenPixels = 0;  // redrawn from an opaque kept picture, nothing beneath it
};

// Draws display trees into pixel buffers: premultiplied ARGB, affine bitmaps with bilinear
// filtering, colour transforms, masks, layers and erasing, code-drawn shapes and text.
//
// A compositor remembers what it drew into a target: the next renderStage() into the same
// target redraws only the regions whose content changed, and subtrees that stay still are kept
// rasterised at device resolution. One compositor per stage (renderStage() below keeps one
// with the stage).
class Compositor {
  public:
    Compositor();
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // Draws the whole stage into target, whose size should be the stage's (what lies beyond
    // either is cut). The stage's quality() picks the filtering. The background is transparent
    // black; the stage's own colour transform and alpha are ignored.
    void renderStage(Stage& stage, PixelBuffer& target);

    // Draws source over the existing pixels of target. `matrix` replaces the transform of the
    // source and its ancestors; the source's own alpha, colour transform, blend mode and mask
    // are ignored as well (its children's are used). A disposed target refuses with a log line.
    void draw(PixelBuffer& target, const DisplayObject& source, const Matrix& matrix,
              RenderQuality quality = RenderQuality::High);

    // Forgets the previous frame and every cached subtree: the next frame is drawn whole.
    void invalidate();

    const RenderStats& stats() const { return stats_; }

    // Bytes held between frames: kept pictures (still stretches of the screen and subtrees
    // kept rasterised), and the scratch surfaces of layers and masks with the copies of
    // pictures drawn turned or stretched laid out for filtering (at most 8 MB of those).
    std::size_t keptPictureBytes() const;
    std::size_t scratchBytes() const;

    // What the kept pictures may hold together: layers and kept subtrees first, still
    // stretches get what they leave, and a subtree that does not fit is drawn afresh each frame
    // (same pixels, more work). Unless set, the larger of this and two and a half frames of the
    // target: a large screen's figure layers and its still background both fit.
    static constexpr std::size_t kDefaultKeptPictureBudget = std::size_t(32) << 20;
    void setKeptPictureBudget(std::size_t bytes);
    std::size_t keptPictureBudget() const;
    // The process-wide render tick of this compositor's latest frame or draw; the
    // ImageSources of the sprites it drew are stamped with it (setLastUse), so the art loader
    // can release pages that have not been drawn for a while.
    std::uint64_t renderCounter() const { return counter_; }

    struct State;

  private:
    std::unique_ptr<State> state_;
    RenderStats stats_;
    std::uint64_t counter_ = 0;
    std::uint64_t frames_ = 0;
};

// Draws the stage with the compositor kept with that stage (created on first use).
void renderStage(Stage& stage, PixelBuffer& target);
// What the kept compositor's last frame cost (all zero before the first).
const RenderStats& lastRenderStats(Stage& stage);

// Draws the stage (with its kept compositor, into a frame buffer kept with the stage and sized
// to it) and writes the frame as a PNG file. Returns "" on success, else why it failed (a log
// line is written too). What the headless driver's frame shots use.
std::string writeFramePng(Stage& stage, const std::string& path);
// Draws the stage into that kept frame buffer and returns it; nullptr (and a log line) when the
// stage's size cannot be drawn.
std::shared_ptr<PixelBuffer> composeFrame(Stage& stage);

// Draws any display object into a pixel buffer (see Compositor::draw). Uses a compositor of
// its own that keeps nothing between calls.
void draw(PixelBuffer& target, const DisplayObject& source, const Matrix& matrix = {},
          RenderQuality quality = RenderQuality::High);

// Installs the renderer's services into the stage's own (Stage::services): fonts of its own,
// the text measurer over them and the pixel-accurate hit test of sprites. Drawing the stage
// installs them; call it at start-up so that layout and touches are exact before the first
// frame. Services already set stay (a test may put others there); safe to call more than once.
void installRenderer(Stage& stage);

}  // namespace zr
