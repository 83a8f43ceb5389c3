/*
 * Runs the game in a desktop window that imitates a device's screen. runDesktop() starts SDL,
 * opens a Window, starts a Session and loops: step the session, present a frame if one was drawn,
 * then wait for input until the next step is due. InputRouter turns SDL events into calls on the
 * session's stage and keeps quit, screenshot and redraw requests as flags that the loop reads.
 * Where no visible window can be had, control passes to the headless demo and its result becomes
 * the exit code.
 */
#include "frontends/desktop/run_desktop.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "frontends/app.h"
#include "frontends/desktop/device_screen.h"
#include "frontends/desktop/screen_chrome.h"
#include "frontends/headless/run_headless.h"
#include "frontends/session.h"
#include "platform/desktop/desktop_services.h"
#include "runtime/frame_loop.h"
#include "runtime/log.h"
#include "runtime/render/compositor.h"
#include "runtime/render/png.h"

namespace zf {
namespace {

// `why` is printed first because it may point into SDL's error buffer, which later SDL calls can
// overwrite. SDL_GetPrefPath works without SDL_Init, so this may also run after SDL_Quit.
int runWithoutDisplay(const LaunchOptions& options, const char* why) {
    std::fprintf(
        stderr, "zorvine: no display to open a window on (%s); running the headless demo instead\n",
        why);
    // A copy keeps the player's other choices, such as the device, while the mode, the script and
    // usually the output folder are replaced.
    LaunchOptions headless = options;
    headless.headless = true;
    headless.script = ZORVINE_DEMO_SCRIPT;
    // The demo's frames go to the data folder rather than wherever the game was started.
    if (char* pref = SDL_GetPrefPath("zorvine", "zorvine")) {
        headless.out = (std::filesystem::path(pref) / "demo-frames").string();
        SDL_free(pref);
        std::fprintf(stderr, "zorvine: demo frames go to %s\n", headless.out.c_str());
    }
    if (!std::filesystem::exists(headless.script)) {
        std::fprintf(stderr, "zorvine: the demo script %s is missing\n", headless.script.c_str());
        return 2;
    }
    return runHeadless(headless);
}

// For automated checks of the window (CI under Xvfb): ZORVINE_CLOSE_AFTER_MS closes the
// window that long after its first frame was shown, as the player's close would, first saving the
// screen to ZORVINE_CLOSE_SHOT when that is set.
struct CloseHook {
    // Negative means the hook is off, which lets 0 stand for closing as soon as a frame has been
    // shown.
    std::int64_t afterMs = -1;
    std::string shot;
    static CloseHook fromEnvironment() {
        CloseHook h;
        if (const char* ms = std::getenv("ZORVINE_CLOSE_AFTER_MS")) {
            char* end = nullptr;
            const long long v = std::strtoll(ms, &end, 10);
            // The whole text has to be a number of at least 0: "250" is taken, while "250ms" and
            // "-5" leave the hook off.
            if (end != ms && *end == '\0' && v >= 0) h.afterMs = v;
        }
        if (const char* shot = std::getenv("ZORVINE_CLOSE_SHOT")) h.shot = shot;
        return h;
    }
};

// Falls back to the current folder when SDL has no data folder to offer. The name carries local
// time to the second.
std::string screenshotPath() {
    std::string folder = ".";
    if (char* pref = SDL_GetPrefPath("zorvine", "zorvine")) {
        folder = pref;
        SDL_free(pref);
    }
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&t, &tm);
    char name[64];
    std::strftime(name, sizeof name, "screenshot-%Y%m%d-%H%M%S.png", &tm);
    return (std::filesystem::path(folder) / name).string();
}

// One window, its renderer and the two textures it shows: the device's chrome (system bars)
// and the stage's frame in the middle.
class Window {
  public:
    // Each step needs the one before it, so a failure returns early with the remaining pointers
    // null; the caller has to check ok() before using the window. `screen` is kept by reference
    // and must outlive the window.
    Window(const DeviceScreen& screen, const std::string& title) : screen_(screen) {
        // If the query fails the area stays 0 x 0, and fitWindow() then keeps the screen's full
        // size.
        SDL_Rect area{0, 0, 0, 0};
        SDL_GetDisplayUsableBounds(0, &area);
        int w = 0, h = 0;
        DeviceScreen::fitWindow(screen.width(), screen.height(), area.w, area.h, w, h);
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                   h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) return;
        // SDL reads this hint when a texture is created, so it has to be set before the textures
        // below.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        // Second try without acceleration or vsync, for machines where the first renderer cannot
        // be made.
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return;
        // Mouse positions arrive in device pixels from here on, whatever the window's size.
        SDL_RenderSetLogicalSize(renderer_, screen.width(), screen.height());
        const zr::Rect stage = screen.stageRect();
        stageTexture_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              int(stage.width), int(stage.height));
        // The bars are drawn once and uploaded to a static texture; the pixel buffer is kept as
        // well because screenshot() composes from it.
        chrome_ = drawScreenChrome(screen);
        if (chrome_) {
            chromeTexture_ =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                  screen.width(), screen.height());
            if (chromeTexture_)
                SDL_UpdateTexture(chromeTexture_, nullptr, chrome_->data(), chrome_->width() * 4);
        }
        zr::Log::write("Window: " + title + ", shown at " + std::to_string(w) + " x " +
                       std::to_string(h) + " (" + SDL_GetCurrentVideoDriver() + ")");
    }
    // Textures go before the renderer, since SDL_DestroyRenderer frees the textures that belong to
    // it and their pointers would then dangle.
    ~Window() {
        if (stageTexture_) SDL_DestroyTexture(stageTexture_);
        if (chromeTexture_) SDL_DestroyTexture(chromeTexture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The chrome is left out on purpose of what is required: without it present() shows the stage
    // on black and screenshot() returns an empty path.
    bool ok() const { return window_ && renderer_ && stageTexture_; }

    void present(const zr::PixelBuffer& frame) {
        // The third size is the row length in bytes at 4 bytes a pixel, so a frame 1080 wide has
        // rows of 4320. The frame must be as large as the stage texture, because SDL reads as many
        // rows as the texture has.
        SDL_UpdateTexture(stageTexture_, nullptr, frame.data(), frame.width() * 4);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (chromeTexture_) SDL_RenderCopy(renderer_, chromeTexture_, nullptr, nullptr);
        const zr::Rect r = screen_.stageRect();
        // In logical coordinates, which are device pixels; SDL scales them to the window's real
        // size.
        const SDL_Rect dest{int(r.x), int(r.y), int(r.width), int(r.height)};
        SDL_RenderCopy(renderer_, stageTexture_, nullptr, &dest);
        SDL_RenderPresent(renderer_);
    }

    // Saves the device's screen as the player sees it; returns where, or "" after a log line.
    std::string screenshot(const zr::PixelBuffer& frame, std::string path = {}) {
        if (!chrome_) return "";
        auto shot = composeScreen(screen_, *chrome_, frame);
        if (path.empty()) path = screenshotPath();
        if (!shot || !zr::writePng(*shot, path)) return "";
        return path;
    }

  private:
    const DeviceScreen& screen_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* stageTexture_ = nullptr;
    SDL_Texture* chromeTexture_ = nullptr;
    std::shared_ptr<zr::PixelBuffer> chrome_;
};

// Turns SDL's events into the stage's touches, keys and activation.
class InputRouter {
  public:
    InputRouter(zr::Stage& stage, const DeviceScreen& screen) : stage_(stage), screen_(screen) {}

    bool quitAsked() const { return quit_; }
    // Reading the flag clears it, so one request leads to one screenshot; exposed() works the same
    // way.
    bool screenshotAsked() { return std::exchange(screenshot_, false); }
    bool exposed() { return std::exchange(exposed_, false); }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT)
                    press({double(e.button.x), double(e.button.y)});
                break;
            case SDL_MOUSEMOTION:
                move({double(e.motion.x), double(e.motion.y)});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT)
                    release({double(e.button.x), double(e.button.y)});
                break;
            case SDL_MOUSEWHEEL:
                wheel(e.wheel);
                break;
            case SDL_KEYDOWN:
                key(e.key);
                break;
            case SDL_WINDOWEVENT:
                window(e.window.event);
                break;
            default:
                break;
        }
    }

  private:
    // What a press lands on decides how the gesture ends: on the stage it becomes a touch, on the
    // back button it arms `backPressed_`, and elsewhere it is dropped.
    void press(zr::Point p) {
        if (screen_.onStage(p)) {
            touching_ = true;
            stage_.pointerDown(screen_.toStage(p));
        } else if (screen_.backButton().contains(p)) {
            backPressed_ = true;
        }
    }
    void move(zr::Point p) {
        lastMouse_ = p;
        // A touch that began on the stage is followed even outside it, so the stage may receive
        // negative positions or ones beyond its size during a drag.
        if (touching_ || screen_.onStage(p)) stage_.pointerMove(screen_.toStage(p));
    }
    void release(zr::Point p) {
        // The touch is ended wherever the button comes up, otherwise a drag off the stage would
        // leave the stage with a pointer still down.
        if (touching_) {
            touching_ = false;
            stage_.pointerUp(screen_.toStage(p));
        } else if (backPressed_ && screen_.backButton().contains(p)) {
            back();
        }
        // Cleared on every release: pressing back, sliding off and letting go cancels it, and a
        // later release over the button does nothing by itself.
        backPressed_ = false;
    }
    void wheel(const SDL_MouseWheelEvent& w) {
        // The wheel's own position would be in window pixels; motion events arrive in device
        // pixels, so the pointer is where the last one left it.
        const zr::Point p = lastMouse_;
        // With a flipped ("natural") wheel direction SDL reports the opposite sign, which is
        // undone here: y = -1 becomes 1 notch.
        const double notches = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -w.y : w.y;
        if (screen_.onStage(p)) stage_.wheel(screen_.toStage(p), notches);
    }
    void back() {
        if (!stage_.keyDown(zr::key::kBack))
            zr::Log::write("Back was not taken by the game (a phone would leave the app here)");
    }
    void key(const SDL_KeyboardEvent& k) {
        // Holding a key makes SDL repeat the event; without this, holding Escape would send back
        // again and again.
        if (k.repeat) return;
        switch (k.keysym.sym) {
            case SDLK_ESCAPE:
            case SDLK_BACKSPACE:
            case SDLK_AC_BACK:
                back();
                break;
            case SDLK_F12:
                screenshot_ = true;
                break;
            default:
                stage_.keyDown(static_cast<int>(k.keysym.sym));
                break;
        }
    }
    void window(Uint8 event) {
        switch (event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
                // Losing focus and being minimised can arrive together for one change. `active_`
                // makes the pair count once, so deactivate() and activate() strictly alternate.
                if (active_) {
                    active_ = false;
                    zr::Log::write("Window: in the background; the game is deactivated");
                    stage_.deactivate();
                }
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED:
                if (!active_) {
                    active_ = true;
                    zr::Log::write("Window: in front again; the game is activated");
                    stage_.activate();
                }
                // Set even when the window was already active, because its contents may need
                // presenting again.
                exposed_ = true;
                break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                exposed_ = true;
                break;
            default:
                break;
        }
    }

    // The stage belongs to the session, so the router must not be used once the session is gone.
    zr::Stage& stage_;
    const DeviceScreen& screen_;
    // `exposed_` starts true so that the first pass of the loop asks for a frame.
    bool quit_ = false, screenshot_ = false, exposed_ = true;
    bool touching_ = false, backPressed_ = false;
    zr::Point lastMouse_{};
    bool active_ = true;  // the application starts in front
};

}  // namespace

