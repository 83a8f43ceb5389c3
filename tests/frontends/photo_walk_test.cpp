// The show's photo in the real game: a headless walk dresses doll 0 (with surprise and undo) and
// photographs its show; the photo, compared with the frame saved at the same moment and with the
// screen's objects, holds the show and none of its buttons or the banner.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "app/linker.h"
#include "frontends/app.h"
#include "frontends/frame_shot.h"
#include "frontends/headless/driver.h"
#include "frontends/headless/script.h"
#include "platform/desktop/desktop_services.h"
#include "platform/device_profile.h"
#include "platform/temp_folder.h"
#include "runtime/log.h"
#include "runtime/render/compositor.h"
#include "runtime/render/png.h"
#include "ui/ui.h"

namespace zf {
namespace {

// A half-open pixel rectangle: x1 and y1 lie just outside it. Loops running from x0 below x1
// therefore visit the same pixels that holds accepts.
struct Region {
    int x0, y0, x1, y1;
    bool holds(int x, int y) const { return x >= x0 && y >= y0 && x < x1 && y < y1; }
};

// Rounds outwards, so that a pixel only partly covered still counts, then cuts to the image: an x
// of 10.4 with a width of 5.2 gives 10 to 16. The cut keeps the later pixel reads within both
// pictures.
Region regionOf(const zr::Rect& r, int w, int h) {
    return {std::max(0, int(std::floor(r.x))), std::max(0, int(std::floor(r.y))),
            std::min(w, int(std::ceil(r.x + r.width))),
            std::min(h, int(std::ceil(r.y + r.height)))};
}

// Compares the four 8-bit channels one by one, so one channel alone can tell two colours apart.
// The tolerance itself still passes: 0x10 and 0x18 are near at 8, 0x10 and 0x19 are not.
bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > tolerance) return false;
    return true;
}

TEST(PhotoWalk, TheShowsPhotoIsItsFrameWithoutButtonsOrBanner) {
    const std::string source = std::getenv("ZORVINE_SOURCE_DIR") ? std::getenv("ZORVINE_SOURCE_DIR")
                                                                 : ZORVINE_SOURCE_FALLBACK;
    ::setenv("ZORVINE_ASSETS", ZORVINE_ASSETS_FOR_TEST, 1);
    TempFolder out;
    LaunchOptions options;
    options.headless = true;
    options.device = "phone";
    options.seed = 7;
    options.script = source + "/tests/game/scripts/photo_show_phone.script";
    options.out = out.path().string();

    const auto profile = *zp::DeviceProfile::byName(options.device);
    zr::VirtualClock clock;
    auto stage = zr::Stage::create(profile.visibleWidth(), profile.visibleHeight(), clock);
    zr::installRenderer();
    std::string error;
    auto services = zp::makeHeadlessServices(options.serviceOptions(), *stage, error);
    ASSERT_TRUE(services) << error;
    auto app = startApp(*stage, options, *services);
    HeadlessHooks hooks;
    // The hook holds app by reference, so app must stay alive for as long as the driver may ask
    // for the scene's name.
    hooks.sceneName = [&app] { return app->sceneName(); };
    hooks.shot = frameShotFunction();
    hooks.frame = frameComposeFunction();
    HeadlessDriver driver(*stage, clock, std::move(hooks), options.out);
    ScriptFile script;
    ASSERT_EQ(script.open(options.script), "");
    const auto result = driver.run(script);
    ASSERT_EQ(result.exitCode, 0) << result.message;
    ASSERT_EQ(app->sceneName(), "show");

    // The last photo the log names, and the frame saved at its moment.
    std::string photoPath;
    // Each match overwrites the one before, which leaves the last photo. The prefix is 13
    // characters long, so substr(13) is the bare path.
    for (const auto& line : zr::Log::lines())
        if (line.starts_with("Photo saved: ")) photoPath = line.substr(13);
    auto photo = zr::readPng(photoPath);
    auto frame = zr::readPng(out.file("photo-show-last.png"));
    ASSERT_TRUE(photo) << photoPath;
    ASSERT_TRUE(frame);
    const int w = frame->width(), h = frame->height();
    ASSERT_EQ(photo->width(), w);
    ASSERT_EQ(photo->height(), h);

    std::vector<Region> buttons, banner;
    std::set<std::string> buttonNames;
    // The regions come from the objects as they stand after the walk, so the script has to end on
    // the show, as asserted above.
    for (const auto& c : zv::Linker::getInstance()->children())
        if (c->visible() && zv::UI::baseName(c->name()).starts_with("_btn_")) {
            buttons.push_back(regionOf(c->getBounds(nullptr), w, h));
            buttonNames.insert(zv::UI::baseName(c->name()));
        }
    for (const auto& c : stage->children())
        if (c->name() == "test_ads")
            for (const auto& ad : std::dynamic_pointer_cast<zr::Container>(c)->children())
                if (ad->visible()) banner.push_back(regionOf(ad->getBounds(nullptr), w, h));
    // Every button the show has is checked; next and the camera at least.
    ASSERT_TRUE(buttonNames.count("_btn_next") && buttonNames.count("_btn_photo"));
    ASSERT_FALSE(banner.empty()) << "the show's banner";
    // The bottom right corner: on a 1000 by 2000 screen it spans x from 750 and y from 1850.
    const Region mark{int(w * 0.75), h - int(w * 0.15), w, h};

    const auto px = [](const zr::PixelBuffer& p, int x, int y) { return p.getPixel32(x, y); };
    std::vector<Region> controls = buttons;
    controls.insert(controls.end(), banner.begin(), banner.end());
    for (const Region& b : controls) {
        int gone = 0, all = 0;
        // Counts the pixels that clearly differ between photo and frame. More than a third must,
        // not all, because a control's bounds may also take in pixels that look alike in both. Of
        // 100 pixels at least 34 have to differ.
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x, ++all)
                gone += !near(px(*photo, x, y), px(*frame, x, y), 8);
        EXPECT_GT(gone, all / 3) << "what is at " << b.x0 << "," << b.y0 << " is in the photo";
    }
    // The mark sits where the banner is on this screen; the code-drawn show checks it.
    int off = 0, compared = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Under the controls the two pictures differ on purpose, so those pixels say nothing
            // about the dolls.
            if (std::any_of(controls.begin(), controls.end(),
                            [&](const Region& r) { return r.holds(x, y); }))
                continue;
            if (mark.holds(x, y)) continue;
            ++compared;
            off += !near(px(*photo, x, y), px(*frame, x, y), 2);
        }
    // Fewer than one pixel in a thousand may be off: with 300500 compared, at most 299. Below 1000
    // compared the limit is 0 and the check fails, so controls covering nearly the whole screen
    // cannot pass unnoticed.
    EXPECT_LT(off, compared / 1000) << "the dolls and background are the frame's";

    // The app goes first, while the stage and the services it was started with still exist.
    app.reset();
    services.reset();
    stage->removeAllChildren();
    stage->scheduler().clear();
    stage->tweens().stopAll();
    ::unsetenv("ZORVINE_ASSETS");
}

}  // namespace
}  // namespace zf
