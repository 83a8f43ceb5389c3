"""The category wheel's icons (icon_<category>) and the swatch thumbnail frames (<category>_item)."""

import math

from zart import *
import thumbs as T

F = "templates.svg"
W = "#ffffff"


def _p(d, fill=W, sw=2.5):
    return path(d, fill=fill, sw=sw)


def lips():
    return (_p("M-20,2 C-12,-12 -4,-12 0,-7 C4,-12 12,-12 20,2 C10,4 -10,4 -20,2 Z", "#ff5a8a") +
            _p("M-20,2 C-12,18 12,18 20,2 C10,5 -10,5 -20,2 Z", "#ff7eb6") + ellipse(-5, 8, 4, 1.6, fill="#fff", stroke=None, opacity=0.8))


def blush():
    return (circle(0, 0, 19, fill=W, stroke=OUT) + circle(0, 0, 13, fill="#ffb3d1", stroke=OUT, sw=1.8) +
            ellipse(-4, -4, 5, 2.5, fill="#fff", stroke=None, opacity=0.7, rot=-30) +
            _p("M12,-14 L24,-26 C27,-29 31,-25 28,-22 L16,-10 Z", "#ffd166", 2))


def eye(iris="#3f9be0"):
    return (_p("M-22,0 C-12,-14 12,-14 22,0 C12,13 -12,13 -22,0 Z", W) + circle(0, 0, 8.5, fill=iris, stroke=OUT, sw=2) +
            circle(0, 0, 4, fill=OUT, stroke=None) + circle(-3, -3, 2.2, fill="#fff", stroke=None))


def brows():
    return (_p("M-24,-2 C-18,-12 -8,-13 -3,-8 C-9,-8 -16,-6 -22,2 Z", "#8a5a3c", 2.2) +
            _p("M24,-2 C18,-12 8,-13 3,-8 C9,-8 16,-6 22,2 Z", "#8a5a3c", 2.2) +
            line("M-20,10 C-14,6 -8,6 -4,10", sw=2.5) + line("M20,10 C14,6 8,6 4,10", sw=2.5))


def lashes():
    lash = "".join(_p(clump_d((x, -2), (x * 1.5 - 3, -17 + abs(x) * 0.2), 4, -2), OUT, 1) for x in (-14, -7, 0, 7, 14))
    return lash + _p("M-22,0 C-12,-10 12,-10 22,0 C12,12 -12,12 -22,0 Z", W) + circle(0, 1, 7, fill="#8a5a3c", stroke=OUT, sw=2) + \
        circle(0, 1, 3, fill=OUT, stroke=None) + line("M-22,0 C-12,-10 12,-10 22,0", sw=3.5)


def palette():
    return (rrect(-24, -17, 48, 34, 7, fill=W, stroke=OUT) + circle(-12, -5, 7, fill="#ff7eb6", stroke=OUT, sw=1.8) +
            circle(4, -5, 7, fill="#b58cff", stroke=OUT, sw=1.8) + circle(-4, 9, 6, fill="#7fe0c3", stroke=OUT, sw=1.8) +
            circle(14, 8, 5, fill="#ffd166", stroke=OUT, sw=1.8) + sparkle_(16, -10, 5))


def sparkle_(x, y, r):
    pts = []
    for i in range(8):
        a = math.pi * i / 4 - math.pi / 2
        rr = r if i % 2 == 0 else r * 0.3
        pts.append((x + rr * math.cos(a), y + rr * math.sin(a)))
    return fillp(poly(pts), "#fff")


def hair_girl():
    return (_p("M-20,22 C-28,6 -26,-20 -6,-25 C10,-29 26,-18 24,2 C24,14 26,20 22,26 C16,20 14,12 14,2 C10,-6 -4,-8 -12,-2 "
               "C-16,6 -14,16 -20,22 Z", "#8a5a3c") + _p("M-12,-2 C-4,-8 10,-6 14,2 C14,12 10,20 0,21 C-10,20 -14,12 -12,-2 Z", SKIN, 2.2) +
            _p("M-14,-4 C-8,-16 10,-16 16,-2 C8,-8 -4,-8 -14,-4 Z", "#8a5a3c", 2) + ellipse(-10, -16, 5, 2, fill="#fff", stroke=None, opacity=0.5, rot=-30))


def hair_boy():
    return (_p("M-12,-2 C-4,-8 10,-6 14,2 C14,14 10,21 0,22 C-10,21 -14,14 -12,-2 Z", SKIN, 2.2) +
            _p("M-17,6 C-22,-10 -14,-24 2,-24 C18,-24 24,-12 19,6 C16,-2 12,-6 8,-6 L10,-12 L2,-6 L0,-12 L-6,-6 C-12,-6 -14,-2 -17,6 Z", "#6b4430") +
            ellipse(-6, -18, 5, 2, fill="#fff", stroke=None, opacity=0.5, rot=-20))


def tee():
    return _p("M-9,-19 C-4,-14 4,-14 9,-19 L24,-12 L20,0 L13,-3 L14,20 L-14,20 L-13,-3 L-20,0 L-24,-12 Z", W) + \
        line("M-9,-19 C-4,-12 4,-12 9,-19", sw=2)


