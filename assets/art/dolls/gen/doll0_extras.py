"""Doll 0's shoes, necklaces and earrings (doll coordinates), and her pets."""

import math

from zart import *
from cloth import Garment, SH, SH2, sparkle, heart, seam, bow
import pets
import thumbs as T


def _local(origin, s):
    return group(s, transform=f"translate({f(-origin[0])},{f(-origin[1])})")


def _both(right):
    """A drawing of the right foot (or ear) and its mirror image."""
    return mirrored(right) + right


# ------------------------------------------------------------------ shoes (right foot; mirrored for the left)

# Seen from the front, as the doll stands facing us: the shoe's toe comes towards the viewer, so
# it is a short rounded mound, narrow where the ankle goes in and wide at the toes, standing on a
# flat sole. The foot beneath (x 8.5..26.5, down to y 606) is covered everywhere below the vamp.


def front_shoe(top_y, top_l=9.0, top_r=25.5, dip=4.5, width=1.0, toe_y=609.0, point=0.0):
    """Outline of a right shoe from the front: the vamp's curve at top_y dipping by `dip` in the
    middle, widening to the toe box; `point` narrows the toe for pointed shoes."""
    w = width
    return [(top_l, top_y, "c"), (16.8, top_y + dip), (top_r, top_y, "c"),
            (17 + 10.8 * w, top_y + (596 - top_y) * 0.45), (17 + 12.6 * w - point, 596),
            (17 + 12.1 * w - point * 1.4, 603.5), (17 + 8.2 * w - point * 2.2, toe_y - 1.2),
            (17.2, toe_y + point * 0.5), (17 - 8.2 * w + point * 2.2, toe_y - 1.2),
            (17 - 11.7 * w + point * 1.4, 603.5), (17 - 12 * w + point, 596),
            (17 - 10.2 * w, top_y + (596 - top_y) * 0.45)]


def sole(y=605.5, h=3.6, x0=5.4, x1=29.4, fill=SH, sw=1.3):
    """The flat sole under the toe box, seen edge on."""
    return path(f"M{f(x0)},{f(y)} C{f(x0 + 6)},{f(y + 3)} {f(x1 - 6)},{f(y + 3)} {f(x1)},{f(y)} "
                f"L{f(x1 - 0.6)},{f(y + h)} C{f(x1 - 6)},{f(y + h + 3)} {f(x0 + 6)},{f(y + h + 3)} "
                f"{f(x0 + 0.6)},{f(y + h)} Z", fill=fill, sw=sw)


def toe_cap(y=594.5, x0=8.2, x1=26.4, op=0.55):
    """Where the toe box turns towards the viewer."""
    return seam(f"M{f(x0)},{f(y + 4)} C{f(x0 + 3)},{f(y - 1.5)} {f(x1 - 3)},{f(y - 1.5)} {f(x1)},{f(y + 4)}",
                sw=1.2, op=op)


def opening(top_y, dip=4.5, depth=2.6):
    """The inside of the shoe showing just under the vamp's curve."""
    return [(9.8, top_y + 0.6), (16.8, top_y + dip + 0.2), (24.7, top_y + 0.6), (16.8, top_y + dip + depth)]


def flats():
    g = Garment(spline(front_shoe(577)))
    g.shade_edge(582, 606, 4.5, 19)
    g.cut(spline_poly(opening(577), closed=True), SH2)
    g.add(sole(y=604.8, h=3.2))
    g.add(fillp("M10,590 C12,587 15.5,586.5 18,587.5 C15,589 12.5,591.5 11.5,595 Z", "#fff", 0.55))
    return _both(g.markup()), _both(bow(16.8, 584.2, 0.42, fill="#fff4e6", sw=1.2))


