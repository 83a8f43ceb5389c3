"""Doll 0's hairstyles: the front hair (over the face) and the back hair (behind the figure), in
doll coordinates. Recolourable styles are drawn white with grey shade; shine is unmultiplied."""

import math

from zart import *
import thumbs as T

HSH = "#c9c6d6"  # hair shade before the colour is multiplied in
HSH2 = "#a9a5bc"
SHINE = "#ffffff"
COLORS = ["#8a5a3c", "#3a2a32", "#f2c46d", "#c8553d", "#ff9ecb", "#b58cff"]


def strand(d, sw=1.5):
    return line(d, sw=sw, stroke=OUT, opacity=0.55)


def shine_band(pts, op=0.5):
    return fillp(spline(pts), SHINE, op)


def lock(root, tip, w, bend=0.0, shade=True, sw=2.2, bend2=None):
    """A lock: fill, a grey shade along its right side, then its outline."""
    d = clump_d(root, tip, w, bend, bend2)
    out = path(d, fill="#fff", stroke=None)
    if shade:
        rx, ry = root
        tx, ty = tip
        ln = math.hypot(tx - rx, ty - ry) or 1
        px, py = (ty - ry) / ln, -(tx - rx) / ln
        out += fillp(clump_d((rx - px * w * 0.28, ry - py * w * 0.28), (tx - px * 0.6, ty - py * 0.6), w * 0.4,
                             bend * 0.8), HSH)
    return out + path(_open(d), fill="none", sw=sw)


def _open(d):
    """The outline of a lock without its root edge (the closing segment)."""
    return d.replace(" Z", "")


def shine_arc(cx, cy, rx, ry, a0, a1, width, op=0.5, gaps=((0.3, 0.36), (0.62, 0.68))):
    """Broken shine band along an ellipse arc (angles in degrees, 0 = right, 90 = down)."""
    out = ""
    segs, start = [], 0.0
    for g0, g1 in gaps:
        segs.append((start, g0))
        start = g1
    segs.append((start, 1.0))
    for s0, s1 in segs:
        pts_o, pts_i = [], []
        for i in range(9):
            t = s0 + (s1 - s0) * i / 8
            a = math.radians(a0 + (a1 - a0) * t)
            taper = math.sin(math.pi * t) ** 0.5
            w = width * taper
            pts_o.append((cx + (rx + w / 2) * math.cos(a), cy + (ry + w / 2) * math.sin(a)))
            pts_i.append((cx + (rx - w / 2) * math.cos(a), cy + (ry - w / 2) * math.sin(a)))
        out += fillp(poly(pts_o + list(reversed(pts_i))), SHINE, op)
    return out


def cap(top=-8, side=75, low=128, brow=44):
    return path(spline([(-side + 6, low, "c"), (-side, 80), (-side + 5, 40), (-54, 12), (-28, top + 4), (0, top), (28, top + 3),
                        (54, 10), (side - 5, 36), (side, 76), (side - 3, low, "c"), (side - 13, low - 8), (56, 60), (0, brow),
                        (-56, 60), (-side + 13, low - 8)]), fill="#fff") + \
        fillp(spline([(side - 3, low, "c"), (side, 76), (side - 5, 36), (60, 30), (66, 70), (64, low - 4, "c")]), HSH)


def side_lock(outer, inner, shade_frac=0.45, sw=2.2):
    """A lock given by its outer edge (root to tip) and inner edge (root to the same tip): filled,
    shaded on its inner half, outlined without the root edge."""
    tip = outer[-1]
    pts = list(outer[:-1]) + [(tip[0], tip[1], "c")] + list(reversed(inner[:-1]))
    fill = spline([(p[0], p[1], "c") if i == 0 or i == len(pts) - 1 else p for i, p in enumerate(pts)], closed=True)
    mid = [((o[0] * (1 - shade_frac) + i[0] * shade_frac), (o[1] * (1 - shade_frac) + i[1] * shade_frac)) for o, i in zip(outer, inner)]
    sh = spline([(p[0], p[1]) for p in mid[:-1]] + [(tip[0], tip[1], "c")] + list(reversed(inner[:-1])), closed=True)
    edge = spline(list(outer), closed=False) + " " + spline(list(inner), closed=False)
    return path(fill, fill="#fff", stroke=None) + fillp(sh, HSH) + path(edge, fill="none", sw=sw)


