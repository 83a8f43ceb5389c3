"""Pets, sitting and facing us. Drawn around their own origin: the top middle of the pet, the floor
at y = 165. Bodies are white/grey for recolouring; eyes, noses and markings keep their colours."""

import math

from zart import *
from cloth import Garment, sparkle, heart

PSH = "#d6d2e2"
PSH2 = "#b9b3cc"
PINK = "#ffa3c4"
EYE = "#3a2440"


def eyes(x, y, r=6.0, gap=13.0, look=0.0):
    out = ""
    for s in (-1, 1):
        cx = s * gap + x
        out += ellipse(cx, y, r * 0.86, r, fill=EYE, stroke=None)
        out += circle(cx - r * 0.3 + look, y - r * 0.38, r * 0.34, fill="#fff", stroke=None)
        out += circle(cx + r * 0.32 + look, y + r * 0.35, r * 0.14, fill="#fff", stroke=None)
    return out


def cheeks(y, gap=22.0, r=5.0):
    return ellipse(-gap, y, r, r * 0.6, fill=PINK, stroke=None, opacity=0.7) + ellipse(gap, y, r, r * 0.6, fill=PINK, stroke=None, opacity=0.7)


def cat_mouth(y):
    return line(f"M-5,{y} C-4,{y + 3} -1,{y + 3} 0,{y} C1,{y + 3} 4,{y + 3} 5,{y}", sw=1.5)


def shadow():
    return ellipse(0, 165, 46, 6, fill="#4a2c4f", stroke=None, opacity=0.15)


# ------------------------------------------------------------------ kitten


def kitten():
    tail = path("M30,150 C52,150 62,132 58,110 C56,98 48,96 46,104 C50,112 50,130 34,138 Z", fill="#fff", sw=2.3)
    body = Garment(sym([(0, 80), (20, 84), (33, 104), (39, 130), (37, 152), (28, 165, "c"), (0, 165.5)]))
    body.shade_edge(90, 165, 8, 14, fill=PSH)
    paws = "".join(path(spline([(x - 8, 165), (x - 9, 156), (x, 151), (x + 9, 156), (x + 8, 165)]), fill="#fff", sw=2) for x in (-12, 12))
    ears = ""
    for s in (-1, 1):
        ears += path(f"M{s * 14},30 L{s * 30},4 L{s * 36},38 Z", fill="#fff", sw=2.3)
    head = Garment(sym([(0, 26), (22, 28), (35, 40), (40, 58), (37, 74), (25, 86), (0, 90)]))
    head.shade_edge(36, 88, 7, 20, fill=PSH)
    over = "".join(fillp(f"M{s * 17},29 L{s * 28},11 L{s * 32},36 Z", PINK) for s in (-1, 1))
    over += fillp(sym([(0, 96), (12, 100), (16, 118), (10, 134), (0, 138)]), "#fffaf4", 0.9)
    over += eyes(0, 60, 6.5, 14) + path("M-3.2,69 L3.2,69 L0,72.5 Z", fill="#ff7ea0", sw=1.1) + cat_mouth(73) + cheeks(72, 24, 5)
    whisk = ""
    for s in (-1, 1):
        for dy in (-2, 3):
            whisk += line(f"M{s * 26},{72 + dy} L{s * 42},{70 + dy * 2}", sw=1.1, opacity=0.7)
    return shadow() + tail + body.markup() + paws + ears + head.markup(), over + whisk


# ------------------------------------------------------------------ puppy


