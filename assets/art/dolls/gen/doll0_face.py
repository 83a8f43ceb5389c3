"""Doll 0's face parts: eyes (eyeball, lids, irises, lashes, eyeshadow), eyebrows, lips, blush."""

import math

import eyegeo as G
from zart import *

# ------------------------------------------------------------------ eyeball and lids


def eyeball_drawing():
    white = G.poly_d(G.opening(1.0, 60))
    # shadow of the lid on the white, and the lower lid line
    band = G.thick_line(lambda u: G.upper(u, 0.86), -0.93, 0.93, lambda t: 5.0 * math.sin(math.pi * t) + 0.5)
    low = G.thick_line(lambda u: (G.lower(u)[0], G.lower(u)[1] - 0.3), -0.78, 0.88, lambda t: 1.15 * math.sin(math.pi * t) ** 0.6 + 0.15)
    duct = ellipse(G.INNER[0] - 2.4, G.INNER[1] + 1.0, 1.8, 1.4, fill="#f7a7b8", stroke=None)
    return (fillp(white, "#ffffff") + fillp(G.poly_d(band), "#e4dcef") + duct, fillp(G.poly_d(low), OUT))


def lid_line(k):
    """The upper lash line for lid ratio k, with its little outer flick."""
    def wid(t):
        return 1.2 + 3.4 * (1 - t) ** 0.7 if t > 0.05 else 4.3
    body = G.thick_line(lambda u: G.upper(u, k), -1.0, 0.97, lambda t: 0.9 + 3.0 * math.sin(math.pi * min(1.0, 0.12 + t * 0.95)) ** 0.8 * (1.25 - 0.5 * t))
    # flick: a small wedge from the outer corner
    kk = k if abs(k) > 0.45 else (0.45 if k >= 0 else -0.45)
    x0, y0 = G.upper(-1.0, k)
    fl = [(x0 + 2.5, y0 - 2.6 * kk), (x0 - 4.6, y0 - 4.4 * kk), (x0 - 2.4, y0 - 1.2 * kk), (x0 + 1.5, y0 + 0.6 * kk)]
    return fillp(G.poly_d(body), OUT) + fillp(G.poly_d(fl), OUT)


def opening_mask(k):
    pts = G.opening(k, 48)
    if pts is None:
        return rrect(-1, 40, 1, 1, 0, fill="#fff", stroke=None)
    # a little beyond the lower line so that its stroke shows whole
    pts = [(x, y + 1.3) if i >= len(pts) // 2 else (x, y) for i, (x, y) in enumerate(pts)]
    return fillp(G.poly_d(pts), "#fff")


# ------------------------------------------------------------------ irises

IRIS_C = (-0.5, -3.2)
IRIS_R = 13.8
EYES_SHIFT = (55.5, -5)  # the iris clip's registration: its point (55.5, -5) is the eye centre


def _iris_base(r=IRIS_R, ring=True):
    cx, cy = IRIS_C
    s = circle(cx, cy, r, fill="#dcdce6", stroke=None)
    # darker top under the lid, lighter bottom
    s += fillp(f"M{f(cx - r)},{f(cy)} A{f(r)},{f(r)} 0 0 1 {f(cx + r)},{f(cy)} "
               f"C{f(cx + r * 0.6)},{f(cy - r * 0.35)} {f(cx - r * 0.6)},{f(cy - r * 0.35)} {f(cx - r)},{f(cy)} Z", "#9a9aae")
    s += fillp(f"M{f(cx - r * 0.85)},{f(cy + r * 0.5)} C{f(cx - r * 0.4)},{f(cy + r * 0.15)} {f(cx + r * 0.4)},{f(cy + r * 0.15)} "
               f"{f(cx + r * 0.85)},{f(cy + r * 0.5)} A{f(r)},{f(r)} 0 0 1 {f(cx - r * 0.85)},{f(cy + r * 0.5)} Z", "#ffffff")
    if ring:
        s += circle(cx, cy, r * 0.68, fill="none", stroke="#b4b4c4", sw=1.1)
    s += circle(cx, cy, r, fill="none", stroke=OUT, sw=1.3)
    return s


def _hl(x, y, rx, ry, rot=-20, op=1.0):
    return ellipse(IRIS_C[0] + x, IRIS_C[1] + y, rx, ry, fill="#fff", stroke=None, rot=rot, opacity=op)


def star_d(cx, cy, r1, r2, n=4, rot=0.0):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot) + math.pi * i / n - math.pi / 2
        r = r1 if i % 2 == 0 else r2
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return poly(pts)