def mirror_lock(outer, inner):
    return [(-p[0], p[1]) for p in outer], [(-p[0], p[1]) for p in inner]


# ------------------------------------------------------------------ 1. long waves (the default)


def swept_bangs():
    return (lock((-30, 8), (-58, 72), 26, -7) + lock((-24, 6), (-34, 60), 22, -4) +
            lock((-8, 4), (60, 72), 34, 14) + lock((-12, 4), (40, 64), 32, 12) + lock((-16, 4), (18, 62), 30, 9) +
            lock((-20, 4), (-4, 58), 24, 5))


RIGHT_LOCK = ([(60, 26), (74, 64), (79, 108), (77, 148), (71, 184)], [(52, 40), (62, 76), (66, 116), (67, 152), (71, 184)])


def long_waves():
    front = cap()
    o, i = RIGHT_LOCK
    front += side_lock(o, i) + side_lock(*mirror_lock([(60, 26), (74, 64), (78, 106), (75, 144), (68, 178)],
                                                      [(52, 40), (62, 76), (65, 114), (65, 148), (68, 178)]))
    front += swept_bangs()
    shine = shine_arc(-4, 52, 58, 44, 200, 318, 5.5, 0.5)
    back = spline([(0, -6), (40, -2), (74, 22), (90, 70), (94, 130), (98, 180), (108, 230), (104, 268), (112, 302), (106, 334),
                   (94, 340), (86, 326), (76, 342), (64, 334), (56, 314), (0, 290, "c"),
                   (-56, 314), (-64, 334), (-76, 342), (-86, 326), (-94, 340), (-106, 334), (-112, 302), (-104, 268),
                   (-108, 230), (-98, 180), (-94, 130), (-90, 70), (-74, 22), (-40, -2)])
    back_shade = fillp(spline([(80, 120), (88, 180), (98, 232), (94, 270), (102, 306), (96, 326), (86, 326), (76, 342), (64, 334),
                               (58, 300), (64, 230), (68, 170)]), HSH)
    back_shade += fillp(spline([(-80, 120), (-88, 180), (-98, 232), (-94, 270), (-102, 306), (-96, 326), (-86, 326), (-76, 342),
                                (-64, 334), (-58, 300), (-64, 230), (-68, 170)]), HSH, 0.6)
    back_lines = strand("M96,150 C104,200 92,240 102,300") + strand("M-96,150 C-104,200 -92,240 -102,300") + \
        strand("M84,200 C88,240 80,280 86,326") + strand("M-84,200 C-88,240 -80,280 -86,326")
    return front, shine, path(back, fill="#fff") + back_shade + back_lines, ""


# ------------------------------------------------------------------ 2. bob


