/*
 * Fetches text through the page and gives the answers out later, on the game's loop. getText
 * checks the address, files the handler under a new id and starts the page's fetch; the page
 * reports back through zv_web_http_finished, which puts a result into done_; pump then matches
 * results to handlers. A handler runs only for a successful transfer, and a failure shows only in
 * the log.
 */
#include "platform/web/web_http_client.h"

#include <emscripten.h>

#include "platform/url_policy.h"
#include "runtime/log.h"

// The page's fetch (tools/web/shell/zorvine.js) calls zv_web_http_finished when it ends.
// clang-format off
EM_JS(void, zv_fetch, (int id, const char* url, double maxBytes, int timeoutMs),
      { Module.zorvine.fetchText(id, UTF8ToString(url), maxBytes, timeoutMs); });
// clang-format on

namespace zp {
namespace {
WebHttpClient* active = nullptr;  // the page has one client; its callbacks find it here
}

WebHttpClient::WebHttpClient(Limits limits) : limits_(limits) {
    active = this;
}

WebHttpClient::~WebHttpClient() {
    // A newer client may have registered itself in the meantime, and it must stay registered.
    if (active == this) active = nullptr;
}

bool WebHttpClient::getText(const std::string& url, TextHandler onText) {
    if (const std::string why = fetchRefusal(url, limits_.allowLoopbackHttp); !why.empty()) {
        zr::Log::write("HTTP: not fetching " + printableUrl(url) + ": " + why);
        return false;
    }
    const int id = nextId_++;
    // Filed before the fetch starts, so that an answer finds its entry however early it comes.
    pending_[id] = {url, std::move(onText)};
    zv_fetch(id, url.c_str(), static_cast<double>(limits_.maxBodyBytes), limits_.totalTimeoutMs);
    return true;
}

void WebHttpClient::finished(int id, const char* finalUrl, const char* body, std::size_t length,
                             const char* why) {
    if (!active) return;
    WebHttpClient& self = *active;
    const auto it = self.pending_.find(id);
    if (it == self.pending_.end()) return;
    Done d;
    d.id = id;
    const std::string& url = it->second.first;
    // With a null body `why` must be text, since it is appended to the log line. Otherwise the
    // final address has to pass the same rules as the first one, or the body is dropped.
    if (!body) {
        zr::Log::write("HTTP: " + printableUrl(url) + " failed: " + why);
    } else if (const std::string refused = fetchRefusal(finalUrl, self.limits_.allowLoopbackHttp);
               !refused.empty()) {
        zr::Log::write("HTTP: " + printableUrl(url) + " was redirected to " +
                       printableUrl(finalUrl) + ": " + refused);
    } else {
        d.ok = true;
        d.body.assign(body, length);
    }
    self.done_.push_back(std::move(d));
}

void WebHttpClient::pump() {
    // The results are moved out first, because a handler may cause new ones to be added to done_
    // while this loop runs.
    auto done = std::move(done_);
    done_.clear();
    for (auto& d : done) {
        const auto it = pending_.find(d.id);
        if (it == pending_.end()) continue;
        auto handler = std::move(it->second.second);
        // The entry is gone before its handler runs, so the handler can start another request and
        // inFlight no longer counts this one.
        pending_.erase(it);
        if (d.ok && handler) handler(std::move(d.body));
    }
}

}  // namespace zp

extern "C" EMSCRIPTEN_KEEPALIVE void zv_web_http_finished(int id, const char* finalUrl,
                                                          const char* body, std::size_t length,
                                                          const char* why) {
    zp::WebHttpClient::finished(id, finalUrl, body, length, why);
}
