"""Doll1: the young man, a "basic" doll: his seven part clips are direct children of the doll clip,
all drawn in doll coordinates (origin at the top centre, feet at y 636). He has no animation."""

import math

import doll1_body as body
import pets
import thumbs as T
from cloth import Garment, SH, SH2, seam, stitch, sparkle, heart, grid
from zart import *

F = "doll1.svg"
PET = (116.0, 472.0)


def L(s, origin=(0.0, 0.0)):
    return group(s, transform=f"translate({f(-origin[0])},{f(-origin[1])})") if origin != (0.0, 0.0) else s


# ------------------------------------------------------------------ eyes (both in one frame)

EYE_C = 28.0
EYE_Y = 104.0


def eye_opening(cx, s):
    """Almond eye (convex), outer corner on the outside of the face."""
    pts = []
    n = 24
    for i in range(n + 1):
        u = -1 + 2 * i / n
        x = cx + s * u * 16
        y = EYE_Y - 11.5 * (1 - u * u) ** 0.55 * (1 - 0.1 * u * s * s) + 1.2 * u * s * -1
        pts.append((x, y))
    for i in range(n, -1, -1):
        u = -1 + 2 * i / n
        x = cx + s * u * 16
        y = EYE_Y + 7.5 * (1 - u * u) ** 0.9 + 1.2 * u * s * -1
        pts.append((x, y))
    return pts


def openings():
    return [(eye_opening(-EYE_C, -1), -EYE_C, -1), (eye_opening(EYE_C, 1), EYE_C, 1)]


def sclera():
    out = ""
    for op, cx, s in openings():
        out += fillp(poly(op), "#ffffff")
        band = clip_convex(ellipse_pts(cx, EYE_Y - 16, 20, 10, 20), op)
        out += fillp(poly(band), "#e4dcef")
    return out


def iris(r=9.5, pupil=4.6, ring=True, pupil_d=None, dy=-1.5):
    out = ""
    for op, cx, s in openings():
        c = (cx + 0.5, EYE_Y + dy)
        out += clipped(op, ellipse_pts(*c, r, r, 28), "#dcdce6")
        out += clipped(op, [(c[0] - r, c[1] - r), (c[0] + r, c[1] - r), (c[0] + r, c[1] - r * 0.2), (c[0] - r, c[1] - r * 0.2)], "#9a9aae")
        out += clipped(op, ellipse_pts(c[0], c[1] + r * 0.55, r * 0.8, r * 0.42, 20), "#ffffff", 0.9)
        if ring:
            ring_pts = clip_convex(ellipse_pts(*c, r * 0.7, r * 0.7, 24), op)
            out += path(poly(ring_pts), fill="none", stroke="#b4b4c4", sw=1.0) if len(ring_pts) > 2 else ""
        if pupil_d:
            out += fillp(pupil_d(*c), "#2e2035")
        else:
            out += clipped(op, ellipse_pts(*c, pupil, pupil, 20), "#2e2035")
        circ = clip_convex(ellipse_pts(*c, r, r, 32), op)
        out += path(poly(circ), fill="none", sw=1.2)
    return out


def lids(thick=3.2, lashes=0, lower=True, sleepy=0.0):
    out = ""
    for op, cx, s in openings():
        n = len(op) // 2
        top = op[:n]
        if sleepy:
            top = [(x, y + sleepy * (1 - ((x - cx) / 16) ** 2)) for x, y in top]
            out += fillp(poly(top + [(x, y - 6) for x, y in reversed(top)]), SKIN)
            out += fillp(poly([(x, y) for x, y in op[:n]] + list(reversed(top))), SKIN)
        band = []
        for i, (x, y) in enumerate(top):
            t = i / (len(top) - 1)
            outer = t if s > 0 else 1 - t  # 1 at the outer corner
            w = 0.8 + thick * math.sin(math.pi * min(1.0, 0.1 + 0.9 * t)) ** 0.7 * (0.6 + 0.5 * outer)
            band.append((x, y - w / 2))
        band2 = [(x, y + 0.6) for x, y in reversed(top)]
        out += fillp(poly(band + band2), OUT)
        ox, oy = top[0] if s < 0 else top[-1]
        out += fillp(poly([(ox - 2 * s, oy - 2.4), (ox + 4.5 * s, oy - 4.6), (ox + 2.5 * s, oy - 0.8), (ox - 1 * s, oy + 0.8)]), OUT)
        for k in range(lashes):
            u = 0.75 - k * 0.16
            x, y = cx + s * u * 16, EYE_Y - 11.5 * (1 - u * u) ** 0.55 - 1.5
            out += fillp(clump_d((x, y + 1), (x + s * 5.5, y - 4.5), 2.0, -s * 1), OUT)
        if lower:
            bot = op[n:]
            out += line(poly([(x, y) for x, y in bot[3:-3]], closed=False), sw=1.1, opacity=0.8)
    return out


def glints(big=3.0, star=False):
    out = ""
    for op, cx, s in openings():
        x, y = cx - 3, EYE_Y - 5.5
        out += sparkle(x, y, big * 1.5) if star else ellipse(x, y, big, big * 0.8, fill="#fff", stroke=None, rot=-20)
        out += circle(cx + 4, EYE_Y + 3, 1.3, fill="#fff", stroke=None)
    return out