def bob():
    shell = spline([(-72, 150, "c"), (-80, 112), (-80, 66), (-66, 24), (-36, 0), (0, -6), (36, 0), (66, 24), (80, 66), (80, 112),
                    (74, 152, "c"), (64, 166), (54, 160, "c"), (60, 130), (60, 90), (0, 50), (-60, 90), (-60, 130), (-54, 162, "c"),
                    (-64, 166)])
    sh = fillp(spline([(74, 152, "c"), (80, 112), (80, 66), (72, 40), (70, 80), (68, 120), (62, 158, "c")]), HSH) + \
        fillp(spline([(-72, 150, "c"), (-78, 112), (-78, 80), (-70, 110), (-64, 150, "c")]), HSH, 0.7)
    front = path(shell, fill="#fff") + sh
    # a full fringe: a row of soft locks ending just above the brows
    for x in (-50, -34, -17, 0, 17, 34, 50):
        front += lock((x * 0.7, 6), (x * 1.06, 62 - abs(x) * 0.05), 26, x * 0.08)
    front += strand("M66,60 C72,96 72,130 66,156") + strand("M-66,60 C-72,96 -72,130 -66,156")
    shine = shine_arc(0, 56, 60, 46, 205, 335, 6, 0.5)
    back = path(spline([(0, -4), (50, 4), (82, 50), (86, 110), (80, 170), (60, 186), (0, 180, "c"), (-60, 186), (-80, 170),
                        (-86, 110), (-82, 50), (-50, 4)]), fill="#fff") + \
        fillp(spline([(60, 186), (80, 170), (84, 120), (70, 150)]), HSH)
    return front, shine, back, ""


# ------------------------------------------------------------------ 3. high ponytail


def ponytail():
    front = path(spline([(-68, 120, "c"), (-74, 78), (-68, 38), (-50, 12), (-20, -2), (10, -4), (40, 4), (62, 24), (74, 60),
                         (72, 120, "c"), (64, 110), (58, 60), (20, 34), (-30, 40), (-58, 62), (-62, 110)]), fill="#fff")
    front += fillp(spline([(72, 120, "c"), (74, 60), (66, 34), (64, 70), (66, 110, "c")]), HSH)
    for d in ("M-40,40 C-20,14 10,6 40,8", "M-56,60 C-40,26 -10,10 30,6", "M-20,40 C0,18 20,10 50,14"):
        front += strand(d)
    front += lock((-20, 30), (-50, 82), 26, -8) + lock((-30, 30), (-64, 120), 18, -6) + lock((48, 30), (60, 100), 18, 4)
    shine = shine_arc(0, 54, 58, 46, 205, 320, 5.5, 0.5)
    # the tail swings out behind the right of the head
    tail = spline([(46, -8), (84, -20), (118, 6), (128, 60), (120, 120), (130, 180), (118, 240), (100, 286, "c"), (100, 238),
                   (92, 180), (96, 124), (90, 70), (70, 30)])
    back = path(tail, fill="#fff") + fillp(spline([(100, 286, "c"), (118, 240), (126, 180), (116, 120), (122, 66), (108, 100),
                                                    (104, 170), (102, 236)]), HSH)
    back += strand("M96,10 C118,60 106,130 114,200") + strand("M86,40 C104,100 96,170 106,250")
    back += path(spline([(0, -6), (50, 2), (76, 40), (72, 100), (0, 90, "c"), (-72, 100), (-76, 40), (-50, 2)]), fill="#fff")
    scrunchie = (path(spline([(44, -12), (56, -24), (74, -24), (84, -12), (78, 2), (60, 6), (46, 0)]), fill="#ff7eb6", sw=2.2) +
                 line("M56,-20 C58,-12 58,-4 56,2", sw=1.3, opacity=0.6) + line("M68,-22 C71,-14 71,-4 68,4", sw=1.3, opacity=0.6) +
                 ellipse(56, -16, 4, 2, fill="#fff", stroke=None, opacity=0.6, rot=-20))
    return front, shine, back, scrunchie


# ------------------------------------------------------------------ 4. twin buns


