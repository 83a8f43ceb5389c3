// The game in a browser page. The page (tools/web/shell/zorvine-page.js) sizes the canvas, puts
// the compiled art into the file system part by part, passes its options as arguments and
// forwards touches, the Back key and the page's visibility; the game runs on the browser's
// animation frames and hands back only the part of each frame that changed.
#include <emscripten.h>
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "frontends/app.h"
#include "frontends/headless/object_path.h"
#include "frontends/launch_options.h"
#include "frontends/session.h"
#include "platform/web/web_services.h"
#include "runtime/clock.h"
#include "runtime/event.h"
#include "runtime/frame_loop.h"
#include "runtime/log.h"
#include "runtime/render/compositor.h"

// clang-format off
EM_JS(int, zv_page_width, (), { return Module.zorvine.device().width; });
EM_JS(int, zv_page_height, (), { return Module.zorvine.device().height; });
EM_JS(double, zv_page_ratio, (), { return Module.zorvine.device().pixelRatio; });
EM_JS(int, zv_page_is_ios, (), { return Module.zorvine.device().platform == "ios" ? 1 : 0; });
EM_JS(char*, zv_page_languages, (), {
    const s = Module.zorvine.device().languages;
    const n = lengthBytesUTF8(s) + 1;
    const p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});
EM_JS(int, zv_page_virtual_time, (), { return Module.zorvine.virtualTime ? 1 : 0; });
EM_JS(void, zv_page_present, (const std::uint8_t* rgba, int x, int y, int w, int h),
      { Module.zorvine.present(rgba, x, y, w, h); });
EM_JS(int, zv_page_arriving, (const char* path),
      { return Module.zorvine.arriving(UTF8ToString(path)) ? 1 : 0; });
EM_JS(int, zv_page_parts_in, (), { return Module.zorvine.partsIn; });
EM_JS(int, zv_page_parts, (), { return Module.zorvine.parts; });
// clang-format on

