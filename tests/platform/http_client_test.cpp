/*
 * Starts real HTTP and HTTPS servers on loopback and drives CurlHttpClient against them, checking
 * which answers reach the callback and which failures only reach the log. The fixture brings up
 * three servers before a test and registers routes for good answers, oversize bodies, broken
 * transfers, stalls and redirects. A test passes a URL and options to a fetch helper, which makes
 * a client, pumps it until nothing is in flight and returns the body if one came. A missing body
 * can mean a refused or a failed request, so tests that care about the reason read the shared
 * runtime log, which has to be cleared before each check.
 */
#include "platform/desktop/curl_http_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/corpus_files.h"
#include "runtime/log.h"

namespace zp {
namespace {

// Path of a certificate or key in the corpus folder, as a string because both the servers and
// HttpOptions are given it as text.
std::string tls(const char* name) {
    return (corpusFolder("fixtures") / "tls" / name).string();
}

// A loopback server on its own thread for the length of a test.
template <typename Server>
class Running {
  public:
    // Passes its arguments on to the server, so one wrapper serves both kinds: SSLServer takes a
    // certificate and a key, the plain Server takes nothing.
    template <typename... Args>
    explicit Running(Args&&... args) : server(std::forward<Args>(args)...) {}
    void start() {
        // Short waits for idle connections, so that stopping at the end is quick.
        server.set_keep_alive_timeout(1);
        server.set_read_timeout(1, 0);
        // The system picks a free port, so nothing clashes with other programs. The port is stored
        // before the listening thread starts, and tests build their URLs from it.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Returning only once the server runs means that neither a request nor the destructor's
        // stop() can come before the listening loop.
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Running() {
        // stop() makes listen_after_bind() return, so the join can end. The thread uses `server`
        // through `this`, so it must be finished before the members go.
        server.stop();
        // There is no thread to join when SetUp gave up before start(), as it does when the
        // certificate fails to load.
        if (thread.joinable()) thread.join();
    }
    Server server;
    // Stays 0 until start() has bound the server.
    int port = 0;
    std::thread thread;
};

class HttpClientTest : public ::testing::Test {
  protected:
    // Has to equal the client's own body limit: 8 << 20 is 8388608, the number expected in the
    // log. /exact sends just this many bytes and must pass; /big sends one more and must fail.
    static constexpr std::size_t kLimit = 8u << 20;