def puppy():
    tail = path("M28,150 C44,150 54,136 56,120 C57,114 52,112 50,118 C48,130 40,138 30,140 Z", fill="#fff", sw=2.3)
    body = Garment(sym([(0, 82), (22, 86), (35, 106), (40, 132), (38, 152), (30, 165, "c"), (0, 165.5)]))
    body.shade_edge(92, 165, 8, 16, fill=PSH)
    paws = "".join(path(spline([(x - 9, 165), (x - 10, 155), (x, 150), (x + 10, 155), (x + 9, 165)]), fill="#fff", sw=2) for x in (-13, 13))
    head = Garment(sym([(0, 24), (24, 27), (37, 42), (40, 62), (36, 80), (22, 90), (0, 92)]))
    head.shade_edge(36, 90, 7, 22, fill=PSH)
    ears = ""
    for s in (-1, 1):
        ears += path(spline([(s * 26, 30), (s * 44, 34), (s * 50, 60), (s * 44, 82), (s * 36, 76), (s * 34, 50)]), fill=PSH2, sw=2.3)
    over = fillp(spline([(-14, 68), (0, 62), (14, 68), (16, 80), (0, 88), (-16, 80)]), "#fffaf4")
    over += eyes(0, 56, 6.2, 14) + ellipse(0, 70, 6, 4.4, fill=EYE, stroke=None) + circle(-1.8, 68.6, 1.4, fill="#fff", stroke=None)
    over += line("M0,74 L0,78 M-6,77 C-3,82 3,82 6,77", sw=1.5) + path("M-3.5,79 C-3.5,87 3.5,87 3.5,79 Z", fill="#ff7e9a", sw=1.2)
    over += cheeks(74, 24, 4.5)
    collar = path("M-24,86 C-12,94 12,94 24,86 L24,92 C12,100 -12,100 -24,92 Z", fill="#ff5a6a", sw=1.6)
    collar += circle(0, 99, 4, fill="#ffd166", stroke=OUT, sw=1.3)
    return shadow() + tail + body.markup() + paws + ears + head.markup(), over + collar


# ------------------------------------------------------------------ bunny


def bunny():
    ears = ""
    inner = ""
    for s in (-1, 1):
        ears += path(clump_d((s * 14, 36), (s * 22, -24), 18, s * 3), fill="#fff", sw=2.3)
        inner += fillp(clump_d((s * 14, 30), (s * 21, -16), 8, s * 2), PINK)
    tail = circle(38, 148, 9, fill="#fff", stroke=OUT, sw=2.2)
    body = Garment(sym([(0, 82), (22, 88), (36, 110), (40, 136), (36, 156), (26, 165, "c"), (0, 165.5)]))
    body.shade_edge(92, 165, 8, 16, fill=PSH)
    feet = "".join(path(spline([(x - 12, 165), (x - 12, 158), (x, 154), (x + 12, 158), (x + 12, 165)]), fill="#fff", sw=2) for x in (-14, 14))
    head = Garment(sym([(0, 30), (22, 33), (34, 46), (37, 62), (33, 78), (20, 88), (0, 90)]))
    head.shade_edge(40, 88, 6, 20, fill=PSH)
    over = inner + eyes(0, 60, 6, 13) + path("M-3,70 L3,70 L0,73 Z", fill="#ff7ea0", sw=1.1) + cat_mouth(74)
    over += rrect(-3, 76, 6, 5, 1.2, fill="#fff", stroke=OUT, sw=1.1) + line("M0,76 L0,81", sw=0.8) + cheeks(72, 22, 5)
    return shadow() + tail + ears + body.markup() + feet + head.markup(), over


# ------------------------------------------------------------------ hamster


def hamster():
    body = Garment(spline([(0, 44), (30, 50), (46, 80), (48, 116), (40, 148), (24, 165, "c"), (-24, 165, "c"), (-40, 148), (-48, 116),
                           (-46, 80), (-30, 50)]))
    body.shade_edge(60, 165, 9, 20, fill=PSH)
    ears = circle(-26, 52, 10, fill="#fff", stroke=OUT, sw=2.3) + circle(26, 52, 10, fill="#fff", stroke=OUT, sw=2.3)
    over = circle(-26, 52, 5.5, fill=PINK, stroke=None) + circle(26, 52, 5.5, fill=PINK, stroke=None)
    over += fillp(spline([(0, 100), (22, 106), (28, 130), (20, 156), (0, 162), (-20, 156), (-28, 130), (-22, 106)]), "#fffaf4")
    over += eyes(0, 84, 5, 15) + ellipse(0, 96, 3, 2.2, fill="#ff7ea0", stroke=OUT, sw=0.9) + cat_mouth(99) + cheeks(100, 28, 7)
    seed = path("M-8,122 C-4,112 4,112 8,122 C4,132 -4,132 -8,122 Z", fill="#5a4a3a", sw=1.3) + \
        line("M-4,118 L4,126", sw=1.0, stroke="#f0e0c0")
    paws = ellipse(-9, 124, 4, 3, fill="#ffd0c0", stroke=OUT, sw=1.2) + ellipse(9, 124, 4, 3, fill="#ffd0c0", stroke=OUT, sw=1.2)
    feet = ellipse(-16, 163, 7, 4, fill="#ffd0c0", stroke=OUT, sw=1.3) + ellipse(16, 163, 7, 4, fill="#ffd0c0", stroke=OUT, sw=1.3)
    return shadow() + ears + body.markup(), over + seed + paws + feet


