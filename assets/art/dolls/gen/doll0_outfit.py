"""Doll 0's tops, bottoms and dresses, drawn in doll coordinates and registered at the outfit
origin. Frame 3 of the tops and frame 2 of the bottoms hold the everyday outfit she starts in."""

from zart import *
import thumbs as T
from cloth import *

# ------------------------------------------------------------------ pieces (right halves, from the neckline down)

SHORT_SLEEVE = [(44, 190), (56, 197), (63, 212), (66.5, 236), (68.5, 252, "c"), (47, 255, "c"), (43.5, 238, "c")]
LONG_SLEEVE = [(44, 190), (56, 197), (63, 212), (66.5, 240), (69, 288), (72.2, 330), (74.8, 357, "c"), (58.5, 361, "c"),
               (54.5, 330), (50, 288), (45.8, 250), (43, 236, "c")]
SIDE_TO_WAIST = [(43.5, 252), (39.5, 270), (35.5, 290)]


def top_outline(neck, sleeve, hem_y, hem_x=38.0, side=None):
    side = side if side is not None else SIDE_TO_WAIST
    pts = list(neck) + list(sleeve) + [p for p in side if p[1] < hem_y - 4] + [(hem_x, hem_y, "c"), (0, hem_y + 1.5)]
    return sym(pts)


def cuff_lines(y_out=357, y_in=361, x_out=74.8, x_in=58.5, depth=8):
    d = f"M{f(x_out - 0.8)},{f(y_out - depth)} C{f((x_out + x_in) / 2)},{f(y_out - depth + 3)} {f(x_in + 1)},{f(y_in - depth)} {f(x_in + 0.5)},{f(y_in - depth)}"
    return seam(d) + mirrored(seam(d))


# ------------------------------------------------------------------ tops


def tee():
    neck = [(0, 199), (9, 191), (14, 185.5, "c")]
    g = Garment(top_outline(neck, SHORT_SLEEVE, 305, 37.5))
    g.shade_edge(250, 306, 9, 25).shade_edge(200, 253, 7, 56)
    g.cut(ellipse_pts(0, 186, 16, 9, 16), SH2)
    g.add(seam("M47,255 C46,246 44.5,238 43.5,232") + mirrored(seam("M47,255 C46,246 44.5,238 43.5,232")))
    g.add(seam("M-14,186 C-8,194 8,194 14,186", sw=1.8, op=0.8))
    return g.markup()


def stripes():
    neck = [(0, 194), (16, 189), (27, 187, "c")]
    g = Garment(top_outline(neck, LONG_SLEEVE, 312, 38.5))
    g.stripes(204, 330, 13, 5.5, "#3d4f8f")
    g.shade_edge(252, 313, 9, 25, fill="#2c2f5a", opacity=0.2).shade_edge(200, 358, 6, 58, fill="#2c2f5a", opacity=0.2)
    g.add(seam("M-27,187 C-12,193 12,193 27,187", sw=1.6, op=0.8) + cuff_lines())
    g.add(circle(-20, 300, 2.4, fill="#ff5a6a", stroke=OUT, sw=1.1) + circle(-20, 290, 2.4, fill="#ff5a6a", stroke=OUT, sw=1.1))
    return g.markup()


def hoodie():
    hood = path(sym([(0, 176), (18, 168), (34, 174), (46, 190), (30, 200), (14, 196, "c"), (0, 204)]), fill="#b49ae8", sw=2.3)
    neck = [(0, 206), (12, 196), (18, 190, "c")]
    hem = [(43.5, 252), (40.5, 270), (38.5, 290), (40, 312)]
    g = Garment(top_outline(neck, LONG_SLEEVE, 324, 41.5, side=hem), fill="#c9b3ff")
    g.cut(rect_poly(-42, 314, 42, 330), "#b49ae8")
    g.shade_edge(252, 325, 9, 25, fill="#9d86d8", opacity=0.6).shade_edge(200, 358, 6, 58, fill="#9d86d8", opacity=0.6)
    g.add(seam("M-41,314 C-14,318 14,318 41,314", sw=1.5, op=0.7) + cuff_lines())
    pocket = path("M-24,300 C-24,286 -16,280 -8,280 L8,280 C16,280 24,286 24,300 L26,312 L-26,312 Z", fill="#b49ae8", sw=1.8)
    g.add(pocket + seam("M-20,298 C-18,290 -14,286 -8,286", sw=1.2) + seam("M20,298 C18,290 14,286 8,286", sw=1.2))
    g.add(line("M-6,204 C-7,214 -6,224 -7,236", sw=1.6) + line("M6,204 C7,214 6,224 7,236", sw=1.6) +
          circle(-7, 238, 2.2, fill="#fff", stroke=OUT, sw=1.2) + circle(7, 238, 2.2, fill="#fff", stroke=OUT, sw=1.2))
    heart_mark = heart(24, 234, 5.5, "#ff7eb6", sw=1.3)
    return hood + g.markup() + heart_mark


