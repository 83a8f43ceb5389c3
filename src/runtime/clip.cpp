/*
 * Plays a timeline: it moves a playhead over absolute frames, makes the clip's children match the
 * frame, then runs the frame's actions and script. The goto calls turn a scene-relative number or
 * a label into an absolute frame and pass it to jump, while advance steps by one; both lead to
 * enterFrame, which calls reconcile and then runActions. Actions can enter further frames from
 * inside that call, so runActions compares frame_ with the frame it was called for before going
 * on. timelineChildren_ records what the timeline placed, so children added by code are left
 * alone.
 */
#include "runtime/clip.h"

#include <algorithm>
#include <cmath>

#include "runtime/log.h"
#include "runtime/per_thread.h"

namespace zr {
namespace {

// One shared symbol stands in for a missing one, so symbol_ is never null after construction and
// the methods here use it unchecked.
const std::shared_ptr<const ClipSymbol>& emptySymbol() {
    static const std::shared_ptr<const ClipSymbol> s = [] {
        auto c = std::make_shared<ClipSymbol>("");
        c->finalize();
        return std::shared_ptr<const ClipSymbol>(c);
    }();
    return s;
}

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

double lerpAngle(double a, double b, double t) {
    double d = normalizeDegrees(b - a);
    return normalizeDegrees(a + d * t);
}

// Interpolates two placements the way motion in an editor does: position, scale and the axis
// angles separately, so a turning object does not shrink halfway.
Matrix interpolate(const Matrix& m0, const Matrix& m1, double t) {
    constexpr double kDeg = 57.29577951308232;
    // Splits a matrix into the length and angle of each axis. The two angles are kept apart so
    // that skew and mirroring survive: a = -1, d = 1 gives lengths 1 and 1 with angles 180 and 0,
    // which the return below turns back into the same matrix.
    auto parts = [&](const Matrix& m, double& sx, double& sy, double& rx, double& ry) {
        sx = std::hypot(m.a, m.b);
        sy = std::hypot(m.c, m.d);
        rx = std::atan2(m.b, m.a) * kDeg;
        ry = std::atan2(-m.c, m.d) * kDeg;
    };
    double sx0, sy0, rx0, ry0, sx1, sy1, rx1, ry1;
    parts(m0, sx0, sy0, rx0, ry0);
    parts(m1, sx1, sy1, rx1, ry1);
    const double sx = lerp(sx0, sx1, t), sy = lerp(sy0, sy1, t);
    const double rx = lerpAngle(rx0, rx1, t) / kDeg, ry = lerpAngle(ry0, ry1, t) / kDeg;
    return {sx * std::cos(rx), sx * std::sin(rx),     -sy * std::sin(ry),
            sy * std::cos(ry), lerp(m0.tx, m1.tx, t), lerp(m0.ty, m1.ty, t)};
}

ColorTransform interpolate(const ColorTransform& a, const ColorTransform& b, double t) {
    return {
        lerp(a.redMultiplier, b.redMultiplier, t),   lerp(a.greenMultiplier, b.greenMultiplier, t),
        lerp(a.blueMultiplier, b.blueMultiplier, t), lerp(a.alphaMultiplier, b.alphaMultiplier, t),
        lerp(a.redOffset, b.redOffset, t),           lerp(a.greenOffset, b.greenOffset, t),
        lerp(a.blueOffset, b.blueOffset, t),         lerp(a.alphaOffset, b.alphaOffset, t)};
}

// Needs the layer's keyframes sorted by frame. Finds the first one starting after the frame and
// steps back by one; that one counts only while its span lasts. Start 5 and duration 3 cover
// frames 5 to 7, so frame 8 gives nullptr unless another keyframe starts there. *next is set even
// when nullptr is returned.
const Keyframe* keyframeAt(const Layer& layer, int frame, const Keyframe** next) {
    const auto& kfs = layer.keyframes;
    auto it = std::upper_bound(kfs.begin(), kfs.end(), frame,
                               [](int f, const Keyframe& k) { return f < k.frame; });
    *next = it != kfs.end() ? &*it : nullptr;
    if (it == kfs.begin()) return nullptr;
    const Keyframe& k = *(it - 1);
    if (frame >= k.frame + k.duration) return nullptr;
    return &k;
}

constexpr int kMaxActionDepth = 16;

}  // namespace

std::shared_ptr<Clip> Clip::create(std::shared_ptr<const ClipSymbol> symbol) {
    return createAs<Clip>(std::move(symbol));
}

Clip::Clip(std::shared_ptr<const ClipSymbol> symbol)
    : symbol_(symbol ? std::move(symbol) : emptySymbol()) {}

// initialized_ turns true only after frame 1 is entered: while it is false, enterFrame builds the
// children whatever the symbol says about changes on that frame.
void Clip::initTimeline() {
    if (initialized_) return;
    enterFrame(1);
    initialized_ = true;
}

int Clip::totalFrames() const {
    return symbol_->totalFrames();
}

const std::vector<FrameLabel>& Clip::labels() const {
    return symbol_->labels;
}

const TimelineScene& Clip::currentScene() const {
    return symbol_->sceneOfFrame(frame_);
}

std::vector<TimelineScene> Clip::scenes() const {
    if (symbol_->scenes.empty()) return {symbol_->sceneOfFrame(1)};
    return symbol_->scenes;
}

// Absolute frame 13 in a scene that starts at frame 11 is frame 3 of that scene.
int Clip::currentFrame() const {
    return frame_ - currentScene().firstFrame + 1;
}

std::string Clip::currentLabel() const {
    std::string label;
    // Relies on labels being sorted by frame, as the loop ends at the first one past the playhead.
    // If several share a frame, the last wins here, while currentFrameLabel returns the first.
    for (const auto& l : symbol_->labels) {
        if (l.frame > frame_) break;
        label = l.name;
    }
    return label;
}

std::string Clip::currentFrameLabel() const {
    for (const auto& l : symbol_->labels)
        if (l.frame == frame_) return l.name;
    return "";
}

void Clip::play() {
    playing_ = true;
}
void Clip::stop() {
    playing_ = false;
}

// In a scene of 10 frames starting at 11, relative frame 3 becomes 13 and 99 becomes 20. The inner
// max keeps the clamp's upper bound from falling below its lower one.
int Clip::clampToScene(int relFrame) const {
    const TimelineScene& s = currentScene();
    return s.firstFrame + std::clamp(relFrame, 1, std::max(1, s.numFrames)) - 1;
}

// Returns 0 for an unknown label, after logging it. Frames count from 1, so callers can test the
// result as a condition and leave the playhead and play state alone.
int Clip::resolveLabel(std::string_view label) const {
    const int f = symbol_->frameOfLabel(label);
    if (f == 0) Log::write("Clip " + name() + ": no frame labelled '" + std::string(label) + "'");
    return f;
}

void Clip::gotoAndStop(int frame) {
    jump(clampToScene(frame), false);
}
void Clip::gotoAndPlay(int frame) {
    jump(clampToScene(frame), true);
}

void Clip::gotoAndStop(std::string_view label) {
    if (const int f = resolveLabel(label)) jump(f, false);
}
void Clip::gotoAndPlay(std::string_view label) {
    if (const int f = resolveLabel(label)) jump(f, true);
}

void Clip::gotoAndStop(int frame, std::string_view scene) {
    const TimelineScene* s = symbol_->sceneByName(scene);
    if (!s) {
        Log::write("Clip " + name() + ": no scene named '" + std::string(scene) + "'");
        return;
    }
    jump(s->firstFrame + std::clamp(frame, 1, s->numFrames) - 1, false);
}

void Clip::gotoAndPlay(int frame, std::string_view scene) {
    const TimelineScene* s = symbol_->sceneByName(scene);
    if (!s) {
        Log::write("Clip " + name() + ": no scene named '" + std::string(scene) + "'");
        return;
    }
    jump(s->firstFrame + std::clamp(frame, 1, s->numFrames) - 1, true);
}

// Steps in absolute frames, so it can cross into the next scene. On the last frame nothing is
// entered again, but playback still stops.
void Clip::nextFrame() {
    jump(std::min(frame_ + 1, totalFrames()), false);
}
void Clip::prevFrame() {
    jump(std::max(frame_ - 1, 1), false);
}

void Clip::stopAll() {
    stop();
    for (int i = 0; i < numChildren(); ++i)
        if (auto c = as<Clip>(childAt(i))) c->stopAll();
}

void Clip::addFrameScript(int frame, std::function<void()> fn) {
    if (fn)
        scripts_[frame] = std::move(fn);
    else
        scripts_.erase(frame);
}

void Clip::jump(int absFrame, bool play) {
    // Set before the frame is entered so that the frame's own actions have the last word:
    // gotoAndPlay onto a frame with a stop action leaves the clip stopped.
    playing_ = play;
    // Going to the frame already shown runs nothing again, as in an editor's player.
    if (absFrame == frame_ && initialized_) return;
    enterFrame(absFrame);
}

void Clip::advance() {
    if (!playing_) return;
    const int total = totalFrames();
    // A one-frame clip would otherwise enter frame 1 again on each tick and repeat its actions.
    if (total <= 1) return;
    enterFrame(frame_ >= total ? 1 : frame_ + 1);
}

void Clip::enterFrame(int absFrame) {
    // Actions that jump call this method from within itself, so two frames sending the playhead to
    // each other would recurse without end. At the limit the playhead stays where it is and
    // playback stops.
    if (actionDepth_ >= kMaxActionDepth) {
        Log::write("Clip " + name() + ": frame actions jump too deep, stopped at frame " +
                   std::to_string(absFrame));
        playing_ = false;
        return;
    }
    frame_ = absFrame;
    const bool changes = !initialized_ || symbol_->frameChangesChildren(absFrame);
    const bool acts = symbol_->actions.count(absFrame) > 0 || scripts_.count(absFrame) > 0;
    // With no children to change and nothing to run, moving the playhead number is all the work
    // there is.
    if (!changes && !acts) return;
    // Actions and construction may drop the last other reference to this clip.
    auto keepAlive = weak_from_this().lock();
    if (changes) reconcile(absFrame);
    if (!acts) return;
    ++actionDepth_;
    runActions(absFrame);
    --actionDepth_;
}

// Brings the timeline's children in line with frame f: lists the objects wanted, removes those no
// longer listed, then updates or creates the rest in layer order and links masks last. An object
// is the same one across keyframes when layer, id and symbol all match, so it keeps its instance
// and state.
void Clip::reconcile(int f) {
    struct Wanted {
        int layer;
        const PlacedObject* placed;
        const Keyframe* keyframe;
        const PlacedObject* target;  // the same object on the next keyframe, for motion
        double t;
    };
    ZR_PER_THREAD std::vector<Wanted> wanted;
    // The list is shared by all clips on the thread. A nested call appends after this index and
    // cuts the list back to it when done, leaving the outer call's entries intact.
    const std::size_t base = wanted.size();  // reconcile may nest through child construction

    for (std::size_t li = 0; li < symbol_->layers.size(); ++li) {
        const Keyframe* next = nullptr;
        const Keyframe* kf = keyframeAt(symbol_->layers[li], f, &next);
        if (!kf) continue;
        for (const auto& po : kf->objects) {
            Wanted w{static_cast<int>(li), &po, kf, nullptr, 0};
            // Motion needs a next keyframe that starts right where this one ends. With start 5,
            // duration 10 and a next keyframe at 15, frame 10 eases 0.5; an object without a
            // counterpart there keeps its placement.
            if (kf->motion && next && next->frame == kf->frame + kf->duration) {
                for (const auto& o : next->objects)
                    if (o.id == po.id && o.symbol == po.symbol) w.target = &o;
                if (w.target) w.t = kf->ease(double(f - kf->frame) / kf->duration);
            }
            wanted.push_back(w);
        }
    }

    auto isWanted = [&](const TimelineChild& tc) {
        for (std::size_t i = base; i < wanted.size(); ++i)
            if (wanted[i].layer == tc.layer && wanted[i].placed->id == tc.id &&
                wanted[i].placed->symbol.get() == tc.symbol)
                return true;
        return false;
    };

    // Objects whose span ended leave the clip.
    for (std::size_t i = 0; i < timelineChildren_.size();) {
        auto& tc = timelineChildren_[i];
        if (isWanted(tc)) {
            ++i;
            continue;
        }
        // An object that code has moved to another parent stays there; only its record is dropped.
        if (auto o = tc.object.lock(); o && o->parent() == this) removeChild(o.get());
        timelineChildren_.erase(timelineChildren_.begin() + static_cast<std::ptrdiff_t>(i));
    }

    // The index just above the last timeline child handled. Children added by code keep their
    // place between the others, since existing objects move only when they are out of order.
    int insertPos = 0;
    bool anyMask = false;
    for (std::size_t wi = base; wi < wanted.size(); ++wi) {
        // Copied, because creating or adding a child below may nest into reconcile and reallocate
        // the list.
        const Wanted w = wanted[wi];
        const PlacedObject& po = *w.placed;
        anyMask = anyMask || !po.maskName.empty();
        const Matrix m = w.target ? interpolate(po.matrix, w.target->matrix, w.t) : po.matrix;
        const ColorTransform ct = w.target ? interpolate(po.color, w.target->color, w.t) : po.color;

        TimelineChild* tc = nullptr;
        for (auto& c : timelineChildren_)
            if (c.layer == w.layer && c.id == po.id && c.symbol == po.symbol.get()) tc = &c;

        if (tc) {
            auto o = tc->object.lock();
            if (!o || o->parent() != this) {
                // Taken away by code: it stays away while its span lasts.
                tc->removedByCode = true;
                continue;
            }
            const int idx = childIndex(o.get());
            if (idx >= insertPos) {
                insertPos = idx + 1;
            } else {
                // Taking the object out from below shifts the others down by one, hence the minus
                // one. With insertPos 3 and the object at 0, it lands at 2, directly above the
                // last one handled, and insertPos stays right.
                setChildIndex(o.get(), insertPos - 1);
            }
            const bool newKeyframe = tc->keyframe != w.keyframe->frame;
            // Within a still span the placement is not applied again; it is set at a new keyframe
            // or on each frame of a motion, and only where the object still leaves it to the
            // timeline.
            if (newKeyframe || w.target) {
                if (o->timelineControlsTransform()) o->applyTimelineMatrix(m);
                if (o->timelineControlsColor()) o->applyTimelineColor(ct);
            }
            tc->keyframe = w.keyframe->frame;
            continue;
        }

        auto o = po.symbol->instantiate();
        if (!o) continue;
        o->setName(po.name);
        o->applyTimelineMatrix(m);
        o->applyTimelineColor(ct);
        o->setBlendMode(po.blend);
        o->setVisible(po.visible);
        o->setCacheAsBitmap(po.cacheAsBitmap);
        // Recorded before it is added, because addChildAt sends events: a listener that makes this
        // clip change frame must find the object here, or a second one would be created.
        timelineChildren_.push_back({w.layer, po.id, po.symbol.get(), w.keyframe->frame, o, false});
        addChildAt(o, insertPos);
        // A listener of the added events may have moved it; continue after wherever it is.
        const int idx = childIndex(o.get());
        if (idx >= 0) insertPos = idx + 1;
    }

    // Done after all children are in place, since a mask may sit on a later layer than the object
    // it shapes. The mask is looked up by name among this clip's children.
    if (anyMask) {
        for (std::size_t wi = base; wi < wanted.size(); ++wi) {
            const PlacedObject& po = *wanted[wi].placed;
            if (po.maskName.empty()) continue;
            for (auto& tc : timelineChildren_) {
                if (tc.layer != wanted[wi].layer || tc.id != po.id) continue;
                if (auto o = tc.object.lock()) o->setMask(childByName(po.maskName));
            }
        }
    }
    wanted.resize(base);
}

// Runs the art's actions for frame f, then the script set by code. Either is skipped once the
// playhead has left f, as the frame entered meanwhile has already run its own.
void Clip::runActions(int f) {
    auto it = symbol_->actions.find(f);
    if (it != symbol_->actions.end()) {
        // Copy: an action may jump, and jumping may run other frames' actions.
        const std::vector<FrameAction> list = it->second;
        for (const auto& a : list) {
            if (frame_ != f) return;  // an earlier action moved the playhead on
            switch (a.kind) {
                case FrameAction::Kind::Stop:
                    stop();
                    break;
                case FrameAction::Kind::Play:
                    play();
                    break;
                case FrameAction::Kind::StopAll:
                    stopAll();
                    break;
                case FrameAction::Kind::RemoveSelf:
                    removeFromParent();
                    break;
                case FrameAction::Kind::GotoAndStop:
                case FrameAction::Kind::GotoAndPlay: {
                    const bool p = a.kind == FrameAction::Kind::GotoAndPlay;
                    int target = a.label.empty() ? a.frame : resolveLabel(a.label);
                    // An unknown label resolves to 0 and ends up here too; the goto is then
                    // skipped and the next action runs.
                    if (target < 1 || target > totalFrames()) break;
                    playing_ = p;
                    if (target != frame_) enterFrame(target);
                    // A valid goto ends the list, even one that targets the current frame and so
                    // only sets the play state.
                    return;
                }
            }
        }
    }
    if (frame_ != f) return;
    auto s = scripts_.find(f);
    if (s != scripts_.end()) {
        auto fn = s->second;  // the script may replace itself
        fn();
    }
}

}  // namespace zr
