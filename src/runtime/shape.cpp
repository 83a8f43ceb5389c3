/*
 * Records fills and sprites as a list of commands, then answers whether a point is covered and
 * which image a sprite is best drawn from at a given scale. Every drawing call goes through add,
 * so the bounds grow along with the list. Shape::hitTestLocal hands points to covers together with
 * the stage's pixel test, when there is one.
 */
#include "runtime/shape.h"

#include <algorithm>
#include <cmath>

namespace zr {
namespace {
bool insideRoundRect(const FillRoundRect& rr, Point p) {
    const Rect& r = rr.rect;
    if (!r.contains(p)) return false;
    // A radius over half the shorter side is cut to it: a 100 by 40 rectangle asked for 30 gets
    // 20.
    const double rad = std::clamp(rr.radius, 0.0, std::min(r.width, r.height) / 2);
    // The nearest point of the rectangle inset by the radius. Along the edges that is at most a
    // radius away, so only points near a corner, measured from its arc's centre, can fail.
    const double cx = std::clamp(p.x, r.left() + rad, r.right() - rad);
    const double cy = std::clamp(p.y, r.top() + rad, r.bottom() - rad);
    return std::hypot(p.x - cx, p.y - cy) <= rad;
}
}  // namespace

void Graphics::clear() {
    commands_.clear();
    // add only ever widens the bounds, so they have to restart here.
    bounds_ = {};
}

void Graphics::add(ShapeCommand cmd, Rect r) {
    commands_.push_back(std::move(cmd));
    bounds_ = bounds_.united(r);
}

void Graphics::fillRect(Rect r, Color c) {
    add(FillRect{r, c}, r);
}

void Graphics::fillRoundRect(Rect r, double radius, Color c) {
    add(FillRoundRect{r, radius, c}, r);
}

void Graphics::fillCircle(Point center, double radius, Color c) {
    add(FillCircle{center, radius, c},
        Rect{center.x - radius, center.y - radius, 2 * radius, 2 * radius});
}

void Graphics::drawSprite(std::shared_ptr<ImageSource> image, IntRect source, Rect dest) {
    add(DrawSprite{std::move(image), source, dest}, dest);
}

DrawSprite::Pick DrawSprite::pick(const Matrix& toDevice) const {
    Pick p{image.get(), source};
    if (!p.image || source.isEmpty() || !p.image->finer()) return p;
    // Device pixels per image pixel, by area: a sprite stretched one way and squeezed the other
    // counts as what it covers.
    const double areaScale = std::abs(toDevice.determinant()) * (dest.width / source.width) *
                             (dest.height / source.height);
    // Written as a negation so that NaN is turned away along with zero.
    if (!(areaScale > 0) || !std::isfinite(areaScale)) return p;
    double magnification = std::sqrt(areaScale);
    // A few steps at most: the art's scales are few.
    for (int step = 0; step < 4; ++step) {
        ImageSource* finer = p.image->finer().get();
        const int f = p.image->finerFactor();
        // With factors of 2, a magnification of 3.2 passes 1.5 and becomes 1.6, passes again and
        // becomes 0.8, then stops two steps finer.
        if (!finer || finer->failed() || magnification < 0.75 * f) break;
        const IntRect scaled{p.source.x * f, p.source.y * f, p.source.width * f,
                             p.source.height * f};
        if (scaled.x + scaled.width > finer->width() || scaled.y + scaled.height > finer->height())
            break;  // not the same layout at a finer scale: keep what is known to fit
        p = {finer, scaled};
        magnification /= f;
    }
    return p;
}

bool Graphics::covers(Point p, StageServices::SpriteHitTest sprites) const {
    for (const auto& cmd : commands_) {
        const bool hit = std::visit(
            [&](const auto& c) -> bool {
                using T = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<T, FillRect>) {
                    return c.color.a > 0 && c.rect.contains(p);
                } else if constexpr (std::is_same_v<T, FillRoundRect>) {
                    return c.color.a > 0 && insideRoundRect(c, p);
                } else if constexpr (std::is_same_v<T, FillCircle>) {
                    return c.color.a > 0 && (p - c.center).length() <= c.radius;
                } else {
                    if (!c.dest.contains(p)) return false;
                    return sprites ? sprites(c, p) : true;
                }
            },
            cmd);
        if (hit) return true;
    }
    return false;
}

bool Shape::hitTestLocal(Point local) const {
    const StageServices* services = servicesFor(*this);
    return graphics_.covers(local, services ? services->spriteHitTest : nullptr);
}

}  // namespace zr
