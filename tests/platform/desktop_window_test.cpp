// The game binary's window, end to end: started under a virtual X server (xvfb-run), left to
// run for a moment, then closed by its test hook after saving what the screen showed.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/device_profile.h"
#include "platform/temp_folder.h"
#include "runtime/render/png.h"

extern char** environ;

namespace zp {
namespace {

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string all = path;
    for (std::size_t start = 0; start <= all.size();) {
        const std::size_t end = all.find(':', start);
        const std::string dir =
            all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

// Runs the program with extra environment entries; its exit status, or -1 when it had to be
// killed after the time limit.
int run(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> argv, envp;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -2;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

TEST(DesktopWindowTest, TheWindowShowsTheDeviceScreenAndClosesCleanly) {
    if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string game = ZORVINE_GAME_BINARY;
    ASSERT_TRUE(std::filesystem::exists(game)) << game;

    for (const char* device : {"phone", "iphone", "tablet"}) {
        SCOPED_TRACE(device);
        TempFolder folder;
        const std::string shot = folder.file("screen.png");
        const int code = run({"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", game, "--device",
                              device, "--store", folder.file("settings.json")},
                             {"ZORVINE_CLOSE_AFTER_MS=1500", "ZORVINE_CLOSE_SHOT=" + shot,
                              "SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + folder.file("data"),
                              // Display libraries (D-Bus, GL drivers) keep small allocations
                              // until the process ends; leaks are checked by the unit tests.
                              "ASAN_OPTIONS=detect_leaks=0"});
        ASSERT_EQ(code, 0);
        // Screens are larger than the pictures the game accepts from outside: the runtime's
        // own reader reads them.
        const auto picture = zr::readPng(shot);
        ASSERT_TRUE(picture);
        const auto profile = *DeviceProfile::byName(device);
        ASSERT_EQ(picture->width(), profile.width);
        ASSERT_EQ(picture->height(), profile.height);
        const auto& px = *picture;
        auto brightness = [&px](int x, int y) {
            const std::uint32_t p = px.getPixel32(x, y);
            return ((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff);
        };
        if (profile.isAndroid()) {
            EXPECT_LT(brightness(10, profile.statusBarHeight / 2), 150u);  // the status bar
            EXPECT_LT(brightness(10, profile.height - profile.navigationBarHeight / 2),
                      30u);  // the navigation bar
        }
        // The game drew something across the stage (not the black of an empty frame).
        int lit = 0;
        for (int y = profile.visibleTop(); y < profile.visibleTop() + profile.visibleHeight();
             y += 37)
            for (int x = 0; x < profile.width; x += 37)
                lit += brightness(x, y) > 60;
        EXPECT_GT(lit, 50);
    }
}

}  // namespace
}  // namespace zp