# ------------------------------------------------------------------ duckling


def duckling():
    body = Garment(spline([(0, 80), (30, 86), (46, 112), (46, 140), (34, 160), (0, 165), (-34, 160), (-46, 140), (-44, 112), (-30, 86)]),
                   fill="#ffe066")
    body.shade_edge(90, 162, 8, 16, fill="#f0b830", opacity=0.6)
    wing = path("M38,112 C52,116 54,134 44,146 C38,138 36,124 38,112 Z", fill="#ffd23f", sw=2) + \
        path("M-38,112 C-52,116 -54,134 -44,146 C-38,138 -36,124 -38,112 Z", fill="#ffd23f", sw=2)
    head = Garment(spline([(0, 26), (26, 32), (36, 54), (32, 78), (14, 88), (-14, 88), (-32, 78), (-36, 54), (-26, 32)]), fill="#ffe066")
    head.shade_edge(36, 86, 6, 18, fill="#f0b830", opacity=0.6)
    tuft = path("M-4,28 C-6,16 0,10 4,14 C2,18 4,22 6,26 Z", fill="#ffe066", sw=1.8)
    beak = path("M-12,66 C-6,60 6,60 12,66 C6,74 -6,74 -12,66 Z", fill="#ff9a3c", sw=1.8) + line("M-11,66 C-4,68 4,68 11,66", sw=1.2)
    feet = path("M-22,162 L-14,158 L-6,164 Z", fill="#ff9a3c", sw=1.5) + path("M22,162 L14,158 L6,164 Z", fill="#ff9a3c", sw=1.5)
    return shadow() + feet + wing + body.markup() + tuft + head.markup() + beak + eyes(0, 52, 5.5, 13) + cheeks(66, 22, 5)


# ------------------------------------------------------------------ unicorn (premium)


def unicorn():
    rainbow = ["#ff7eb6", "#ffd166", "#7fe0c3", "#8fd3ff", "#b58cff"]
    tail = ""
    for k, c in enumerate(rainbow):
        tail += path(clump_d((30, 132 + k * 4), (62 - k * 2, 100 + k * 10), 9, -6), fill=c, sw=1.6)
    body = Garment(sym([(0, 84), (22, 88), (36, 110), (40, 136), (36, 156), (28, 165, "c"), (0, 165.5)]))
    body.shade_edge(92, 165, 8, 16, fill="#e8dcf6")
    hooves = "".join(path(spline([(x - 9, 165), (x - 9, 154), (x + 9, 154), (x + 9, 165)]), fill="#fff", sw=2) +
                     rrect(x - 9, 159, 18, 6, 2, fill="#b58cff", stroke=OUT, sw=1.4) for x in (-13, 13))
    head = Garment(sym([(0, 26), (20, 28), (32, 42), (36, 62), (32, 80), (18, 90), (0, 92)]))
    head.shade_edge(36, 90, 6, 20, fill="#e8dcf6")
    ears = path("M-24,36 L-30,14 L-14,28 Z", fill="#fff", sw=2.2) + path("M24,36 L30,14 L14,28 Z", fill="#fff", sw=2.2)
    horn = path("M-6,26 L0,-8 L6,26 Z", fill="#ffd166", sw=2.0) + line("M-4,18 L4,14 M-3,10 L3,6", sw=1.1)
    mane = ""
    for k, c in enumerate(rainbow[:4]):
        mane += path(clump_d((6 + k * 6, 26), (36 + k * 3, 38 + k * 11), 12, 4), fill=c, sw=1.6)
    face = eyes(0, 62, 6, 13) + cheeks(74, 20, 5) + ellipse(-5, 82, 1.6, 1.2, fill=EYE, stroke=None) + ellipse(5, 82, 1.6, 1.2, fill=EYE, stroke=None)
    face += line("M-4,86 C-2,88 2,88 4,86", sw=1.3)
    return (shadow() + tail + body.markup() + hooves + ears + head.markup() + mane + horn + face +
            sparkle(-40, 40, 6) + sparkle(44, 24, 4.5) + sparkle(-30, 120, 3.5))