def heart_d(cx, cy, s):
    return (f"M{f(cx)},{f(cy + s * 0.9)} C{f(cx - s * 1.3)},{f(cy + s * 0.1)} {f(cx - s * 0.9)},{f(cy - s * 0.95)} "
            f"{f(cx)},{f(cy - s * 0.35)} C{f(cx + s * 0.9)},{f(cy - s * 0.95)} {f(cx + s * 1.3)},{f(cy + s * 0.1)} "
            f"{f(cx)},{f(cy + s * 0.9)} Z")


def iris_sweet():
    cx, cy = IRIS_C
    d = _iris_base() + circle(cx, cy, 6.0, fill="#2e2035", stroke=None)
    o = _hl(-5, -5.5, 4.4, 3.4) + _hl(5, 5, 1.9, 1.9) + _hl(-6, 5.5, 1.0, 1.0, op=0.8)
    return d, o


def iris_starry():
    cx, cy = IRIS_C
    d = _iris_base(ring=False) + circle(cx, cy, 7.2, fill="#2e2035", stroke=None)
    dots = "".join(circle(cx + 10 * math.cos(a), cy + 10 * math.sin(a), 0.9, fill="#fff", stroke=None, opacity=0.85)
                   for a in [math.radians(x) for x in (20, 70, 120, 160, 200)])
    o = fillp(star_d(cx - 4.5, cy - 5, 5.2, 1.5), "#fff") + _hl(5, 5, 1.7, 1.7) + dots
    return d, o


def iris_heart():
    cx, cy = IRIS_C
    rays = "".join(line(f"M{f(cx + 6.5 * math.cos(a))},{f(cy + 6.5 * math.sin(a))} L{f(cx + 11 * math.cos(a))},"
                        f"{f(cy + 11 * math.sin(a))}", sw=1.0, stroke="#a8a8ba") for a in
                   [math.radians(x) for x in range(0, 360, 30)])
    d = _iris_base(ring=False) + rays + fillp(heart_d(cx, cy + 0.5, 5.6), "#2e2035")
    o = _hl(-5.5, -6, 3.6, 2.8) + _hl(5.5, 5, 1.6, 1.6)
    return d, o


def iris_doe():
    cx, cy = IRIS_C
    d = _iris_base(r=14.2) + circle(cx, cy, 7.6, fill="#2e2035", stroke=None)
    o = (fillp(f"M{f(cx - 10)},{f(cy - 3)} C{f(cx - 9)},{f(cy - 10)} {f(cx - 2)},{f(cy - 12)} {f(cx + 3)},{f(cy - 11)} "
               f"C{f(cx - 3)},{f(cy - 8)} {f(cx - 7)},{f(cy - 5)} {f(cx - 10)},{f(cy - 3)} Z", "#fff", opacity=0.95) +
         _hl(4, -3, 2.0, 2.0) + _hl(5.5, 5.5, 1.5, 1.5) + _hl(-4, 7, 2.4, 1.0, rot=-10, op=0.6))
    return d, o


def iris_gem():
    cx, cy = IRIS_C
    facets = ""
    for i in range(8):
        a = math.radians(i * 45 + 22.5)
        facets += line(f"M{f(cx)},{f(cy)} L{f(cx + 13 * math.cos(a))},{f(cy + 13 * math.sin(a))}", sw=0.9, stroke="#a0a0b4")
    d = _iris_base(ring=False) + facets + circle(cx, cy, 8.8, fill="none", stroke="#8c8ca0", sw=1.2) + \
        fillp(poly([(cx, cy - 6.5), (cx + 5, cy), (cx, cy + 6.5), (cx - 5, cy)]), "#2e2035")
    o = fillp(poly([(cx - 6, cy - 9), (cx - 2.5, cy - 6), (cx - 6, cy - 3), (cx - 9.5, cy - 6)]), "#fff") + _hl(5, 5, 1.6, 1.6)
    return d, o


