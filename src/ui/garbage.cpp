/*
 * Keeps named lists of display objects, bitmaps, pixel buffers and timers, and takes the entries
 * apart when a list is released. The push methods fill one static map, while the listener methods
 * note what is attached on the object or timer itself. removeAll hands the entries of a list to
 * the single remove methods, which detach tracked listeners, stop timers and dispose pixel data.
 * Calling one of those directly leaves the list entry in place, so the list goes on owning the
 * object.
 */
#include "ui/garbage.h"

#include "runtime/container.h"

namespace zv {

ResourceList& Garbage::list(const std::string& name) {
    // Creates the list when the name is new, so a push needs no initList before it.
    return data_[name];
}

void Garbage::initList(const std::string& name) {
    list(name);
}

void Garbage::pushDisplay(std::shared_ptr<zr::DisplayObject> o, const std::string& l) {
    // For a null object the list is still created, but nothing goes into it. Duplicates are not
    // checked: an object pushed twice is listed twice.
    auto& r = list(l);
    if (o) r.displays.push_back(std::move(o));
}

void Garbage::pushTimer(std::shared_ptr<KTimer> t, const std::string& l) {
    auto& r = list(l);
    if (t) r.timers.push_back(std::move(t));
}

void Garbage::pushBitmap(std::shared_ptr<zr::Bitmap> b, const std::string& l) {
    auto& r = list(l);
    if (b) r.bitmaps.push_back(std::move(b));
}

void Garbage::pushBitmapdatas(std::shared_ptr<zr::PixelBuffer> p, const std::string& l) {
    auto& r = list(l);
    if (p) r.bitmapdatas.push_back(std::move(p));
}

void Garbage::pushObj(std::shared_ptr<zr::DisplayObject> o, const std::string& l) {
    // A null pointer fails the cast and ends in pushDisplay, which ignores it.
    if (auto b = std::dynamic_pointer_cast<zr::Bitmap>(o))
        pushBitmap(std::move(b), l);
    else
        pushDisplay(std::move(o), l);
}

void Garbage::pushObj(std::shared_ptr<KTimer> t, const std::string& l) {
    pushTimer(std::move(t), l);
}

void Garbage::pushObj(std::shared_ptr<zr::PixelBuffer> p, const std::string& l) {
    pushBitmapdatas(std::move(p), l);
}

void Garbage::pushListener(zr::DisplayObject& o, std::string_view type, zr::ListenerId id) {
    auto& rec = o.attachment<TrackedListeners>();
    if (rec.present && rec.byType.count(type)) removeListener(o, type);
    rec.present = true;
    rec.byType[std::string(type)] = id;
}

zr::ListenerId Garbage::prepareListener(zr::DisplayObject& o, std::string_view type,
                                        zr::Listener listener, bool useCapture, int priority) {
    auto& rec = o.attachment<TrackedListeners>();
    if (rec.present && rec.byType.count(type)) removeListener(o, type);
    const zr::ListenerId id = o.addEventListener(type, std::move(listener), useCapture, priority);
    rec.present = true;
    rec.byType[std::string(type)] = id;
    return id;
}

zr::ListenerId Garbage::prepareListener(KTimer& t, std::string_view type, KTimer::Listener listener,
                                        bool useCapture, int priority) {
    // removeListener also sets the timer's forwarder id back to 0, so a tick or completion
    // listener gets a new forwarder with this call's useCapture and priority.
    if (t.listeners.present && t.listeners.byType.count(type)) removeListener(t, type);
    const zr::ListenerId id = t.addEventListener(type, std::move(listener), useCapture, priority);
    t.listeners.present = true;
    t.listeners.byType[std::string(type)] = id;
    return id;
}

zr::ListenerId Garbage::pushAndPrepareListener(const std::string& l,
                                               std::shared_ptr<zr::DisplayObject> o,
                                               std::string_view type, zr::Listener listener,
                                               bool useCapture, int priority) {
    if (!o) return 0;
    // Taken before o is moved away. The list then owns the object, which keeps the reference valid
    // for prepareListener.
    zr::DisplayObject& ref = *o;
    pushObj(std::move(o), l.empty() ? kAll : l);
    return prepareListener(ref, type, std::move(listener), useCapture, priority);
}

bool Garbage::removeListener(zr::DisplayObject& o, std::string_view type) {
    auto* rec = o.findAttachment<TrackedListeners>();
    if (!rec || !rec->present) return false;
    if (type == "all") {
        for (const auto& [t, id] : rec->byType)
            o.removeEventListener(id);
        // The record stays present, so a second call with "all" returns true again, while a call
        // for a single type now returns false.
        rec->byType.clear();
        return true;
    }
    auto it = rec->byType.find(type);
    if (it == rec->byType.end()) return false;
    o.removeEventListener(it->second);
    rec->byType.erase(it);
    return true;
}

bool Garbage::removeListener(KTimer& t, std::string_view type) {
    if (!t.listeners.present) return false;
    if (type == "all") {
        // KTimer detaches by type, not by id. Its removeEventListener leaves this map alone, so
        // the loop may walk it meanwhile.
        for (const auto& [ty, id] : t.listeners.byType)
            t.removeEventListener(ty);
        t.listeners.byType.clear();
        return true;
    }
    auto it = t.listeners.byType.find(type);
    if (it == t.listeners.byType.end()) return false;
    t.removeEventListener(it->first);
    t.listeners.byType.erase(it);
    return true;
}

void Garbage::removeBitmap(const std::shared_ptr<zr::Bitmap>& b) {
    if (!b) return;
    b->removeFromParent();
    // The pixel data goes with the bitmap, so it must not be shared with a bitmap that stays in
    // use.
    removeBitmapData(b->bitmapData());
}

void Garbage::removeBitmapData(const std::shared_ptr<zr::PixelBuffer>& p) {
    if (p) p->dispose();
}

void Garbage::removeTimer(const std::shared_ptr<KTimer>& t) {
    removeTimer(t.get());
}

void Garbage::removeTimer(KTimer* t) {
    if (!t) return;
    // Stopping takes the timer out of KTimer's running set, which may hold the last reference.
    // Without this one the object could be destroyed before releaseTimer is called.
    auto keep = t->shared_from_this();
    removeListener(*t, "all");
    t->stop();
    t->releaseTimer();
}

void Garbage::removeDisplay(const std::shared_ptr<zr::DisplayObject>& o) {
    removeDisplay(o.get());
}

void Garbage::removeDisplay(zr::DisplayObject* o) {
    if (!o) return;
    // Leaving the parent may drop the last other reference while o is still in use here.
    auto keep = o->sharedFromThis();
    removeListener(*o, "all");
    if (auto* c = dynamic_cast<zr::Container*>(o))
        while (c->numChildren() > 0)
            c->removeChildAt(0);
    o->removeFromParent();
}

void Garbage::removeAll(const std::string& name) {
    // The names are copied first, because releasing can add or erase lists during the walk. An
    // unknown name leaves this empty and creates no list.
    std::vector<std::string> names;
    if (name == kAll) {
        for (const auto& [n, l] : data_)
            names.push_back(n);
    } else if (data_.count(name)) {
        names.push_back(name);
    }
    for (const auto& n : names) {
        auto it = data_.find(n);
        if (it == data_.end()) continue;  // released meanwhile by a listener
        // Take the entries out first: releasing may run code that registers new resources.
        ResourceList taken = std::move(it->second);
        it->second = ResourceList{};
        for (auto& b : taken.bitmaps)
            removeBitmap(b);
        for (auto& p : taken.bitmapdatas)
            removeBitmapData(p);
        for (auto& t : taken.timers)
            removeTimer(t);
        for (auto& d : taken.displays)
            removeDisplay(d);
        if (n != kAll) data_.erase(n);
    }
}

void Garbage::reset() {
    // Timers that are running carry on, since KTimer's running set owns them too.
    data_ = {{kAll, {}}};
}

}  // namespace zv