# ------------------------------------------------------------------ baby dragon (premium)


def dragon(body_col="#8fe3b0", belly="#fff1b8", wing_col="#6cc8a0"):
    wings = ""
    for s in (-1, 1):
        wings += path(f"M{s * 28},98 C{s * 50},70 {s * 70},72 {s * 66},88 C{s * 62},96 {s * 56},94 {s * 58},104 "
                      f"C{s * 52},108 {s * 46},106 {s * 44},114 C{s * 38},112 {s * 32},108 {s * 28},98 Z", fill=wing_col, sw=2.1)
    tail = path("M30,152 C50,158 62,150 64,134 L72,128 L66,140 C62,162 44,170 28,162 Z", fill=body_col, sw=2.2)
    body = Garment(sym([(0, 84), (22, 88), (35, 110), (39, 136), (36, 156), (28, 165, "c"), (0, 165.5)]), fill=body_col)
    body.cut(ellipse_pts(0, 132, 20, 30, 20), belly)
    for y in (114, 124, 134, 144):
        body.add(line(f"M-14,{y} C-6,{y + 3} 6,{y + 3} 14,{y}", sw=1.1, opacity=0.4))
    feet = "".join(path(spline([(x - 9, 165), (x - 9, 155), (x + 9, 155), (x + 9, 165)]), fill=body_col, sw=2) for x in (-13, 13))
    head = Garment(sym([(0, 28), (24, 31), (36, 46), (39, 64), (34, 80), (20, 90), (0, 92)]), fill=body_col)
    horns = path("M-18,34 C-24,20 -20,12 -14,8 C-14,18 -10,26 -8,30 Z", fill="#ffd166", sw=1.8) + \
        path("M18,34 C24,20 20,12 14,8 C14,18 10,26 8,30 Z", fill="#ffd166", sw=1.8)
    spikes = "".join(path(f"M{x - 4},{y} L{x},{y - 7} L{x + 4},{y} Z", fill=wing_col, sw=1.4) for x, y in [(0, 30), (-10, 32), (10, 32)])
    face = eyes(0, 60, 6.5, 14) + cheeks(74, 24, 5) + ellipse(-5, 78, 1.5, 1.1, fill=EYE, stroke=None) + \
        ellipse(5, 78, 1.5, 1.1, fill=EYE, stroke=None) + line("M-6,83 C-3,86 3,86 6,83", sw=1.4)
    return shadow() + wings + tail + body.markup() + feet + spikes + horns + head.markup() + face


# ------------------------------------------------------------------ turtle, owl, fox (doll 1's pets)


