/*
 * Wraps a runtime timer so that its listeners also receive the wrapper and its data. Tick and
 * completion events pass through one forwarder each to a stored callback, while other types are
 * attached directly and remembered by type. A started timer is held in a shared set until it
 * stops, completes or is released. Once released, it has no wrapped timer, and its methods do
 * nothing on it.
 */
#include "ui/ktimer.h"

#include <set>

namespace zv {
namespace {
std::set<std::shared_ptr<KTimer>>& running() {
    static std::set<std::shared_ptr<KTimer>> s;
    return s;
}
}  // namespace

std::shared_ptr<KTimer> KTimer::create(std::shared_ptr<zr::Timer> timer, std::any data) {
    auto k = std::shared_ptr<KTimer>(new KTimer(std::move(timer), std::move(data)));
    if (k->timer_) {
        // The listener must not own the wrapper: the wrapper owns the timer and the timer owns the
        // listener, so a strong pointer would close a cycle and nothing would be freed.
        std::weak_ptr<KTimer> weak = k;
        // A timer that has run its course no longer needs keeping alive.
        k->keepAliveEnd_ = k->timer_->addEventListener(zr::ev::kTimerComplete, [weak](zr::Event&) {
            if (auto self = weak.lock()) running().erase(self);
        });
    }
    return k;
}

KTimer::KTimer(std::shared_ptr<zr::Timer> timer, std::any d)
    : data(std::move(d)), timer_(std::move(timer)) {}

KTimer::~KTimer() {
    if (timer_) {
        timer_->stop();
        timer_->removeAllEventListeners();
    }
}

void KTimer::start() {
    if (!timer_) return;
    timer_->start();
    // Checked after starting, so a timer that did not start is not kept alive for nothing.
    if (timer_->running()) running().insert(shared_from_this());
}

void KTimer::stop() {
    if (!timer_) return;
    timer_->stop();
    // This may drop the last reference, so a caller that goes on using the object needs its own.
    running().erase(shared_from_this());
}

void KTimer::forward(zr::Event& e, bool complete) {
    auto self = shared_from_this();  // the listener may release this timer
    // Called through a copy, because the listener may replace or clear the stored callback while
    // it runs.
    Listener fn = complete ? timer_complete_cb_ : timer_cb_;
    if (fn) fn(e, *this);
}

zr::ListenerId KTimer::addEventListener(std::string_view type, Listener listener, bool useCapture,
                                        int priority) {
    if (!timer_) return 0;
    std::weak_ptr<KTimer> weak = weak_from_this();
    const bool tick = type == zr::ev::kTimer;
    const bool complete = type == zr::ev::kTimerComplete;
    if (tick || complete) {
        (tick ? timer_cb_ : timer_complete_cb_) = std::move(listener);
        zr::ListenerId& forwarder = tick ? tickForwarder_ : completeForwarder_;
        // A later listener only swaps the callback. The forwarder stays attached with its first
        // useCapture and priority, and the same id is returned.
        if (forwarder == 0) {
            forwarder = timer_->addEventListener(
                type,
                [weak, complete](zr::Event& e) {
                    if (auto self = weak.lock()) self->forward(e, complete);
                },
                useCapture, priority);
        }
        return forwarder;
    }
    if (auto old = direct_.find(type); old != direct_.end())
        timer_->removeEventListener(old->second);
    const zr::ListenerId id = timer_->addEventListener(
        type,
        [weak, listener](zr::Event& e) {
            if (auto self = weak.lock()) listener(e, *self);
        },
        useCapture, priority);
    direct_[std::string(type)] = id;
    return id;
}

void KTimer::removeEventListener(std::string_view type) {
    if (!timer_) return;
    if (type == zr::ev::kTimer || type == zr::ev::kTimerComplete) {
        const bool tick = type == zr::ev::kTimer;
        zr::ListenerId& forwarder = tick ? tickForwarder_ : completeForwarder_;
        if (forwarder) timer_->removeEventListener(forwarder);
        forwarder = 0;
        (tick ? timer_cb_ : timer_complete_cb_) = nullptr;
        return;
    }
    if (auto it = direct_.find(type); it != direct_.end()) {
        timer_->removeEventListener(it->second);
        direct_.erase(it);
    }
}

bool KTimer::hasListener(zr::ListenerId id) const {
    if (!timer_ || id == 0) return false;
    return timer_->hasListener(id);
}

void KTimer::releaseTimer() {
    if (timer_) {
        timer_->stop();
        timer_->removeAllEventListeners();
    }
    timer_.reset();
    timer_cb_ = nullptr;
    timer_complete_cb_ = nullptr;
    tickForwarder_ = completeForwarder_ = keepAliveEnd_ = 0;
    direct_.clear();
    // Needed here because the completion listener that would do it has just been removed. It comes
    // last, as it may drop the last reference to this object.
    running().erase(shared_from_this());
}

void KTimer::releaseAllRunning() {
    // Moved out first, so that timers destroyed when `all` goes out of scope do not disturb the
    // shared set.
    auto all = std::move(running());
    running().clear();
    for (const auto& k : all)
        if (k->timer_) k->timer_->stop();
}

std::size_t KTimer::runningCount() {
    return running().size();
}

}  // namespace zv