def eyes_items():
    cols = ["#6b4a3a", "#3f7fd0", "#3f9f6f", "#8a6ad0", "#4a4a5a"]
    diamond = lambda x, y: poly([(x, y - 4.5), (x + 3.2, y), (x, y + 4.5), (x - 3.2, y)])  # noqa: E731
    return [Item("calm", iris(), colors=cols, over=lids() + glints()),
            Item("bright", iris(r=10.2, pupil=5.2), colors=["#3f9be0", "#3fbf9f", "#e0a040", "#a070e6"], over=lids(lashes=2) + glints(3.4)),
            Item("sharp", iris(r=8.6, pupil=3.6, ring=False), colors=["#3f9f6f", "#6b4a3a", "#4a6ab0"], over=lids(thick=3.8) + glints(2.4)),
            Item("sleepy", iris(dy=0.5), colors=["#6b4a3a", "#3f7fd0", "#8a6ad0"], over=lids(sleepy=5.0) + glints(2.4)),
            Item("starry", iris(r=10.2, pupil=5.0), colors=["#3f9be0", "#e0609a", "#35b8a8"], over=lids(lashes=1) + glints(3.2, star=True)),
            Item("gem", iris(pupil_d=diamond), colors=["#35b8a8", "#e0b030", "#b58cff"], over=lids() + glints(2.6), price=20, code="gemeyes")]


# ------------------------------------------------------------------ hair (front only)


def lock(root, tip, w, bend=0.0, bend2=None, sw=2.2, shade="#c9c6d6"):
    d = clump_d(root, tip, w, bend, bend2)
    rx, ry = root
    tx, ty = tip
    ln = math.hypot(tx - rx, ty - ry) or 1
    px, py = (ty - ry) / ln, -(tx - rx) / ln
    sh = fillp(clump_d((rx - px * w * 0.28, ry - py * w * 0.28), (tx - px * 0.6, ty - py * 0.6), w * 0.4, bend * 0.8), shade)
    return path(d, fill="#fff", stroke=None) + sh + path(d.replace(" Z", ""), fill="none", sw=sw)


def cap(top=-6, side=72, low=104, brow=48):
    return path(spline([(-side + 6, low, "c"), (-side, 70), (-side + 6, 34), (-52, 10), (-26, top + 4), (0, top), (26, top + 3),
                        (52, 9), (side - 5, 32), (side, 70), (side - 4, low, "c"), (side - 12, low - 10), (58, 60), (0, brow),
                        (-58, 60), (-side + 12, low - 10)]), fill="#fff") + \
        fillp(spline([(side - 4, low, "c"), (side, 70), (side - 5, 32), (60, 28), (66, 64), (64, low - 6, "c")]), "#c9c6d6")


def shine(cx=-2, cy=52, rx=56, ry=44):
    out = ""
    for a0, a1 in ((205, 240), (248, 290), (298, 320)):
        pts_o, pts_i = [], []
        for i in range(9):
            t = i / 8
            a = math.radians(a0 + (a1 - a0) * t)
            w = 5 * math.sin(math.pi * t) ** 0.5
            pts_o.append((cx + (rx + w / 2) * math.cos(a), cy + (ry + w / 2) * math.sin(a)))
            pts_i.append((cx + (rx - w / 2) * math.cos(a), cy + (ry - w / 2) * math.sin(a)))
        out += fillp(poly(pts_o + list(reversed(pts_i))), "#ffffff", 0.45)
    return out