def turtle():
    legs = "".join(path(spline([(x - 9, 165), (x - 10, 148), (x + 10, 148), (x + 9, 165)]), fill="#fff", sw=2.1) for x in (-30, 30))
    head = path(spline([(-20, 118), (-22, 92), (-10, 76), (10, 76), (22, 92), (20, 118)]), fill="#fff", sw=2.3)
    shell = path(spline([(-50, 150, "c"), (-48, 118), (-30, 100), (0, 96), (30, 100), (48, 118), (50, 150, "c"), (0, 156)]), fill=PSH2, sw=2.4)
    rim = path("M-52,150 C-20,160 20,160 52,150 L50,156 C20,166 -20,166 -50,156 Z", fill="#fff", sw=1.8)
    plates = "".join(path(poly([(x - 9, y), (x - 5, y - 8), (x + 5, y - 8), (x + 9, y), (x + 5, y + 8), (x - 5, y + 8)]), fill=PSH, sw=1.3)
                     for x, y in [(0, 126), (-24, 134), (24, 134), (-12, 110), (12, 110)])
    face = eyes(0, 92, 4.6, 9) + line("M-5,104 C-2,107 2,107 5,104", sw=1.4) + cheeks(102, 13, 3.4)
    return shadow() + legs + shell + plates + rim + head, face


def owl():
    body = Garment(spline([(0, 40), (32, 50), (46, 84), (46, 126), (34, 156), (0, 165), (-34, 156), (-46, 126), (-46, 84), (-32, 50)]))
    body.shade_edge(56, 162, 9, 20, fill=PSH)
    tufts = path("M-34,56 L-40,30 L-18,46 Z", fill="#fff", sw=2.2) + path("M34,56 L40,30 L18,46 Z", fill="#fff", sw=2.2)
    wings = path("M-44,96 C-60,110 -58,140 -40,152 C-38,132 -38,112 -44,96 Z", fill=PSH2, sw=2.1) + \
        path("M44,96 C60,110 58,140 40,152 C38,132 38,112 44,96 Z", fill=PSH2, sw=2.1)
    over = ""
    for s in (-1, 1):
        over += circle(s * 15, 78, 14, fill="#fffaf4", stroke=OUT, sw=1.8)
    over += eyes(0, 78, 7, 15) + path("M-5,90 L5,90 L0,100 Z", fill="#ffb13c", sw=1.4)
    over += fillp(spline([(0, 108), (20, 114), (24, 136), (14, 156), (0, 160), (-14, 156), (-24, 136), (-20, 114)]), "#fffaf4", 0.9)
    for y in (122, 134, 146):
        over += line(f"M-8,{y} C-5,{y + 3} -2,{y + 3} 0,{y} C2,{y + 3} 5,{y + 3} 8,{y}", sw=1.1, opacity=0.5)
    feet = path("M-18,164 L-12,158 L-6,164 Z", fill="#ffb13c", sw=1.3) + path("M18,164 L12,158 L6,164 Z", fill="#ffb13c", sw=1.3)
    return shadow() + tufts + wings + body.markup(), over + feet


def fox():
    tail = path("M28,152 C58,160 72,132 64,104 C58,88 46,96 48,110 C52,128 44,140 30,140 Z", fill="#fff", sw=2.3)
    tail_tip = path("M64,104 C58,88 46,96 48,110 C52,106 58,104 64,104 Z", fill="#fffaf4", sw=1.6)
    body = Garment(sym([(0, 82), (20, 86), (32, 106), (37, 132), (35, 152), (27, 165, "c"), (0, 165.5)]))
    body.shade_edge(92, 165, 8, 14, fill=PSH)
    paws = "".join(path(spline([(x - 8, 165), (x - 9, 156), (x, 151), (x + 9, 156), (x + 8, 165)]), fill="#fff", sw=2) for x in (-12, 12))
    ears = path("M-12,34 L-34,0 L-36,44 Z", fill="#fff", sw=2.3) + path("M12,34 L34,0 L36,44 Z", fill="#fff", sw=2.3)
    head = Garment(spline([(0, 28), (22, 30), (38, 46), (40, 62), (26, 78), (8, 90), (0, 92), (-8, 90), (-26, 78), (-40, 62), (-38, 46), (-22, 30)]))
    head.shade_edge(40, 88, 6, 20, fill=PSH)
    over = fillp("M-14,28 L-30,8 L-31,38 Z", "#3a2a32", 0.85) + fillp("M14,28 L30,8 L31,38 Z", "#3a2a32", 0.85)
    over += fillp(spline([(-34, 62), (-18, 60), (0, 70), (18, 60), (34, 62), (22, 76), (8, 88), (0, 90), (-8, 88), (-22, 76)]), "#fffaf4")
    over += fillp(sym([(0, 98), (12, 102), (16, 120), (10, 136), (0, 140)]), "#fffaf4", 0.9)
    over += eyes(0, 56, 6, 14) + ellipse(0, 84, 3.6, 2.6, fill=EYE, stroke=None) + line("M-4,88 C-2,90 2,90 4,88", sw=1.3)
    return shadow() + tail + tail_tip + body.markup() + paws + ears + head.markup(), over