def crop():
    puff = [(44, 190), (54, 193), (64, 200), (70, 214), (67, 230), (56, 234, "c"), (46, 232), (43, 228, "c")]
    neck = [(0, 204), (16, 203, "c"), (18, 189, "c"), (28, 188, "c")]
    side = [(43.5, 245), (42, 258)]
    g = Garment(top_outline(neck, puff, 270, 40.0, side=side))
    g.shade_edge(236, 271, 7, 25).shade_edge(196, 236, 7, 58)
    g.add(seam("M56,234 C52,226 50,212 52,198") + mirrored(seam("M56,234 C52,226 50,212 52,198")))
    g.add(seam("M60,229 C62,222 63,214 61,206", sw=1.1, op=0.4) + mirrored(seam("M60,229 C62,222 63,214 61,206", sw=1.1, op=0.4)))
    g.add(seam("M-40,262 C-14,266 14,266 40,262", sw=1.2, op=0.5))
    return g.markup(), bow(0, 208, 0.8, fill="#fff4e6")


def blouse():
    sleeve = [(44, 190), (56, 197), (63, 212), (67, 240), (72, 272), (74, 292, "c"), (52, 296, "c"), (49, 270), (45.5, 250), (43, 236, "c")]
    neck = [(0, 196), (9, 189), (13, 185, "c")]
    side = [(43.5, 252), (39.5, 270), (35.5, 288), (42, 300)]
    g = Garment(top_outline(neck, sleeve, 312, 46.0, side=side))
    g.shade_edge(252, 313, 9, 25).shade_edge(200, 293, 7, 56)
    g.add(seam("M-35,288 C-12,292 12,292 35,288", sw=1.3))
    g.add(seam("M66,282 C62,284 58,286 54,288") + mirrored(seam("M66,282 C62,284 58,286 54,288")))
    collar = (path("M0,198 C-8,206 -20,206 -24,196 C-22,190 -16,186 -12,185 C-8,190 -4,194 0,198 Z", fill="#fff", sw=1.8) +
              path("M0,198 C8,206 20,206 24,196 C22,190 16,186 12,185 C8,190 4,194 0,198 Z", fill="#fff", sw=1.8))
    buttons = "".join(circle(0, y, 2.2, fill="#fff", stroke=OUT, sw=1.2) for y in (216, 236, 256, 276))
    return g.markup() + collar + buttons, bow(0, 200, 0.75, fill="#ff7eb6")


def sweater():
    neck = [(0, 197), (10, 190), (15, 185.5, "c")]
    side = [(43.5, 252), (41, 270), (39, 290), (40, 308)]
    g = Garment(top_outline(neck, LONG_SLEEVE, 320, 41.0, side=side))
    g.cut(rect_poly(-42, 309, 42, 330), SH, 0.8)
    g.shade_edge(252, 321, 9, 25).shade_edge(200, 358, 6, 58)
    for x in range(-36, 40, 6):
        g.add(seam(f"M{x},{311} L{x},{320}", sw=1.0, op=0.45))
    g.add(seam("M-40,309 C-14,312 14,312 40,309", sw=1.3) + cuff_lines())
    g.add(seam("M-15,186 C-8,196 8,196 15,186", sw=2.6, op=0.5))
    for y in range(215, 300, 14):
        g.add(seam(f"M-26,{y} C-24,{y + 4} -22,{y + 4} -20,{y}", sw=1.0, op=0.35) + seam(f"M20,{y} C22,{y + 4} 24,{y + 4} 26,{y}", sw=1.0, op=0.35))
    return g.markup(), heart(0, 252, 10, "#ff5a7a", sw=1.6) + ellipse(-4, 247, 3, 1.6, fill="#fff", stroke=None, opacity=0.7, rot=-30)


