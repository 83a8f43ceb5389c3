#include "effects/kparticles_base.h"

#include <algorithm>
#include <cmath>

#include "app/env.h"
#include "app/linker.h"
#include "runtime/log.h"
#include "runtime/render/compositor.h"
#include "ui/garbage.h"

namespace zv {
namespace {

// The measured frame performance as a factor of work: never above 1 (an early tick can read
// more) and 0 for the nonsense of two ticks in one millisecond or an inactive application.
double performanceFactor() {
    if (!Linker::is_active) return 0;
    const double p = Linker::current_performance;
    if (!(p > 0)) return 0;
    return std::min(p, 1.0);
}

int roundedCount(double factor, double n) {
    const double v = std::round(factor * n);
    if (!(v > 0)) return 0;
    return v > 1e6 ? 1000000 : static_cast<int>(v);
}

double clampChannel(double v) {
    return std::clamp(v, 0.0, 255.0);
}

zr::ColorTransform tintOf(const ColorRecord& c) {
    return zr::ColorTransform::solidTint(zr::Color::fromRgb(Util::rgb2HEX(c)));
}

}  // namespace

KParticlesBase::KParticlesBase(std::shared_ptr<const zr::ClipSymbol> symbol)
    : zr::Clip(std::move(symbol)) {
    // Sparkles never take a touch from what they decorate.
    setMouseEnabled(false);
    setMouseChildren(false);
}

bool KParticlesBase::parseParams(const std::string&, ParticleParams&) {
    return true;
}

void KParticlesBase::addListener(const std::string& event, Callback callback, int frame) {
    if (!callback) return;
    if (event == "on_frame" && frame == 0) {
        callbacks["on_last_frame"] = std::move(callback);
        return;
    }
    callbacks[event] = std::move(callback);
}

void KParticlesBase::stopParticles(int source) {
    if (finished_) return;
    for (std::size_t i = 0; i < objs.size(); ++i)
        if (source < 0 || static_cast<std::size_t>(source) == i) objs[i].stoped = true;
}

void KParticlesBase::retarget(const std::shared_ptr<zr::DisplayObject>& mc, int source) {
    if (finished_ || source < 0 || static_cast<std::size_t>(source) >= objs.size()) return;
    EmissionSource& src = objs[static_cast<std::size_t>(source)];
    src.mc = mc;
    src.lastBounds.reset();
    if (src.bmData) src.bmData->dispose();
    src.bmData = nullptr;
}

std::size_t KParticlesBase::liveParticles() const {
    std::size_t n = 0;
    for (const auto& s : objs)
        n += s.particleArray.size();
    return n;
}

void KParticlesBase::finish() {
    if (finished_) return;
    finished_ = true;
    auto keep = sharedFromThis();
    for (auto& s : objs)
        if (s.bmData) s.bmData->dispose();
    objs.clear();
    auto it = callbacks.find("on_exit");
    if (it != callbacks.end()) {
        Callback cb = std::move(it->second);
        callbacks.erase(it);
        try {
            cb(*this);
        } catch (...) {
            // The owner's continuation failing must not keep the emitter alive.
        }
    }
    destroy();
}

void KParticlesBase::destroy() {
    auto keep = sharedFromThis();
    if (auto container = cnt.lock()) {
        if (autoRemoveCnt) {
            Garbage::removeDisplay(container);
        } else {
            Garbage::removeListener(*container, zr::ev::kEnterFrame);
            Garbage::removeListener(*container, zr::ev::kRemovedFromStage);
        }
    }
    for (auto& s : objs)
        s.particleArray.clear();
    Garbage::removeDisplay(this);
}

void KParticlesBase::frameUpdate() {
    if (finished_) return;
    auto keep = sharedFromThis();
    std::size_t ended = 0;
    for (std::size_t i = 0; i < objs.size() && !finished_; ++i) {
        EmissionSource& src = objs[i];
        if (src.ended) {
            if (++ended == objs.size()) finish();
            continue;
        }
        updateParticles(src);
        if (!src.stoped) spawn(src);
        if (src.stoped && src.particleArray.empty()) src.ended = true;
    }
}

void KParticlesBase::updateParticles(EmissionSource& src) {
    auto& arr = src.particleArray;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < arr.size(); ++i) {
        Particle& p = arr[i];
        zr::DisplayObject& o = *p.mc;
        const double alpha = o.alpha() - p.fadeSpeed;
        o.setAlpha(alpha);
        o.setRotation(o.rotation() - p.rotationSpeed);
        o.setPosition(o.x() + p.speedX, o.y() + p.speedY);
        bool gone = alpha <= 0;
        if (p.sizeSpeed && *p.sizeSpeed != 0) {
            // Width and height each grow by their own value times the rate.
            const double f = 1 + *p.sizeSpeed;
            if (f <= 0)
                gone = true;
            else
                o.setScaleXY(o.scaleX() * f, o.scaleY() * f);
        }
        if (p.particleColor) {
            ColorRecord& c = *p.particleColor;
            c.r = clampChannel(c.r + c.speed_r.value_or(0));
            c.g = clampChannel(c.g + c.speed_g.value_or(0));
            c.b = clampChannel(c.b + c.speed_b.value_or(0));
            o.setColorTransform(tintOf(c));
        }
        if (gone) {
            removeChild(&o);
            continue;
        }
        if (o.x() < p.boundyLeft || o.x() > p.boundyRight || o.y() < p.boundyTop ||
            o.y() > p.boundyBottom)
            p.fadeSpeed += 0.05;  // strays vanish within a few frames
        if (kept != i) arr[kept] = std::move(arr[i]);
        ++kept;
    }
    arr.erase(arr.begin() + static_cast<std::ptrdiff_t>(kept), arr.end());
}