def iris_cat():
    cx, cy = IRIS_C
    d = _iris_base() + fillp(f"M{f(cx)},{f(cy - 11)} C{f(cx + 3.4)},{f(cy - 4)} {f(cx + 3.4)},{f(cy + 4)} {f(cx)},{f(cy + 11)} "
                             f"C{f(cx - 3.4)},{f(cy + 4)} {f(cx - 3.4)},{f(cy - 4)} {f(cx)},{f(cy - 11)} Z", "#2e2035")
    o = _hl(-6, -5, 3.0, 2.4) + _hl(5.5, 5, 1.5, 1.5)
    return d, o


def iris_galaxy():
    cx, cy = IRIS_C
    r = IRIS_R
    d = circle(cx, cy, r, fill="#5b3fa8", stroke=None)
    d += fillp(f"M{f(cx - r)},{f(cy)} A{f(r)},{f(r)} 0 0 1 {f(cx + r)},{f(cy)} C{f(cx + 7)},{f(cy - 4)} {f(cx - 7)},{f(cy - 4)} {f(cx - r)},{f(cy)} Z", "#34206e")
    d += fillp(f"M{f(cx - 11)},{f(cy + 7)} C{f(cx - 4)},{f(cy + 3)} {f(cx + 4)},{f(cy + 3)} {f(cx + 11)},{f(cy + 7)} A{f(r)},{f(r)} 0 0 1 {f(cx - 11)},{f(cy + 7)} Z", "#ff7eb6", opacity=0.85)
    d += ellipse(cx + 3, cy + 4, 6, 3, fill="#8fd3ff", stroke=None, opacity=0.6, rot=-15)
    d += circle(cx, cy, 5.5, fill="#1c1035", stroke=None) + circle(cx, cy, r, fill="none", stroke=OUT, sw=1.6)
    o = (fillp(star_d(cx - 5, cy - 5.5, 4.6, 1.3), "#fff") + fillp(star_d(cx + 6, cy + 2, 2.4, 0.7), "#ffd166") +
         circle(cx + 2, cy - 8, 0.9, fill="#fff", stroke=None) + circle(cx - 8, cy + 3, 0.8, fill="#fff", stroke=None) +
         circle(cx + 8, cy - 4, 0.7, fill="#fff", stroke=None) + _hl(4.5, 6, 1.5, 1.5))
    return d, o


def iris_items():
    c5 = ["#8a5a3c", "#3f9be0", "#3fbf7f", "#a070e6", "#e0609a"]
    out = []
    for name, fn, cols, prem in [("sweet", iris_sweet, c5, None), ("starry", iris_starry, ["#3f9be0", "#a070e6", "#e0609a", "#35b8a8"], None),
                                 ("heart", iris_heart, ["#e0609a", "#ff8a73", "#a070e6", "#8a5a3c"], None),
                                 ("doe", iris_doe, ["#6b4a3a", "#4a7ab8", "#5a9a5a", "#7a6a9a"], None),
                                 ("gem", iris_gem, ["#35b8a8", "#3f9be0", "#b58cff"], None),
                                 ("cat", iris_cat, ["#e0b030", "#66c24a", "#e0703a"], (25, "cateyes")),
                                 ("galaxy", iris_galaxy, None, (40, "galaxyeyes"))]:
        d, o = fn()
        kw = dict(price=prem[0], code=prem[1]) if prem else {}
        out.append(Item(name, d, colors=cols, over=o, **kw))
    return out


# ------------------------------------------------------------------ lashes


def lash(u, length, bend=0.35, width=1.9, tilt=0.0):
    """One lash from the open lid line at u: a tapered blade that curls up and outwards."""
    x, y = G.upper(u, 1.0)
    t = (u + 1) / 2  # 0 at the outer corner, 1 at the inner one
    ang = math.radians(-(52 - 40 * t) + tilt)  # from straight up, leaning to the outer side
    ux, uy = math.sin(ang), -math.cos(ang)
    ox, oy = -1.0, 0.15  # the curl goes outwards
    L = length
    x, y = x - ux * 0.8, y - uy * 0.8  # the root starts inside the lash line
    tip = (x + ux * L * 0.78 + ox * L * bend, y + uy * L * 0.78 + oy * L * bend)
    c1 = (x + ux * L * 0.45, y + uy * L * 0.45)
    c2 = (x + ux * L * 0.85 + ox * L * bend * 0.3, y + uy * L * 0.85)
    px, py = -uy, ux
    w = width / 2
    d = (f"M{f(x + px * w)},{f(y + py * w)} C{f(c1[0] + px * w * 0.8)},{f(c1[1] + py * w * 0.8)} "
         f"{f(c2[0] + px * w * 0.3)},{f(c2[1] + py * w * 0.3)} {f(tip[0])},{f(tip[1])} "
         f"C{f(c2[0] - px * w * 0.5)},{f(c2[1] - py * w * 0.5)} {f(c1[0] - px * w * 0.9)},{f(c1[1] - py * w * 0.9)} "
         f"{f(x - px * w)},{f(y - py * w)} Z")
    return d, tip