def sequin():
    neck = [(0, 214), (10, 206), (18, 204, "c")]
    strap = [(19, 190, "c"), (23, 190, "c"), (25, 206), (38, 220, "c")]
    side = [(42, 232), (41.5, 246), (38, 266), (33, 288), (36, 300)]
    g = Garment(top_outline(neck, strap, 306, 38.0, side=side), fill="#ffd166")
    g.dots(grid(-40, 40, 212, 304, 7, 6), 1.8, "#fff4c2", 0.9)
    g.dots(grid(-37, 40, 215, 304, 7, 6), 1.2, "#ffb020", 0.7)
    g.shade_edge(222, 307, 9, 20, fill="#e0a030", opacity=0.5)
    sp = sparkle(-16, 236, 6) + sparkle(14, 270, 5) + sparkle(-4, 292, 4) + sparkle(26, 228, 3.5)
    return g.markup() + sp


def tops():
    """(prefix, drawing, over, colours, premium) in frame order; the third item is the default."""
    cr, cr_o = crop()
    bl, bl_o = blouse()
    sw, sw_o = sweater()
    return [
        ("stripes", stripes(), "", None, None),
        ("hoodie", hoodie(), "", None, None),
        ("tee", tee(), "", ["#fff4e6", "#ffb3d1", "#7fe0c3", "#8fd3ff", "#d9c6ff"], None),
        ("crop", cr, cr_o, ["#ff7eb6", "#8fd3ff", "#ffd166", "#b58cff"], None),
        ("blouse", bl, bl_o, ["#ffffff", "#ffd6e7", "#d9c6ff", "#c8f0e4"], None),
        ("sweater", sw, sw_o, ["#fff4e6", "#8fd3ff", "#ffb3d1", "#ffd166", "#7fe0c3"], None),
        ("sequin", sequin(), "", None, (20, "sequintop")),
    ]


# ------------------------------------------------------------------ bottoms

WAIST = [(0, 284), (31.5, 283, "c")]


def legs_outline(hem_y, hem_out, hem_in, waist_y=284):
    """Trousers: waist, outer seam down to the hem, inner seam up to the crotch."""
    outer = [(36, 300), (46, 330), (50.5, 356), (49.5, 398), (43, 440), (36.5, 470), (37, 500), (33.5, 535)]
    inner = [(6, 530), (5.5, 498), (7, 470), (4.5, 430), (2, 392)]
    pts = [(0, waist_y), (32, waist_y - 1, "c")] + [p for p in outer if p[1] < hem_y - 6] + [(hem_out, hem_y, "c"), (hem_in, hem_y + 2, "c")]
    pts += [p for p in inner if p[1] < hem_y - 6] + [(0, 376, "c")]
    return sym(pts)


def jeans():
    g = Garment(legs_outline(560, 27.5, 8.5), fill="#7aa3e0")
    g.shade_edge(290, 562, 9, 22, fill="#4f74b8", opacity=0.55)
    g.cut(ellipse_pts(-24, 468, 5, 12, 12), "#a9c6f0", 0.35).cut(ellipse_pts(20, 468, 5, 12, 12), "#a9c6f0", 0.3)
    g.cut(rect_poly(-40, 283, 40, 293), "#6a92d2")
    g.add(seam("M-33,293 C-12,296 12,296 33,293", sw=1.4) + seam("M0,294 L0,372", sw=1.3))
    g.add(stitch("M-34,300 C-28,316 -20,322 -12,320") + stitch("M34,300 C28,316 20,322 12,320"))
    g.add(stitch("M27.5,554 L8.5,556") + stitch("M-27.5,554 L-8.5,556"))
    g.add(circle(0, 288.5, 2.6, fill="#ffd166", stroke=OUT, sw=1.2))
    for x in (-22, 22):
        g.add(rrect(x - 2, 281, 4, 13, 1, fill="#7aa3e0", stroke=OUT, sw=1.2))
    return g.markup()