bool KParticlesBase::refreshBounds(EmissionSource& src, zr::DisplayObject& mc) {
    const zr::Rect b = mc.boundsInParent();
    if (src.lastBounds && *src.lastBounds == b) return true;
    src.lastBounds = b;
    src.bnds = b;
    if (prop.isRectangleSimple) return true;
    const int w = static_cast<int>(std::ceil(b.width)), h = static_cast<int>(std::ceil(b.height));
    // Moved, or grown or shrunk by a breath (within 2 %), neither turned nor rescaled itself:
    // the picture drawn last still tells which pixels show and their colours, sampled
    // proportionally (see spawn), and is not drawn again every frame.
    const zr::Matrix& m = mc.matrix();
    auto near = [](int now, int drawn) { return std::abs(now - drawn) <= std::max(2, drawn / 50); };
    if (src.bmData && m.a == src.drawnWith.a && m.b == src.drawnWith.b && m.c == src.drawnWith.c &&
        m.d == src.drawnWith.d && near(w, src.bmData->width()) && near(h, src.bmData->height()))
        return true;
    src.drawnWith = m;
    if (src.bmData && src.bmData->width() == w && src.bmData->height() == h) {
        src.bmData->fill(0);  // the same size again (a source that only moves): reuse it
    } else {
        if (src.bmData) src.bmData->dispose();
        src.bmData = nullptr;
        if (w <= 0 || h <= 0 || w > zr::PixelBuffer::kMaxSide || h > zr::PixelBuffer::kMaxSide)
            return false;
        src.bmData = zr::PixelBuffer::create(w, h, true, 0);
        if (!src.bmData) return false;
    }
    // The whole transform (rotation and skew too), so the pixels line up with the bounds.
    zr::draw(*src.bmData, mc, zr::Matrix::translation(-b.x, -b.y) * mc.matrix());
    return true;
}

void KParticlesBase::spawn(EmissionSource& src) {
    auto mc = src.mc.lock();
    if (!mc) {
        src.stoped = true;
        return;
    }
    const zr::Rect now = mc->boundsInParent();
    if (!(now.width > 0) || !(now.height > 0)) return;
    const int attempts = roundedCount(performanceFactor(), prop.attempts);
    if (attempts == 0) return;  // nothing to place: no need to look at the source
    if (!refreshBounds(src, *mc)) return;
    for (int a = 0; a < attempts && !src.stoped; ++a) {
        if (prop.isRectangleSimple) {
            const double r = Util::randRange(-0.5, attempts);
            if (r > 0) {
                // Drawn one statement at a time: the order of a call's arguments is the
                // compiler's, and a seeded game must place the same sparks on every build.
                const double x = src.bnds.x + Util::unit() * src.bnds.width;
                const double y = src.bnds.y + Util::unit() * src.bnds.height;
                createParticles(src, x, y, 0xffffff);
            }
        } else if (src.bmData) {
            const int x = static_cast<int>(Util::unit() * src.bmData->width());
            const int y = static_cast<int>(Util::unit() * src.bmData->height());
            const std::uint32_t rgb = src.bmData->getPixel32(x, y) & 0xffffff;
            // The picture may be of a size a little off the present bounds (a breath).
            const double sx = src.bnds.width / src.bmData->width();
            const double sy = src.bnds.height / src.bmData->height();
            if (rgb != 0) createParticles(src, src.bnds.x + x * sx, src.bnds.y + y * sy, rgb);
        }
    }
}

