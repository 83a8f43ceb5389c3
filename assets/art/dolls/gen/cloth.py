"""Helpers for drawing clothes: a garment is a closed outline; its shade, patterns and seams are
cut to that outline, so nothing spills over the edge."""

import math

from zart import *

SH = "#d9d4e4"   # cloth shade before the colour is multiplied in
SH2 = "#bdb6cc"
HI = "#ffffff"


class Garment:
    def __init__(self, outline_d, fill="#fff", sw=2.5):
        self.d = outline_d
        self.poly = d_poly(outline_d, 8)
        self.fill = fill
        self.sw = sw
        self.layers = []  # markup drawn between the fill and the outline

    def add(self, markup):
        self.layers.append(markup)
        return self

    def cut(self, clipper, fill, opacity=None):
        """Paint the part of the garment inside a convex polygon."""
        self.layers.append(clipped(self.poly, clipper, fill, opacity))
        return self

    def shade_right(self, x_from, fill=SH, opacity=1.0, slant=0.0, y0=-1000, y1=2000):
        """Shade everything right of x = x_from (+ slant * y), the side away from the light."""
        self.cut([(x_from + slant * y0, y0), (3000, y0), (3000, y1), (x_from + slant * y1, y1)], fill, opacity)
        return self

    def shade_edge(self, ya, yb, width, xmin=0.0, fill=SH, opacity=1.0, side=1, xmax=1e9):
        """A shade band along the garment's own outline where it runs between y = ya and yb with
        x beyond xmin (on the right for side 1): it follows the form and stays inside."""
        P = self.poly
        n = len(P)
        ok = [ya <= p[1] <= yb and xmin < p[0] * side < xmax for p in P]
        best, cur, start, best_start = 0, 0, 0, 0
        for i in range(2 * n):
            if ok[i % n]:
                if cur == 0:
                    start = i
                cur += 1
                if cur > best and cur <= n:
                    best, best_start = cur, start
            else:
                cur = 0
        if best < 3:
            return self
        run = [P[(best_start + k) % n] for k in range(best)]
        inner = []
        for k, p in enumerate(run):
            t = k / (len(run) - 1)
            w = width * math.sin(math.pi * t) ** 0.45
            inner.append((p[0] - side * w, p[1]))
        self.layers.append(fillp(poly(run + list(reversed(inner))), fill, opacity))
        return self

    def stripes(self, y0, y1, period, width, fill, opacity=None, slope=0.0):
        y = y0
        while y < y1:
            self.cut([(-3000, y - slope * 3000), (3000, y + slope * 3000), (3000, y + width + slope * 3000), (-3000, y + width - slope * 3000)],
                     fill, opacity)
            y += period
        return self

    def dots(self, positions, r, fill, opacity=None):
        for (x, y) in positions:
            self.cut(ellipse_pts(x, y, r, r, 14), fill, opacity)
        return self

    def inside(self, x, y, margin=0.0):
        """Whether a point lies inside the garment, at least margin units from its edge."""
        pts = [(x, y)] if not margin else [(x + margin, y), (x - margin, y), (x, y + margin), (x, y - margin)]
        return all(point_in(self.poly, p) for p in pts)

    def markup(self):
        return path(self.d, fill=self.fill, stroke=None) + "".join(self.layers) + path(self.d, fill="none", sw=self.sw)


def point_in(polygon, p):
    x, y = p
    inside = False
    n = len(polygon)
    for i in range(n):
        (x1, y1), (x2, y2) = polygon[i - 1], polygon[i]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def grid(x0, x1, y0, y1, dx, dy, stagger=True):
    out = []
    row = 0
    y = y0
    while y <= y1:
        off = dx / 2 if (stagger and row % 2) else 0
        x = x0 + off
        while x <= x1:
            out.append((x, y))
            x += dx
        y += dy
        row += 1
    return out


def seam(d, sw=1.4, op=0.55):
    return line(d, sw=sw, opacity=op)


def stitch(d, sw=1.1, op=0.5):
    return path(d, fill="none", stroke=OUT, sw=sw, opacity=op, extra='stroke-dasharray="2.5 2.5"')


def bow(x, y, s=1.0, fill="#ff7eb6", sw=1.8):
    w = 11 * s
    h = 7 * s
    return (path(f"M{f(x)},{f(y)} C{f(x - w * 0.6)},{f(y - h * 1.3)} {f(x - w * 1.4)},{f(y - h * 0.6)} {f(x - w)},{f(y + h * 0.4)} "
                 f"C{f(x - w * 0.8)},{f(y + h * 1.1)} {f(x - w * 0.3)},{f(y + h * 0.6)} {f(x)},{f(y)} Z", fill=fill, sw=sw) +
            path(f"M{f(x)},{f(y)} C{f(x + w * 0.6)},{f(y - h * 1.3)} {f(x + w * 1.4)},{f(y - h * 0.6)} {f(x + w)},{f(y + h * 0.4)} "
                 f"C{f(x + w * 0.8)},{f(y + h * 1.1)} {f(x + w * 0.3)},{f(y + h * 0.6)} {f(x)},{f(y)} Z", fill=fill, sw=sw) +
            path(f"M{f(x - 2 * s)},{f(y + 1 * s)} L{f(x - 5 * s)},{f(y + 10 * s)} L{f(x - 1 * s)},{f(y + 8 * s)} Z", fill=fill, sw=sw * 0.8) +
            path(f"M{f(x + 2 * s)},{f(y + 1 * s)} L{f(x + 5 * s)},{f(y + 10 * s)} L{f(x + 1 * s)},{f(y + 8 * s)} Z", fill=fill, sw=sw * 0.8) +
            ellipse(x, y, 3.2 * s, 3.6 * s, fill=fill, stroke=OUT, sw=sw))


def sparkle(x, y, r, fill="#fff", op=1.0):
    pts = []
    for i in range(8):
        a = math.pi * i / 4 - math.pi / 2
        rr = r if i % 2 == 0 else r * 0.28
        pts.append((x + rr * math.cos(a), y + rr * math.sin(a)))
    return fillp(poly(pts), fill, op)


def heart(cx, cy, s, fill, stroke=OUT, sw=1.5):
    d = (f"M{f(cx)},{f(cy + s * 0.9)} C{f(cx - s * 1.3)},{f(cy + s * 0.1)} {f(cx - s * 0.9)},{f(cy - s * 0.95)} "
         f"{f(cx)},{f(cy - s * 0.35)} C{f(cx + s * 0.9)},{f(cy - s * 0.95)} {f(cx + s * 1.3)},{f(cy + s * 0.1)} "
         f"{f(cx)},{f(cy + s * 0.9)} Z")
    return path(d, fill=fill, stroke=stroke, sw=sw) if stroke else fillp(d, fill)