def shorts():
    g = Garment(legs_outline(380, 52.5, 9.5))
    g.shade_edge(290, 382, 9, 28)
    g.add(seam("M-32,293 C-12,296 12,296 32,293") + seam("M0,294 L0,368"))
    g.add(seam("M-51,370 C-40,372 -22,373 -10,372", sw=1.3) + seam("M51,370 C40,372 22,373 10,372", sw=1.3))
    g.add(stitch("M-33,300 C-28,314 -20,318 -12,317") + stitch("M33,300 C28,314 20,318 12,317"))
    return g.markup(), circle(0, 289, 2.5, fill="#ffd166", stroke=OUT, sw=1.2)


def skirt_outline(hem_y, hem_x, waist_y=284, flare=1.0, hem_curve=6.0):
    mid_y = (waist_y + hem_y) / 2
    return sym([(0, waist_y), (32.5, waist_y - 1, "c"), (38 + 4 * flare, waist_y + 22), ((hem_x + 32) / 2 + 4 * flare, mid_y),
                (hem_x, hem_y, "c"), (hem_x * 0.5, hem_y + hem_curve * 0.7), (0, hem_y + hem_curve)])


def pleated():
    g = Garment(skirt_outline(372, 64))
    g.shade_edge(288, 374, 11, 28)
    g.cut(rect_poly(-40, 283, 40, 293), SH, 0.7)
    for x0, x1 in [(-22, -40), (-11, -21), (0, 0), (11, 21), (22, 40)]:
        g.add(seam(f"M{x0},{294} L{x1},{376 - abs(x1) * 0.04}", sw=1.3))
    g.add(seam("M-33,293 C-12,296 12,296 33,293"))
    return g.markup()


def tutu():
    out = ""
    for k, (hy, hx, n) in enumerate([(378, 78, 10), (354, 66, 8), (328, 54, 6)]):
        top = 286 + k * 2
        pts = [(0, top), (31, top - 1, "c"), (hx * 0.8, (top + hy) / 2)]
        scal = []
        for i in range(n + 1):
            x = hx - 2 * hx * i / n
            scal.append((x, hy + (6 if i % 2 else -2)))
        d = spline([(-31, top - 1, "c"), (0, top), (31, top - 1, "c"), (hx * 0.85, (top + hy) / 2)] +
                   [(x, y, "c") if i % 2 == 0 else (x, y) for i, (x, y) in enumerate(scal)] + [(-hx * 0.85, (top + hy) / 2)])
        g = Garment(d, sw=2.0)
        g.shade_edge(top + 4, hy + 6, 10, 20, opacity=0.8)
        for i in range(1, n):
            x = hx - 2 * hx * i / n
            g.add(seam(f"M{f(x * 0.45)},{top + 10} C{f(x * 0.7)},{(top + hy) / 2} {f(x * 0.9)},{hy - 8} {f(x)},{hy}", sw=1.0, op=0.35))
        out += g.markup()
    band = path("M-32,283 C-12,286 12,286 32,283 L33,292 C12,295 -12,295 -33,292 Z", fill="#fff", sw=2.0)
    return out + band


def midi():
    g = Garment(skirt_outline(470, 76, flare=1.4, hem_curve=8))
    g.shade_edge(290, 472, 13, 28)
    g.cut(rect_poly(-40, 283, 40, 294), SH, 0.7)
    g.add(seam("M-34,294 C-12,297 12,297 34,294"))
    g.add(seam("M-20,300 C-28,360 -36,420 -40,474", sw=1.1, op=0.35) + seam("M20,300 C28,360 36,420 40,474", sw=1.1, op=0.35))
    dots = Garment(skirt_outline(470, 76, flare=1.4, hem_curve=8))
    dots.layers = []
    dd = "".join(clipped(dots.poly, ellipse_pts(x, y, 3.2, 3.2, 12), "#ffffff") for x, y in grid(-80, 80, 302, 476, 18, 16))
    return g.markup(), dd