def lashes(strokes, fill="#ffffff"):
    return "".join(fillp(lash(*s)[0], fill) for s in strokes)


def lash_items():
    dark = ["#2b1d33", "#5b3a8c", "#2c4d9a", "#7a4a2e", "#d64f91"]
    natural = lashes([(-0.95, 5.5, 0.3, 2.0), (-0.75, 5.0, 0.3, 1.8), (-0.52, 4.0, 0.25, 1.6)])
    flutter = lashes([(-0.98, 8.5, 0.4, 2.2), (-0.8, 8.0, 0.4, 2.1), (-0.6, 7.0, 0.35, 1.9), (-0.38, 6.0, 0.3, 1.7),
                      (-0.15, 4.8, 0.25, 1.5)])
    doll = lashes([(-1.0, 7.5, 0.35, 2.2), (-0.86, 7.8, 0.35, 2.1), (-0.7, 7.4, 0.3, 2.0), (-0.52, 6.8, 0.3, 1.9),
                   (-0.32, 6.0, 0.25, 1.8), (-0.1, 5.2, 0.2, 1.6), (0.12, 4.3, 0.15, 1.4), (0.35, 3.4, 0.1, 1.2)])
    x0, y0 = G.upper(-1.0, 1.0)
    wing_shape = fillp(f"M{f(x0 + 6)},{f(y0 - 4.5)} C{f(x0 - 1)},{f(y0 - 4)} {f(x0 - 6)},{f(y0 - 6.5)} {f(x0 - 10.5)},{f(y0 - 11)} "
                       f"C{f(x0 - 7)},{f(y0 - 4)} {f(x0 - 3)},{f(y0 + 0.5)} {f(x0 + 2)},{f(y0 + 1.5)} Z", "#ffffff")
    wing = wing_shape + lashes([(-0.8, 6.0, 0.3, 1.9), (-0.6, 5.2, 0.28, 1.7), (-0.4, 4.4, 0.25, 1.5)])
    bold = lashes([(-1.0, 10.5, 0.45, 3.0), (-0.8, 10.0, 0.45, 2.8), (-0.58, 8.6, 0.4, 2.6), (-0.34, 7.0, 0.35, 2.3)])
    star_spec = [(-0.96, 8.0, 0.35, 2.0), (-0.72, 7.4, 0.35, 1.9), (-0.46, 6.4, 0.3, 1.7)]
    star_l = lashes(star_spec)
    stars = "".join(fillp(star_d(*lash(*s)[1], 2.6, 0.9, 4, 10), "#ffd166") for s in star_spec)
    stars = stars.replace('fill="#ffd166"', 'fill="#ffd166" stroke="#4a2c4f" stroke-width="0.6"')
    return [Item("natural", natural, colors=dark), Item("flutter", flutter, colors=dark[:4]),
            Item("doll", doll, colors=dark[:3] + ["#d64f91"]), Item("wing", wing, colors=dark),
            Item("bold", bold, colors=["#2b1d33", "#5b3a8c"], price=15, code="boldlash"),
            Item("starlash", star_l, colors=["#2b1d33", "#2c4d9a", "#5b3a8c"], over=stars, price=20, code="starlash")]


# ------------------------------------------------------------------ eyeshadow (illuminator)


# The shadow fades out a little above the crease, so the band over the open lid stays strong.
SHADOW_TOP = 1.18