def buns():
    front = ""
    for s in (-1, 1):
        bx = 52 * s
        front += circle(bx, 4, 30, fill="#fff", stroke=OUT, sw=2.5)
        front += fillp(f"M{bx + 30 * s},4 A30,30 0 0 1 {bx},34 C{bx + 18 * s},28 {bx + 26 * s},18 {bx + 30 * s},4 Z", HSH)
        front += strand(f"M{bx - 20 * s},-10 C{bx - 6 * s},-24 {bx + 14 * s},-22 {bx + 22 * s},-6")
        front += strand(f"M{bx - 24 * s},8 C{bx - 10 * s},-6 {bx + 10 * s},-8 {bx + 24 * s},10")
    front += cap(top=-4)
    front += lock((0, 6), (-30, 60), 30, -8) + lock((4, 6), (30, 60), 30, 8) + lock((-2, 6), (2, 56), 22, 0)
    front += lock((-50, 30), (-66, 130), 14, -4) + lock((50, 30), (66, 130), 14, 4)
    shine = shine_arc(0, 52, 56, 44, 210, 330, 5, 0.45) + ellipse(-60, -10, 8, 4, fill="#fff", stroke=None, opacity=0.45, rot=-30) + \
        ellipse(44, -10, 8, 4, fill="#fff", stroke=None, opacity=0.45, rot=-30)
    ribbons = ""
    for s in (-1, 1):
        bx = 52 * s + 20 * s
        ribbons += path(f"M{bx},24 C{bx + 10 * s},14 {bx + 16 * s},22 {bx + 12 * s},32 C{bx + 8 * s},38 {bx + 2 * s},32 {bx},24 Z",
                        fill="#ffd166", sw=1.8)
    back = path(spline([(0, 0), (50, 10), (74, 50), (72, 120), (0, 110, "c"), (-72, 120), (-74, 50), (-50, 10)]), fill="#fff")
    return front, shine, back, ribbons


# ------------------------------------------------------------------ 5. side braid


def braid():
    front = cap()
    front += swept_bangs()
    o, i = RIGHT_LOCK
    front += side_lock(o, i)
    # the braid falls from behind the left ear over the shoulder: a chain of plaits
    plaits = [(-70, 150), (-74, 174), (-76, 198), (-75, 222), (-72, 246), (-68, 268), (-64, 288)]
    for k, (x, y) in enumerate(plaits):
        w = 22 - k * 1.4
        s = 1 if k % 2 == 0 else -1
        front += path(spline([(x - w / 2, y - 10), (x + w / 2 * s * 0.2, y - 14), (x + w / 2, y - 6), (x + w / 2 * 0.8, y + 8),
                              (x, y + 14), (x - w / 2 * 0.9, y + 6)]), fill="#fff", sw=2.0)
        front += fillp(spline([(x + w / 2, y - 6), (x + w / 2 * 0.8, y + 8), (x, y + 14), (x + w * 0.15, y + 4)]), HSH)
    front += path("M-62,292 C-58,300 -60,312 -66,322 C-64,312 -68,304 -72,300 Z", fill="#fff", sw=2.0)
    front += side_lock(*mirror_lock([(60, 26), (74, 64), (78, 106), (76, 140), (72, 160)],
                                    [(52, 40), (62, 76), (65, 114), (68, 140), (72, 160)]))
    shine = shine_arc(-4, 52, 58, 44, 200, 318, 5.5, 0.5)
    tie = circle(-64, 292, 6, fill="#7fe0c3", stroke=OUT, sw=2) + circle(-66, 290, 2, fill="#fff", stroke=None, opacity=0.7)
    back = path(spline([(0, -6), (50, 2), (80, 40), (84, 110), (70, 170), (0, 160, "c"), (-70, 170), (-84, 110), (-80, 40), (-50, 2)]),
                fill="#fff") + fillp(spline([(70, 170), (84, 110), (76, 60), (72, 120)]), HSH)
    return front, shine, back, tie


# ------------------------------------------------------------------ 6. curls


def bumps(cx, cy, rx, ry, n, depth, a0=0, a1=360, phase=0.0):
    """Points of a cloud outline: an ellipse with n round bumps."""
    pts = []
    for i in range(n * 4 + 1 if a1 - a0 < 360 else n * 4):
        t = i / (n * 4)
        a = math.radians(a0 + (a1 - a0) * t)
        r = 1 + depth * abs(math.sin(math.pi * (t * n + phase)))
        pts.append((cx + rx * r * math.cos(a), cy + ry * r * math.sin(a)))
    return pts


