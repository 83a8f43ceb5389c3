#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/geometry.h"

namespace zr {

class EventDispatcher;

// Names of the events the runtime itself dispatches. Game code may use any other name.
namespace ev {
inline constexpr std::string_view kPointerDown = "pointerDown";
inline constexpr std::string_view kPointerMove = "pointerMove";
inline constexpr std::string_view kPointerUp = "pointerUp";
inline constexpr std::string_view kPointerOut = "pointerOut";
inline constexpr std::string_view kClick = "click";
inline constexpr std::string_view kWheel = "wheel";
inline constexpr std::string_view kEnterFrame = "enterFrame";
inline constexpr std::string_view kAdded = "added";
inline constexpr std::string_view kRemoved = "removed";
inline constexpr std::string_view kAddedToStage = "addedToStage";
inline constexpr std::string_view kRemovedFromStage = "removedFromStage";
inline constexpr std::string_view kKeyDown = "keyDown";
inline constexpr std::string_view kActivate = "activate";
inline constexpr std::string_view kDeactivate = "deactivate";
inline constexpr std::string_view kTimer = "timer";
inline constexpr std::string_view kTimerComplete = "timerComplete";
inline constexpr std::string_view kTweenFinish = "tweenFinish";
}  // namespace ev

enum class EventPhase { None, Capturing, AtTarget, Bubbling };

class Event {
  public:
    explicit Event(std::string_view type, bool bubbles = false, bool cancelable = false)
        : type_(type), bubbles_(bubbles), cancelable_(cancelable) {}
    virtual ~Event() = default;
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    bool cancelable() const { return cancelable_; }
    EventPhase phase() const { return phase_; }
    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }

    // Stops the event after the listeners of the current object have run.
    void stopPropagation() { stopped_ = true; }
    // Stops the event at once: no further listener runs, not even on the current object.
    void stopImmediatePropagation() { stopped_ = stoppedImmediate_ = true; }
    // Cancels the default action of a cancelable event (a key's, for example).
    void preventDefault() {
        if (cancelable_) defaultPrevented_ = true;
    }
    bool isDefaultPrevented() const { return defaultPrevented_; }
    bool isPropagationStopped() const { return stopped_; }
    bool isImmediatePropagationStopped() const { return stoppedImmediate_; }

  private:
    friend class EventDispatcher;
    friend class DisplayObject;
    std::string type_;
    bool bubbles_;
    bool cancelable_;
    EventPhase phase_ = EventPhase::None;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    bool stopped_ = false;
    bool stoppedImmediate_ = false;
    bool defaultPrevented_ = false;
};

// A touch or mouse event. Stage coordinates are device pixels; local ones are in the space of
// the current target and are refreshed as the event travels.
class PointerEvent : public Event {
  public:
    PointerEvent(std::string_view type, Point stagePoint, int pointerId = 0)
        : Event(type, true, false), stagePoint(stagePoint), pointerId(pointerId) {}
    Point stagePoint;
    Point localPoint;
    int pointerId;
};

// A turn of the mouse wheel over a point: positive `delta` away from the user (zoom in).
class WheelEvent : public PointerEvent {
  public:
    WheelEvent(Point stagePoint, double delta)
        : PointerEvent(ev::kWheel, stagePoint), delta(delta) {}
    double delta;
};

// Key codes the runtime knows by name; other keys carry their platform code.
namespace key {
inline constexpr int kBack = 0x01000004;  // Android Back, Escape/Backspace on the desktop
inline constexpr int kMenu = 0x01000012;
}  // namespace key

class KeyEvent : public Event {
  public:
    explicit KeyEvent(std::string_view type, int keyCode)
        : Event(type, true, true), keyCode(keyCode) {}
    int keyCode;
};

using ListenerId = std::uint64_t;
using Listener = std::function<void(Event&)>;

// Holds listeners and runs them. Registration returns an id, because C++ callables cannot be
// compared; the id removes the listener again. Adding and removing listeners while an event is
// being dispatched is safe: a listener removed mid-dispatch is not called any more, one added
// mid-dispatch is first called by the next dispatch.
class EventDispatcher : public std::enable_shared_from_this<EventDispatcher> {
  public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher() = default;

    // Higher priorities run first; equal priorities run in the order they were added.
    ListenerId addEventListener(std::string_view type, Listener listener, bool useCapture = false,
                                int priority = 0);
    bool removeEventListener(ListenerId id);
    void removeAllEventListeners();
    bool hasEventListener(std::string_view type) const;
    bool hasListener(ListenerId id) const;

    // Dispatches on this object alone (display objects override it to travel the tree).
    // Returns false when the default action was prevented.
    virtual bool dispatchEvent(Event& event);

    // Runs this object's own listeners as the event's target, without travelling; the caller
    // keeps the object alive meanwhile. For broadcasts such as enter-frame.
    bool dispatchHere(Event& event);

  protected:
    // Runs this object's listeners of the event's current phase.
    void invokeListeners(Event& event);

  private:
    struct Entry {
        ListenerId id;
        std::string type;
        int priority;
        bool capture;
        Listener fn;
        bool live;
    };
    void insertEntry(Entry entry);
    void compact();

    std::vector<Entry> entries_;
    std::vector<Entry> pending_;  // added while dispatching
    int dispatchDepth_ = 0;
    bool needsCompact_ = false;
};

}  // namespace zr