def shadow_profile(t, peak):
    """Opacity of the shadow at height t (0 at the lash line of the closed eye, 1 at the crease):
    dense on the lid, about half of that just above the open lid line, nothing at the crease,
    so no edge shows where it ends."""
    return peak * (1 - min(1.0, t / SHADOW_TOP) ** 6)


def shadow_reach(u):
    """How far up towards the crease the shadow goes: less at the inner corner, so the colour
    sweeps outwards."""
    return 1 - 0.28 * max(0.0, u) ** 2


def lid_level(u, level):
    """The point part-way (level 0 at the lower lid line, 1 at the crease) up the shadow."""
    lx, ly = G.lower(u)
    cx, cy = G.crease(u)
    k = level * shadow_reach(u)
    return (lx + (cx - lx) * k, ly + (cy - ly) * k)


def lid_veil(n=10, samples=32):
    """Skin over the upper part of the closed lid. The eyeshadow lies flat and still under the
    eye while the lid closes over it; without the veil a closed eye shows all of it up to the
    crease as a tall dome. The veil keeps the colour to a crescent along the closed lashes that
    fades upwards, as on a real closed lid; over bare skin it is skin on skin and shows nothing."""
    def veil(t):
        return 0.94 * min(1.0, max(0.0, (t - 0.28) / 0.5)) ** 1.2

    us = [-1 + 2 * i / samples for i in range(samples + 1)]
    out, below = "", 0.0
    for j in range(n):
        level = 0.28 + (SHADOW_TOP - 0.28) * j / n
        target = veil(level + 0.5 * (SHADOW_TOP - 0.28) / n)
        a = 1 - (1 - target) / (1 - below) if below < 1 else 0
        below = target
        if a <= 0.004:
            continue
        bottom = [lid_level(u, level) for u in us]
        top = [lid_level(u, SHADOW_TOP) for u in reversed(us)]
        out += fillp(G.poly_d(bottom + top), SKIN, round(a, 3))
    return out


def fade_bands(col="#fff", peak=0.8, u0=-1.0, u1=1.0, soft_ends=0.0, n=14, samples=32):
    """Eyeshadow as stacked veils, each from the lower lid line up to a curve part-way to the
    crease, so the colour is densest on the lid and fades out upwards. The inner corner carries
    less (the colour sweeps outwards); soft_ends lowers the veils towards u0 and u1 so a part
    that covers only some of the lid has no hard side either."""
    def reach(u):
        r = 1.0
        if soft_ends:
            for e in (u0, u1):
                if -0.999 < e < 0.999:
                    r *= min(1.0, abs(u - e) / soft_ends) ** 0.7
        return r

    us = [u0 + (u1 - u0) * i / samples for i in range(samples + 1)]
    out, below = "", 0.0
    for j in range(n):
        level = SHADOW_TOP * (1 - j / n)
        target = shadow_profile(level - 0.5 * SHADOW_TOP / n, peak)
        a = 1 - (1 - target) / (1 - below) if below < 1 else 0
        below = target
        if a <= 0.004:
            continue
        top = [lid_level(u, level * reach(u)) for u in us]
        bot = [G.lower(u) for u in reversed(us)]
        out += fillp(G.poly_d(top + bot), col, round(a, 3))
    return out


def glitter_dots(seed, n=11, col="#ffffff"):
    import random
    rnd = random.Random(seed)
    out = ""
    for _ in range(n):
        u = rnd.uniform(-0.95, 0.9)
        x, y = G.crease(u)
        y += rnd.uniform(1.5, 5.5)
        r = rnd.uniform(0.5, 1.2)
        out += circle(x, y, r, fill=col, stroke=None, opacity=rnd.uniform(0.7, 1.0))
    return out


def lid_sheen():
    """A soft light on the middle of the lid: shows on the closed eye, hidden by the open one."""
    return (ellipse(-2.5, -6, 8, 3.6, fill="#fff", stroke=None, opacity=0.18, rot=-4) +
            ellipse(-3, -6.5, 4, 1.7, fill="#fff", stroke=None, opacity=0.25, rot=-4))