def shirt_men():
    return (_p("M-9,-19 L9,-19 L24,-12 L20,0 L13,-3 L14,21 L-14,21 L-13,-3 L-20,0 L-24,-12 Z", W) +
            _p("M0,-10 L-9,-19 L-12,-12 Z", "#8fd3ff", 1.8) + _p("M0,-10 L9,-19 L12,-12 Z", "#8fd3ff", 1.8) +
            line("M0,-10 L0,21", sw=1.8) + circle(2.5, -2, 1.4, fill=OUT, stroke=None) + circle(2.5, 8, 1.4, fill=OUT, stroke=None))


def skirt():
    return _p("M-12,-16 L12,-16 L22,18 C8,22 -8,22 -22,18 Z", W) + line("M-12,-10 L12,-10", sw=2) + \
        line("M-4,-10 L-8,19", sw=1.6) + line("M4,-10 L8,19", sw=1.6)


def trousers():
    return _p("M-13,-20 L13,-20 L16,22 L5,22 L0,-4 L-5,22 L-16,22 Z", W) + line("M-13,-14 L13,-14", sw=2)


def dress():
    return _p("M-7,-22 L-5,-12 C-10,-8 -10,-2 -8,2 L-22,22 C-8,26 8,26 22,22 L8,2 C10,-2 10,-8 5,-12 L7,-22 L3,-22 C2,-16 -2,-16 -3,-22 Z", W) + \
        line("M-8,2 C-3,4 3,4 8,2", sw=2)


def heel():
    return (_p("M-25,12 C-25,5 -19,2 -11,2 C-3,2 4,-4 10,-11 L19,-13 C22,-7 22,-1 20,3 L21,18 L17,18 L14,6 "
               "C6,8 -4,14 -14,16 C-20,17 -25,16 -25,12 Z", W) + line("M-11,2 C-4,6 6,2 12,-6", sw=1.8) +
            ellipse(-14, 8, 4, 1.6, fill="#ff7eb6", stroke=None, opacity=0.8))


def sneaker():
    return (_p("M-24,4 L-22,-12 L-8,-12 C-4,-6 6,-6 10,-2 C18,0 24,4 24,10 L24,14 L-24,14 Z", W) +
            line("M-24,10 L24,10", sw=2) + line("M-6,-6 L-2,-10 M-1,-4 L3,-8 M4,-2 L8,-6", sw=1.6) + circle(-16, -6, 2, fill="#ff5a6a", stroke=None))


def necklace():
    beads = "".join(circle(22 * math.cos(a), -10 + 20 * math.sin(a), 3, fill=W, stroke=OUT, sw=1.6)
                    for a in [math.radians(20 + 20 * k) for k in range(8)])
    return line("M-22,-14 C-20,6 20,6 22,-14", sw=2) + beads + path("M0,12 L7,19 L0,27 L-7,19 Z", fill="#8fd3ff", sw=2)


def earrings():
    out = ""
    for x in (-11, 11):
        out += circle(x, -16, 3, fill=W, stroke=OUT, sw=1.8) + line(f"M{x},-13 L{x},-6", sw=1.8)
        out += _p(f"M{x},-6 C{x + 8},4 {x + 8},12 {x},18 C{x - 8},12 {x - 8},4 {x},-6 Z", "#b58cff", 2)
        out += ellipse(x - 2.5, 6, 1.6, 3, fill="#fff", stroke=None, opacity=0.8)
    return out


def paw(fill=W):
    out = _p("M0,2 C9,2 15,10 14,16 C13,22 6,20 0,20 C-6,20 -13,22 -14,16 C-15,10 -9,2 0,2 Z", fill)
    for x, y, r in [(-15, -6, 5.5), (-6, -15, 6), (6, -15, 6), (15, -6, 5.5)]:
        out += circle(x, y, r, fill=fill, stroke=OUT, sw=2.3)
    return out


def glasses():
    return (circle(-12, 0, 9.5, fill="#d8f0ff", stroke=OUT, sw=3) + circle(12, 0, 9.5, fill="#d8f0ff", stroke=OUT, sw=3) +
            line("M-3,-2 C-1,-5 1,-5 3,-2", sw=2.5) + line("M-21,-2 L-26,-6", sw=2.5) + line("M21,-2 L26,-6", sw=2.5) +
            line("M-16,4 L-10,-4", sw=1.8, stroke="#fff") + line("M8,4 L14,-4", sw=1.8, stroke="#fff"))


ICONS = [
    ("lips", "#ffb3d1", lips), ("blush", "#ffd6e7", blush), ("eyes", "#8fd3ff", eye), ("eyebrows", "#ffd166", brows),
    ("eyelashes", "#d9c6ff", lashes), ("illuminator", "#7fe0c3", palette), ("hair", "#ff8a73", hair_girl), ("top", "#b58cff", tee),
    ("bottom", "#8fd3ff", skirt), ("dress", "#ff7eb6", dress), ("shoes", "#ffd166", heel), ("necklace", "#7fe0c3", necklace),
    ("earring", "#ffb3d1", earrings), ("pet", "#ff8a73", paw),
    ("hair_men", "#8fd3ff", hair_boy), ("eyes_men", "#7fe0c3", lambda: eye("#6b4a3a")), ("top_men", "#ffd166", shirt_men),
    ("bottom_men", "#b58cff", trousers), ("shoes_men", "#ff8a73", sneaker), ("glasses_men", "#8fd3ff", glasses),
    ("pet_men", "#7fe0c3", paw),
]


def build(lib):
    T.card_symbols(lib, F)
    for cat, col, fn in ICONS:
        T.icon(lib, F, cat, col, fn())
        T.item_template(lib, F, cat, col)
