#include "screens/show_photo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "app/env.h"
#include "app/linker.h"
#include "app/resets.h"
#include "effects/kparticles_base.h"
#include "runtime/log.h"
#include "runtime/render/compositor.h"
#include "ui/dialog.h"
#include "ui/garbage.h"
#include "ui/ui.h"

namespace zv {
namespace {

const bool registered = Resets::add(&ShowPhoto::reset);

// The mark: the title logo, this share of the picture's width, this far from its corner.
constexpr double kMarkWidth = 0.2;
constexpr double kMarkMargin = 0.03;
constexpr double kMarkAlpha = 0.9;

// What belongs to the screen's controls rather than to the show: buttons, cross-promotion
// boxes and strips, the diamonds-won banner, dialogs and their overlays (whose names start
// with "__", so their base name is empty).
bool isControl(const zr::DisplayObject& o) {
    const std::string base = UI::baseName(o.name());
    return base.starts_with("_btn_") || base.starts_with("adslot") || base.starts_with("adlist") ||
           base == "won" || o.name().find("overlay") != std::string::npos ||
           dynamic_cast<const Dialog*>(&o) != nullptr;
}

// A sparkle emitter on a control (a button's sparkle) goes with its control.
bool sparklesOnControl(const zr::DisplayObject& o) {
    const auto* particles = dynamic_cast<const KParticlesBase*>(&o);
    if (!particles) return false;
    return std::any_of(particles->objs.begin(), particles->objs.end(), [](const auto& source) {
        const auto mc = source.mc.lock();
        return mc && isControl(*mc);
    });
}

void drawMark(zr::PixelBuffer& picture) {
    auto mark = Env::library().create("ui_logo");
    if (!mark) return;  // art without the logo: the picture goes without its mark
    const zr::Rect b = mark->getBounds(mark.get());
    if (b.width <= 0 || b.height <= 0) return;
    const double w = picture.width() * kMarkWidth;
    const double s = w / b.width;
    const double margin = picture.width() * kMarkMargin;
    const double right = picture.width() - margin, bottom = picture.height() - margin;
    mark->setAlpha(kMarkAlpha);
    // The mark's own alpha is not drawn by draw(); a holder carries it.
    auto holder = zr::Container::create();
    holder->addChild(mark);
    mark->setPosition(0, 0);
    const zr::Matrix m{s, 0, 0, s, right - (b.x + b.width) * s, bottom - (b.y + b.height) * s};
    zr::draw(picture, *holder, m, zr::RenderQuality::High);
    holder->removeChild(mark.get());
}

}  // namespace

std::string ShowPhoto::fileName(double wallClockMs) {
    const std::time_t t = static_cast<std::time_t>(std::floor(wallClockMs / 1000));
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &t);
#else
    gmtime_r(&t, &utc);
#endif
    char name[64];
    std::snprintf(name, sizeof name, "zorvine-%04d%02d%02d-%02d%02d%02d.png", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return name;
}

std::shared_ptr<zr::PixelBuffer> ShowPhoto::compose() {
    Linker* doc = Linker::getInstance();
    if (!doc || !Env::installed()) return nullptr;
    const int w = Env::stage().stageWidth(), h = Env::stage().stageHeight();
    auto picture = zr::PixelBuffer::create(w, h, true);
    if (!picture || !picture->data()) return nullptr;

    // The controls leave the picture for the moment it is drawn, and come back before the
    // next frame: the screen never shows them gone.
    std::vector<std::shared_ptr<zr::DisplayObject>> hidden;
    for (const auto& child : doc->children())
        if (child && child->visible() && (isControl(*child) || sparklesOnControl(*child)))
            hidden.push_back(child);
    for (const auto& o : hidden)
        o->setVisible(false);
    zr::draw(*picture, *doc, doc->concatenatedMatrix(), zr::RenderQuality::High);
    for (const auto& o : hidden)
        o->setVisible(true);

    drawMark(*picture);
    picture->touch();
    return picture;
}

void ShowPhoto::take() {
    zp::PhotoSaver* saver = Env::installed() ? Env::ports().photos : nullptr;
    if (!saver) {
        zr::Log::write("Photo: this device has nowhere to save pictures");
        return;
    }
    if (pending_) {
        zr::Log::write("Photo: the last one is still being saved");
        return;
    }
    auto picture = compose();
    if (!picture) {
        zr::Log::write("Photo: there is no screen to take");
        return;
    }
    const std::string name = fileName(Env::wallClock());
    zr::Log::write("Photo: taken, " + std::to_string(picture->width()) + "x" +
                   std::to_string(picture->height()) + ", saving as " + name);
    pending_ = true;
    // The saver owns the pixels from here on; the game keeps no reference to them.
    saver->save(std::move(picture), name, [](const zp::PhotoOutcome& out) {
        pending_ = false;
        if (out.saved)
            zr::Log::write("Photo saved: " + out.where);
        else
            zr::Log::write("Photo not saved: " + out.error);
    });
}

void ShowPhoto::wire() {
    auto button = UI::getObjByName(kButton);
    if (!button) return;  // a show drawn without a camera
    Garbage::pushAndPrepareListener(Garbage::kAll, button, zr::ev::kClick,
                                    [](zr::Event&) { take(); });
}

}  // namespace zv