def sneakers():
    g = Garment(spline(front_shoe(561, top_l=7.2, top_r=26.6, dip=1.5, width=1.04)))
    g.shade_edge(566, 604, 5, 19)
    g.add(seam("M10.5,566.5 L23,566.5", sw=1.3) + seam("M10,572.5 L23.5,572.5", sw=1.3) +
          seam("M9.5,578.5 L24,578.5", sw=1.3) + seam("M16.8,564 L16.8,584", sw=1.0, op=0.35))
    toe = path("M7.6,600 C9,590.5 25,590.5 26.6,600 C22,603.5 12,603.5 7.6,600 Z", fill="#ffffff", sw=1.3)
    rubber = sole(y=601.5, h=5.4, x0=4.8, x1=29.6, fill="#ffffff", sw=1.5)
    stripe = line("M6.2,605.5 C12,608.5 22,608.5 28.2,605.5", sw=1.0, opacity=0.45)
    return _both(g.markup()), _both(toe + rubber + stripe + circle(8.4, 565.5, 1.6, fill="#fff", stroke=OUT, sw=0.8))


def boots():
    foot = front_shoe(570, top_l=6.4, top_r=28.2, dip=0.0, width=1.03)
    outline = [(4, 496, "c"), (31, 496, "c"), (33, 520), (30.5, 548), (28.4, 566)] + foot[3:-1] + [(6.3, 566), (3, 530)]
    g = Garment(spline(outline))
    g.shade_edge(500, 606, 7, 19)
    g.cut(rect_poly(0, 494, 40, 506), SH, 0.9)
    g.add(seam("M4,506 L31,506", sw=1.3))
    g.add(seam("M17,510 C18,540 17,565 17,588", sw=1.1, op=0.4))
    g.add(toe_cap(y=593.5) + sole(y=604.6, h=3.8, fill=SH2))
    cuff = path("M3,494 C12,490 24,490 32,494 L33,504 C24,500 12,500 3.5,504 Z", fill="#fff4e6", sw=1.5)
    cuff += line("M9,497 L9,500 M15,496 L15,499 M21,496 L21,499 M27,497 L27,500", sw=0.9, opacity=0.4)
    buckle = rrect(22, 556, 7, 6, 1.2, fill="#ffd166", stroke=OUT, sw=1.1)
    return _both(g.markup()), _both(cuff + buckle)


def pump_outline(top_y=579):
    return front_shoe(top_y, top_l=9.4, top_r=25.2, dip=5.5, width=0.93, toe_y=610.5, point=1.6)


def heels():
    g = Garment(spline(pump_outline()))
    g.shade_edge(583, 609, 4.5, 19)
    g.cut(spline_poly(opening(579, dip=5.5, depth=2.2), closed=True), SH2)
    g.add(sole(y=605.6, h=2.4, x0=7.2, x1=27.2, fill=SH2, sw=1.1))
    strap = path("M9,564 C14,567 20,567 24.5,564 L24.5,568.5 C20,571 14,571 9,568.5 Z", fill="#ffffff", sw=1.3)
    return _both(g.markup() + strap), _both(ellipse(12.5, 593, 1.8, 4.2, fill="#fff", stroke=None, opacity=0.7, rot=12) +
                                            circle(22, 566.2, 1.5, fill="#ffd166", stroke=OUT, sw=0.8))