def eyeshadow_items():
    cols = ["#ff7eb6", "#b58cff", "#7fe0c3", "#ffd166", "#8fd3ff", "#ff8a73"]
    soft = fade_bands(peak=0.78)
    duo = fade_bands(peak=0.8) + fade_bands("#7a7a8c", 0.42, u0=-1.0, u1=-0.15, soft_ends=0.35)
    glitter = fade_bands(peak=0.74)
    ox, oy = G.OUTER
    wing_pts = [(ox + 3.5, oy - 3.5), (ox - 7.5, oy - 9.5), (ox - 3.2, oy - 4.4), (ox + 1.5, oy + 1.2)]
    wing = fade_bands(peak=0.8) + fillp(spline(wing_pts), "#fff", 0.7)
    halo = fade_bands("#c8c8d4", peak=0.82)
    halo_o = ellipse(-1, -17.5, 6.5, 2.4, fill="#fff", stroke=None, opacity=0.75)
    stripes = ""
    for i, c in enumerate(["#ff7eb6", "#ffd166", "#7fe0c3", "#8fd3ff", "#b58cff"]):
        a, b = -1 + i * 0.4, -1 + (i + 1) * 0.4
        stripes += fade_bands(c, 0.78, u0=a, u1=b, n=10, samples=8)
    return [Item("shimmer", soft, colors=cols, over=lid_sheen()),
            Item("sunset", duo, colors=["#ff8a73", "#b58cff", "#ff7eb6", "#7fe0c3"]),
            Item("glitter", glitter, colors=["#ffd166", "#ff7eb6", "#8fd3ff", "#b58cff"], over=glitter_dots(3)),
            Item("wing", wing, colors=["#b58cff", "#4a6fd0", "#ff7eb6", "#3fbf9f", "#7a4a8a"]),
            Item("halo", halo, colors=["#ff7eb6", "#b58cff", "#ffb38a"], over=halo_o),
            Item("rainbow", stripes, over=glitter_dots(8, 7), price=30, code="rainbowlid")]


def brow(points_top, points_bottom):
    return spline(points_top + points_bottom, closed=True)


def brow_items():
    cols = ["#6b4430", "#3a2a2e", "#b5834d", "#a8482e", "#c270b8"]
    soft = path(spline([(16, 1.5, "c"), (6, -3.2), (-6, -4.8), (-17, -0.5, "c"), (-6, -1.8), (6, -0.2)]), fill="#fff", sw=1.5)
    straight = path(spline([(16, 0.8, "c"), (6, -2.8), (-6, -3.3), (-16.5, -1.0, "c"), (-6, -0.3), (6, 1.6)]), fill="#fff", sw=1.5)
    bold = path(spline([(15.5, 2.5, "c"), (9, -3.5), (-3, -6.2), (-17.5, -0.8, "c"), (-4, -1.5), (7, 1.5)]), fill="#fff", sw=1.6)
    thin = path(spline([(15.5, 2.0, "c"), (4, -4.6), (-7, -5.6), (-17, -1.0, "c"), (-7, -4.0), (4, -2.8)]), fill="#fff", sw=1.3)
    feather_base = path(spline([(16, 1.2, "c"), (6, -3.4), (-6, -4.6), (-17, -0.6, "c"), (-6, -1.6), (6, 0.6)]), fill="#fff", sw=1.4)
    strokes = "".join(line(f"M{f(x)},{f(-0.2 - 0.08 * (16 - x))} L{f(x - 2.6)},{f(-3.2 - 0.06 * (16 - x))}", sw=0.9, stroke="#9a9aaa")
                      for x in (13, 9.5, 6, 2.5, -1, -4.5, -8, -11.5))
    glam_o = "".join(circle(x, y, r, fill="#fff", stroke=None, opacity=0.9) for x, y, r in
                     [(-9, -3.2, 0.9), (-3, -3.6, 0.7), (3, -2.4, 0.9), (8, -1.0, 0.6), (-13, -1.2, 0.6)])
    glam_o += fillp(star_d(-1, -3.0, 2.2, 0.6), "#fff")
    return [Item("soft", soft, colors=cols), Item("straight", straight, colors=cols[:4]),
            Item("bold", bold, colors=cols[:3] + ["#a8482e"]), Item("thin", thin, colors=cols[:3]),
            Item("feather", feather_base + strokes, colors=["#6b4430", "#3a2a2e", "#b5834d"]),
            Item("glam", soft, colors=["#c270b8", "#6b4430", "#3a2a2e"], over=glam_o, price=10, code="glambrow")]


