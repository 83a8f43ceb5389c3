// A small update server for development and tests: answers the update check and the ad list
// from two files in a folder and logs each request's query. HTTPS with a certificate made
// afresh at every start (its key never leaves memory; the certificate is written out for the
// game to trust), or plain HTTP on loopback with --local-http.

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>

namespace {

// Serves two text files from one folder over HTTPS or loopback HTTP and records the query of each
// handled request. main parses the arguments into one options value and, unless plain HTTP was
// asked for, makes a key and certificate in memory and writes out the certificate if a path was
// given. Both server kinds then go through serve, which registers the routes, binds, announces the
// port and blocks until a signal stops it. The certificate is written before the port file, so a
// script that waits for the port file can already load the certificate.
struct Options {
    std::filesystem::path root;
    std::string host = "127.0.0.1";
    int port = 0;  // any free port
    bool localHttp = false;
    std::optional<std::filesystem::path> certOut, portFile, log;
};

const char* kUsage =
    "usage: update-server --root DIR [--port N] [--local-http] [--cert-out FILE]\n"
    "                     [--port-file FILE] [--log FILE]\n"
    "  --root       folder with check.txt (the check answer) and adserver.txt (the ad list)\n"
    "  --port       port on 127.0.0.1 (default: any free one, printed at start)\n"
    "  --local-http plain HTTP instead of HTTPS (the game then needs --local-http too)\n"
    "  --cert-out   where to write this run's certificate (for the game's --update-ca)\n"
    "  --port-file  where to write the port once the server listens\n"
    "  --log        also append each request line to this file\n";

// Returns nothing for a help request as well as for bad input, so both end in the usage text and
// exit code 2.
std::optional<Options> parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Consumes the following argument by advancing the loop's own index, so the value isn't
        // read again as an option.
        auto next = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        std::optional<std::string> v;
        if (a == "--local-http") {
            o.localHttp = true;
            continue;
        }
        // The value is fetched here for every remaining option, before its name is checked. A flag
        // without a value must therefore be handled above this line, as --local-http is.
        if (a == "--help" || a == "-h" || !(v = next())) return std::nullopt;
        if (a == "--root") {
            o.root = *v;
        } else if (a == "--port") {
            try {
                o.port = std::stoi(*v);
            } catch (...) {
                return std::nullopt;
            }
        } else if (a == "--cert-out") {
            o.certOut = *v;
        } else if (a == "--port-file") {
            o.portFile = *v;
        } else if (a == "--log") {
            o.log = *v;
        } else {
            return std::nullopt;
        }
    }
    // Port 0 passes on purpose: serve takes it as a request for any free port.
    if (o.root.empty() || o.port < 0 || o.port > 65535) return std::nullopt;
    return o;
}

// Owns both OpenSSL objects. The free functions accept null, so a half-filled pair from a failed
// makeCertificate is released correctly. Pass it by reference, because a copy would free the same
// pointers again.
struct KeyAndCert {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    ~KeyAndCert() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

bool addExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Issuer and subject are the same certificate because it signs itself.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    // X509_add_ext stores its own copy, so this one is freed whether or not adding worked.
    X509_EXTENSION_free(ext);
    return ok;
}