def sandals():
    foot_pts = [(10.5, 566, "c"), (22.5, 566, "c"), (25.4, 580), (27.9, 593), (27.8, 601.5), (17.4, 605.2),
                (7.2, 601.5), (6.9, 593), (8.9, 580)]
    foot = path(spline(foot_pts), fill=SKIN, sw=2.2)
    # five toes along the front, the big toe on the inside (the doll's right foot: viewer's right)
    toes = "".join(ellipse(x, y, rx, 2.5, fill=SKIN, stroke=OUT, sw=0.9)
                   for x, y, rx in ((9.6, 601.6, 1.7), (13.1, 602.6, 1.8), (16.8, 603.1, 1.9), (20.7, 602.9, 2.0),
                                    (25, 601.9, 2.5)))
    base = sole(y=604.6, h=3.4, x0=5.6, x1=29.2, fill="#ffffff", sw=1.4)
    straps = (path("M7.2,590 C13,587 22,587 27.8,590 L27.8,594.5 C22,591.5 13,591.5 7.2,594.5 Z", fill="#ffffff", sw=1.2) +
              path("M10.4,568 C14,570.5 19,570.5 22.6,568 L22.8,571.5 C19,574 14,574 10.2,571.5 Z", fill="#ffffff", sw=1.1) +
              path("M16.8,571 L16.8,589", fill="none", sw=1.1) + line("M16.8,571 L16.8,589", sw=1.0, stroke="#ffffff"))
    flower = "".join(circle(17.2 + 2.2 * math.cos(a), 590.2 + 2.2 * math.sin(a), 1.6, fill="#fff4e6", stroke=OUT, sw=0.6)
                     for a in [k * 1.2566 for k in range(5)]) + circle(17.2, 590.2, 1.2, fill="#ffd166", stroke=None)
    return _both(base + straps), _both(flower), _both(foot + toes)


def glass_slippers():
    d = spline(pump_outline())
    body = path(d, fill="#c8f0ff", stroke="#5aa8d8", sw=2.0, opacity=0.85)
    body += fillp("M11,586 C11.5,594 13.5,601 16.5,606 C12,603 9.5,596 9.8,589 Z", "#ffffff", 0.8)
    body += seam("M10.2,580.2 C13.5,584.6 20.5,584.6 24.4,580.2", sw=1.2, op=0.5)
    return _both(body + sparkle(21.5, 592, 4.5) + sparkle(13.5, 602.5, 2.5))


def rollers():
    outline = [(5.5, 548, "c"), (27.5, 548, "c"), (29, 570), (30, 590), (29, 600), (6, 600), (4.5, 580), (5, 562)]
    g = Garment(spline(outline), fill="#ffffff")
    g.cut(rect_poly(0, 546, 40, 556), "#ff7eb6")
    g.add(seam("M9,560 L25,560", sw=1.3) + seam("M9,567 L25,567", sw=1.3) + seam("M9,574 L25,574", sw=1.3))
    plate = rrect(3, 598, 29, 5, 2, fill="#b58cff", stroke=OUT, sw=1.5)
    wheels = circle(8, 608, 4.4, fill="#ffd166", stroke=OUT, sw=1.6) + circle(27, 608, 4.4, fill="#ffd166", stroke=OUT, sw=1.6)
    stop = path("M14,600 C14,606 20,606 20,600 Z", fill="#ff7eb6", sw=1.2)
    return _both(g.markup() + plate + stop + wheels + circle(8, 608, 1.3, fill="#fff", stroke=None) + circle(27, 608, 1.3, fill="#fff", stroke=None))


def shoes_clip(lib, file, origin):
    fl, fl_o = flats()
    sn, sn_o = sneakers()
    bo, bo_o = boots()
    he, he_o = heels()
    sa, sa_o, sa_u = sandals()
    L = lambda s: _local(origin, s)  # noqa: E731
    items = [Item("flats", L(fl), colors=["#ff7eb6", "#8fd3ff", "#fff4e6", "#b58cff"], over=L(fl_o)),
             Item("sneakers", L(sn), colors=["#ffffff", "#ff8a73", "#8fd3ff", "#7fe0c3"], over=L(sn_o)),
             Item("boots", L(bo), colors=["#a0683e", "#3a2a32", "#ff7eb6", "#fff4e6"], over=L(bo_o)),
             Item("heels", L(he), colors=["#ff5a6a", "#ff7eb6", "#3a2a32", "#ffd166"], over=L(he_o)),
             Item("sandals", L(sa), colors=["#ffd166", "#ff8a73", "#b58cff"], over=L(sa_o), under=L(sa_u)),
             Item("glass", L(glass_slippers()), price=35, code="glassslipper"),
             Item("rollers", L(rollers()), price=25, code="rollerskates")]
    # The feet and a little of the legs: the shoes fill the card; the boots' shafts run out of it.
    box = (-40, 536, 80, 80)
    thumb = T.thumb_pair(lib, file, "doll0_shoes", L(T.card(*box)), L(T.mask_rect(*box)),
                         base_uses=[Use("doll0_body_skin", transform=f"translate({f(-origin[0])},{f(-origin[1])})")])
    clip, _, _ = item_clip("doll0_shoes", items, thumb=thumb, doc="shoes; frame 1 is the everyday pair")
    lib.add(clip, file)
    return clip.name


