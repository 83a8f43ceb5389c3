#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/http_client.h"
#include "runtime/timer.h"

namespace zp {

// Answers from a table, on the stage's scheduler, so runs on virtual time stay exact. An
// address with no answer fails like a missing network: nothing is called, a line is logged.
// With an empty table it is the network of a headless run that was not given one.
class FakeHttp final : public HttpClient {
  public:
    explicit FakeHttp(zr::Scheduler& scheduler, double latencyMs = 50)
        : scheduler_(scheduler), latencyMs_(latencyMs) {}
    ~FakeHttp() override;

    void respond(const std::string& url, std::string body) { answers_[url] = std::move(body); }
    void forget(const std::string& url) { answers_.erase(url); }
    void setLatency(double ms) { latencyMs_ = ms; }
    // Every address asked for, in order.
    const std::vector<std::string>& requests() const { return requests_; }

    bool getText(const std::string& url, TextHandler onText) override;
    int inFlight() const override { return inFlight_; }

  private:
    zr::Scheduler& scheduler_;
    double latencyMs_;
    std::map<std::string, std::string> answers_;
    std::vector<std::string> requests_;
    std::vector<std::shared_ptr<zr::Timer>> timers_;
    int inFlight_ = 0;
};

}  // namespace zp