# ------------------------------------------------------------------ lips (origin at the middle of the mouth)


def lip_shape(w=11.5, up=4.6, low=5.6, bow=1.6):
    upper = spline([(-w, 0.2, "c"), (-w * 0.55, -up * 0.9), (-w * 0.16, -up), (0, -up + bow), (w * 0.16, -up),
                    (w * 0.55, -up * 0.9), (w, 0.2, "c"), (w * 0.4, 0.5), (0, 1.0), (-w * 0.4, 0.5)])
    lower = spline([(-w + 0.6, 0.4, "c"), (-w * 0.4, 0.8), (0, 1.2), (w * 0.4, 0.8), (w - 0.6, 0.4, "c"), (w * 0.55, low * 0.8),
                    (0, low), (-w * 0.55, low * 0.8)])
    return upper, lower


def lips_plain(w=11.5, up=4.6, low=5.6, bow=1.6, top_col="#d8d8e4", bot_col="#ffffff"):
    u, l = lip_shape(w, up, low, bow)
    return (path(l, fill=bot_col, sw=1.5) + path(u, fill=top_col, sw=1.5) +
            line(f"M{f(-w + 0.5)},0.4 C{f(-w * 0.4)},1.2 {f(w * 0.4)},1.2 {f(w - 0.5)},0.4", sw=1.4))


def lips_items():
    cols = ["#ff5a8a", "#e0303f", "#ff8a73", "#c05a7a", "#b58cff", "#f4a088"]
    natural = lips_plain()
    natural_o = ellipse(-2.5, 3.4, 3.0, 1.0, fill="#fff", stroke=None, opacity=0.55)
    gloss_o = ellipse(-2, 3.3, 4.6, 1.4, fill="#fff", stroke=None, opacity=0.9) + ellipse(5, 2.8, 1.2, 0.7, fill="#fff", stroke=None) + \
        ellipse(-5, -2.4, 2.0, 0.8, fill="#fff", stroke=None, opacity=0.6, rot=-15)
    pout = lips_plain(w=8.5, up=5.0, low=6.4, bow=2.4)
    pout_o = ellipse(-1.5, 3.6, 2.6, 1.1, fill="#fff", stroke=None, opacity=0.7)
    # an open smile: the lips coloured, the mouth and teeth drawn over in their own colours
    smile_lips = path("M-12,-1 C-8,-4.5 -3,-4.8 0,-3.2 C3,-4.8 8,-4.5 12,-1 C10,7.5 -10,7.5 -12,-1 Z", fill="#fff", sw=1.5)
    smile_o = (path("M-9.5,-0.6 C-5,-2 5,-2 9.5,-0.6 C7.5,5.2 -7.5,5.2 -9.5,-0.6 Z", fill="#7a2e4a", sw=1.2) +
               fillp("M-8.5,-0.3 C-4,-1.4 4,-1.4 8.5,-0.3 L7.6,1.3 C3,0.6 -3,0.6 -7.6,1.3 Z", "#fff") +
               fillp("M-4.5,3.6 C-2,2.4 2,2.4 4.5,3.6 C2.5,4.6 -2.5,4.6 -4.5,3.6 Z", "#ff8aa8"))
    ombre = (lips_plain(top_col="#9a9aaa", bot_col="#a6a6b4") +
             fillp("M-6,2.2 C-3,1.4 3,1.4 6,2.2 C4,4.4 -4,4.4 -6,2.2 Z", "#fff", 0.9) +
             fillp("M-5,-2.6 C-2,-3.2 2,-3.2 5,-2.6 C2,-0.8 -2,-0.8 -5,-2.6 Z", "#fff", 0.6))
    glitter_o = "".join(circle(x, y, r, fill="#fff", stroke=None, opacity=0.95) for x, y, r in
                        [(-6, 2.5, 0.7), (-2.5, 4.1, 0.6), (1.5, 3.0, 0.8), (5.5, 2.2, 0.6), (-4, -2.5, 0.6), (3.5, -2.2, 0.7), (7.5, -0.6, 0.5)])
    glitter_o += fillp(star_d(-1, 3.2, 2.2, 0.6), "#fff")
    return [Item("natural", natural, colors=cols, over=natural_o), Item("gloss", natural, colors=["#ff7eb6", "#ff8a73", "#e0303f", "#f4a088"], over=gloss_o),
            Item("pout", pout, colors=["#ff5a8a", "#e0303f", "#c05a7a", "#b58cff"], over=pout_o),
            Item("smile", smile_lips, colors=["#ff5a8a", "#ff8a73", "#e0303f"], over=smile_o),
            Item("ombre", ombre, colors=["#e0303f", "#c05a7a", "#b56cff", "#ff5a8a"]),
            Item("sparkle", natural, colors=["#ff7eb6", "#b58cff", "#e0303f"], over=glitter_o, price=15, code="sparklips")]