def hair_items():
    cols = ["#6b4430", "#2e2428", "#e0b860", "#c0643a", "#6fa8ff"]
    tousled = cap() + lock((-30, 10), (-60, 70), 26, -6) + lock((-14, 6), (-34, 60), 26, -4) + lock((2, 4), (-6, 58), 24, -2) + \
        lock((16, 6), (22, 60), 24, 3) + lock((30, 10), (46, 62), 24, 5) + lock((44, 16), (66, 74), 20, 5) + \
        lock((-50, 20), (-70, 96), 18, -5) + lock((52, 22), (72, 96), 18, 5)
    sidepart = cap(top=-8) + lock((-24, 4), (-62, 60), 30, -8) + lock((-20, 4), (30, 46), 40, 16, bend2=6) + \
        lock((-18, 4), (62, 58), 34, 14) + lock((-50, 16), (-70, 100), 18, -4) + lock((56, 26), (72, 96), 16, 4)
    from doll0_hair import bumps
    outer = bumps(0, 64, 78, 74, 12, 0.1, a0=150, a1=390, phase=0.5)
    inner = [(64, 92), (60, 62)] + bumps(0, 50, 54, 12, 6, 0.45, a0=0, a1=-180)[1:-1] + [(-60, 62), (-64, 92)]
    curly = path(spline([(outer[0][0], outer[0][1], "c")] + outer[1:-1] + [(outer[-1][0], outer[-1][1], "c")] + inner), fill="#fff")
    curly += fillp(spline([(outer[-1][0], outer[-1][1], "c")] + list(reversed(bumps(0, 64, 78, 74, 12, 0.1, a0=300, a1=390, phase=0.5)[:-1])) +
                          [(64, 52), (62, 90)]), "#c9c6d6", 0.8)
    for (x, y) in [(-44, 14), (-16, 4), (14, 4), (42, 14), (-60, 44), (62, 44), (-30, 32), (0, 26), (30, 32), (-66, 76), (68, 76)]:
        curly += line(f"M{x - 5},{y + 2} C{x - 4},{y - 5} {x + 4},{y - 5} {x + 5},{y + 1}", sw=1.5, opacity=0.5)
    quiff = cap(top=-4, brow=44) + lock((-10, 8), (-40, -26), 34, 10) + lock((10, 8), (-16, -30), 36, 12) + \
        lock((28, 14), (14, -22), 30, 10) + lock((-46, 20), (-70, 90), 16, -4) + lock((48, 22), (70, 90), 16, 4) + \
        lock((-30, 16), (-56, 60), 18, -4)
    buzz = path(spline([(-66, 90, "c"), (-70, 56), (-62, 28), (-40, 10), (0, 4), (40, 10), (62, 28), (70, 56), (66, 90, "c"), (60, 60),
                        (50, 44), (0, 36), (-50, 44), (-60, 60)]), fill="#fff")
    buzz += "".join(circle(x, y, 0.9, fill=OUT, stroke=None, opacity=0.25) for x, y in grid(-56, 56, 14, 54, 7, 6) if abs(x) < 60 - (y - 14) * 0.1)
    from doll0_hair import side_lock
    surfer = cap(top=-8) + lock((-6, 4), (-52, 66), 34, -10) + lock((6, 4), (52, 66), 34, 10) + lock((0, 4), (-10, 56), 22, -2)
    surfer += side_lock([(58, 24), (74, 62), (80, 104), (78, 140), (72, 166)], [(50, 40), (60, 74), (64, 110), (66, 142), (72, 166)])
    surfer += side_lock([(-58, 24), (-74, 62), (-80, 104), (-78, 136), (-70, 160)], [(-50, 40), (-60, 74), (-64, 110), (-66, 138), (-70, 160)])
    rocker = cap(top=0, brow=48)
    for k, x in enumerate(range(-56, 60, 16)):
        rocker += lock((x * 0.8, 24), (x * 1.15, -34 + abs(x) * 0.3), 22, 2 if x > 0 else -2)
    rocker += lock((-40, 20), (-62, 80), 20, -4) + lock((40, 20), (62, 80), 20, 4)
    return [Item("tousled", tousled, colors=cols, over=shine()),
            Item("sidepart", sidepart, colors=cols[:4], over=shine()),
            Item("curly", curly, colors=["#2e2428", "#6b4430", "#c0643a", "#e0b860"]),
            Item("quiff", quiff, colors=cols[:4], over=shine(cy=40)),
            Item("buzz", buzz, colors=["#2e2428", "#6b4430", "#e0b860"]),
            Item("surfer", surfer, colors=["#e0b860", "#6b4430", "#c0643a", "#2e2428"], over=shine()),
            Item("rocker", rocker, colors=["#6fa8ff", "#ff7eb6", "#b58cff", "#2e2428"], over=shine(cy=46), price=25, code="rockerhair")]


# ------------------------------------------------------------------ tops

SHORT = [(52, 202), (66, 210), (73.5, 226), (77, 250), (79.5, 268, "c"), (56.5, 272, "c"), (53, 248, "c")]
LONG = [(52, 202), (66, 210), (73.5, 226), (76.5, 256), (79.5, 300), (82.5, 345), (85.5, 376, "c"), (66.5, 381, "c"),
        (62.5, 345), (58.5, 300), (55, 258), (52, 244, "c")]
SIDE = [(53, 262), (49.5, 284), (46, 306), (46.5, 322)]


def top_outline(neck, sleeve, hem_y=338, hem_x=48.0, side=None):
    side = side or SIDE
    return sym(list(neck) + list(sleeve) + [p for p in side if p[1] < hem_y - 4] + [(hem_x, hem_y, "c"), (0, hem_y + 1.5)])


CREW = [(0, 204), (12, 196), (17.5, 189, "c")]


def cuffs():
    d = "M84.8,368 C78,370 72,371 66.8,372"
    return seam(d) + mirrored(seam(d))


def tee_men():
    g = Garment(top_outline(CREW, SHORT))
    g.shade_edge(262, 340, 10, 30).shade_edge(212, 270, 7, 66)
    g.cut(ellipse_pts(0, 190, 19, 10, 16), SH2)
    g.add(seam("M-17.5,189 C-10,200 10,200 17.5,189", sw=2.0, op=0.8) + seam("M56.5,272 C55,262 54,252 53,246") +
          mirrored(seam("M56.5,272 C55,262 54,252 53,246")))
    return g.markup()


def hoodie_men():
    hood = path(sym([(0, 180), (20, 170), (40, 178), (54, 196), (36, 208), (16, 204, "c"), (0, 212)]), fill="#7fb0e0", sw=2.3)
    g = Garment(top_outline([(0, 214), (14, 204), (20, 196, "c")], LONG, 342, 50, side=[(53, 262), (50, 284), (48, 306), (50, 326)]),
                fill="#8fc0f0")
    g.cut(rect_poly(-52, 330, 52, 345), "#7fb0e0")
    g.shade_edge(262, 344, 10, 30, fill="#5a8ac0", opacity=0.55).shade_edge(212, 378, 7, 68, fill="#5a8ac0", opacity=0.55)
    g.add(seam("M-50,330 C-16,334 16,334 50,330", sw=1.5, op=0.7) + cuffs())
    g.add(path("M-28,316 C-28,300 -20,294 -10,294 L10,294 C20,294 28,300 28,316 L30,328 L-30,328 Z", fill="#7fb0e0", sw=1.8))
    g.add(line("M-7,212 C-8,224 -7,236 -8,248", sw=1.6) + line("M7,212 C8,224 7,236 8,248", sw=1.6))
    return hood + g.markup()


