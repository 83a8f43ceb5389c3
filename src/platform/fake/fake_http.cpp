/*
 * Stands in for an HTTP client with a table of prepared answers. getText() records and checks the
 * address, then starts a timer whose listener delivers the answer or logs a failure, so true means
 * started and not answered.
 */
#include "platform/fake/fake_http.h"

#include <algorithm>

#include "platform/url_policy.h"
#include "runtime/log.h"

namespace zp {

FakeHttp::~FakeHttp() {
    // The listeners capture this, so none may fire after the client is gone.
    for (auto& t : timers_)
        t->stop();
}

bool FakeHttp::getText(const std::string& url, TextHandler onText) {
    requests_.push_back(url);
    // The same address rules as the real client, with loopback HTTP allowed (test servers).
    const std::string refusal = fetchRefusal(url, true);
    if (!refusal.empty()) {
        zr::Log::write("HTTP: GET " + printableUrl(url) + " refused: " + refusal);
        return false;
    }
    auto it = answers_.find(url);
    std::optional<std::string> body;
    // The answer is copied now, so respond() or forget() during the wait changes nothing for this
    // request.
    if (it != answers_.end()) body = it->second;
    auto timer = zr::Timer::create(scheduler_, latencyMs_, 1);
    // The timer holds its listener, so a strong pointer in the listener would form a cycle and
    // keep the timer alive.
    std::weak_ptr<zr::Timer> weak = timer;
    ++inFlight_;
    timer->addEventListener(zr::ev::kTimerComplete, [this, url, body, onText = std::move(onText),
                                                     weak](zr::Event&) {
        --inFlight_;
        if (auto t = weak.lock())
            timers_.erase(std::remove(timers_.begin(), timers_.end(), t), timers_.end());
        if (!body) {
            zr::Log::write("HTTP: GET " + printableUrl(url) + " failed: no network in this run");
            return;
        }
        if (onText) onText(*body);
    });
    timers_.push_back(timer);
    timer->start();
    return true;
}

}  // namespace zp