def leggings():
    g = Garment(legs_outline(562, 24.5, 10.5))
    g.shade_edge(290, 562, 8, 18)
    g.cut(rect_poly(-40, 283, 40, 294), SH, 0.8)
    g.add(seam("M-33,294 C-12,297 12,297 33,294") + seam("M0,296 C0,330 0,360 0,372", sw=1.1, op=0.4))
    st = "".join(sparkle(x, y, 3.2, "#ffffff", 0.95) for x, y in grid(-44, 44, 306, 556, 14, 20) if g.inside(x, y, 4))
    return g.markup(), st


def glitter_skirt():
    g = Garment(skirt_outline(370, 62, hem_curve=7), fill="#d9c6ff")
    g.dots(grid(-66, 66, 290, 378, 6, 6), 1.5, "#ffffff", 0.7)
    g.dots(grid(-63, 66, 293, 378, 6, 6), 1.1, "#b58cff", 0.7)
    g.shade_edge(288, 372, 11, 28, fill="#9a78e0", opacity=0.4)
    g.cut(rect_poly(-40, 283, 40, 294), "#b58cff")
    sp = sparkle(-26, 330, 6) + sparkle(20, 352, 5) + sparkle(36, 310, 3.6) + sparkle(-44, 362, 3.6)
    return g.markup() + sp + seam("M-33,294 C-12,297 12,297 33,294", sw=1.4, op=0.7)


def bottoms():
    sh, sh_o = shorts()
    md, md_o = midi()
    lg, lg_o = leggings()
    return [
        ("jeans", jeans(), "", None, None),
        ("shorts", sh, sh_o, ["#8fb8e8", "#ffb3d1", "#fff4e6", "#b58cff", "#7fe0c3"], None),
        ("pleated", pleated(), "", ["#ff7eb6", "#3d4f8f", "#7fe0c3", "#ffd166"], None),
        ("tutu", tutu(), "", ["#ffb3d1", "#d9c6ff", "#8fd3ff", "#fff4e6"], None),
        ("midi", md, md_o, ["#ff8a73", "#8fd3ff", "#b58cff", "#ffd166"], None),
        ("leggings", lg, lg_o, ["#b58cff", "#3d4f8f", "#ff7eb6"], None),
        ("glitter", glitter_skirt(), "", None, (15, "glitterskirt")),
    ]


# ------------------------------------------------------------------ dresses


def bodice(neck, side_to_waist=((41.5, 245), (38, 265), (31.8, 288))):
    return list(neck) + list(side_to_waist)


def dress_outline(neck, hem_y, hem_x, flare=1.0, hem_curve=8.0, hips=True, waist=True):
    pts = bodice(neck)
    pts += [(40 + 6 * flare, 318), ((hem_x + 46) / 2 + 6 * flare, (318 + hem_y) / 2)] if hips else []
    pts += [(hem_x, hem_y, "c"), (hem_x * 0.5, hem_y + hem_curve * 0.7), (0, hem_y + hem_curve)]
    return sym(pts)


STRAPPY = [(0, 226), (10, 218), (19, 214, "c"), (20, 190, "c"), (24, 190, "c"), (27, 212), (40, 222, "c"), (42, 232, "c")]


def sundress():
    g = Garment(dress_outline(STRAPPY, 430, 74, flare=1.2))
    g.shade_edge(212, 432, 11, 20)
    g.add(seam("M-32,288 C-12,292 12,292 32,288", sw=1.5))
    g.add(seam("M-24,296 C-32,350 -42,400 -46,436", sw=1.0, op=0.35) + seam("M24,296 C32,350 42,400 46,436", sw=1.0, op=0.35))
    prints = ""
    for (x, y) in [(-44, 400), (-20, 350), (10, 386), (36, 340), (-38, 320), (46, 412), (-6, 420), (22, 310), (-10, 316)]:
        for k in range(5):
            a = math.radians(72 * k - 90)
            prints += clipped(g.poly, ellipse_pts(x + 3.2 * math.cos(a), y + 3.2 * math.sin(a), 2.4, 2.4, 10), "#ffffff")
    centres = "".join(circle(x, y, 1.6, fill="#ffd166", stroke=None) for (x, y) in
                      [(-44, 400), (-20, 350), (10, 386), (36, 340), (-38, 320), (46, 412), (-6, 420), (22, 310), (-10, 316)])
    return g.markup(), prints + centres + bow(0, 290, 0.7, fill="#fff4e6")