def jacket():
    shirt = Garment(top_outline(CREW, [(30, 196, "c"), (30, 300, "c")], 336, 30, side=[]), fill="#fff4e6")
    g = Garment(top_outline([(0, 338), (14, 240, "c"), (18, 190, "c"), (26, 192)], LONG, 346, 52,
                            side=[(53, 262), (51, 284), (49.5, 306), (51, 326)]), fill="#5a6a8a")
    g.shade_edge(262, 346, 10, 30, fill="#3a4a6a", opacity=0.6).shade_edge(212, 378, 7, 68, fill="#3a4a6a", opacity=0.6)
    lap = path("M14,240 L18,190 L30,196 L24,222 Z", fill="#4a5a7a", sw=1.6) + path("M-14,240 L-18,190 L-30,196 L-24,222 Z", fill="#4a5a7a", sw=1.6)
    pocket = seam("M26,296 L42,296", sw=1.6) + seam("M-26,296 L-42,296", sw=1.6)
    g.add(cuffs() + pocket + stitch("M10,246 L10,336") + stitch("M-10,246 L-10,336"))
    buttons = circle(16, 270, 2.2, fill="#ffd166", stroke=OUT, sw=1) + circle(16, 300, 2.2, fill="#ffd166", stroke=OUT, sw=1)
    return shirt.markup() + g.markup() + lap + buttons


def sweater_men():
    g = Garment(top_outline([(0, 200), (12, 193), (17.5, 188, "c")], LONG, 338, 48, side=[(53, 262), (50.5, 284), (48, 306), (48.5, 326)]),
                fill="#ff9a73")
    g.cut(rect_poly(-50, 326, 50, 342), "#e8805a")
    for x in range(-44, 48, 6):
        g.add(seam(f"M{x},328 L{x},338", sw=1.0, op=0.45))
    g.shade_edge(262, 340, 10, 30, fill="#d06a48", opacity=0.5).shade_edge(212, 378, 7, 68, fill="#d06a48", opacity=0.5)
    g.stripes(236, 262, 30, 8, "#fff4e6")
    g.add(cuffs() + seam("M-17.5,188 C-10,200 10,200 17.5,188", sw=2.6, op=0.5))
    return g.markup()


def shirt():
    g = Garment(top_outline([(0, 214), (12, 196), (18, 189, "c")], LONG, 340, 49))
    g.shade_edge(262, 342, 10, 30).shade_edge(212, 378, 7, 68)
    g.add(seam("M0,214 L0,340", sw=1.4) + cuffs())
    g.add("".join(circle(3, y, 1.9, fill="#fff", stroke=OUT, sw=1.0) for y in (226, 250, 274, 298, 322)))
    collar = path("M0,214 L-12,196 L-18,189 L-22,204 Z", fill="#fff", sw=1.8) + path("M0,214 L12,196 L18,189 L22,204 Z", fill="#fff", sw=1.8)
    pocket = path("M-40,236 L-24,236 L-24,254 C-28,258 -36,258 -40,254 Z", fill="#fff", sw=1.4)
    return g.markup() + collar + pocket


def polo():
    g = Garment(top_outline([(0, 206), (12, 196), (18, 189, "c")], SHORT))
    g.shade_edge(262, 340, 10, 30).shade_edge(212, 270, 7, 66)
    g.add(seam("M0,206 L0,238", sw=1.3) + circle(2.5, 216, 1.7, fill="#fff", stroke=OUT, sw=1) + circle(2.5, 228, 1.7, fill="#fff", stroke=OUT, sw=1))
    g.add(seam("M56.5,272 C55,262 54,252 53,246") + mirrored(seam("M56.5,272 C55,262 54,252 53,246")))
    collar = path("M0,206 L-14,194 L-20,190 L-26,202 L-8,212 Z", fill="#fff", sw=1.8) + path("M0,206 L14,194 L20,190 L26,202 L8,212 Z", fill="#fff", sw=1.8)
    return g.markup() + collar, ""


def varsity():
    g = Garment(top_outline([(0, 338), (10, 230, "c"), (16, 194, "c"), (24, 196)], LONG, 346, 52,
                            side=[(53, 262), (51, 284), (49.5, 306), (51, 326)]), fill="#e0405a")
    sleeves = Garment(top_outline([(0, 204), (40, 200, "c")], LONG, 250, 54, side=[]), fill="#fff4e6")
    g.shade_edge(262, 346, 10, 30, fill="#a02a40", opacity=0.5)
    g.cut(rect_poly(-56, 334, 56, 348), "#ffd166")
    inner = Garment(top_outline(CREW, [(30, 196, "c"), (30, 300, "c")], 336, 30, side=[]), fill="#ffffff")
    letter = path("M-40,250 L-34,250 L-30,262 L-26,250 L-20,250 L-28,272 L-32,272 Z", fill="#ffd166", sw=1.4)
    snaps = "".join(circle(12, y, 2, fill="#fff", stroke=OUT, sw=1) for y in (250, 276, 302, 328))
    cuff_bands = path("M85.5,370 L66.8,375 L66.5,381 L85.5,376 Z", fill="#ffd166", sw=1.3)
    return sleeves.markup() + inner.markup() + g.markup() + letter + snaps + cuff_bands + mirrored(cuff_bands)