def base_mouth():
    """The mouth that shows when no lipstick is chosen: a small closed smile."""
    return (fillp("M-8,0.8 C-4,4.8 4,4.8 8,0.8 C4,2.4 -4,2.4 -8,0.8 Z", "#f7b3a6") +
            line("M-9,-0.6 C-5,1.8 5,1.8 9,-0.6", sw=1.7) + line("M-10.2,-1.6 C-9.6,-0.8 -9.4,-0.6 -8.6,-0.4", sw=1.2) +
            line("M10.2,-1.6 C9.6,-0.8 9.4,-0.6 8.6,-0.4", sw=1.2))


# ------------------------------------------------------------------ blush (origin 50 left of the face's middle, at cheek height)

CHEEK_L, CHEEK_R = (12.0, 0.0), (88.0, 0.0)


def _both(fn):
    return fn(*CHEEK_L, -1) + fn(*CHEEK_R, 1)


def blush_items():
    cols = ["#ff7eb6", "#ff8a73", "#ffb38a", "#e85d8f", "#c89cff"]

    def rosy(x, y, s):
        return "".join(ellipse(x, y, 14 * k, 8.5 * k, fill="#fff", stroke=None, opacity=0.22) for k in (1.0, 0.78, 0.56, 0.36))

    def heart(x, y, s):
        return rosy(x, y, s).replace("0.22", "0.12") + fillp(heart_d(x, y - 0.5, 5.2), "#fff", 0.75)

    def freck(x, y, s):
        return rosy(x, y, s)

    def freck_o(x, y, s):
        return "".join(circle(x + dx * s, y + dy, r, fill="#c98366", stroke=None, opacity=0.8) for dx, dy, r in
                       [(-6, -3, 0.9), (-1.5, -4.5, 0.8), (3, -2.5, 1.0), (-3.5, 0.5, 0.8), (6.5, -4.5, 0.7), (1, 1.5, 0.7)])

    def wide(x, y, s):
        return "".join(ellipse(x + 5 * -s, y - 1, 18 * k, 7 * k, fill="#fff", stroke=None, opacity=0.18, rot=-8 * s) for k in (1.0, 0.75, 0.5))

    def anime(x, y, s):
        st = "".join(line(f"M{f(x + dx - 2)},{f(y + 3)} L{f(x + dx + 2)},{f(y - 3)}", sw=1.5, stroke="#fff") for dx in (-5, 0, 5))
        return rosy(x, y, s).replace("0.22", "0.18") + st

    def spark_o(x, y, s):
        return fillp(star_d(x + 4 * s, y - 5, 3.4, 1.0), "#fff") + circle(x - 5 * s, y + 3, 1.0, fill="#fff", stroke=None) + \
            fillp(star_d(x - 3 * s, y - 1, 2.0, 0.6), "#ffd166")

    nose = ellipse(50, -6, 9, 3.5, fill="#fff", stroke=None, opacity=0.22)
    return [Item("rosy", _both(rosy), colors=cols), Item("heart", _both(heart), colors=["#ff7eb6", "#e85d8f", "#ff8a73", "#c89cff"]),
            Item("freckles", _both(freck), colors=["#ff8a73", "#ffb38a", "#ff7eb6"], over=_both(freck_o)),
            Item("sunkissed", _both(wide) + nose, colors=["#ff8a73", "#ffb38a", "#ff7eb6", "#e85d8f"]),
            Item("anime", _both(anime), colors=["#ff7eb6", "#e85d8f", "#ff8a73"]),
            Item("starry", _both(rosy), colors=["#ff7eb6", "#c89cff", "#ffb38a"], over=_both(spark_o), price=10, code="starblush")]