# ------------------------------------------------------------------ necklaces


def chain_pts(depth=26, n=13, y0=177, half=13.5):
    pts = []
    for i in range(n):
        t = i / (n - 1)
        x = -half + 2 * half * t
        y = y0 + depth * (1 - (2 * t - 1) ** 2) ** 0.8
        pts.append((x, y))
    return pts


def pearls():
    out = ""
    for k, (x, y) in enumerate(chain_pts(24, 11)):
        out += circle(x, y, 2.9, fill="#ffffff", stroke=OUT, sw=1.1)
    shine = "".join(circle(x - 0.9, y - 0.9, 0.9, fill="#fff", stroke=None) for x, y in chain_pts(24, 11))
    return out, shine


def chain(depth=30):
    pts = chain_pts(depth, 9)
    return line(spline(pts, closed=False), sw=1.3)


def heart_pendant():
    return chain(30) + heart(0, 211, 5.5, "#ffffff", sw=1.4), ellipse(-2, 209, 1.6, 1, fill="#fff", stroke=None, opacity=0.9)


def choker():
    band = path("M-13.5,170 C-6,174 6,174 13.5,170 L13.5,176 C6,180 -6,180 -13.5,176 Z", fill="#ffffff", sw=1.4)
    charm = path("M0,179 L3.5,184 L0,189 L-3.5,184 Z", fill="#ffffff", sw=1.2)
    return band + charm, circle(-1, 183, 0.9, fill="#fff", stroke=None)


def star_pendant():
    pts = []
    for i in range(10):
        a = math.pi * i / 5 - math.pi / 2
        r = 6.5 if i % 2 == 0 else 2.8
        pts.append((r * math.cos(a), 211 + r * math.sin(a)))
    return chain(30) + path(poly(pts), fill="#ffffff", sw=1.3), circle(-1.5, 209, 1, fill="#fff", stroke=None)


def beads():
    cols = ["#ff7eb6", "#ffd166", "#7fe0c3", "#8fd3ff", "#b58cff"]
    out = line(spline(chain_pts(28, 9), closed=False), sw=1.0)
    for k, (x, y) in enumerate(chain_pts(28, 13)):
        if k % 2:
            out += rrect(x - 2.2, y - 2.2, 4.4, 4.4, 1.2, fill=cols[k % 5], stroke=OUT, sw=1)
        else:
            out += circle(x, y, 2.8, fill=cols[k % 5], stroke=OUT, sw=1)
    return out


def diamond_pendant():
    gem = path("M-6,210 L-3,205 L3,205 L6,210 L0,219 Z", fill="#d8f6ff", stroke="#4a7aa8", sw=1.3)
    gem += line("M-6,210 L6,210 M-3,205 L-1.5,210 L0,219 M3,205 L1.5,210", sw=0.8, stroke="#4a7aa8")
    return chain(28).replace(OUT, "#c0a040") + gem + sparkle(6, 204, 4) + sparkle(-7, 215, 2.6)


