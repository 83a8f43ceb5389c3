/*
 * Turns instance names into layout and behaviour for clips on screen. The name parser feeds both
 * positioning, which reads the sc and pos parameters, and event wiring, which picks a tap action
 * by base name. Press feedback is a pair of listeners that arm each other: a press grows the
 * button and adds the shrink listeners, and the first release or exit shrinks it and removes them.
 * Counted highlight and rotation animations keep their remaining runs in Global::_cache under a
 * key made from the clip's name. The tweens and the curtain go through Env::stage().
 */
#include "ui/ui.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "app/env.h"
#include "app/global.h"
#include "app/linker.h"
#include "app/nav.h"
#include "effects/kparticles.h"
#include "options/ksound.h"
#include "options/setting_dialog.h"
#include "runtime/log.h"
#include "runtime/tween.h"
#include "ui/garbage.h"
#include "ui/util.h"

namespace zv {
namespace {

// Press feedback state of one button: its two shrink listeners and the tweens moving it.
struct PressFeedback {
    // 0 means no listener is attached; the grow and shrink listeners test for it before removing.
    zr::ListenerId out = 0, up = 0;
    std::shared_ptr<zr::Tween> sx, sy;
};

// Stops the tweens of an earlier call first, or two pairs would write the same scale. Starting
// from the current scale keeps a quick tap smooth: let go at 1.08 on the way to 1.15, the button
// shrinks from 1.08.
void scaleTo(zr::DisplayObject& o, double target, double seconds, zr::Easing ease) {
    auto& fb = o.attachment<PressFeedback>();
    if (fb.sx) fb.sx->stop();
    if (fb.sy) fb.sy->stop();
    auto self = o.sharedFromThis();
    auto& tweens = Env::stage().tweens();
    fb.sx = zr::Tween::create(tweens, self, zr::TweenProperty::ScaleX, ease, o.scaleX(), target,
                              seconds);
    fb.sy = zr::Tween::create(tweens, self, zr::TweenProperty::ScaleY, ease, o.scaleY(), target,
                              seconds);
}

// The scale a button rests at: the content scale on the document clip, its own inside others.
double restingScale(const zr::DisplayObject& button) {
    return button.parent() == Linker::getInstance() ? Linker::content_scale_factor : 1;
}

// The key holds nothing but the name, so clips whose counted animations overlap need different
// names to keep separate counts.
std::string counterKey(const zr::DisplayObject& clip) {
    return clip.name() + "_hl_times";
}

// Runs `action` guarded: a navigation that fails is logged, the tap has no further effect.
void guarded(const std::function<void()>& action) {
    // Exceptions not derived from std::exception still pass through to the caller.
    try {
        action();
    } catch (const std::exception& e) {
        zr::Log::write(std::string("UI: button action failed: ") + e.what());
    }
}

}  // namespace

// The value is whatever follows the first "__" + key, up to the next "__" or the end:
// "_btn_next__posTR" with key "pos" gives "TR". The key is matched as a prefix, so one parameter's
// name must not begin with another's.
std::optional<std::string> UI::getParamFromObjName(std::string_view name, std::string_view key) {
    if (key.empty()) return std::string(name);
    if (key == "name") return baseName(name);
    const std::string marker = "__" + std::string(key);
    const auto at = name.find(marker);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view value = name.substr(at + marker.size());
    return std::string(value.substr(0, value.find("__")));
}

std::string UI::baseName(std::string_view name) {
    return std::string(name.substr(0, name.find("__")));
}

// Works from the object's current position and scale, so call it once per placed object: outside
// the NB mode a second call would scale it again.
void UI::setAutoPosition(zr::DisplayObject* o, const std::optional<std::string>& name) {
    if (!o) return;
    const std::string n = name.value_or(o->name());
    const auto mode = getParamFromObjName(n, "sc");
    const auto anchor = getParamFromObjName(n, "pos");
    const double W = Linker::screenWidth, H = Linker::screenHeight,
                 c = Linker::content_scale_factor;
    const double dw = Linker::design_resolution_size.x, dh = Linker::design_resolution_size.y;

    if (mode && *mode == "NB") {
        const double w = o->width(), h = o->height();
        if (!(w > 0) || !(h > 0)) return;  // nothing to cover with
        // Scaled by the factor that makes the measured size cover the screen. The factor
        // multiplies the placed scale, so art placed at any scale still covers exactly.
        const double s = std::max(W / w, H / h);
        // On a 1080 x 1920 screen, art measuring 640 x 960 gets max(1.6875, 2) = 2 and becomes
        // 1280 x 1920. The position, computed from the new size, is then x = -100, y = 0, so the
        // overflow is cut equally on both sides.
        o->setScaleXY(o->scaleX() * s, o->scaleY() * s);
        o->setPosition((W - o->width()) / 2, (H - o->height()) / 2);
        return;
    }

    const double x = o->x(), y = o->y();
    const std::string a = anchor.value_or("");
    // Without an anchor the position keeps its share of the screen: x = 320 of 640 lands at 540 of
    // 1080. An anchored axis instead keeps its distance to that edge, scaled by c: with c = 1.5, x
    // = 600 anchored right lands at 1080 - 40 * 1.5 = 1020. T and B leave x proportional, L and R
    // leave y so.
    double nx = W * x / dw, ny = H * y / dh;
    if (a == "TL")
        nx = x * c, ny = y * c;
    else if (a == "TR")
        nx = W - (dw - x) * c, ny = y * c;
    else if (a == "BL")
        nx = x * c, ny = H - (dh - y) * c;
    else if (a == "BR")
        nx = W - (dw - x) * c, ny = H - (dh - y) * c;
    else if (a == "T")
        ny = y * c;
    else if (a == "B")
        ny = H - (dh - y) * c;
    else if (a == "L")
        nx = x * c;
    else if (a == "R")
        nx = W - (dw - x) * c;
    o->setPosition(nx, ny);

    // H and V replace the common factor by the one that fits the design width or height to the
    // screen; the anchor arithmetic above still uses c.
    double s = c;
    if (mode && *mode == "H") s = W / dw;
    if (mode && *mode == "V") s = H / dh;
    o->setScaleXY(o->scaleX() * s, o->scaleY() * s);
}

// Returns the first match in child order, or -1 when there is none or no document clip exists yet.
int UI::getObjIndexByName(std::string_view base) {
    Linker* doc = Linker::getInstance();
    if (!doc) return -1;
    for (int i = 0; i < doc->numChildren(); ++i)
        if (baseName(doc->childAt(i)->name()) == base) return i;
    return -1;
}

std::shared_ptr<zr::DisplayObject> UI::getObjByName(std::string_view base) {
    const int i = getObjIndexByName(base);
    if (i < 0) return nullptr;
    return Linker::getInstance()->childAt(i);
}

std::shared_ptr<zr::DisplayObject> UI::getLibrary() {
    Linker* doc = Linker::getInstance();
    if (!doc) return nullptr;
    if (getObjIndexByName("library") < 0) {
        if (auto lib = Env::library().create("library")) {
            // The lookup goes by this name; without it every call would add another copy.
            lib->setName("library");
            lib->setY(2 * Linker::screenHeight);
            doc->addChild(lib);
        }
    }
    return getObjByName("library");
}

// Names that match no case get no listener. The music and setting buttons attach their own and
// return early; the navigation buttons share the guarded listener at the end.
void UI::assignBasicEventForObj(const std::shared_ptr<zr::DisplayObject>& button) {
    if (!button) return;
    const std::string full = button->name();
    const std::string base = baseName(full);
    std::function<void()> action;
    if (base == "_btn_next" || base == "_btn_show") {
        action = [] { Nav::next(); };
    } else if (base == "_btn_back") {
        action = [] { Nav::back(); };
    } else if (base == "_btn_menu") {
        action = [] { Nav::go("menu"); };
    } else if (full.starts_with("_btn_pick_")) {
        // Taken from the base name, so parameters are already gone: "_btn_pick_12__posTR" leaves
        // "12" and n = 12. Reading stops at the first character that is not a digit, and no digits
        // give 0.
        const std::string digits = base.substr(std::string("_btn_pick_").size());
        int n = 0;
        for (char ch : digits) {
            if (ch < '0' || ch > '9') break;
            n = n * 10 + (ch - '0');
        }
        action = [n] { Nav::go("pick", n); };
    } else if (base == "_btn_music") {
        // Shows the current sound state before the first tap; later taps update it from the
        // listener.
        setToogleSwitch(button.get(), KSound::getInstance().getState());
        zr::DisplayObject* raw = button.get();
        Garbage::prepareListener(*button, zr::ev::kClick, [raw](zr::Event&) {
            setToogleSwitch(raw, KSound::getInstance().toogle());
        });
        return;
    } else if (base == "_btn_setting") {
        Garbage::prepareListener(*button, zr::ev::kClick, [](zr::Event&) {
            auto dialog = SettingDialog::create();
            if (!dialog) return;  // its art is missing (logged)
            dialog->build(nullptr, true);
            dialog->show();
        });
        return;
    } else {
        return;
    }
    Garbage::prepareListener(*button, zr::ev::kClick, [action](zr::Event&) { guarded(action); });
}

void UI::setToogleSwitch(zr::DisplayObject* button, bool on) {
    if (!button) return;
    auto* c = dynamic_cast<zr::Container*>(button);
    auto above = c ? c->childByName("obj_above") : nullptr;
    if (!above) {
        zr::Log::write("UI: the toggle " + button->name() + " has no obj_above");
        return;
    }
    above->setVisible(on);
}

void UI::setAnimDefaultForBtns(const std::shared_ptr<zr::DisplayObject>& button,
                               const std::string& list) {
    if (!button) return;
    Garbage::prepareListener(*button, zr::ev::kPointerDown, &UI::animObjGrowListener);

    // Now and then a sparkle on the button, from a random moment on.
    std::weak_ptr<zr::DisplayObject> weak = button;
    // The timer's listener holds the button weakly, so a waiting sparkle does not keep a removed
    // button alive.
    auto sparkle = KTimer::create(zr::Timer::create(Env::scheduler(), 20000, 0));
    Garbage::prepareListener(*sparkle, zr::ev::kTimer, [weak](zr::Event&, KTimer& self) {
        auto b = weak.lock();
        // A button gone from the screen (a closed dialog's) ends its sparkles.
        if (!b || !b->parent()) {
            zr::Log::write("Button sparkle stopped: its button is gone");
            Garbage::removeTimer(&self);
            return;
        }
        // While the flag is off the tick is skipped, but the timer goes on.
        if (Linker::is_active) KParticles::show(b, "button");
    });
    Garbage::pushTimer(sparkle, list);
    // Weak as well: the delayed start finds the timer only if something else, such as the list,
    // still holds it.
    std::weak_ptr<KTimer> weakTimer = sparkle;
    Util::delayedFunctionCall(Util::randRange(0, 20000), [weakTimer] {
        auto t = weakTimer.lock();
        if (t && t->timer()) t->start();  // released meanwhile: nothing starts
    });
}

void UI::animObjGrowListener(zr::Event& e) {
    auto* button = dynamic_cast<zr::DisplayObject*>(e.currentTarget());
    if (!button) return;
    const double r = restingScale(*button);
    // At a resting scale of 1.5 the button grows to 1.725.
    scaleTo(*button, 1.15 * r, 0.5, zr::easing::regularOut);
    auto& fb = button->attachment<PressFeedback>();
    // A second press may come before any release or exit; dropping the old pair keeps one shrink
    // per press.
    if (fb.out) button->removeEventListener(fb.out);
    if (fb.up) button->removeEventListener(fb.up);
    fb.out = button->addEventListener(zr::ev::kPointerOut, &UI::animObjShrinkListener);
    fb.up = button->addEventListener(zr::ev::kPointerUp, &UI::animObjShrinkListener);
}

void UI::animObjShrinkListener(zr::Event& e) {
    auto* button = dynamic_cast<zr::DisplayObject*>(e.currentTarget());
    if (!button) return;
    scaleTo(*button, restingScale(*button), 0.5, zr::easing::regularOut);
    auto& fb = button->attachment<PressFeedback>();
    // Both go, whichever fired, so a release followed by an exit does not start the shrink twice.
    if (fb.out) button->removeEventListener(fb.out);
    if (fb.up) button->removeEventListener(fb.up);
    fb.out = fb.up = 0;
}

void UI::animBtnHighlight(const std::shared_ptr<zr::DisplayObject>& clip, int count) {
    if (!clip) return;
    const double target = 1.2 * Linker::content_scale_factor;
    auto& tweens = Env::stage().tweens();
    const std::string key = counterKey(*clip);
    if (count >= 0) {
        // An odd n makes each tween end where it began. The two tweens share 2n reversals, n each:
        // count 2 gives n = 3, so each plays four legs, out, back, out, back.
        const int n = count % 2 != 0 ? count : count + 1;
        Global::_cache[key] = 2.0 * n;
    }
    for (auto prop : {zr::TweenProperty::ScaleX, zr::TweenProperty::ScaleY}) {
        const double from = prop == zr::TweenProperty::ScaleX ? clip->scaleX() : clip->scaleY();
        auto t = zr::Tween::create(tweens, clip, prop, zr::easing::regularInOut, from, target, 0.7);
        zr::Tween* raw = t.get();
        // The listener belongs to the tween, so it captures a raw pointer; a shared one would make
        // the tween own itself.
        t->addEventListener(zr::ev::kTweenFinish, [raw, count, key](zr::Event&) {
            if (count < 0) {
                raw->yoyo();
                return;
            }
            // Each finish reads the shared count, then takes one off it.
            double& left = Global::_cache[key];
            const bool again = left > 0;
            left -= 1;
            if (again) raw->yoyo();
        });
    }
}

void UI::animRotate(const std::shared_ptr<zr::DisplayObject>& clip, int count, double time,
                    double swing) {
    if (!clip) return;
    const double a = clip->rotation();
    const std::string key = counterKey(*clip);
    if (count >= 0) {
        const int n = count % 2 != 0 ? count : count + 1;
        // A single tween uses up all 2n reversals here. Being even, they leave the clip at a +
        // swing, which the closing half-swing relies on. For count 1 the legs end at a + swing, a
        // - swing, a + swing, then a.
        Global::_cache[key] = 2.0 * n;
    }
    auto& tweens = Env::stage().tweens();
    auto t = zr::Tween::create(tweens, clip, zr::TweenProperty::Rotation, zr::easing::regularInOut,
                               a - swing, a + swing, time);
    zr::Tween* raw = t.get();
    std::weak_ptr<zr::DisplayObject> weak = clip;
    t->addEventListener(zr::ev::kTweenFinish, [raw, count, key, weak, time, swing](zr::Event&) {
        if (count < 0) {
            raw->yoyo();
            return;
        }
        double& left = Global::_cache[key];
        const double seen = left;
        left -= 1;
        // Below 0 neither branch runs: that is the finish of the closing half-swing, and the
        // animation ends there.
        if (seen > 0) {
            raw->yoyo();
        } else if (seen == 0) {
            // One last half-swing back to where the clip started.
            auto c = weak.lock();
            if (!c) return;
            raw->continueTo(raw->position() - swing, time);
        }
    });
}

void UI::showCurtain(std::function<void()> callback) {
    if (auto curtain = Env::library().create("curtain")) {
        // Set before setAutoPosition, which reads sc = NB from it and makes the curtain cover the
        // screen.
        curtain->setName("____curtain__scNB");
        Env::stage().addChild(curtain);
        setAutoPosition(curtain.get());
    }
    // Outside the if, so the callback is scheduled even when the curtain could not be created.
    Util::delayedFunctionCall(100, std::move(callback));
}

}  // namespace zv