def robo_pup():
    body = rrect(-32, 92, 64, 64, 16, fill="#d8e4f0", stroke=OUT, sw=2.4) + rrect(-18, 108, 36, 26, 6, fill="#8fd3ff", stroke=OUT, sw=1.6)
    body += heart(0, 120, 6, "#ff5a7a", sw=1.2)
    legs = "".join(rrect(x - 8, 150, 16, 15, 4, fill="#b8c8da", stroke=OUT, sw=2) for x in (-18, 18))
    head = rrect(-34, 30, 68, 56, 18, fill="#e8f0f8", stroke=OUT, sw=2.4)
    ears = rrect(-44, 38, 12, 28, 5, fill="#b8c8da", stroke=OUT, sw=2) + rrect(32, 38, 12, 28, 5, fill="#b8c8da", stroke=OUT, sw=2)
    antenna = line("M0,30 L0,14", sw=2.2) + circle(0, 11, 5, fill="#ff7eb6", stroke=OUT, sw=1.8)
    screen = rrect(-24, 40, 48, 34, 10, fill="#3a3450", stroke=OUT, sw=1.6)
    face = (rrect(-16, 50, 8, 11, 3, fill="#7fe0c3", stroke=None) + rrect(8, 50, 8, 11, 3, fill="#7fe0c3", stroke=None) +
            line("M-7,66 C-3,70 3,70 7,66", sw=1.8, stroke="#7fe0c3"))
    tail = line("M32,140 C44,140 48,130 46,122", sw=3) + circle(46, 120, 3.4, fill="#ffd166", stroke=OUT, sw=1.4)
    return shadow() + tail + legs + body + ears + head + antenna + screen + face + sparkle(-40, 30, 4.5)


def pet_items(which):
    ki, ki_o = kitten()
    pu, pu_o = puppy()
    if which == "doll0":
        bu, bu_o = bunny()
        ha, ha_o = hamster()
        return [Item("kitten", ki, colors=["#ffb36b", "#b8b8c8", "#fff4e6", "#6a5a6a", "#ffc6e0"], over=ki_o),
                Item("puppy", pu, colors=["#e8b07a", "#fff8f0", "#a0683e", "#c8c8d0"], over=pu_o),
                Item("bunny", bu, colors=["#ffffff", "#c8c8d8", "#c89a70", "#ffd6e7"], over=bu_o),
                Item("hamster", ha, colors=["#f5c07a", "#fff8f0", "#c8b8a8"], over=ha_o),
                Item("duckling", duckling()),
                Item("unicorn", unicorn(), price=50, code="unicorn"),
                Item("dragon", dragon(), price=40, code="babydragon")]
    tu, tu_o = turtle()
    ow, ow_o = owl()
    fo, fo_o = fox()
    return [Item("puppy", pu, colors=["#a0683e", "#e8b07a", "#3a3438", "#fff8f0"], over=pu_o),
            Item("kitten", ki, colors=["#6a5a6a", "#ffb36b", "#b8b8c8"], over=ki_o),
            Item("turtle", tu, colors=["#8fd08f", "#7fe0c3", "#c8b070"], over=tu_o),
            Item("owl", ow, colors=["#c89a70", "#b8b8c8", "#b58cff"], over=ow_o),
            Item("fox", fo, colors=["#ff9a4a", "#ffffff", "#c8553d"], over=fo_o),
            Item("robot", robo_pup(), price=35, code="robopup"),
            Item("firedragon", dragon("#ff9a6a", "#ffe3a0", "#e0604a"), price=45, code="firedragon")]