def curls():
    back = path(spline(bumps(0, 120, 106, 116, 16, 0.08)), fill="#fff") + fillp(spline(bumps(34, 150, 66, 86, 8, 0.06)), HSH, 0.7)
    outer = bumps(0, 74, 86, 86, 11, 0.1, a0=145, a1=395, phase=0.5)
    fringe = bumps(0, 58, 56, 14, 6, 0.5, a0=0, a1=-180, phase=0.0)
    inner = [(66, 132), (64, 96)] + fringe[1:-1] + [(-64, 96), (-66, 132)]
    pts = [(outer[0][0], outer[0][1], "c")] + outer[1:-1] + [(outer[-1][0], outer[-1][1], "c")] + inner
    front = path(spline(pts), fill="#fff")
    front += fillp(spline([(outer[-1][0], outer[-1][1], "c")] + list(reversed(bumps(0, 74, 86, 86, 11, 0.1, a0=300, a1=395, phase=0.5)[:-1])) +
                          [(70, 60), (66, 96)]), HSH, 0.7)
    for (x, y) in [(-40, 14), (-10, 4), (20, 8), (46, 22), (-62, 56), (64, 60), (-30, 34), (6, 30), (36, 38), (-70, 100), (72, 104)]:
        front += line(f"M{x - 5},{y + 2} C{x - 4},{y - 5} {x + 4},{y - 5} {x + 5},{y + 1}", sw=1.5, opacity=0.5)
    shine = "".join(ellipse(x, y, 6, 2.6, fill="#fff", stroke=None, opacity=0.5, rot=r) for x, y, r in
                    [(-44, 6, -40), (-20, -4, -15), (8, -6, 5), (-64, 34, -70)])
    return front, shine, back, ""


# ------------------------------------------------------------------ 7. flower crown (premium)


def flower(cx, cy, r, petal, centre):
    out = ""
    for k in range(5):
        a = math.radians(k * 72 - 90)
        out += circle(cx + r * 0.62 * math.cos(a), cy + r * 0.62 * math.sin(a), r * 0.52, fill=petal, stroke=OUT, sw=1.5)
    return out + circle(cx, cy, r * 0.36, fill=centre, stroke=OUT, sw=1.3)


def crown_long():
    front, shine, back, _ = long_waves()
    front = cap()
    front += side_lock(*RIGHT_LOCK) + side_lock(*mirror_lock(*RIGHT_LOCK))
    front += lock((-2, 6), (-48, 64), 30, -10) + lock((2, 6), (48, 64), 30, 10) + lock((-6, 6), (-14, 52), 20, -3) + \
        lock((6, 6), (14, 52), 20, 3)
    crown = ""
    leaves = ""
    for k, x in enumerate(range(-64, 70, 16)):
        y = 22 - 26 * math.cos(x / 64 * 1.2) + 4
        leaves += path(clump_d((x, y + 2), (x + 9, y - 4), 6, 2), fill="#7fe0c3", sw=1.3)
    cols = [("#ffb3d1", "#ffd166"), ("#fff4e6", "#ff8a73"), ("#b58cff", "#ffd166"), ("#ff7eb6", "#fff4e6")]
    for k, x in enumerate(range(-58, 66, 23)):
        y = 22 - 26 * math.cos(x / 64 * 1.2)
        p, c = cols[k % 4]
        crown += flower(x, y, 9 if k % 2 == 0 else 7.5, p, c)
    return front, shine, back, leaves + crown


# ------------------------------------------------------------------ 8. twin tails (premium)


