/*
 * Creates display objects from library symbols and prepares clip timelines for lookup by frame.
 * Each instantiate builds a new object and gives it the symbol's name as class name.
 * ClipSymbol::finalize is to run once layers, labels, actions and scenes are filled in: it sorts
 * keyframes and labels, gathers problems, and derives the frame count, the fallback scene and a
 * per-frame change table. sceneOfFrame and frameChangesChildren then read those results.
 */
#include "runtime/timeline.h"

#include <algorithm>
#include <set>

#include "runtime/clip.h"

namespace zr {

std::shared_ptr<DisplayObject> ShapeSymbol::instantiate() const {
    auto s = Shape::create();
    s->editGraphics() = graphics_;
    s->setClassName(name());
    return s;
}

std::shared_ptr<DisplayObject> TextSymbol::instantiate() const {
    auto t = TextField::create();
    t->setFormat(setup_.format);
    t->setBox(setup_.width, setup_.height);
    t->setEmbedFonts(setup_.embedFonts);
    t->setWordWrap(setup_.wordWrap);
    t->setMultiline(setup_.multiline);
    t->setAutoSize(setup_.autoSize);
    t->setText(setup_.text);
    t->setClassName(name());
    return t;
}

std::shared_ptr<DisplayObject> ClipSymbol::instantiate() const {
    // shared_from_this needs the symbol to be owned by a shared_ptr already; on a symbol held any
    // other way it throws.
    auto c = Clip::create(std::static_pointer_cast<const ClipSymbol>(shared_from_this()));
    c->setClassName(name());
    return c;
}

// Problems are collected as text and do not stop the work, so one call reports them all and the
// caller decides what to do with them.
std::vector<std::string> ClipSymbol::finalize() {
    std::vector<std::string> problems;
    // The length is the furthest frame reached by a keyframe span, label, action or scene, and at
    // least 1 for an empty clip.
    int total = 1;
    for (auto& layer : layers) {
        std::sort(layer.keyframes.begin(), layer.keyframes.end(),
                  [](const Keyframe& a, const Keyframe& b) { return a.frame < b.frame; });
        int end = 0;
        for (auto& kf : layer.keyframes) {
            if (kf.frame < 1)
                problems.push_back("layer " + layer.name + ": keyframe before frame 1");
            // Raised before the span's end is computed, so that a keyframe covers at least its own
            // frame.
            if (kf.duration < 1) kf.duration = 1;
            // The end is inclusive: a keyframe at 1 lasting 10 frames ends at 10, so the next may
            // start at 11 but not at 10. This relies on the sort above.
            if (kf.frame <= end)
                problems.push_back("layer " + layer.name + ": keyframes overlap at frame " +
                                   std::to_string(kf.frame));
            end = kf.frame + kf.duration - 1;
            total = std::max(total, end);
            // A new set for each keyframe: an id must be unique within one, but may return in the
            // next.
            std::set<std::uint32_t> ids;
            for (const auto& o : kf.objects) {
                if (!o.symbol)
                    problems.push_back("layer " + layer.name + ": frame " +
                                       std::to_string(kf.frame) + ": object without a symbol");
                if (!ids.insert(o.id).second)
                    problems.push_back("layer " + layer.name + ": frame " +
                                       std::to_string(kf.frame) + ": object id " +
                                       std::to_string(o.id) + " used twice");
            }
        }
    }
    // Stable, so labels on the same frame keep their given order. With the list in frame order,
    // frameOfLabel finds the earliest frame of a duplicated name.
    std::stable_sort(labels.begin(), labels.end(),
                     [](const FrameLabel& a, const FrameLabel& b) { return a.frame < b.frame; });
    std::set<std::string> names;
    for (const auto& l : labels) {
        total = std::max(total, l.frame);
        if (!names.insert(l.name).second) problems.push_back("duplicate label " + l.name);
    }
    for (const auto& [f, list] : actions)
        total = std::max(total, f);
    for (const auto& s : scenes)
        total = std::max(total, s.firstFrame + s.numFrames - 1);
    totalFrames_ = total;
    whole_ = {"", 1, total};

    // Indexed directly by frame number, with slot 0 unused and one spare slot past the last frame.
    changes_.assign(static_cast<std::size_t>(total) + 2, false);
    changes_[1] = true;
    for (const auto& layer : layers) {
        for (std::size_t k = 0; k < layer.keyframes.size(); ++k) {
            const auto& kf = layer.keyframes[k];
            const int last = kf.frame + kf.duration - 1;
            // A keyframe at 5 lasting 3 frames in a 10-frame clip marks 5 and 8; with motion, the
            // loop below marks 6 and 7 too, as objects then move on every frame of the span.
            if (kf.frame <= total) changes_[static_cast<std::size_t>(kf.frame)] = true;
            // The frame after a keyframe's span empties the layer when no keyframe follows.
            if (last + 1 <= total) changes_[static_cast<std::size_t>(last + 1)] = true;
            if (kf.motion)
                for (int f = kf.frame; f <= std::min(last, total); ++f)
                    changes_[static_cast<std::size_t>(f)] = true;
        }
    }
    return problems;
}

int ClipSymbol::frameOfLabel(std::string_view label) const {
    for (const auto& l : labels)
        if (l.name == label) return l.frame;
    // Frames count from 1, so 0 tells the caller that no label matched.
    return 0;
}

const TimelineScene* ClipSymbol::sceneByName(std::string_view name) const {
    for (const auto& s : scenes)
        if (s.name == name) return &s;
    return nullptr;
}

const TimelineScene& ClipSymbol::sceneOfFrame(int frame) const {
    // A scene starting at 11 with 10 frames covers 11 to 20. Where scenes overlap the first in the
    // list wins, and a frame outside them all gets the nameless scene spanning the whole clip.
    for (const auto& s : scenes)
        if (frame >= s.firstFrame && frame < s.firstFrame + s.numFrames) return s;
    return whole_;
}

bool ClipSymbol::frameChangesChildren(int frame) const {
    if (changes_.empty()) return true;  // not finalized: assume the worst
    if (frame < 1 || frame >= static_cast<int>(changes_.size())) return false;
    return changes_[static_cast<std::size_t>(frame)];
}

}  // namespace zr