def suit():
    shirt_ = Garment(top_outline(CREW, [(30, 196, "c"), (30, 300, "c")], 336, 30, side=[]), fill="#ffffff")
    tie = path("M-4,198 L4,198 L6,206 L3,210 L8,280 L0,292 L-8,280 L-3,210 L-6,206 Z", fill="#e0405a", sw=1.5)
    g = Garment(top_outline([(0, 330), (12, 250, "c"), (18, 192, "c"), (26, 194)], LONG, 350, 52,
                            side=[(53, 262), (51, 284), (49.5, 306), (51, 326)]), fill="#3a3450")
    g.shade_edge(262, 350, 10, 30, fill="#1e1a30", opacity=0.6).shade_edge(212, 378, 7, 68, fill="#1e1a30", opacity=0.6)
    lap = path("M12,250 L18,192 L30,198 L22,226 Z", fill="#4a4466", sw=1.5) + path("M-12,250 L-18,192 L-30,198 L-22,226 Z", fill="#4a4466", sw=1.5)
    flower = "".join(circle(-34 + 3 * math.cos(a), 226 + 3 * math.sin(a), 2.4, fill="#ffb3d1", stroke=OUT, sw=0.8)
                     for a in [k * 1.2566 for k in range(5)]) + circle(-34, 226, 1.6, fill="#ffd166", stroke=None)
    buttons = circle(10, 290, 2.3, fill="#fff", stroke=OUT, sw=1) + circle(10, 312, 2.3, fill="#fff", stroke=OUT, sw=1)
    return shirt_.markup() + tie + g.markup() + lap + buttons + flower + cuffs()


def top_items():
    po, _ = polo()
    return [Item("hoodie", hoodie_men()),
            Item("jacket", jacket()),
            Item("sweater", sweater_men()),
            Item("tee", tee_men(), colors=["#ffffff", "#8fd3ff", "#7fe0c3", "#ffd166", "#3a3450"]),
            Item("shirt", shirt(), colors=["#ffffff", "#8fd3ff", "#ffb3d1", "#d9c6ff"]),
            Item("polo", po, colors=["#7fe0c3", "#ff8a73", "#3d4f8f", "#ffffff"]),
            Item("varsity", varsity(), price=30, code="varsity"),
            Item("suit", suit(), price=45, code="suit")]


# ------------------------------------------------------------------ bottoms


def trousers_outline(hem_y=598, hem_out=30.5, hem_in=9.0, waist_y=304):
    outer = [(44, 330), (46.5, 356), (48, 382), (47, 420), (42, 468), (38, 500), (38.5, 530), (35, 565)]
    inner = [(8, 560), (7.5, 530), (9.5, 500), (6.5, 460), (3.5, 418)]
    pts = [(0, waist_y), (42.5, waist_y - 1, "c")] + [p for p in outer if p[1] < hem_y - 6] + [(hem_out, hem_y, "c"), (hem_in, hem_y + 1.5, "c")]
    pts += [p for p in inner if p[1] < hem_y - 6] + [(0, 400, "c")]
    return sym(pts)


def jeans_men():
    g = Garment(trousers_outline())
    g.shade_edge(310, 600, 10, 24)
    g.cut(rect_poly(-46, 303, 46, 314), SH, 0.8)
    g.add(seam("M-43,314 C-14,317 14,317 43,314") + seam("M0,316 L0,396") + stitch("M-43,322 C-36,338 -26,344 -16,342") +
          stitch("M43,322 C36,338 26,344 16,342") + stitch("M30,590 L9,592") + stitch("M-30,590 L-9,592"))
    return g.markup(), circle(0, 309, 2.6, fill="#ffd166", stroke=OUT, sw=1.2)


def chinos():
    g = Garment(trousers_outline(), fill="#e8cfa0")
    g.shade_edge(310, 600, 10, 24, fill="#c8a878", opacity=0.7)
    g.cut(rect_poly(-46, 303, 46, 314), "#d8bc88")
    g.add(seam("M-43,314 C-14,317 14,317 43,314") + seam("M0,316 L0,396") + seam("M24,330 L22,592", sw=1.1, op=0.35) +
          seam("M-24,330 L-22,592", sw=1.1, op=0.35) + seam("M-40,320 L-32,336", sw=1.3) + seam("M40,320 L32,336", sw=1.3))
    belt = rrect(-46, 303, 92, 10, 2, fill="#6a4a3a", stroke=OUT, sw=1.5) + rrect(-6, 302, 12, 12, 2, fill="#ffd166", stroke=OUT, sw=1.3)
    return g.markup() + belt


def shorts_men():
    g = Garment(trousers_outline(hem_y=440, hem_out=48, hem_in=6.5))
    g.shade_edge(310, 442, 10, 28)
    g.cut(rect_poly(-46, 303, 46, 314), SH, 0.8)
    g.add(seam("M-43,314 C-14,317 14,317 43,314") + seam("M0,316 L0,396") + seam("M-47,428 L-8,430", sw=1.2) + seam("M47,428 L8,430", sw=1.2))
    return g.markup()


