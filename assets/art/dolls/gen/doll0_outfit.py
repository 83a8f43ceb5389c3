"""Doll 0's tops, bottoms and dresses, drawn in doll coordinates and registered at the outfit
origin. Frame 3 of the tops and frame 2 of the bottoms hold the everyday outfit she starts in."""

from zart import *
import thumbs as T

SH = "#d9d4e4"   # cloth shade before the colour is multiplied in
SH2 = "#bdb6cc"
HI = "#ffffff"


def shade(d, op=1.0, col=SH):
    return fillp(d, col, op)


def seam(d, sw=1.4, op=0.6):
    return line(d, sw=sw, opacity=op)


# ------------------------------------------------------------------ tops


def tee():
    half = [(0, 199), (9, 191), (14, 185.5, "c"), (26, 186), (44, 190), (56, 197), (63, 212), (66.5, 236), (68.5, 252, "c"),
            (47, 255, "c"), (43.5, 238), (43.5, 252), (39.5, 270), (35.5, 290), (37.5, 305, "c"), (0, 307)]
    body = path(sym(half), fill="#fff")
    sh = shade(spline([(68.5, 252, "c"), (66.5, 236), (63, 212), (60, 206), (61, 232), (58, 252, "c")]))
    sh += shade(spline([(43.5, 240, "c"), (43.5, 252), (39.5, 270), (35.5, 290), (37.5, 305, "c"), (24, 306), (30, 286), (34, 262)]))
    sh += shade("M-9,191 C-4,197 4,197 9,191 L14,185.5 C6,192 -6,192 -14,185.5 Z", 1.0, SH2)
    lines = seam("M47,255 C46,246 44.5,238 43.5,232") + seam("M-47,255 C-46,246 -44.5,238 -43.5,232") + \
        seam("M-14,186 C-8,194 8,194 14,186", sw=1.8, op=0.8)
    return body + sh + lines


def tops():
    """(prefix, drawing, over, colours, premium) in frame order; the third item is the default."""
    t = tee()
    return [
        ("stripes", t, "", None, None),
        ("hoodie", t, "", None, None),
        ("tee", t, "", ["#fff4e6", "#ffb3d1", "#7fe0c3", "#8fd3ff", "#d9c6ff"], None),
    ]


def bottoms():
    shorts = sym([(0, 284), (30, 283, "c"), (36, 300), (46, 330), (51, 356), (52, 380, "c"), (10, 384, "c"), (1, 360, "c"), (0, 360)])
    s = path(shorts, fill="#fff") + seam("M-30,293 C-10,296 10,296 30,293") + seam("M0,296 L0,358")
    return [
        ("jeans", s, "", None, None),
        ("shorts", s, "", ["#8fb8e8", "#ffb3d1", "#fff4e6", "#b58cff"], None),
    ]


def dresses():
    half = [(0, 200), (14, 196), (40, 204, "c"), (41.5, 245), (38, 265), (31.5, 288), (44, 330), (56, 370), (70, 420), (74, 432, "c"), (0, 440)]
    return [("sundress", path(sym(half), fill="#fff"), "", ["#ffb3d1", "#8fd3ff", "#ffd166"], None)]


def _clip(lib, file, name, entries, origin, box, base_extra, empty_first=False, doc=None):
    ox, oy = origin

    def local(s):
        return group(s, transform=f"translate({f(-ox)},{f(-oy)})")

    items = []
    for prefix, d, o, cols, prem in entries:
        kw = dict(price=prem[0], code=prem[1]) if prem else {}
        items.append(Item(prefix, local(d), colors=cols, over=local(o) if o else "", **kw))
    x, y, w, h = box
    thumb = T.thumb_pair(lib, file, name, local(T.card(x, y, w, h)), local(T.mask_rect(x, y, w, h)),
                         base_uses=[Use(base_extra, transform=f"translate({f(-ox)},{f(-oy)})")])
    clip, _, _ = item_clip(name, items, empty_first=empty_first, thumb=thumb, doc=doc)
    lib.add(clip, file)
    return clip.name


def build(lib, origin):
    fig = "doll0_body_skin"
    names = {}
    names["top"] = _clip(lib, "doll0_tops.svg", "doll0_top", tops(), origin, (-95, 160, 190, 170), fig,
                         doc="tops; frame 3 is the everyday tee")
    names["bottom"] = _clip(lib, "doll0_bottoms.svg", "doll0_bottom", bottoms(), origin, (-95, 262, 190, 350), fig,
                            doc="trousers and skirts; frame 2 is the everyday shorts")
    names["dress"] = _clip(lib, "doll0_dresses.svg", "doll0_dress", dresses(), origin, (-110, 170, 220, 440), fig,
                           empty_first=True, doc="dresses; frame 1 is empty")
    return names
