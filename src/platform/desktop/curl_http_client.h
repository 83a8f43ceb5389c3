#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/completion_queue.h"
#include "platform/http_client.h"

namespace zp {

struct HttpOptions {
    long connectTimeoutMs = 10'000;
    long totalTimeoutMs = 30'000;
    // A transfer slower than this many bytes a second for lowSpeedSeconds is abandoned.
    long lowSpeedBytesPerSecond = 100;
    long lowSpeedSeconds = 10;
    long maxRedirects = 3;
    std::size_t maxBodyBytes = 8u << 20;
    // Development only: plain HTTP to this machine (a local update server).
    bool allowLoopbackHttp = false;
    // Certificates to trust instead of the system's (test servers).
    std::string caFile;
};

// libcurl on one worker thread that runs every transfer (curl's multi interface); answers go
// through a completion queue that pump() drains on the game thread.
class CurlHttpClient final : public HttpClient {
  public:
    explicit CurlHttpClient(HttpOptions options = {});
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    bool getText(const std::string& url, TextHandler onText) override;
    void pump() override { completions_.run(); }
    int inFlight() const override { return inFlight_; }

    const HttpOptions& options() const { return options_; }

    struct Transfer;

  private:
    void work();

    HttpOptions options_;
    CompletionQueue completions_;
    void* multi_ = nullptr;  // CURLM*
    std::mutex mutex_;
    std::vector<std::unique_ptr<Transfer>> incoming_;  // guarded by mutex_
    std::atomic<bool> stopping_{false};
    int inFlight_ = 0;  // game thread only
    std::thread worker_;
};

}  // namespace zp