def joggers():
    g = Garment(trousers_outline(hem_y=590, hem_out=28, hem_in=10))
    g.shade_edge(310, 592, 10, 24)
    g.cut(rect_poly(-46, 303, 46, 316), SH, 0.8)
    g.add(seam("M-43,316 C-14,319 14,319 43,316") + seam("M-28,576 L-10,578", sw=1.3) + seam("M28,576 L10,578", sw=1.3))
    g.add(line("M-6,316 C-7,326 -6,334 -7,342", sw=1.4) + line("M6,316 C7,326 6,334 7,342", sw=1.4))
    stripe_o = fillp("M40.8,330 L43.3,356 L44.8,382 L43.8,420 L38.8,468 L34.8,500 L35.3,530 L31.8,565 L25.3,590 L21.8,590 L28.3,565 L31.8,530 L31.3,500 L35.3,468 L40.3,420 L41.3,382 L39.8,356 L37.3,330 Z", "#ffffff")
    return g.markup(), stripe_o + mirrored(stripe_o)


def cargo():
    g = Garment(trousers_outline(), fill="#8a9a6a")
    g.shade_edge(310, 600, 10, 24, fill="#5a6a44", opacity=0.6)
    g.cut(rect_poly(-46, 303, 46, 314), "#7a8a5a")
    g.add(seam("M-43,314 C-14,317 14,317 43,314") + seam("M0,316 L0,396"))
    for s in (-1, 1):
        g.add(path(f"M{s * 26},420 L{s * 45},420 L{s * 44},456 L{s * 27},456 Z", fill="#7a8a5a", sw=1.6))
        g.add(seam(f"M{s * 26},430 L{s * 45},430", sw=1.3))
    return g.markup()


def tux_pants():
    g = Garment(trousers_outline(), fill="#3a3450")
    g.shade_edge(310, 600, 10, 24, fill="#1e1a30", opacity=0.6)
    g.add(seam("M-43,314 C-14,317 14,317 43,314", op=0.8).replace(OUT, "#8a84a8"))
    stripe = fillp("M40.8,322 L43.3,356 L44.8,382 L43.8,420 L38.8,468 L34.8,500 L35.3,530 L31.8,565 L27.3,596 L24.8,596 L29.3,565 L32.8,530 L32.3,500 L36.3,468 L41.3,420 L42.3,382 L40.8,356 L38.8,322 Z", "#6a6490")
    return g.markup() + stripe + mirrored(stripe)


def bottom_items():
    je, je_o = jeans_men()
    jo, jo_o = joggers()
    return [Item("jeans", je, colors=["#6f9bd8", "#3d4f8f", "#3a3438", "#b8c8e0"], over=je_o),
            Item("chinos", chinos()),
            Item("shorts", shorts_men(), colors=["#e8cfa0", "#7fb0e0", "#8a9a6a", "#ff8a73"]),
            Item("joggers", jo, colors=["#6a6a7a", "#3d4f8f", "#b58cff", "#3a3438"], over=jo_o),
            Item("cargo", cargo()),
            Item("tuxedo", tux_pants(), price=20, code="tuxpants")]


# ------------------------------------------------------------------ shoes

SHOE = [(8.5, 598, "c"), (29.5, 598, "c"), (32.5, 614), (32.5, 628), (22, 640), (10, 637), (6, 621)]


def both(right):
    return mirrored(right) + right


def boots_men():
    g = Garment(spline([(6, 572, "c"), (33, 572, "c"), (34, 600), (33.5, 616), (34, 630), (22, 641), (9.5, 638), (5.5, 620), (7, 598)]),
                fill="#a0683e")
    g.shade_edge(576, 640, 7, 18, fill="#6a4428", opacity=0.6)
    g.add(seam("M7,584 L33,584", sw=1.4) + seam("M14,576 L14,596", sw=1.1, op=0.4))
    sole = path("M5,631 C10,644 30,644 34.5,631 L34.5,636 C30,648 10,648 5,636 Z", fill="#5a3a2a", sw=1.4)
    return both(g.markup() + sole)


def loafers():
    g = Garment(spline(SHOE), fill="#5a3a3a")
    g.shade_edge(600, 640, 6, 18, fill="#2e1e1e", opacity=0.6)
    g.add(path("M10,612 C15,606 25,606 30,612 C25,616 15,616 10,612 Z", fill="#6a4848", sw=1.3))
    return both(g.markup() + ellipse(14, 626, 2.2, 4, fill="#fff", stroke=None, opacity=0.4, rot=20))


def sneakers_men():
    outline = [(7, 590, "c"), (29, 590, "c"), (32.5, 610), (34, 628), (33, 634), (22, 643), (9, 640), (4.5, 626), (5, 606)]
    g = Garment(spline(outline))
    g.shade_edge(594, 636, 6, 18)
    g.add(seam("M11,597 L26,597", sw=1.3) + seam("M11,603 L26,603", sw=1.3) + seam("M11,609 L26,609", sw=1.3))
    sole = path("M4.5,630 C10,640 28,640 34,630 L33.5,636 C28,646 10,646 4.5,636 Z", fill="#ffffff", sw=1.5)
    toe = path("M9,628 C12,620 27,620 30,628 C25,633 14,633 9,628 Z", fill="#ffffff", sw=1.3)
    return both(g.markup()), both(sole + toe)