def party():
    top = Garment(sym([(0, 220), (12, 212), (24, 210, "c"), (40, 216, "c"), (41.5, 245), (38, 265), (32, 288), (33, 296, "c"), (0, 298)]))
    top.shade_edge(214, 297, 8, 20)
    skirt = ""
    for k, (hy, hx) in enumerate([(410, 84), (396, 76), (378, 64)]):
        n = 10 - k
        d = spline([(-32, 290, "c"), (0, 292), (32, 290, "c"), (hx * 0.8, (290 + hy) / 2)] +
                   [((hx - 2 * hx * i / n), hy + (5 if i % 2 else -1), "c" if i % 2 == 0 else "") for i in range(n + 1)] +
                   [(-hx * 0.8, (290 + hy) / 2)])
        g = Garment(d, sw=2.0)
        g.shade_edge(292, hy + 6, 11, 20, opacity=0.8)
        skirt += g.markup()
    straps = path("M-24,210 C-20,200 -18,192 -16,188", sw=3.5, fill="none") + path("M24,210 C20,200 18,192 16,188", sw=3.5, fill="none")
    straps += path("M-24,210 C-20,200 -18,192 -16,188", sw=1.5, fill="none", stroke="#ffffff") + \
        path("M24,210 C20,200 18,192 16,188", sw=1.5, fill="none", stroke="#ffffff")
    return skirt + top.markup() + straps, bow(14, 292, 1.0, fill="#ffd166")


def gown():
    neck = [(0, 218), (18, 212), (34, 208, "c"), (46, 206), (60, 210), (68, 222), (62, 232), (50, 228, "c"), (42, 232, "c")]
    pts = bodice(neck) + [(38, 312), (50, 370), (62, 420), (82, 500), (96, 580, "c"), (50, 596), (0, 600)]
    g = Garment(sym(pts))
    g.shade_edge(232, 598, 14, 20).shade_edge(205, 232, 5, 50)
    g.add(seam("M-32,288 C-12,293 12,293 32,288", sw=1.5))
    for x in (-60, -30, 0, 30, 60):
        g.add(seam(f"M{x * 0.25},{296} C{x * 0.5},{400} {x * 0.8},{500} {x * 1.05},{594 - abs(x) * 0.05}", sw=1.1, op=0.35))
    g.add(seam("M-52,210 C-54,218 -56,224 -58,228", sw=1.1, op=0.4) + seam("M52,210 C54,218 56,224 58,228", sw=1.1, op=0.4))
    jewel = path("M-6,286 L0,280 L6,286 L0,294 Z", fill="#8fd3ff", sw=1.3) + ellipse(-1.5, 285, 1.4, 1, fill="#fff", stroke=None)
    return g.markup(), jewel + sparkle(-40, 470, 5) + sparkle(46, 520, 4) + sparkle(-10, 540, 3.5) + sparkle(24, 420, 3)


