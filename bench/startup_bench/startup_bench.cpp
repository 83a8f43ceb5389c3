// Start-up and the whole loop, measured on real processes of the release game binary:
//   start median = X ms      process start to the first title frame composed (not written),
//                            median of several runs held to two cores (taskset -c 0,1)
//   loop wall = X s          the headless loop on the virtual clock (slower profile)
//   loop peak phone = N MB   peak resident memory of that run, phone and tablet profiles
//   loop peak tablet = N MB
// and, for comparison in the same run, the start with the atlas pages read from their PNGs, a
// start that stops before composing its first frame, and every 2x atlas page decoded from its
// PNG and from its packed file, in this process.
//
//   startup_bench [--runs N]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/log.h"
#include "runtime/render/page_codec.h"
#include "runtime/render/png.h"

namespace {

namespace fs = std::filesystem;

constexpr double kStartBudgetMs = 150;
constexpr double kLoopBudgetS = 10;
constexpr double kPhoneBudgetMb = 120;
constexpr double kTabletBudgetMb = 150;

struct Run {
    bool ok = false;
    double seconds = 0;
    double peakMb = 0;
};

// Runs the game once, held to two cores when taskset is there, with `assets` as its art
// folder ("" for the built one). Its output goes to `log`.
Run runGame(const std::vector<std::string>& args, const std::string& assets,
            const std::string& log) {
    std::vector<std::string> argv;
    const bool pinned = fs::exists("/usr/bin/taskset");
    if (pinned) argv = {"/usr/bin/taskset", "-c", "0,1"};
    argv.push_back(ZORVINE_BINARY);
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);

    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) return {};
    if (pid == 0) {
        if (!assets.empty()) setenv("ZORVINE_ASSETS", assets.c_str(), 1);
        if (FILE* f = std::fopen(log.c_str(), "w")) {
            dup2(fileno(f), 1);
            dup2(fileno(f), 2);
        }
        execv(cargv[0], cargv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return {};
    const auto t1 = std::chrono::steady_clock::now();
    Run r;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    r.seconds = std::chrono::duration<double>(t1 - t0).count();
    r.peakMb = double(usage.ru_maxrss) * 1024 / 1e6;  // ru_maxrss is in KiB
    return r;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

std::string script(const char* name) {
    return std::string(ZORVINE_BENCH_SCRIPTS) + "/" + name;
}

// Median start in ms over `runs` processes; 0 when a run fails.
double startMedian(const char* scriptName, const std::string& assets, int runs,
                   const std::string& log) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const Run r = runGame({"--headless", "--script", script(scriptName)}, assets, log);
        if (!r.ok) {
            std::printf("  a start failed; see %s\n", log.c_str());
            return 0;
        }
        ms.push_back(r.seconds * 1000);
    }
    return median(ms);
}

// The built art with its pages named only as PNGs, so the loader reads those.
std::string pngOnlyAssets(const fs::path& work) {
    const fs::path built = ZORVINE_ASSETS_DIR;
    const fs::path dir = work / "png-assets";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    std::ifstream in(built / "library.json");
    nlohmann::json lib = nlohmann::json::parse(in, nullptr, false);
    if (lib.is_discarded() || !lib.contains("pages")) return "";
    for (auto& page : lib["pages"])
        page.erase("packed");
    std::ofstream(dir / "library.json") << lib.dump();
    for (const auto& e : fs::directory_iterator(built))
        if (e.path().filename() != "library.json")
            fs::create_symlink(e.path(), dir / e.path().filename(), ec);
    return dir.string();
}

