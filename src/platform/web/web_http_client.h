#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/http_client.h"

namespace zp {

// GET through the browser's fetch, under the rules of the desktop client: HTTPS only (plain
// HTTP to this machine only in development), a redirect must land on an address that is allowed
// too, a time limit and a cap on the body. The page calls back into the game when a transfer
// ends; answers are handed out from pump() on the game's loop like every other platform answer.
class WebHttpClient final : public HttpClient {
  public:
    struct Limits {
        std::size_t maxBodyBytes = 8u << 20;
        int totalTimeoutMs = 30'000;
        bool allowLoopbackHttp = false;
    };
    explicit WebHttpClient(Limits limits);
    ~WebHttpClient() override;
    WebHttpClient(const WebHttpClient&) = delete;
    WebHttpClient& operator=(const WebHttpClient&) = delete;

    bool getText(const std::string& url, TextHandler onText) override;
    void pump() override;
    int inFlight() const override { return static_cast<int>(pending_.size()); }

    // From the page: transfer `id` ended; `body` is null when it failed (with `why`).
    static void finished(int id, const char* finalUrl, const char* body, std::size_t length,
                         const char* why);

  private:
    struct Done {
        int id = 0;
        bool ok = false;
        std::string body;
    };
    Limits limits_;
    int nextId_ = 1;
    std::map<int, std::pair<std::string, TextHandler>> pending_;  // id → (url, handler)
    std::vector<Done> done_;
};

}  // namespace zp
