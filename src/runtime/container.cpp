#include "runtime/container.h"

#include <algorithm>

#include "runtime/log.h"
#include "runtime/stage.h"

namespace zr {
namespace {

// Sets the stage pointer of a whole subtree and returns the objects whose stage changed, in
// tree order, so their events can be sent once the tree is consistent again.
void collectStageChange(DisplayObject* o, Stage* s,
                        std::vector<std::shared_ptr<DisplayObject>>& out) {
    out.push_back(o->sharedFromThis());
    if (auto* c = dynamic_cast<Container*>(o))
        for (const auto& ch : c->children())
            collectStageChange(ch.get(), s, out);
}

}  // namespace

// Children that outlive their container (still held elsewhere) must not point back at it.
Container::~Container() {
    for (const auto& c : children_)
        if (c) c->setParentInternal(nullptr);
}

const std::shared_ptr<DisplayObject>& Container::childAt(int index) const {
    static const std::shared_ptr<DisplayObject> none;
    if (index < 0 || index >= numChildren()) return none;
    return children_[static_cast<std::size_t>(index)];
}

DisplayObject* Container::addChild(std::shared_ptr<DisplayObject> child) {
    return addChildAt(std::move(child), numChildren());
}

DisplayObject* Container::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
    if (!child) return nullptr;
    // An object cannot become its own descendant.
    if (isDescendantOf(child.get())) {
        Log::write("Container: cannot add an object to itself or to one of its descendants");
        return nullptr;
    }
    if (child->parent_ == this) {
        // Re-adding a child only moves it.
        setChildIndex(child.get(), index);
        return child.get();
    }
    if (child->parent_) child->parent_->removeChild(child.get());

    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
    child->setParentInternal(this);
    child->markChanged();

    Event added(ev::kAdded, true);
    child->dispatchEvent(added);

    if (stage() && child->stage() != stage()) {
        std::vector<std::shared_ptr<DisplayObject>> changed;
        collectStageChange(child.get(), stage(), changed);
        for (auto& o : changed)
            o->setStageInternal(stage());
        for (auto& o : changed) {
            // A listener may have taken the object off the stage again meanwhile.
            if (o->stage() != stage()) continue;
            Event e(ev::kAddedToStage);
            o->dispatchEvent(e);
        }
    }
    return child.get();
}

std::shared_ptr<DisplayObject> Container::removeChild(DisplayObject* child) {
    const int i = childIndex(child);
    if (i < 0) return nullptr;
    return removeChildAt(i);
}

std::shared_ptr<DisplayObject> Container::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) return nullptr;
    std::shared_ptr<DisplayObject> child = children_[static_cast<std::size_t>(index)];

    Event removed(ev::kRemoved, true);
    child->dispatchEvent(removed);

    Stage* s = child->stage();
    auto* asContainer = dynamic_cast<Container*>(child.get());
    if (s && (!asContainer || asContainer->children_.empty())) {
        // A single object (a particle, say) needs no list of the subtree.
        if (child->hasEventListener(ev::kRemovedFromStage)) {
            Event e(ev::kRemovedFromStage);
            child->dispatchEvent(e);
        }
        child->setStageInternal(nullptr);
        s->forgetObject(child.get());
    } else if (s) {
        std::vector<std::shared_ptr<DisplayObject>> changed;
        collectStageChange(child.get(), nullptr, changed);
        for (auto& o : changed) {
            if (!o->hasEventListener(ev::kRemovedFromStage)) continue;
            Event e(ev::kRemovedFromStage);
            o->dispatchEvent(e);
        }
        for (auto& o : changed)
            o->setStageInternal(nullptr);
        s->forgetObject(child.get());
        // Off the stage its texts still measure as they did on it (a dialog put away and
        // shown again).
        useServices(*child, s->sharedServices());
    }
    // Listeners may have moved the child meanwhile; remove it from wherever it is now only if
    // it is still here.
    const int now = childIndex(child.get());
    if (now >= 0) {
        children_.erase(children_.begin() + now);
        child->setParentInternal(nullptr);
        markChanged();
    }
    return child;
}

void Container::removeAllChildren() {
    while (numChildren() > 0)
        removeChildAt(numChildren() - 1);
}

std::shared_ptr<DisplayObject> Container::childByName(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

int Container::childIndex(const DisplayObject* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

bool Container::setChildIndex(DisplayObject* child, int index) {
    const int from = childIndex(child);
    if (from < 0) return false;
    index = std::clamp(index, 0, numChildren() - 1);
    if (index == from) return true;
    auto keep = children_[static_cast<std::size_t>(from)];
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + index, std::move(keep));
    markChanged();
    return true;
}

void Container::swapChildren(DisplayObject* a, DisplayObject* b) {
    const int ia = childIndex(a), ib = childIndex(b);
    if (ia < 0 || ib < 0 || ia == ib) return;
    std::swap(children_[static_cast<std::size_t>(ia)], children_[static_cast<std::size_t>(ib)]);
    markChanged();
}

bool Container::contains(const DisplayObject* o) const {
    return o && o->isDescendantOf(this);
}

Rect Container::contentBounds() const {
    Rect r;
    for (const auto& c : children_) {
        if (c->isMask()) continue;  // masks shape others, they add no content of their own
        r = r.united(c->boundsInParent());
    }
    return r;
}

bool Container::hitTestLocal(Point local) const {
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        const auto& c = *it;
        if (!c->visible() || c->isMask()) continue;
        const Matrix& m = c->matrix();
        if (!m.isInvertible()) continue;
        const Point inChild = m.inverted().apply(local);
        if (c->clipRect() && !c->clipRect()->contains(inChild)) continue;
        if (c->hitTestLocal(inChild)) return true;
    }
    return false;
}

}  // namespace zr