    void SetUp() override {
        zr::Log::setEcho(false);
        zr::Log::clear();
        auto& s = https.server;
        // A fatal failure here makes gtest skip the test body, so no test runs against a server
        // without a certificate.
        ASSERT_TRUE(s.is_valid()) << "the test certificate did not load";
        s.Get("/ok", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("hello", "text/plain");
        });
        s.Get("/404", [](const httplib::Request&, httplib::Response& r) {
            r.status = 404;
            r.set_content("gone", "text/plain");
        });
        s.Get("/500", [](const httplib::Request&, httplib::Response& r) { r.status = 500; });
        s.Get("/exact", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(std::string(kLimit, 'a'), "text/plain");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(std::string(kLimit + 1, 'a'), "text/plain");
        });
        // A chunked answer announces no length, so the client can notice the excess only by
        // counting what arrives. The provider goes on until more than 1 MiB past the limit, so a
        // client that never stops reading would get a complete answer and the test would fail.
        s.Get("/big-chunked", [](const httplib::Request&, httplib::Response& r) {
            r.set_chunked_content_provider("text/plain",
                                           [](size_t offset, httplib::DataSink& sink) {
                                               if (offset > kLimit + (1u << 20)) {
                                                   sink.done();
                                                   return true;
                                               }
                                               const std::string block(64 * 1024, 'b');
                                               return sink.write(block.data(), block.size());
                                           });
        });
        s.Get("/cut", [](const httplib::Request&, httplib::Response& r) {
            // Promises 1000 bytes, sends 100, hangs up.
            r.set_content_provider(1000, "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
                const std::string part(100, 'c');
                sink.write(part.data(), part.size());
                // False aborts the transfer, leaving the client 900 bytes short of the 1000
                // promised; the log is checked for that number.
                return false;
            });
        });
        // Waits 40 x 50 ms = 2 s before each single byte, longer than the one second of low speed
        // that options() tolerates. The wait is sliced so that a raised stopSlow is noticed within
        // about 50 ms and the server can stop.
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& r) {
            r.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                for (int i = 0; i < 40 && !stopSlow; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                return !stopSlow && sink.write("x", 1);
            });
        });
        // The port is read when a request comes, not when the route is registered, so this can be
        // set up before `http` has started.
        s.Get("/to-http", [this](const httplib::Request&, httplib::Response& r) {
            r.set_redirect("http://127.0.0.1:" + std::to_string(http.port) + "/ok");
        });
        s.Get("/to-https", [this](const httplib::Request&, httplib::Response& r) {
            r.set_redirect("https://127.0.0.1:" + std::to_string(https.port) + "/ok");
        });
        // Counts down through redirects and ends at /ok: /hops/2 goes to /hops/1, /hops/0 and /ok,
        // which is three redirects. /hops/N therefore takes N + 1.
        s.Get(R"(/hops/(\d+))", [this](const httplib::Request& q, httplib::Response& r) {
            const int left = std::stoi(q.matches[1]);
            r.set_redirect(left == 0 ? "https://127.0.0.1:" + std::to_string(https.port) + "/ok"
                                     : "https://127.0.0.1:" + std::to_string(https.port) +
                                           "/hops/" + std::to_string(left - 1));
        });
        https.start();
        http.server.Get("/ok", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("plain hello", "text/plain");
        });
        http.start();
        selfSigned.server.Get("/ok", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("hello", "text/plain");
        });
        selfSigned.start();
    }
    void TearDown() override {
        // Raised before the fixture's members are destroyed, because stopping the HTTPS server has
        // to wait for a /slow handler that is still running.
        stopSlow = true;
        zr::Log::setEcho(true);
    }

    std::string secure(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(https.port) + path;
    }

    HttpOptions options(bool loopbackHttp = false) const {
        HttpOptions o;
        // Trusts the test authority, which is what lets the certificate of `https` pass
        // verification.
        o.caFile = tls("ca.pem");
        o.allowLoopbackHttp = loopbackHttp;
        o.lowSpeedSeconds = 1;  // the slow server gives up the test in a second, not ten
        return o;
    }

    // Fetches on a fresh client and pumps until the request ends; the body when one came.
    std::optional<std::string> fetch(const std::string& url, HttpOptions o) {
        CurlHttpClient client(o);
        std::optional<std::string> body;
        int calls = 0;
        // False means the URL was refused outright, so there is nothing to pump for.
        if (!client.getText(url, [&](std::string b) {
                body = std::move(b);
                ++calls;
            }))
            return std::nullopt;
        // The answer has to come from pump(), so the callback must not have run by the time
        // getText returns.
        EXPECT_EQ(calls, 0) << "answered inside getText";
        // Bounds the loop, so a request that never ends fails the test instead of hanging it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (client.inFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
            client.pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(client.inFlight(), 0) << url << " never ended";
        EXPECT_LE(calls, 1);
        // Still empty when the request failed, since failures do not call back.
        return body;
    }

    Running<httplib::SSLServer> https{tls("server.pem").c_str(), tls("server.key").c_str()};
    Running<httplib::Server> http;
    // Its certificate does not come from the authority in ca.pem, so requests to it must fail even
    // though that file is trusted.
    Running<httplib::SSLServer> selfSigned{tls("selfsigned.pem").c_str(),
                                           tls("selfsigned.key").c_str()};
    // Atomic because the test thread sets it while server threads read it.
    std::atomic<bool> stopSlow{false};
};

TEST_F(HttpClientTest, AVerifiedHttpsAnswerIsDeliveredOnTheGameThread) {
    EXPECT_EQ(fetch(secure("/ok"), options()), "hello");
    const auto exact = fetch(secure("/exact"), options());
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->size(), kLimit);
    EXPECT_EQ(fetch(secure("/to-https"), options()), "hello");
    EXPECT_EQ(fetch(secure("/hops/2"), options()), "hello");  // three redirects in all
}