def necklace_clip(lib, file, origin):
    L = lambda s: _local(origin, s)  # noqa: E731
    pe, pe_o = pearls()
    he, he_o = heart_pendant()
    ch, ch_o = choker()
    st, st_o = star_pendant()
    items = [Item("pearls", L(pe), colors=["#fff8f0", "#ffd6e7", "#ffe08a"], over=L(pe_o)),
             Item("heart", L(he), colors=["#ffd166", "#e6e6f0", "#ff9ec0"], over=L(he_o)),
             Item("choker", L(ch), colors=["#3a2a32", "#ff7eb6", "#b58cff", "#8fd3ff"], over=L(ch_o)),
             Item("star", L(st), colors=["#ffd166", "#e6e6f0", "#8fd3ff"], over=L(st_o)),
             Item("beads", L(beads())),
             Item("diamond", L(diamond_pendant()), price=30, code="diamondpendant")]
    box = (-44, 152, 88, 88)
    thumb = T.thumb_pair(lib, file, "doll0_necklace", L(T.card(*box)), L(T.mask_rect(*box)),
                         base_uses=[Use("doll0_body_skin", transform=f"translate({f(-origin[0])},{f(-origin[1])})")])
    clip, _, _ = item_clip("doll0_necklace", items, empty_first=True, thumb=thumb, doc="necklaces; frame 1 is empty")
    lib.add(clip, file)
    return clip.name


# ------------------------------------------------------------------ earrings (on the lobes at x = +-66, y = 124)

LOBE = (66.0, 123.5)


def studs():
    x, y = LOBE
    return circle(x, y + 1, 3.6, fill="#ffffff", stroke=OUT, sw=1.3), circle(x - 1.2, y, 1.1, fill="#fff", stroke=None)


def hoops():
    x, y = LOBE
    ring = (f"M{x},{y} C{x + 12},{y + 1} {x + 11},{y + 20} {x},{y + 20} C{x - 11},{y + 20} {x - 10},{y + 1} {x},{y} Z "
            f"M{x},{y + 3} C{x - 7.5},{y + 3.5} {x - 8},{y + 17} {x},{y + 17} C{x + 8},{y + 17} {x + 8.5},{y + 3.5} {x},{y + 3} Z")
    return path(ring, fill="#ffffff", sw=1.3, extra='fill-rule="evenodd"'), ""


def drops():
    x, y = LOBE
    d = (f"M{x},{y + 4} C{x + 5},{y + 10} {x + 6},{y + 16} {x},{y + 19} C{x - 6},{y + 16} {x - 5},{y + 10} {x},{y + 4} Z")
    return (circle(x, y + 1.2, 1.8, fill="#ffffff", stroke=OUT, sw=1) + line(f"M{x},{y + 2.5} L{x},{y + 5}", sw=1.1) +
            path(d, fill="#ffffff", sw=1.3)), ellipse(x - 1.6, y + 12, 1.1, 2.2, fill="#fff", stroke=None, opacity=0.9)


def stars():
    x, y = LOBE
    pts = []
    for i in range(10):
        a = math.pi * i / 5 - math.pi / 2
        r = 6 if i % 2 == 0 else 2.6
        pts.append((x + r * math.cos(a), y + 12 + r * math.sin(a)))
    return line(f"M{x},{y} L{x},{y + 6}", sw=1.2) + path(poly(pts), fill="#ffffff", sw=1.3), ""


def cherries():
    x, y = LOBE
    c = (line(f"M{x},{y} C{x + 1},{y + 4} {x - 3},{y + 9} {x - 4},{y + 13}", sw=1.3, stroke="#3a8a3a") +
         line(f"M{x},{y} C{x + 2},{y + 5} {x + 4},{y + 9} {x + 5},{y + 13}", sw=1.3, stroke="#3a8a3a") +
         circle(x - 4.5, y + 16, 4, fill="#ff4a5a", stroke=OUT, sw=1.3) + circle(x + 5, y + 16, 4, fill="#ff4a5a", stroke=OUT, sw=1.3) +
         circle(x - 5.8, y + 14.6, 1.2, fill="#fff", stroke=None) + circle(x + 3.8, y + 14.6, 1.2, fill="#fff", stroke=None) +
         path(f"M{x},{y} C{x + 4},{y - 4} {x + 8},{y - 2} {x + 9},{y + 1} C{x + 5},{y + 2} {x + 2},{y + 1} {x},{y} Z", fill="#7fd07f", sw=1))
    return c