// A self-signed certificate for this machine's loopback names, valid for a day.
bool makeCertificate(KeyAndCert& out) {
    out.key = EVP_EC_gen("P-256");
    out.cert = X509_new();
    if (!out.key || !out.cert) return false;
    // The version field counts from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(out.cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(out.cert), static_cast<long>(std::time(nullptr)));
    // Starting an hour in the past tolerates a client clock that runs slightly behind; with the
    // end 24 hours ahead, the whole window is 25 hours.
    X509_gmtime_adj(X509_getm_notBefore(out.cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(out.cert), 24 * 3600);
    X509_set_pubkey(out.cert, out.key);
    X509_NAME* name = X509_get_subject_name(out.cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("zorvine update-server"), -1,
                               -1, 0);
    // The name pointer refers to the subject inside the certificate, and the issuer receives a
    // copy of it. The CN must therefore be added first, or issuer and subject would differ.
    X509_set_issuer_name(out.cert, name);
    if (!addExtension(out.cert, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1") ||
        !addExtension(out.cert, NID_basic_constraints, "critical,CA:TRUE") ||
        !addExtension(out.cert, NID_key_usage, "critical,digitalSignature,keyCertSign"))
        return false;
    // Signing comes last because the signature covers all the fields and extensions set above.
    // X509_sign returns the signature's length, hence the test for more than zero.
    return X509_sign(out.cert, out.key, EVP_sha256()) > 0;
}

bool writeCertificate(X509* cert, const std::filesystem::path& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    const bool ok = PEM_write_X509(f, cert) == 1;
    // fclose comes first so that the file is closed even when the PEM write failed, and an error
    // while flushing also counts as failure.
    return std::fclose(f) == 0 && ok;
}

// An empty file gives an empty string; only a file that can't be opened gives nothing, which the
// handler turns into a 404.
std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing before the test brings out write errors that would otherwise stay hidden in the
    // buffer.
    return static_cast<bool>(out.flush());
}

// The signal handlers are plain functions without captures, so they reach the server through this
// pointer.
httplib::Server* running = nullptr;

void serve(httplib::Server& server, const Options& o) {
    auto logMutex = std::make_shared<std::mutex>();
    // Builds one handler per file. Handlers own copies of the options and share one mutex, since
    // httplib runs them on several threads and log lines must not mix.
    auto answer = [o, logMutex](const char* file) {
        return [o, logMutex, file](const httplib::Request& req, httplib::Response& res) {
            // The query exactly as it arrived: what the game sent is what a test checks.
            const auto q = req.target.find('?');
            // For a target of "/apps/check_du-v3.php?a=1" this yields "a=1", with any
            // percent-encoding left as it was.
            const std::string query = q == std::string::npos ? "" : req.target.substr(q + 1);
            const std::string line = "GET " + req.path + " query=" + query;
            {
                std::lock_guard lock(*logMutex);
                std::printf("%s\n", line.c_str());
                std::fflush(stdout);
                if (o.log) {
                    std::ofstream log(*o.log, std::ios::app);
                    log << line << '\n';
                }
            }
            // Read anew on each request, so a test can change the answer while the server runs.
            // Logging has already happened, so a request that ends in 404 is recorded too.
            const auto body = readFile(o.root / file);
            if (!body) {
                res.status = 404;
                res.set_content("", "text/plain");
                return;
            }
            res.set_content(*body, "text/plain; charset=utf-8");
        };
    };
    server.Get("/apps/check_du-v3.php", answer("check.txt"));
    server.Get("/apps/adserver-v3.php", answer("adserver.txt"));
    server.set_keep_alive_timeout(1);
    // Both branches give the bound port or a negative value. Binding is separate from listening so
    // that the real port is known and can be announced before the blocking call below.
    const int port = o.port == 0 ? server.bind_to_any_port(o.host)
                                 : (server.bind_to_port(o.host, o.port) ? o.port : -1);
    if (port <= 0) {
        std::fprintf(stderr, "update-server: cannot listen on %s:%d\n", o.host.c_str(), o.port);
        std::exit(1);
    }
    std::printf("update-server: serving %s at %s://%s:%d\n", o.root.c_str(),
                o.localHttp ? "http" : "https", o.host.c_str(), port);
    std::fflush(stdout);
    if (o.portFile && !writeText(*o.portFile, std::to_string(port) + "\n")) {
        std::fprintf(stderr, "update-server: cannot write %s\n", o.portFile->c_str());
        std::exit(1);
    }
    // Set before the handlers are installed, so a signal arriving right after that finds the
    // server.
    running = &server;
    std::signal(SIGTERM, [](int) {
        if (running) running->stop();
    });
    std::signal(SIGINT, [](int) {
        if (running) running->stop();
    });
    server.listen_after_bind();
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = parse(argc, argv);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!std::filesystem::is_directory(options->root)) {
        std::fprintf(stderr, "update-server: %s is not a folder\n", options->root.c_str());
        return 2;
    }
    if (options->localHttp) {
        httplib::Server server;
        serve(server, *options);
        return 0;
    }
    // Declared before the server, so the key and certificate are destroyed after it.
    KeyAndCert tls;
    if (!makeCertificate(tls)) {
        std::fprintf(stderr, "update-server: cannot make a certificate\n");
        return 1;
    }
    if (options->certOut && !writeCertificate(tls.cert, *options->certOut)) {
        std::fprintf(stderr, "update-server: cannot write %s\n", options->certOut->c_str());
        return 1;
    }
    httplib::SSLServer server(tls.cert, tls.key);
    if (!server.is_valid()) {
        std::fprintf(stderr, "update-server: the TLS set-up failed\n");
        return 1;
    }
    serve(server, *options);
    return 0;
}