// Every 2x page decoded both ways, on this process's one thread.
void decodeEveryPage() {
    const fs::path built = ZORVINE_ASSETS_DIR;
    std::ifstream in(built / "library.json");
    nlohmann::json lib = nlohmann::json::parse(in, nullptr, false);
    if (lib.is_discarded() || !lib.contains("pages")) return;
    double pngMs = 0, packedMs = 0, mb = 0, pngFileMb = 0, packedFileMb = 0;
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    for (const auto& page : lib["pages"]) {
        const fs::path png = built / page["files"]["2"].get<std::string>();
        const fs::path packed = built / page["packed"]["2"].get<std::string>();
        const auto t0 = Clock::now();
        auto a = zr::readPng(png.string());
        const auto t1 = Clock::now();
        std::ifstream f(packed, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)),
                                        std::istreambuf_iterator<char>());
        zr::pagecodec::Header h;
        bool ok = zr::pagecodec::readHeader(bytes.data(), bytes.size(), h);
        auto b = ok ? zr::PixelBuffer::create(h.width, h.height) : nullptr;
        ok = b && zr::pagecodec::decode(bytes.data(), bytes.size(), b->data(),
                                        std::size_t(h.width) * std::size_t(h.height));
        const auto t2 = Clock::now();
        if (!a || !ok) {
            std::printf("  page %s cannot be decoded both ways\n", png.c_str());
            return;
        }
        pngMs += ms(t0, t1);
        packedMs += ms(t1, t2);
        mb += double(a->byteSize()) / 1e6;
        pngFileMb += double(fs::file_size(png)) / 1e6;
        packedFileMb += double(bytes.size()) / 1e6;
    }
    std::printf(
        "every 2x page decoded (%.0f MB of pixels): PNG %.0f ms (%.1f MB of files), "
        "packed %.0f ms (%.1f MB of files)\n",
        mb, pngMs, pngFileMb, packedMs, packedFileMb);
}

const char* verdict(bool within) {
    return within ? "within budget" : "OVER BUDGET";
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 9;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    const fs::path work =
        fs::temp_directory_path() / ("zorvine-startup-bench-" + std::to_string(getpid()));
    fs::create_directories(work);
    const std::string log = (work / "game.log").string();
    std::printf("startup_bench: %s, %d runs a figure%s\n", ZORVINE_BINARY, runs,
                fs::exists("/usr/bin/taskset") ? ", held to cores 0 and 1" : "");

    const double start = startMedian("start.script", "", runs, log);
    const double noFrame = startMedian("start_no_frame.script", "", runs, log);
    const std::string png = pngOnlyAssets(work);
    const double pngStart = png.empty() ? 0 : startMedian("start.script", png, runs, log);
    zr::Log::setEcho(false);
    decodeEveryPage();
    std::printf("start without composing a frame median = %.0f ms\n", noFrame);
    std::printf("start median with PNG pages = %.0f ms\n", pngStart);

    struct Profile {
        const char* device;
        const char* script;
        double budgetMb;
        Run run;
    } profiles[] = {{"phone", "loop_phone.script", kPhoneBudgetMb, {}},
                    {"tablet", "loop_tablet.script", kTabletBudgetMb, {}}};
    bool ok = start > 0;
    double wall = 0;
    for (auto& p : profiles) {
        // No fill: the walk runs for minutes, and the automatic interstitials would cover its
        // screen changes (as in the game's own loop test).
        p.run = runGame({"--headless", "--device", p.device, "--seed", "7", "--ads", "fill=0",
                         "--script", script(p.script), "--out", (work / p.device).string()},
                        "", log);
        if (!p.run.ok) {
            std::printf("  the %s loop failed; see %s\n", p.device, log.c_str());
            ok = false;
        }
        wall = std::max(wall, p.run.seconds);
        std::printf("loop wall %s = %.2f s\n", p.device, p.run.seconds);
    }

    std::printf("start median = %.0f ms (%s: %.0f ms)\n", start,
                verdict(start > 0 && start <= kStartBudgetMs), kStartBudgetMs);
    std::printf("loop wall = %.2f s (%s: %.0f s)\n", wall, verdict(wall <= kLoopBudgetS),
                kLoopBudgetS);
    for (const auto& p : profiles)
        std::printf("loop peak %s = %.0f MB (%s: %.0f MB)\n", p.device, p.run.peakMb,
                    verdict(p.run.peakMb <= p.budgetMb), p.budgetMb);
    std::error_code ec;
    if (ok) fs::remove_all(work, ec);
    return ok ? 0 : 1;
}
