/*
 * Fetches text over HTTP with one worker thread that drives a curl multi handle. getText() checks
 * the address, sets up a Transfer and queues it in incoming_ under mutex_; work() moves it into a
 * map that only the worker touches and runs it. The result goes into completions_ as a closure,
 * which logs a failure or passes the body to the caller's handler, so handlers run where that
 * queue is drained and not on the worker.
 */
#include "platform/desktop/curl_http_client.h"

#include <curl/curl.h>

#include <map>
#include <mutex>

#include "platform/url_policy.h"
#include "runtime/log.h"

namespace zp {

// Owns one request's curl handles and the buffers curl writes into. Curl keeps raw pointers to
// this object and to its error array, so it must stay at one heap address: only the unique_ptr is
// moved, from getText() to the worker.
struct CurlHttpClient::Transfer {
    CURL* easy = nullptr;
    CURLU* url = nullptr;
    std::string shownUrl;
    TextHandler onText;
    std::string body;
    std::size_t maxBody = 0;
    bool overLimit = false;
    char error[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        // The easy handle goes first, because it refers to url through CURLOPT_CURLU.
        if (easy) curl_easy_cleanup(easy);
        if (url) curl_url_cleanup(url);
    }
};

namespace {

void initCurlOnce() {
    // Curl's global setup has to be finished before a handle is made; call_once also makes a
    // second client created at the same moment wait for it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t onBodyBytes(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<CurlHttpClient::Transfer*>(user);
    const std::size_t n = size * count;
    // Counts the bytes that really arrive, so an answer that announces no length is limited too.
    // With a limit of 100 and 90 bytes held, a chunk of 10 fits and one of 11 is refused whole.
    if (t->body.size() + n > t->maxBody) {
        t->overLimit = true;
        return 0;  // makes curl abandon the transfer
    }
    t->body.append(data, n);
    return n;
}

// Why curl's own reading of the address is not allowed, or "".
std::string checkParsedUrl(CURLU* url, bool allowLoopbackHttp) {
    char* scheme = nullptr;
    char* host = nullptr;
    std::string why;
    if (curl_url_get(url, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK ||
        curl_url_get(url, CURLUPART_HOST, &host, 0) != CURLUE_OK) {
        why = "the address names no host";
    } else {
        const std::string s = scheme, h = host;
        if (s == "http") {
            if (!allowLoopbackHttp || !isLoopbackHost(h)) why = "plain HTTP is not allowed to " + h;
        } else if (s != "https") {
            why = "the scheme '" + s + "' is not allowed";
        }
    }
    // Curl allocated both strings, so they go back through curl_free, which accepts the null left
    // by a failed lookup.
    curl_free(scheme);
    curl_free(host);
    return why;
}

}  // namespace

CurlHttpClient::CurlHttpClient(HttpOptions options) : options_(std::move(options)) {
    initCurlOnce();
    // The multi handle must exist before the thread starts, as work() reads it at once.
    multi_ = curl_multi_init();
    worker_ = std::thread([this] { work(); });
}

CurlHttpClient::~CurlHttpClient() {
    // The order matters. The flag is set before the wakeup, so the worker sees it on leaving its
    // poll; after the join nothing else uses the multi handle; the waiting completions, which
    // capture this client, are dropped without running.
    stopping_ = true;
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    worker_.join();
    completions_.discard();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

bool CurlHttpClient::getText(const std::string& url, TextHandler onText) {
    const std::string shown = printableUrl(url);
    auto refuse = [&](const std::string& why) {
        zr::Log::write("HTTP: GET " + shown + " refused: " + why);
        return false;
    };
    // Our own reading of the address first, then curl's: both must agree that it is allowed,
    // and curl then fetches exactly the address it checked.
    if (auto why = fetchRefusal(url, options_.allowLoopbackHttp); !why.empty()) return refuse(why);
    auto t = std::make_unique<Transfer>();
    t->shownUrl = shown;
    t->onText = std::move(onText);
    t->maxBody = options_.maxBodyBytes;
    t->url = curl_url();
    if (!t->url || curl_url_set(t->url, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return refuse("not a valid address");
    if (auto why = checkParsedUrl(t->url, options_.allowLoopbackHttp); !why.empty())
        return refuse(why);

    t->easy = curl_easy_init();
    if (!t->easy) return refuse("no transfer could be created");
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_CURLU, t->url);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, options_.allowLoopbackHttp ? "http,https" : "https");
    // Redirects may only lead to HTTPS, whatever the first address was.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, options_.maxRedirects);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, options_.caFile.c_str());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, options_.totalTimeoutMs);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, options_.lowSpeedBytesPerSecond);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, options_.lowSpeedSeconds);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxBodyBytes));
    // Statuses of 400 and above become curl errors instead of delivering the error page as text.
    curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    // Keeps curl from using signals for its timeouts, which does not suit a process with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "zorvine/0.1");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBodyBytes);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());

    // Counted before the worker can see the transfer; the matching decrement is in the completion
    // that work() posts.
    ++inFlight_;
    {
        std::lock_guard lock(mutex_);
        incoming_.push_back(std::move(t));
    }
    // Without this a new request could wait out the rest of the worker's poll, up to a second.
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    return true;
}

void CurlHttpClient::work() {
    CURLM* multi = static_cast<CURLM*>(multi_);
    std::map<CURL*, std::unique_ptr<Transfer>> running;
    while (!stopping_) {
        {
            std::lock_guard lock(mutex_);
            for (auto& t : incoming_) {
                curl_multi_add_handle(multi, t->easy);
                running.emplace(t->easy, std::move(t));
            }
            incoming_.clear();
        }
        int active = 0;
        curl_multi_perform(multi, &active);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = running.find(msg->easy_handle);
            if (it == running.end()) continue;
            std::unique_ptr<Transfer> t = std::move(it->second);
            running.erase(it);
            curl_multi_remove_handle(multi, t->easy);

            const CURLcode code = msg->data.result;
            long status = 0;
            curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
            std::string failure;
            // The size limit is tested first, since a refused chunk also ends in a curl write
            // error that would hide the real reason. The last test catches statuses that curl does
            // not treat as errors, such as 304.
            if (t->overLimit || code == CURLE_FILESIZE_EXCEEDED)
                failure = "the answer is larger than " + std::to_string(t->maxBody) + " bytes";
            else if (code != CURLE_OK)
                failure = t->error[0] ? t->error : curl_easy_strerror(code);
            else if (status < 200 || status > 299)
                failure = "HTTP status " + std::to_string(status);

            // std::function needs a copyable closure. Sharing the body keeps copies cheap, and the
            // text can still be moved out although the closure itself is const.
            auto body = std::make_shared<std::string>(std::move(t->body));
            completions_.post(
                [this, failure, shown = t->shownUrl, body, onText = std::move(t->onText)] {
                    --inFlight_;
                    if (!failure.empty()) {
                        zr::Log::write("HTTP: GET " + shown + " failed: " + failure);
                        return;
                    }
                    if (onText) onText(std::move(*body));
                });
        }
        // Sleeps until there is socket activity, a curl timer falls due, curl_multi_wakeup() is
        // called or a second has passed.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Transfers cut short by stopping are detached before the map destroys them, as an easy handle
    // must leave the multi handle before its cleanup. Their handlers are not called.
    for (auto& [easy, t] : running)
        curl_multi_remove_handle(multi, easy);
}

}  // namespace zp