def sailor():
    sleeve = [(44, 190), (56, 197), (63, 212), (66.5, 236), (68.5, 252, "c"), (47, 255, "c"), (43.5, 238, "c")]
    neck = [(0, 212), (12, 196), (15, 186, "c")]
    pts = neck + sleeve + [(43.5, 252), (39.5, 270), (33, 288), (40, 310), (56, 360), (66, 400, "c"), (33, 404), (0, 406)]
    g = Garment(sym(pts))
    g.shade_edge(252, 405, 11, 25).shade_edge(200, 253, 7, 56)
    for x0, x1 in [(-22, -34), (-11, -17), (0, 0), (11, 17), (22, 34)]:
        g.add(seam(f"M{x0 * 0.9},{300} L{x1 * 1.2},{404 - abs(x1) * 0.05}", sw=1.2, op=0.5))
    g.add(seam("M-34,290 C-12,294 12,294 34,290", sw=1.4))
    collar = path(sym([(0, 214), (12, 198), (16, 186, "c"), (30, 188), (44, 200), (36, 212), (20, 222), (8, 228, "c"), (0, 228)]),
                  fill="#3d4f8f", sw=2.0)
    collar += seam("M-38,202 C-30,210 -20,216 -10,222", sw=1.3, op=0.9).replace(OUT, "#ffffff") + \
        seam("M38,202 C30,210 20,216 10,222", sw=1.3, op=0.9).replace(OUT, "#ffffff")
    tie = path("M0,218 C-8,214 -14,220 -10,228 C-6,232 -2,226 0,222 C2,226 6,232 10,228 C14,220 8,214 0,218 Z", fill="#ff5a6a", sw=1.6)
    tie += path("M-3,224 L-8,244 L-2,240 Z", fill="#ff5a6a", sw=1.3) + path("M3,224 L8,244 L2,240 Z", fill="#ff5a6a", sw=1.3)
    cuffs = path("M47,255 L68.5,252 L68,246 L47.5,249 Z", fill="#3d4f8f", sw=1.4)
    return g.markup(), collar + tie + cuffs + mirrored(cuffs)


def knit_dress():
    neck = [(0, 194), (10, 188), (14, 184, "c"), (20, 182, "c"), (22, 186)]
    pts = neck + LONG_SLEEVE + [(43.5, 252), (40, 270), (36, 288), (44, 318), (50, 360), (54, 412, "c"), (27, 416), (0, 418)]
    g = Garment(sym(pts))
    g.cut(rect_poly(-40, 283, 40, 294), SH2)
    g.shade_edge(252, 417, 10, 25).shade_edge(200, 358, 6, 58)
    g.add(cuff_lines())
    for x in range(-24, 28, 8):
        g.add(seam(f"M{x},{300} C{x * 1.1},{340} {x * 1.3},{380} {x * 1.45},{414}", sw=1.0, op=0.3))
    g.add(seam("M-20,186 C-10,180 10,180 20,186", sw=1.2))
    belt = rrect(-8, 283, 16, 11, 2, fill="#ffd166", stroke=OUT, sw=1.4) + rrect(-4, 286, 8, 5, 1, fill="none", stroke=OUT, sw=1.1)
    return g.markup(), belt


def princess():
    skirt_pts = [(0, 290), (32, 289, "c"), (44, 320), (60, 380), (86, 470), (104, 570, "c"), (60, 592), (0, 598)]
    g = Garment(sym(skirt_pts), fill="#ffb3d1")
    g.shade_edge(292, 596, 16, 20, fill="#f07ab0", opacity=0.55)
    for k, y in enumerate([420, 500, 570]):
        w = 62 + k * 16
        sc = spline([(-w - 4, y - 8, "c"), (-w * 0.5, y + 10), (0, y - 2), (w * 0.5, y + 10), (w + 4, y - 8, "c"), (w * 0.5, y + 2),
                     (0, y - 10), (-w * 0.5, y + 2)])
        g.add(path(sc, fill="#ffd6e7", sw=1.8))
        g.add(circle(-w * 0.5, y + 4, 3, fill="#ffd166", stroke=OUT, sw=1.2) + circle(w * 0.5, y + 4, 3, fill="#ffd166", stroke=OUT, sw=1.2))
    bod = Garment(sym([(0, 222), (14, 212), (28, 210, "c"), (40, 216, "c"), (41.5, 245), (38, 265), (32, 288), (33, 298, "c"), (0, 300)]),
                  fill="#ff7eb6")
    bod.shade_edge(214, 299, 8, 20, fill="#d9508f", opacity=0.5)
    bod.add(seam("M0,224 L0,298", sw=1.2, op=0.4))
    puffs = ""
    for s in (-1, 1):
        puffs += path(spline([(40 * s, 206), (54 * s, 198), (68 * s, 206), (70 * s, 224), (58 * s, 232), (44 * s, 228)]), fill="#ffd6e7", sw=2.0)
        puffs += seam(f"M{52 * s},{202} C{56 * s},{212} {56 * s},{222} {54 * s},{230}", sw=1.1, op=0.5)
    sp = "".join(sparkle(x, y, r, "#fff") for x, y, r in [(-30, 360, 6), (40, 400, 5), (-60, 470, 5), (20, 450, 4), (70, 540, 5), (-16, 530, 4)])
    crown = path("M-10,222 L-6,212 L0,218 L6,212 L10,222 Z", fill="#ffd166", sw=1.4)
    return g.markup() + bod.markup() + puffs + sp + crown