TEST_F(HttpClientTest, FailuresDeliverNothingAndSayWhyInTheLog) {
    struct Case {
        std::string url;
        const char* logged;
    };
    // Each entry pairs a URL with a piece of the reason expected in the log. The self-signed
    // server is tried by address and by name, and both must fail on the certificate.
    const Case cases[] = {
        {secure("/404"), "error: 404"},
        {secure("/500"), "error: 500"},
        {secure("/big"), "larger than 8388608 bytes"},
        {secure("/big-chunked"), "larger than 8388608 bytes"},
        {secure("/cut"), "900 bytes remaining"},
        {secure("/slow"), "too slow"},
        {secure("/to-http"), "Protocol \"http\" not supported"},
        {secure("/hops/3"), "Maximum (3) redirects"},  // four redirects
        {"https://127.0.0.1:" + std::to_string(selfSigned.port) + "/ok", "self-signed certificate"},
        {"https://localhost:" + std::to_string(selfSigned.port) + "/ok", "self-signed certificate"},
        {"https://127.0.0.1:1/ok", "Couldn't connect"},  // nobody listens
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Without this, a line left by an earlier case could satisfy the checks below.
        zr::Log::clear();
        // Loopback HTTP is allowed here, yet /to-http must still fail: the permission covers a URL
        // asked for directly, not a redirect from HTTPS down to HTTP.
        EXPECT_EQ(fetch(c.url, options(true)), std::nullopt);
        // The log names the URL first asked for, also when the failure came several redirects
        // later.
        EXPECT_TRUE(zr::Log::contains("HTTP: GET " + c.url + " failed: "));
        EXPECT_TRUE(zr::Log::contains(c.logged));
    }
}

TEST_F(HttpClientTest, PlainHttpOnlyToLoopbackAndOnlyWhenDevelopmentAllowsIt) {
    const std::string plain = "http://127.0.0.1:" + std::to_string(http.port) + "/ok";
    EXPECT_EQ(fetch(plain, options(true)), "plain hello");
    zr::Log::clear();
    EXPECT_EQ(fetch(plain, options(false)), std::nullopt);
    EXPECT_TRUE(zr::Log::contains("refused: plain HTTP is not allowed"));
    CurlHttpClient client(options(true));
    // Plain HTTP to another host, another scheme and a malformed host are all turned down within
    // getText, even with the loopback permission on. Nothing is queued, hence the zero in flight
    // below.
    EXPECT_FALSE(client.getText("http://example.com/", [](std::string) {}));
    EXPECT_FALSE(client.getText("ftp://127.0.0.1/", [](std::string) {}));
    EXPECT_FALSE(client.getText("https://exa mple.com/", [](std::string) {}));
    EXPECT_EQ(client.inFlight(), 0);
}

TEST_F(HttpClientTest, TheSystemCertificatesDoNotTrustTheTestAuthority) {
    HttpOptions o = options();
    // With no file named, the client falls back on the system's certificates. The same URL
    // succeeds with ca.pem, so the authority is the only thing that differs.
    o.caFile.clear();
    EXPECT_EQ(fetch(secure("/ok"), o), std::nullopt);
}

TEST_F(HttpClientTest, ManyRequestsAtOnceAllComeBackAndAClientCanGoAwayMidTransfer) {
    CurlHttpClient client(options());
    int answers = 0;
    // All twenty are handed over before the first pump, so they are in flight together.
    for (int i = 0; i < 20; ++i)
        client.getText(secure("/ok"), [&](std::string b) {
            if (b.compare("hello") == 0) ++answers;
        });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (client.inFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
        client.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(answers, 20);
    // Declared outside the block because the callback holds a reference to it and must not outlive
    // it.
    bool called = false;
    {
        // This client is never pumped, so it is destroyed with its request outstanding. Destroying
        // it must drop the callback, not run it.
        CurlHttpClient leaving(options());
        leaving.getText(secure("/slow"), [&](std::string) { called = true; });
    }
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace zp