def hightops():
    outline = [(5, 566, "c"), (32, 566, "c"), (33, 592), (33.5, 612), (34, 630), (22, 643), (9, 640), (4.5, 626), (5.5, 598)]
    g = Garment(spline(outline))
    g.shade_edge(570, 636, 7, 18)
    g.add(seam("M10,578 L27,578", sw=1.3) + seam("M10,586 L27,586", sw=1.3) + seam("M10,594 L27,594", sw=1.3) + seam("M10,602 L27,602", sw=1.3))
    sole = path("M4.5,630 C10,640 28,640 34,630 L33.5,636 C28,646 10,646 4.5,636 Z", fill="#ffffff", sw=1.5)
    star = sparkle(24, 616, 5, "#ffffff")
    return both(g.markup()), both(sole + star + circle(6, 571, 1.6, fill="#fff", stroke=OUT, sw=0.8))


def gold_kicks():
    outline = [(7, 590, "c"), (29, 590, "c"), (32.5, 610), (34, 628), (33, 634), (22, 643), (9, 640), (4.5, 626), (5, 606)]
    g = Garment(spline(outline), fill="#ffd166")
    g.shade_edge(594, 636, 6, 18, fill="#d8a030", opacity=0.6)
    g.add(seam("M11,597 L26,597", sw=1.3) + seam("M11,603 L26,603", sw=1.3))
    sole = path("M4.5,630 C10,640 28,640 34,630 L33.5,636 C28,646 10,646 4.5,636 Z", fill="#ffffff", sw=1.5)
    wing = path("M32,604 C42,598 48,602 46,608 C42,608 38,610 33,612 Z", fill="#ffffff", sw=1.3)
    return both(g.markup() + sole + wing + sparkle(16, 618, 4.5))


def shoe_items():
    sn, sn_o = sneakers_men()
    ht, ht_o = hightops()
    return [Item("boots", boots_men()),
            Item("loafers", loafers()),
            Item("sneakers", sn, colors=["#ffffff", "#ff5a6a", "#3d4f8f", "#7fe0c3"], over=sn_o),
            Item("hightops", ht, colors=["#ff5a6a", "#3a3438", "#b58cff", "#8fd3ff"], over=ht_o),
            Item("goldkicks", gold_kicks(), price=30, code="goldkicks")]


# ------------------------------------------------------------------ glasses


def frames_pair(shape, rim=2.6, lens="#ffffff", lens_op=0.14, bridge="M-8,101 C-4,98 4,98 8,101"):
    out = ""
    for s in (-1, 1):
        d = shape(s * EYE_C)
        out += fillp(d, lens, lens_op) + path(d, fill="none", stroke="#ffffff", sw=rim + 2) + path(d, fill="none", sw=rim * 0.55)
    out += line(bridge, sw=rim + 1.6, stroke="#ffffff") + line(bridge, sw=1.2)
    out += line("M-47,100 L-64,98", sw=rim + 1, stroke="#ffffff") + line("M47,100 L64,98", sw=rim + 1, stroke="#ffffff")
    return out


def glasses_items():
    round_ = frames_pair(lambda cx: spline(ellipse_pts(cx, 104, 18, 15, 8)))
    square = frames_pair(lambda cx: spline([(cx - 19, 92, "c"), (cx + 19, 92, "c"), (cx + 18, 116, "c"), (cx - 18, 116, "c")]))
    aviator_shape = lambda cx: spline([(cx - 19, 93), (cx, 91), (cx + 19, 93), (cx + 16 if cx > 0 else cx + 12, 114),  # noqa: E731
                                       (cx, 120), (cx - 16 if cx < 0 else cx - 12, 114)])
    aviator = frames_pair(aviator_shape, rim=2.2, lens_op=0.0)
    av_lens = "".join(fillp(aviator_shape(s * EYE_C), "#3a3450", 0.8) +
                      fillp(spline(ellipse_pts(s * EYE_C - 6, 100, 5, 2.6, 8)), "#ffffff", 0.5) for s in (-1, 1))
    nerd = frames_pair(lambda cx: spline([(cx - 20, 90, "c"), (cx + 20, 90, "c"), (cx + 19, 116), (cx, 118), (cx - 19, 116)]), rim=4.2)
    star = frames_pair(lambda cx: poly([(cx + 19 * math.cos(math.pi * i / 5 - math.pi / 2) * (1 if i % 2 == 0 else 0.55),
                                         104 + 19 * math.sin(math.pi * i / 5 - math.pi / 2) * (1 if i % 2 == 0 else 0.55)) for i in range(10)]),
                       rim=2.6)
    hearts = frames_pair(lambda cx: heart_d(cx, 104, 15), rim=2.6, lens_op=0.0)
    heart_lens = "".join(fillp(heart_d(s * EYE_C, 104, 15), "#ff5a8a", 0.75) +
                         fillp(spline(ellipse_pts(s * EYE_C - 6, 98, 4, 2.2, 8)), "#ffffff", 0.6) for s in (-1, 1))
    glint = "".join(line(f"M{s * EYE_C - 9},{110} L{s * EYE_C - 1},{96}", sw=2.2, stroke="#ffffff", opacity=0.7) +
                    line(f"M{s * EYE_C - 3},{112} L{s * EYE_C + 3},{102}", sw=1.3, stroke="#ffffff", opacity=0.6) for s in (-1, 1))
    return [Item("round", round_, colors=["#3a3438", "#c8a040", "#ff7eb6", "#8fd3ff"], over=glint),
            Item("square", square, colors=["#3a3438", "#3d4f8f", "#a0683e", "#ff5a6a"], over=glint),
            Item("aviator", aviator, colors=["#c8a040", "#c8c8d8", "#3a3438"], over=av_lens),
            Item("nerd", nerd, colors=["#3a3438", "#ff5a6a", "#7fe0c3"], over=glint),
            Item("star", star, colors=["#ffd166", "#ff7eb6", "#b58cff"], price=15, code="starshades"),
            Item("hearts", hearts, colors=["#ff5a8a", "#ffffff"], over=heart_lens, price=20, code="heartshades")]


