#include "runtime/event.h"

#include <algorithm>

namespace zr {
namespace {
ListenerId nextListenerId() {
    static ListenerId next = 0;
    return ++next;
}
}  // namespace

ListenerId EventDispatcher::addEventListener(std::string_view type, Listener listener,
                                             bool useCapture, int priority) {
    Entry e{nextListenerId(), std::string(type), priority, useCapture, std::move(listener), true};
    const ListenerId id = e.id;
    if (dispatchDepth_ > 0)
        pending_.push_back(std::move(e));
    else
        insertEntry(std::move(e));
    return id;
}

void EventDispatcher::insertEntry(Entry entry) {
    auto pos = std::find_if(entries_.begin(), entries_.end(),
                            [&](const Entry& x) { return x.priority < entry.priority; });
    entries_.insert(pos, std::move(entry));
}

bool EventDispatcher::removeEventListener(ListenerId id) {
    for (auto& e : entries_) {
        if (e.id == id && e.live) {
            e.live = false;
            if (dispatchDepth_ > 0) {
                needsCompact_ = true;
            } else {
                compact();
            }
            return true;
        }
    }
    auto it =
        std::find_if(pending_.begin(), pending_.end(), [&](const Entry& x) { return x.id == id; });
    if (it != pending_.end()) {
        pending_.erase(it);
        return true;
    }
    return false;
}

void EventDispatcher::removeAllEventListeners() {
    pending_.clear();
    if (dispatchDepth_ > 0) {
        for (auto& e : entries_)
            e.live = false;
        needsCompact_ = true;
    } else {
        entries_.clear();
    }
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
    for (const auto& e : entries_)
        if (e.live && e.type == type) return true;
    for (const auto& e : pending_)
        if (e.type == type) return true;
    return false;
}

bool EventDispatcher::hasListener(ListenerId id) const {
    for (const auto& e : entries_)
        if (e.live && e.id == id) return true;
    for (const auto& e : pending_)
        if (e.id == id) return true;
    return false;
}

void EventDispatcher::compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.live; });
    needsCompact_ = false;
}

void EventDispatcher::invokeListeners(Event& event) {
    if (entries_.empty()) return;
    // Capture listeners run only while the event descends; the others at the target and while
    // it bubbles back up.
    const bool wantCapture = event.phase_ == EventPhase::Capturing;
    // Callers hold a strong reference to this object for the duration (a listener may drop the
    // last other one).
    ++dispatchDepth_;
    // Entries are never inserted or erased while dispatchDepth_ > 0, so indexes stay valid.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        if (!e.live || e.type != event.type_) continue;
        if (e.capture != wantCapture) continue;
        // Safe to call in place: while dispatching, removal only marks an entry and additions
        // wait in pending_, so the callable stays where it is until the dispatch unwinds.
        e.fn(event);
        if (event.stoppedImmediate_) break;
    }
    if (--dispatchDepth_ == 0) {
        if (needsCompact_) compact();
        if (!pending_.empty()) {
            auto added = std::move(pending_);
            pending_.clear();
            for (auto& p : added)
                insertEntry(std::move(p));
        }
    }
}

bool EventDispatcher::dispatchEvent(Event& event) {
    // A listener may drop the last reference to this object; keep it alive until we are done.
    std::shared_ptr<EventDispatcher> keepAlive = weak_from_this().lock();
    return dispatchHere(event);
}

bool EventDispatcher::dispatchHere(Event& event) {
    event.target_ = this;
    event.currentTarget_ = this;
    event.phase_ = EventPhase::AtTarget;
    event.stopped_ = event.stoppedImmediate_ = false;
    invokeListeners(event);
    event.phase_ = EventPhase::None;
    return !event.defaultPrevented_;
}

}  // namespace zr
