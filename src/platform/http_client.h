#pragma once

#include <functional>
#include <string>

namespace zp {

// HTTP GET of a text. The answer comes back on the game thread, from the backend's pump(),
// never inside getText() and never on another thread. A failed transfer (no network, an error
// status, a refused certificate, a body over the limit) calls nothing and writes a log line.
class HttpClient {
  public:
    using TextHandler = std::function<void(std::string body)>;

    virtual ~HttpClient() = default;
    // False (after a log line) when the request cannot even start, for instance an address
    // that is not allowed.
    virtual bool getText(const std::string& url, TextHandler onText) = 0;
    // Game thread: delivers the answers that have arrived since the last call.
    virtual void pump() {}
    // Requests started and not yet delivered or failed.
    virtual int inFlight() const = 0;
};

}  // namespace zp