void KParticlesBase::createParticles(EmissionSource& src, double x, double y, std::uint32_t rgb) {
    if (profiles.empty()) return;
    int count = prop.particlesPerPoint <= 1
                    ? prop.particlesPerPoint
                    : roundedCount(performanceFactor(), prop.particlesPerPoint);
    if (!prop.isParticlesPerPointRandom) count = std::min<int>(count, int(profiles.size()));
    zr::Library& library = Env::library();
    for (int i = 0; i < count; ++i) {
        if (prop.maxParticles != 0 && src.particlesCount >= prop.maxParticles) return;
        const int n = static_cast<int>(profiles.size());
        // Every profile can be drawn: the upper bound itself is never reached.
        const int pick =
            prop.isParticlesPerPointRandom ? std::min(Util::randRangeInt(0, n), n - 1) : i;
        const ParticleProfile& profile = profiles[static_cast<std::size_t>(pick)];
        if (!library.has(profile.particleClass)) {
            if (missingClassLogged_ != profile.particleClass) {
                missingClassLogged_ = profile.particleClass;
                zr::Log::write("Particles: no art class " + profile.particleClass);
            }
            return;
        }
        auto mc = library.create(profile.particleClass);
        if (!mc) return;
        mc->setMouseEnabled(false);
        const double s = prop.scaleBase * Linker::content_scale_factor;
        mc->setScaleXY(mc->scaleX() * s, mc->scaleY() * s);

        Particle p;
        p.mc = mc;
        p.fadeSpeed = Util::unit() * profile.particleFadeSpeed;
        p.colorSpeed = profile.particleColorSpeed;
        mc->setPosition(x, y);
        mc->setRotation(Util::unit() * 360);
        mc->setAlpha(0.5 + Util::unit() * 0.5);
        const int rot = static_cast<int>(profile.particleRotationSpeed);
        p.rotationSpeed = Util::randRangeInt(-rot, rot);
        if (profile.particleSizeDif != 0)
            p.sizeSpeed = Util::unit() * std::min(mc->width(), mc->height()) *
                          profile.particleSizeDif * profile.particleTransformationSpeed;
        tint(p, profile, rgb);
        ++src.particlesCount;
        const double range = profile.particleMoveRange;
        p.boundyLeft = x - range;
        p.boundyRight = x + range;
        p.boundyTop = y - range;
        p.boundyBottom = y + range;
        const double m = profile.particleMoveMaxSpeed;
        const double r1 = Util::unit(), r2 = Util::unit();
        p.speedX = (r1 - r2) * m * m;
        if (profile.particleGravity) {
            p.speedY = (r1 + r2) * m * m;  // always downward
        } else {
            // Fresh numbers for y: reusing r1 and r2 would send every particle along one
            // diagonal instead of shimmering in all directions.
            const double r3 = Util::unit(), r4 = Util::unit();
            p.speedY = (r3 - r4) * m * m;
        }
        addChild(mc);
        src.particleArray.push_back(std::move(p));
    }
}

void KParticlesBase::tint(Particle& p, const ParticleProfile& profile, std::uint32_t sampled) {
    const double base = profile.particleColorBase;
    const double start = base < -1 ? double(sampled) : base;
    if (start < 0) return;  // -1: the art keeps its own colours
    ColorRecord c = Util::hex2RGB(static_cast<std::uint32_t>(std::min(start, 16777215.0)));
    if (Util::isColorDark(c)) c = Util::lightenColor(c);
    if (profile.particleColorBaseType == "family")
        c = Util::getRandomColorFamily(c, true, p.colorSpeed);
    else if (profile.particleColorBaseType == "random")
        c = Util::getRandomColor();
    if (profile.particleColorFinalType == "random")
        c = Util::colorToRandom(c, p.colorSpeed);
    else if (profile.particleColorFinalType == "white")
        c = Util::colorToWhite(c, p.colorSpeed);
    if (c.speed_r) p.particleColor = c;
    p.mc->setColorTransform(tintOf(c));
}

}  // namespace zv