namespace {

struct WebGame {
    // Real time normally; virtual time when the page's tests move it (zv_web_advance), so a
    // browser run draws exactly the frames of a native headless run with the same seed.
    zr::RealClock realClock;
    zr::VirtualClock virtualClock;
    bool virtualTime = false;
    std::unique_ptr<zf::Session> session;
    std::vector<std::uint8_t> staging;  // the changed rectangle as straight RGBA rows
    bool active = true;
    // The page puts the assets in in parts: what the game reads as it starts (the game starts
    // on it), the atlas pages of the home screen's first frame, then the rest. The game takes
    // its first turn once the second part is in and no more until all are (touches dropped),
    // so that nothing reads a file that is not in yet. A first frame that wanted art still
    // coming (a start on another screen, a shared look) is drawn again once all of it is in.
    int partsIn = 0, parts = 0;
    bool drawnOnce = false;
    bool missed = false;  // this frame asked for a file still coming
    bool redrawWhenComplete = false;
    std::set<int> droppedPointers;  // put down while waiting: their moves and lifts go too
};
WebGame* game = nullptr;

// The start part and the home screen's pages.
constexpr int kFirstFrameParts = 2;

bool artComplete() {
    return game->partsIn >= game->parts;
}

bool waitingForArt() {
    return !artComplete() && (game->drawnOnce || game->partsIn < kFirstFrameParts);
}

// Premultiplied ARGB words over the page's black become RGBA bytes for the canvas.
void present(const zr::PixelBuffer& frame, const zr::Rect& r) {
    const int x0 = static_cast<int>(r.x), y0 = static_cast<int>(r.y);
    const int w = static_cast<int>(r.width), h = static_cast<int>(r.height);
    if (w <= 0 || h <= 0) return;
    auto& out = game->staging;
    out.resize(static_cast<std::size_t>(w) * h * 4);
    std::uint8_t* o = out.data();
#ifdef __wasm_simd128__
    // Four pixels at a time: each word's bytes (blue, green, red, alpha in memory) become red,
    // green, blue and an opaque alpha.
    const v128_t order = wasm_i8x16_make(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    const v128_t opaque = wasm_i32x4_splat(static_cast<std::int32_t>(0xff000000u));
#endif
    for (int y = y0; y < y0 + h; ++y) {
        const std::uint32_t* row = frame.data() + static_cast<std::size_t>(y) * frame.width();
        int x = x0;
#ifdef __wasm_simd128__
        for (; x + 4 <= x0 + w; x += 4, o += 16)
            wasm_v128_store(
                o, wasm_v128_or(wasm_i8x16_swizzle(wasm_v128_load(row + x), order), opaque));
#endif
        for (; x < x0 + w; ++x) {
            const std::uint32_t p = row[x];
            *o++ = static_cast<std::uint8_t>(p >> 16);
            *o++ = static_cast<std::uint8_t>(p >> 8);
            *o++ = static_cast<std::uint8_t>(p);
            *o++ = 255;
        }
    }
    zv_page_present(out.data(), x0, y0, w, h);
}

void draw(bool force = false) {
    game->missed = false;
    const zr::PixelBuffer* frame = game->session->draw(force);
    if (!frame) return;
    game->drawnOnce = true;
    if (game->missed) {
        if (!game->redrawWhenComplete)
            zr::Log::write(
                "Page: the first frame wants art that is still coming; it shows once "
                "all of the art is in");
        game->redrawWhenComplete = true;
        return;
    }
    present(*frame, game->session->changedArea());
}

void step() {
    if (!game || waitingForArt()) return;
    // Virtual time moves only when the page's tests say (zv_web_advance).
    if (game->virtualTime) {
        game->session->services().pump();
        return;
    }
    game->session->step();
    draw();
}

}  // namespace

extern "C" {
// The page has put in another part of the assets.
EMSCRIPTEN_KEEPALIVE void zv_web_art_in() {
    if (!game) return;
    game->partsIn = zv_page_parts_in();
    if (artComplete() && game->redrawWhenComplete) {
        game->redrawWhenComplete = false;
        // The kept pictures of the frame drawn without the missing art go with it.
        game->session->stage().attachment<zr::Compositor>().invalidate();
        draw(true);
    } else if (!game->drawnOnce) {
        step();  // the first frame as soon as its art is in
    }
}

// kind: 0 down, 1 move, 2 up; coordinates in stage pixels.
EMSCRIPTEN_KEEPALIVE void zv_web_pointer(int kind, double x, double y, int id) {
    if (!game) return;
    if (waitingForArt()) {
        if (kind == 0) game->droppedPointers.insert(id);
        return;
    }
    if (game->droppedPointers.count(id)) {
        if (kind == 2) game->droppedPointers.erase(id);
        return;
    }
    const zr::Point p{x, y};
    if (kind == 0) game->session->stage().pointerDown(p, id);
    if (kind == 1) game->session->stage().pointerMove(p, id);
    if (kind == 2) game->session->stage().pointerUp(p, id);
}

// The mouse wheel over a stage point: positive notches away from the user.
EMSCRIPTEN_KEEPALIVE void zv_web_wheel(double x, double y, double notches) {
    if (!game || waitingForArt()) return;
    game->session->stage().wheel({x, y}, notches);
}

// True when the game took the Back key (false: a phone would leave the game here).
EMSCRIPTEN_KEEPALIVE int zv_web_back() {
    if (!game) return 0;
    if (waitingForArt()) return 1;  // nothing to go back from yet
    const bool taken = game->session->stage().keyDown(zr::key::kBack);
    if (!taken) zr::Log::write("Back was not taken by the game (a phone would leave the app here)");
    return taken ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void zv_web_visible(int visible) {
    if (!game || (visible != 0) == game->active) return;
    game->active = visible != 0;
    zr::Log::write(game->active ? "Page: shown again; the game is activated"
                                : "Page: hidden; the game is deactivated");
    if (game->active)
        game->session->stage().activate();
    else
        game->session->stage().deactivate();
}

// Virtual time only: runs the next `ms` milliseconds at once and draws the frame.
EMSCRIPTEN_KEEPALIVE void zv_web_advance(double ms) {
    if (!game || !game->virtualTime || !(ms >= 0)) return;
    auto& clock = game->virtualClock;
    game->session->advance(clock, clock.nowMs() + static_cast<std::int64_t>(std::llround(ms)));
    draw();
}

// Where the object at a path of base names (as the headless scripts name them) shows: writes
// the centre of its visible part in stage pixels to out[0..1]; false when it is not shown.
EMSCRIPTEN_KEEPALIVE int zv_web_locate(const char* path, double* out) {
    if (!game || !path) return 0;
    zr::DisplayObject* o = zf::findByPath(game->session->stage(), path);
    if (!o || !zf::isShown(*o)) return 0;
    const zr::Rect screen{0, 0, double(game->session->stage().stageWidth()),
                          double(game->session->stage().stageHeight())};
    const zr::Rect visible = o->getBounds(nullptr).intersected(screen);
    if (visible.isEmpty()) return 0;
    out[0] = visible.center().x;
    out[1] = visible.center().y;
    return 1;
}

// A stored setting as text ("-" when the key is missing), for the page's tests.
EMSCRIPTEN_KEEPALIVE const char* zv_web_setting(const char* group, const char* key) {
    static std::string text;
    const auto value =
        game && game->session ? game->session->app().setting(group, key) : std::nullopt;
    text = value ? *value : "-";
    return text.c_str();
}

// The current timeline scene, for the page's tests.
EMSCRIPTEN_KEEPALIVE const char* zv_web_scene() {
    static std::string name;
    name = game && game->session ? game->session->app().sceneName() : "";
    return name.c_str();
}
}

int main(int argc, char** argv) {
    std::string error;
    const auto options = zf::parseLaunchOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "zorvine: %s\n", error.c_str());
        return 2;
    }
    zp::WebDevice device;
    device.width = zv_page_width();
    device.height = zv_page_height();
    device.pixelRatio = zv_page_ratio();
    device.platform = zv_page_is_ios() ? "ios" : "android";
    if (char* langs = zv_page_languages()) {
        device.languages = langs;
        std::free(langs);
    }

    game = new WebGame;  // lives as long as the page
    game->virtualTime = zv_page_virtual_time() != 0;
    game->partsIn = zv_page_parts_in();
    game->parts = zv_page_parts();
    zr::Clock& clock = game->virtualTime ? static_cast<zr::Clock&>(game->virtualClock)
                                         : static_cast<zr::Clock&>(game->realClock);
    game->session = zf::Session::start(
        device.width, device.height, clock, *options,
        [&](zr::Stage& stage, std::string& why) {
            auto services = zp::makeWebServices(options->serviceOptions(), device, stage, why);
            if (services) {
                services->assetArriving = [](const std::string& path) {
                    if (artComplete() || !zv_page_arriving(path.c_str())) return false;
                    game->missed = true;
                    return true;
                };
            }
            return services;
        },
        error);
    if (!game->session) {
        std::fprintf(stderr, "zorvine: %s\n", error.c_str());
        return 2;
    }
    zr::Log::write("Page: the game runs at " + std::to_string(device.width) + " x " +
                   std::to_string(device.height) + " device pixels");
    emscripten_set_main_loop(step, 0, false);
    // The first turn now rather than at the next animation frame: the home screen shows a
    // frame sooner.
    step();
    return 0;
}