def heart_d(cx, cy, s):
    return (f"M{f(cx)},{f(cy + s * 0.85)} C{f(cx - s * 1.35)},{f(cy + s * 0.05)} {f(cx - s * 0.95)},{f(cy - s * 1.0)} "
            f"{f(cx)},{f(cy - s * 0.42)} C{f(cx + s * 0.95)},{f(cy - s * 1.0)} {f(cx + s * 1.35)},{f(cy + s * 0.05)} "
            f"{f(cx)},{f(cy + s * 0.85)} Z")


# ------------------------------------------------------------------ assembly


def part(lib, name, inst, items, box, empty_first=False, base_uses=None, base_drawing="", below=None, doc=None, file=F,
         base_after=""):
    x, y, w, h = box
    thumb = T.thumb_pair(lib, file, f"doll1_{inst}", T.card(x, y, w, h) + base_drawing, T.mask_rect(x, y, w, h), base_uses=base_uses,
                         base_after=base_after)
    clip, _, _ = item_clip(name, items, empty_first=empty_first, thumb=thumb, extra_layers_below=below, doc=doc)
    lib.add(clip, file)
    return clip.name


def build(lib):
    add = lib.add
    add(Symbol("doll1_body_skin", drawing=body.body_skin()), F)
    add(Symbol("doll1_head_skin", drawing=body.head_skin()), F)
    add(Symbol("doll1_hands", drawing=_hands()), F)
    body_use = [Use("doll1_body_skin")]
    head_use = [Use("doll1_head_skin")]
    names = {}
    names["shoes_men"] = part(lib, "doll1_shoes", "shoes_men", shoe_items(), (-50, 540, 100, 112), base_uses=body_use,
                              doc="shoes; frame 3 is the everyday sneakers")
    names["bottom_men"] = part(lib, "doll1_bottom", "bottom_men", bottom_items(), (-82, 292, 164, 262), base_uses=body_use,
                               doc="trousers; frame 1 is the everyday jeans")
    names["top_men"] = part(lib, "doll1_top", "top_men", top_items(), (-100, 170, 200, 190), base_uses=body_use,
                            doc="tops; frame 4 is the everyday tee")
    names["eyes_men"] = part(lib, "doll1_eyes", "eyes_men", eyes_items(), (-58, 78, 58, 46), base_uses=head_use,
                             below=[Layer("white", [KF(1, sclera())])], doc="both eyes")
    # happy closed eyes on the face of the cards that show no eyes of their own
    closed = "".join(line(f"M{s * 38},106 C{s * 33},100 {s * 23},100 {s * 18},106", sw=2.4) for s in (-1, 1))
    names["hair_men"] = part(lib, "doll1_hair", "hair_men", hair_items(), (-110, -40, 220, 220), base_uses=head_use,
                             base_after=closed, doc="hair")
    names["glasses_men"] = part(lib, "doll1_glasses", "glasses_men", glasses_items(), (-72, 62, 144, 86), base_uses=head_use,
                                base_after=closed, empty_first=True, doc="glasses; frame 1 is empty")
    pet_box = (-68, -30, 136, 200)
    names["pet_men"] = part(lib, "doll1_pet", "pet_men", pets.pet_items("doll1"), pet_box, empty_first=True,
                            doc="pets beside his left foot; origin at the top middle of the pet, floor at y 165",
                            file="pets.svg")  # with her pets, so the pets they share are stored once
    layers = [
        Layer("skin", [KF(1, [Use("doll1_body_skin")], actions="stopAll")]),
        Layer("shoes", [KF(1, [Use(names["shoes_men"], name="shoes_men")])]),
        Layer("bottom", [KF(1, [Use(names["bottom_men"], name="bottom_men")])]),
        Layer("top", [KF(1, [Use(names["top_men"], name="top_men")])]),
        Layer("hands", [KF(1, [Use("doll1_hands")])]),
        Layer("head", [KF(1, [Use("doll1_head_skin")])]),
        Layer("eyes", [KF(1, [Use(names["eyes_men"], name="eyes_men")])]),
        Layer("hair", [KF(1, [Use(names["hair_men"], name="hair_men")])]),
        Layer("glasses", [KF(1, [Use(names["glasses_men"], name="glasses_men")])]),
        Layer("pet", [KF(1, [Use(names["pet_men"], name="pet_men", transform=f"translate({f(PET[0])},{f(PET[1])})")])]),
    ]
    add(Symbol("Doll1", kind="clip", layers=layers, doc="the young man; origin at the top centre, feet at y 636"), F)


def _hands():
    hand = [(82.5, 379, "c"), (88.5, 393), (91, 410), (87.5, 425), (79, 431), (71.5, 425), (69, 410), (68, 393), (67.5, 381, "c")]
    r = fillp(spline(hand), SKIN) + fillp("M87,394 C91,408 89,420 81,428 C86,416 87,404 85,394 Z", SKIN_SH) + line(spline(hand, closed=False))
    r += line("M69,406 C72,410 74,414 73,420", sw=1.4) + line("M79,429 C80.5,423 81,417 80,411", sw=1.3, opacity=0.8)
    return r + mirrored(r)