def chandelier():
    x, y = LOBE
    c = line(f"M{x},{y} L{x},{y + 6}", sw=1.1, stroke="#b08a20")
    c += path(f"M{x - 7},{y + 8} C{x - 4},{y + 14} {x + 4},{y + 14} {x + 7},{y + 8} Z", fill="#ffd166", stroke="#8a6a10", sw=1.2)
    for dx, ln in ((-6, 9), (0, 14), (6, 9)):
        c += line(f"M{x + dx},{y + 10} L{x + dx},{y + 10 + ln}", sw=0.9, stroke="#b08a20")
        c += path(f"M{x + dx},{y + 10 + ln - 2} L{x + dx + 2.4},{y + 10 + ln + 1.5} L{x + dx},{y + 10 + ln + 5} "
                  f"L{x + dx - 2.4},{y + 10 + ln + 1.5} Z", fill="#d8f6ff", stroke="#4a7aa8", sw=1)
    c += sparkle(x + 4, y + 6, 3) + sparkle(x - 3, y + 26, 2.4)
    return c


def _ears(right):
    """Both earrings from the right one, drawn a little larger than life about the lobe so they
    read on the jewelry screen."""
    if not right:
        return ""
    x, y = LOBE
    g = group(right, transform=f"translate({f(x)},{f(y)}) scale(1.35) translate({f(-x)},{f(-y)})")
    return mirrored(g) + g


def earring_clip(lib, file, origin):
    def L(s):
        return _local(origin, _ears(s))
    st, st_o = studs()
    ho, _ = hoops()
    dr, dr_o = drops()
    sr, _ = stars()
    items = [Item("studs", L(st), colors=["#8fd3ff", "#ff7eb6", "#ffd166", "#ffffff"], over=L(st_o)),
             Item("hoops", L(ho), colors=["#ffd166", "#e6e6f0", "#ff9ec0"]),
             Item("drops", L(dr), colors=["#b58cff", "#7fe0c3", "#ff5a6a", "#8fd3ff"], over=L(dr_o)),
             Item("stars", L(sr), colors=["#ffd166", "#e6e6f0", "#ff7eb6"]),
             Item("cherries", L(cherries())),
             Item("chandelier", L(chandelier()), price=25, code="chandelier")]
    # One ear close up (the viewer's right), with room below the lobe for the longest drop: a
    # card around both ears would shrink the earrings to specks in the strip.
    box = (42, 94, 50, 74)
    thumb = T.thumb_pair(lib, file, "doll0_earring", _local(origin, T.card(*box)), _local(origin, T.mask_rect(*box)),
                         base_uses=[Use("doll0_head_skin", transform=f"translate({f(-origin[0])},{f(-origin[1])})")])
    clip, _, _ = item_clip("doll0_earring", items, empty_first=True, thumb=thumb, doc="earrings on both ears; frame 1 is empty")
    lib.add(clip, file)
    return clip.name


# ------------------------------------------------------------------ pet


def pet_clip(lib, file, origin):
    items = pets.pet_items("doll0")
    box = (-68, -30, 136, 200)
    thumb = T.thumb_pair(lib, file, "doll0_pet", T.card(*box), T.mask_rect(*box))
    clip, _, _ = item_clip("doll0_pet", items, empty_first=True, thumb=thumb,
                           doc="pets sitting beside her right foot (on the viewer's left); origin at the top middle of the pet, floor at y 165")
    lib.add(clip, file)
    return clip.name