def twintails():
    front = cap(top=-6)
    front += lock((0, 6), (-34, 62), 30, -9) + lock((0, 6), (34, 62), 30, 9) + lock((0, 6), (0, 58), 22, 0)
    front += lock((-54, 30), (-68, 120), 14, -4) + lock((54, 30), (68, 120), 14, 4)
    shine = shine_arc(0, 52, 58, 44, 205, 335, 5.5, 0.5)
    back = ""
    for s in (-1, 1):
        pts = [(58 * s, 10), (92 * s, 8), (116 * s, 40), (124 * s, 100), (116 * s, 170), (126 * s, 230), (110 * s, 300, "c"),
               (100 * s, 240), (96 * s, 170), (98 * s, 100), (84 * s, 50), (66 * s, 34)]
        back += path(spline(pts), fill="#fff")
        back += fillp(spline([(110 * s, 300, "c"), (120 * s, 230), (110 * s, 170), (114 * s, 110), (104 * s, 140), (104 * s, 220)]), HSH)
        back += strand(f"M{100 * s},40 C{116 * s},90 {104 * s},160 {112 * s},240")
    back += path(spline([(0, -6), (50, 2), (76, 40), (72, 100), (0, 90, "c"), (-72, 100), (-76, 40), (-50, 2)]), fill="#fff")
    bows = ""
    for s in (-1, 1):
        x = 70 * s
        bows += path(f"M{x},14 C{x - 16},-2 {x - 20},24 {x},18 C{x + 20},24 {x + 16},-2 {x},14 Z", fill="#ff7eb6", sw=2)
        bows += circle(x, 16, 4, fill="#ff7eb6", stroke=OUT, sw=1.8)
    return front, shine, back, bows


def styles():
    """(prefix, front drawing, front shine, back drawing, fixed-colour extras, colours, premium)"""
    return [
        ("waves", *long_waves(), COLORS, None),
        ("bob", *bob(), COLORS, None),
        ("ponytail", *ponytail(), COLORS[:5], None),
        ("buns", *buns(), ["#3a2a32", "#f2c46d", "#ff9ecb", "#8a5a3c"], None),
        ("braid", *braid(), ["#c8553d", "#8a5a3c", "#f2c46d", "#3a2a32"], None),
        ("curls", *curls(), ["#3a2a32", "#8a5a3c", "#c8553d", "#f2c46d", "#b58cff"], None),
        ("crown", *crown_long(), ["#f2c46d", "#8a5a3c", "#ff9ecb", "#b58cff"], (40, "flowercrown")),
        ("twintails", *twintails(), ["#8fd3ff", "#ff9ecb", "#b58cff", "#3a2a32"], (30, "twintails")),
    ]


def hair_clip(lib, file, origin):
    """Builds the hair part clip and its back part; returns their symbol names."""
    ox, oy = origin

    def local(s):
        return group(s, transform=f"translate({f(-ox)},{f(-oy)})")

    items = []
    for prefix, fr, sh, bk, extra, cols, prem in styles():
        kw = dict(price=prem[0], code=prem[1]) if prem else {}
        items.append(Item(prefix, local(fr), colors=cols, over=local(sh + extra), back=local(bk), **kw))
    import doll0_body as body
    head = local(body.ears() + path(body.face_shape(), fill=SKIN) +
                 line("M-38,106 C-33,110 -25,110 -20,106", sw=2.2) + line("M38,106 C33,110 25,110 20,106", sw=2.2) +
                 ellipse(-40, 128, 9, 5, fill="#ffb3c6", stroke=None, opacity=0.6) +
                 ellipse(40, 128, 9, 5, fill="#ffb3c6", stroke=None, opacity=0.6) + line("M-6,142 C-2,145 2,145 6,142", sw=1.8))
    box = (-120, -20, 240, 220)
    thumb = T.thumb_pair(lib, file, "doll0_hair", T.card(box[0] - ox, box[1] - oy, box[2], box[3]) + head,
                         T.mask_rect(box[0] - ox, box[1] - oy, box[2], box[3]))
    clip, back, _ = item_clip("doll0_hair", items, thumb=thumb, back_name="doll0_hair_back",
                              doc="front hair; origin 155 left of the head's middle, at the top of the hair")
    lib.add(clip, file)
    lib.add(back, file)
    return clip.name, back.name