def mermaid():
    neck = [(0, 230), (12, 220), (22, 216, "c"), (34, 218), (42, 230, "c")]
    pts = neck + [(41.5, 245), (38, 265), (31.5, 288), (44, 332), (49, 370), (44, 420), (36, 470), (40, 520), (66, 566), (84, 594, "c"),
                  (40, 600), (0, 604)]
    g = Garment(sym(pts), fill="#5fd3c3")
    for (x, y) in grid(-60, 80, 226, 600, 9, 7):
        g.cut(ellipse_pts(x, y, 4.2, 3.4, 10), "#8ff0e0", 0.55)
    g.shade_edge(222, 602, 11, 18, fill="#2f9fa8", opacity=0.5)
    g.cut(ellipse_pts(-20, 300, 12, 40, 14), "#c8fff5", 0.35)
    g.add(seam("M-38,520 C-12,530 12,530 38,520", sw=1.3, op=0.6))
    for x in (-50, -25, 0, 25, 50):
        g.add(seam(f"M{x * 0.6},{528} C{x * 0.8},{560} {x},{580} {x * 1.1},{598}", sw=1.1, op=0.45))
    sp = "".join(sparkle(x, y, r) for x, y, r in [(-14, 250, 5), (18, 330, 4), (-20, 420, 4.5), (12, 480, 3.5), (-40, 580, 4)])
    pearls = "".join(circle(x, 230 - 10 * math.cos(x / 20), 2.2, fill="#fff", stroke=OUT, sw=0.9) for x in range(-20, 22, 5))
    return g.markup() + sp + pearls


def dresses():
    sd, sd_o = sundress()
    pt, pt_o = party()
    gw, gw_o = gown()
    sl, sl_o = sailor()
    kn, kn_o = knit_dress()
    return [
        ("sundress", sd, sd_o, ["#ffb3d1", "#8fd3ff", "#ffd166", "#7fe0c3", "#ff8a73"], None),
        ("party", pt, pt_o, ["#b58cff", "#ff7eb6", "#8fd3ff", "#fff4e6"], None),
        ("gown", gw, gw_o, ["#d9c6ff", "#ff7eb6", "#8fd3ff", "#ffd166", "#ff5a6a"], None),
        ("sailor", sl, sl_o, ["#ffffff", "#8fd3ff", "#ffd6e7"], None),
        ("knit", kn, kn_o, ["#ff8a73", "#b58cff", "#7fe0c3", "#fff4e6"], None),
        ("princess", princess(), "", None, (60, "princessgown")),
        ("mermaid", mermaid(), "", None, (45, "mermaidgown")),
    ]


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
    # Thumbnail cards show the garment large rather than the whole figure: long trousers and
    # gowns run out of the bottom of their cards and still read for what they are.
    fig = "doll0_body_skin"
    names = {}
    names["top"] = _clip(lib, "doll0_tops.svg", "doll0_top", tops(), origin, (-95, 160, 190, 170), fig,
                         doc="tops; frame 3 is the everyday tee")
    names["bottom"] = _clip(lib, "doll0_bottoms.svg", "doll0_bottom", bottoms(), origin, (-82, 266, 164, 262), fig,
                            doc="trousers and skirts; frame 2 is the everyday shorts")
    names["dress"] = _clip(lib, "doll0_dresses.svg", "doll0_dress", dresses(), origin, (-96, 172, 192, 318), fig,
                           empty_first=True, doc="dresses; frame 1 is empty")
    return names