int runDesktop(const LaunchOptions& options) {
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return runWithoutDisplay(options, SDL_GetError());
    // With no display SDL may still start one of its invisible drivers; a window nobody can
    // see is no window, unless SDL_VIDEODRIVER asked for exactly that.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // Asked before any window is made, because creating one on an invisible driver would succeed.
    if ((driver == "offscreen" || driver == "dummy") && !std::getenv("SDL_VIDEODRIVER")) {
        SDL_Quit();
        // The temporary string lives until the call has returned, so its pointer stays valid
        // throughout.
        return runWithoutDisplay(options,
                                 ("only SDL's invisible '" + driver + "' video driver").c_str());
    }
    // An unknown device name falls back to the default profile; the window title shows which one
    // is in use.
    const auto profile =
        zp::DeviceProfile::byName(options.device).value_or(zp::DeviceProfile::defaultProfile());
    const DeviceScreen screen(profile);
    const std::string title = "Zorvine - " + profile.name + " " + std::to_string(profile.width) +
                              " x " + std::to_string(profile.height) + " (" + profile.platform +
                              ")";
    {
        Window window(screen, title);
        if (!window.ok()) {
            // Copied before SDL_Quit and the calls after it, which may change SDL's error text.
            const std::string why = SDL_GetError();
            SDL_Quit();
            return runWithoutDisplay(options, why.c_str());
        }
        zr::RealClock clock;
        const zr::Rect stageRect = screen.stageRect();
        std::string error;
        // Takes the same truncated stage size as the window's stage texture, so that its frames
        // fit the upload in present().
        auto session = Session::start(
            int(stageRect.width), int(stageRect.height), clock, options,
            [&options](zr::Stage& stage, std::string& why) {
                return zp::makeDesktopServices(options.serviceOptions(), stage, why);
            },
            error);
        if (!session) {
            std::fprintf(stderr, "zorvine: %s\n", error.c_str());
            SDL_Quit();
            return 2;
        }
        InputRouter input(session->stage(), screen);
        const CloseHook hook = CloseHook::fromEnvironment();
        std::int64_t firstShownMs = -1;

        while (!input.quitAsked()) {
            // Counted from the first frame shown, so a slow start (a loaded machine, a
            // sanitizer build) still closes on a drawn screen.
            if (hook.afterMs >= 0 && firstShownMs >= 0 &&
                clock.nowMs() - firstShownMs >= hook.afterMs) {
                // The frame can be dereferenced here because `firstShownMs` is set after a frame
                // has been presented.
                if (!hook.shot.empty() && !window.screenshot(*session->frame(), hook.shot).empty())
                    zr::Log::write("Screenshot saved to " + hook.shot);
                break;
            }
            const std::int64_t wait = session->step();
            // A null answer means there is nothing to present, and the window keeps its last
            // picture. The exposed flag tells draw() that the window itself needs one again.
            if (const zr::PixelBuffer* frame = session->draw(input.exposed())) {
                window.present(*frame);
                if (firstShownMs < 0) firstShownMs = clock.nowMs();
            }
            if (input.screenshotAsked() && session->frame()) {
                const std::string path = window.screenshot(*session->frame());
                if (!path.empty()) zr::Log::write("Screenshot saved to " + path);
            }
            SDL_Event e;
            // Waits at least 1 ms even when the next step is due, and an event ends the wait
            // early. The inner loop then empties the queue, so a burst of mouse motion is handled
            // before the next step rather than one event per pass.
            if (SDL_WaitEventTimeout(&e, static_cast<int>(std::max<std::int64_t>(1, wait)))) {
                input.handle(e);
                while (SDL_PollEvent(&e))
                    input.handle(e);
            }
        }
        // Ends the session while the window, the clock and SDL still exist. `input` refers to its
        // stage and is not used after this.
        session.reset();
        zr::Log::write("Window closed");
    }
    // Leaving the block above has run Window's destructor, whose SDL calls have to come before
    // this one.
    SDL_Quit();
    return 0;
}

}  // namespace zf
