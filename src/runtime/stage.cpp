#include "runtime/stage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/clip.h"

namespace zr {
namespace {

using detail::Tickable;

void collectTickables(const std::shared_ptr<DisplayObject>& o, std::vector<Tickable>& out) {
    const DisplayKind k = o->kind();
    const bool clip = k == DisplayKind::Clip;
    const bool listens = o->hasEventListener(ev::kEnterFrame);
    if (clip || listens) out.push_back({o, clip, listens});
    if (clip || k == DisplayKind::Container || k == DisplayKind::Stage)
        for (const auto& c : static_cast<Container*>(o.get())->children())
            collectTickables(c, out);
}

bool isContainerKind(DisplayKind k) {
    return k == DisplayKind::Container || k == DisplayKind::Clip || k == DisplayKind::Stage;
}

// A container that takes no input itself and keeps its children from it: touches pass
// through the whole subtree to whatever lies below (sparkles over a button).
bool passesInputThrough(const DisplayObject* o) {
    return isContainerKind(o->kind()) && !o->mouseEnabled() &&
           !static_cast<const Container*>(o)->mouseChildren();
}

// What a search for input collects besides the content under the point: the touch targets
// whose grown hit areas hold it, each met before (so above) the content finally found.
struct Nearby {
    const Stage* stage;
    std::vector<DisplayObject*>* targets;
    void consider(DisplayObject* o, Point stagePoint) const {
        if (targets && Stage::isTouchTarget(*o) && stage->touchArea(*o).contains(stagePoint))
            targets->push_back(o);
    }
};

// Deepest visible content under a point given in the space of o's parent. For input, subtrees
// that let touches through are left out.
DisplayObject* findContent(DisplayObject* o, Point inParent, Point stagePoint, bool forInput,
                           const Nearby& nearby) {
    if (!o->visible() || o->isMask()) return nullptr;
    if (forInput && passesInputThrough(o)) return nullptr;
    const Matrix& m = o->matrix();
    if (!m.isInvertible()) return nullptr;
    const Point local = m.inverted().apply(inParent);
    if (o->clipRect() && !o->clipRect()->contains(local)) return nullptr;
    if (o->mask() && !o->mask()->hitTestPoint(stagePoint, true)) {
        // The mask shapes the drawing; a grown hit area reaches past the drawing all the same.
        nearby.consider(o, stagePoint);
        return nullptr;
    }
    if (isContainerKind(o->kind())) {
        const auto& kids = static_cast<Container*>(o)->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (DisplayObject* hit = findContent(it->get(), local, stagePoint, forInput, nearby))
                return hit;
        nearby.consider(o, stagePoint);
        return nullptr;
    }
    if (o->hitTestLocal(local)) return o;
    nearby.consider(o, stagePoint);
    return nullptr;
}

// Stage bounds of what shows of an object: its visible content, cut by the clip rectangles and
// masks inside it (a thumbnail is a large drawing seen through a small mask).
Rect shownBounds(const DisplayObject& o, const Matrix& parentToStage) {
    if (!o.visible() || o.isMask()) return {};
    const Matrix m = parentToStage * o.matrix();
    Rect r;
    if (isContainerKind(o.kind())) {
        for (const auto& c : static_cast<const Container&>(o).children())
            r = r.united(shownBounds(*c, m));
    } else {
        r = m.apply(o.contentBounds());
    }
    if (o.clipRect()) r = r.intersected(m.apply(*o.clipRect()));
    if (o.mask()) r = r.intersected(o.mask()->getBounds(nullptr));
    return r;
}

// The object that takes a touch whose content hit is `leaf`: the nearest interactive ancestor,
// or a container above it that keeps its children from input.
DisplayObject* targetOf(DisplayObject* leaf, const DisplayObject* stage) {
    DisplayObject* target = nullptr;
    for (DisplayObject* o = leaf; o && o != stage; o = o->parent()) {
        if (!target && o->isInteractive() && o->mouseEnabled()) target = o;
        // A container that keeps its children from input takes their touches itself.
        if (isContainerKind(o->kind()) && o != leaf &&
            !static_cast<Container*>(o)->mouseChildren() && o->mouseEnabled())
            target = o;
    }
    return target;
}

// The touch target the content hit belongs to, if any.
DisplayObject* tapOwner(DisplayObject* leaf, const DisplayObject* stage) {
    for (DisplayObject* o = leaf; o && o != stage; o = o->parent())
        if (Stage::isTouchTarget(*o)) return o;
    return nullptr;
}

}  // namespace

std::shared_ptr<Stage> Stage::create(int width, int height, const Clock& clock) {
    auto s = std::shared_ptr<Stage>(new Stage(width, height, clock));
    s->setStageInternal(s.get());
    return s;
}

Stage::Stage(int w, int h, const Clock& clock)
    : width_(w), height_(h), clock_(clock), scheduler_(clock), tweens_(clock) {}

void Stage::setSize(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    markChanged();
    Event e("resize");
    EventDispatcher::dispatchEvent(e);
}

void Stage::setFrameRate(double fps) {
    if (!std::isfinite(fps) || fps < 0) fps = 0;
    frameRate_ = fps;
}

void Stage::setQuality(RenderQuality q) {
    if (q == quality_) return;
    quality_ = q;
    markChanged();
}

void Stage::tick() {
    ++frameCount_;
    // The list is kept between frames so that a frame allocates nothing; it is emptied at the
    // end so that it keeps nothing alive. A tick started from inside a tick gets its own.
    std::vector<Tickable> own;
    std::vector<Tickable>& visit = ticking_ ? own : tickables_;
    const bool outer = !ticking_;
    ticking_ = true;
    visit.reserve(tickablesSeen_);
    collectTickables(sharedFromThis(), visit);
    tickablesSeen_ = visit.size();

    for (const auto& t : visit)
        if (t.clip && t.object->stage() == this) static_cast<Clip*>(t.object.get())->advance();

    Event e(ev::kEnterFrame);
    for (const auto& t : visit) {
        // Taken off the stage by an earlier handler: no more ticks for it.
        if (t.listens && t.object->stage() == this) t.object->dispatchHere(e);
    }
    visit.clear();
    if (outer) ticking_ = false;
    tweens_.update();
}

DisplayObject* Stage::hitContent(Point p) {
    return topContent(p, false);
}

DisplayObject* Stage::topContent(Point p, bool forInput, std::vector<DisplayObject*>* nearby) {
    const Nearby collect{this, nearby};
    const auto& kids = children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (DisplayObject* hit = findContent(it->get(), p, p, forInput, collect)) return hit;
    return nullptr;
}

void Stage::setMinTouchSize(double stagePixels) {
    minTouchSize_ = std::isfinite(stagePixels) && stagePixels > 0 ? stagePixels : 0;
}

bool Stage::isTouchTarget(const DisplayObject& o) {
    return o.kind() != DisplayKind::Stage && o.isInteractive() && o.mouseEnabled() &&
           (o.hasEventListener(ev::kClick) || o.hasEventListener(ev::kPointerDown) ||
            o.hasEventListener(ev::kPointerUp));
}

Rect Stage::touchArea(const DisplayObject& o) const {
    const Rect r = shownBounds(o, o.parent() ? o.parent()->concatenatedMatrix() : Matrix{});
    if (r.isEmpty()) return r;
    const double w = std::max(r.width, minTouchSize_), h = std::max(r.height, minTouchSize_);
    return {r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
}

DisplayObject* Stage::hitTarget(Point p) {
    // Its room is kept between touches, so that a pointer move allocates nothing.
    std::vector<DisplayObject*>& nearby = nearby_;
    DisplayObject* leaf = topContent(p, true, minTouchSize_ > 0 ? &nearby : nullptr);
    DisplayObject* target = leaf ? targetOf(leaf, this) : nullptr;
    if (!nearby.empty()) {
        // A grown hit area gives way to the drawing of another target, unless that target holds
        // it (a strip of small buttons inside a listening strip).
        DisplayObject* owner = leaf ? tapOwner(leaf, this) : nullptr;
        DisplayObject* best = nullptr;
        double bestDistance = 0;
        for (DisplayObject* o : nearby) {
            if (owner && !o->isDescendantOf(owner)) continue;
            const Point c = touchArea(*o).center();
            const double d = (c.x - p.x) * (c.x - p.x) + (c.y - p.y) * (c.y - p.y);
            if (!best || d < bestDistance) best = o, bestDistance = d;
        }
        if (best) target = targetOf(best, this);
        nearby.clear();  // keeps no pointers past the touch
    }
    return target ? target : this;
}

void Stage::pointerDown(Point p, int pointerId) {
    DisplayObject* t = hitTarget(p);
    pressed_ = t->sharedFromThis();
    hovered_ = pressed_;
    PointerEvent e(ev::kPointerDown, p, pointerId);
    t->dispatchEvent(e);
}

void Stage::pointerMove(Point p, int pointerId) {
    DisplayObject* t = hitTarget(p);
    auto previous = hovered_.lock();
    if (previous && previous.get() != t && previous->stage() == this) {
        PointerEvent out(ev::kPointerOut, p, pointerId);
        previous->dispatchEvent(out);
    }
    hovered_ = t->sharedFromThis();
    PointerEvent e(ev::kPointerMove, p, pointerId);
    t->dispatchEvent(e);
}

void Stage::pointerUp(Point p, int pointerId) {
    DisplayObject* t = hitTarget(p);
    auto keep = t->sharedFromThis();
    auto pressed = pressed_.lock();
    pressed_.reset();
    PointerEvent up(ev::kPointerUp, p, pointerId);
    t->dispatchEvent(up);
    if (pressed && pressed.get() == t && t->stage() == this) {
        PointerEvent click(ev::kClick, p, pointerId);
        t->dispatchEvent(click);
    }
}

bool Stage::keyDown(int keyCode) {
    KeyEvent e(ev::kKeyDown, keyCode);
    dispatchEvent(e);
    return e.isDefaultPrevented();
}

void Stage::activate() {
    Event e(ev::kActivate);
    EventDispatcher::dispatchEvent(e);
}

void Stage::deactivate() {
    Event e(ev::kDeactivate);
    EventDispatcher::dispatchEvent(e);
}

void Stage::forgetObject(DisplayObject* o) {
    auto forget = [o](std::weak_ptr<DisplayObject>& w) {
        auto p = w.lock();
        if (p && p->isDescendantOf(o)) w.reset();
    };
    forget(pressed_);
    forget(hovered_);
}

}  // namespace zr
