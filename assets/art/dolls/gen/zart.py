"""Small toolkit for writing the doll art as Zorvine SVG sources.

The drawings are written by hand as point lists and path data; this module turns them into the
symbol / layer / keyframe markup of docs/art-format.md, and can also flatten any symbol at any
frame into a plain SVG so the artist can look at a doll state with rsvg-convert.
"""

import math
import re

OUT = "#4a2c4f"  # plum outline
SKIN = "#ffd9c2"
SKIN_SH = "#f4b69c"
SKIN_HI = "#ffe9dc"


def f(v):
    """Compact number formatting for path data."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pt(p):
    return f"{f(p[0])},{f(p[1])}"


# ---------------------------------------------------------------- curves


def _corner(p):
    return len(p) > 2 and p[2] == "c"


def spline(points, closed=True, tension=1.0):
    """Path data of a smooth curve through the points (Catmull-Rom as cubic Béziers).

    A point given as (x, y, 'c') is a corner: the curve meets it without smoothing."""
    n = len(points)
    if n < 2:
        return ""
    P = [(p[0], p[1]) for p in points]
    d = [f"M{pt(P[0])}"]
    segs = n if closed else n - 1
    for i in range(segs):
        p0 = P[(i - 1) % n] if (closed or i > 0) else P[0]
        p1 = P[i]
        p2 = P[(i + 1) % n]
        p3 = P[(i + 2) % n] if (closed or i + 2 < n) else P[-1]
        k = tension / 6.0
        if _corner(points[i]) or (not closed and i == 0):
            c1 = (p1[0] + (p2[0] - p1[0]) / 3.0, p1[1] + (p2[1] - p1[1]) / 3.0) if _corner(points[i]) else (p1[0] + (p2[0] - p0[0]) * k, p1[1] + (p2[1] - p0[1]) * k)
        else:
            c1 = (p1[0] + (p2[0] - p0[0]) * k, p1[1] + (p2[1] - p0[1]) * k)
        j = (i + 1) % n
        if _corner(points[j]):
            c2 = (p2[0] - (p2[0] - p1[0]) / 3.0, p2[1] - (p2[1] - p1[1]) / 3.0)
        else:
            c2 = (p2[0] - (p3[0] - p1[0]) * k, p2[1] - (p3[1] - p1[1]) * k)
        d.append(f"C{pt(c1)} {pt(c2)} {pt(p2)}")
    if closed:
        d.append("Z")
    return " ".join(d)


def spline_poly(points, closed=True, tension=1.0, steps=10):
    """The curve spline() draws, as a polygon (for clipping patterns and shade to a shape)."""
    d = spline(points, closed, tension)
    return d_poly(d, steps)


def d_poly(d, steps=10):
    """Polygon of absolute M/L/C/Z path data."""
    out = []
    cur = (0.0, 0.0)
    for cmd, args in re.findall(r"([MLCZ])([^MLCZ]*)", d):
        nums = [float(x) for x in _num.findall(args)]
        if cmd in "ML":
            cur = (nums[0], nums[1])
            out.append(cur)
        elif cmd == "C":
            for i in range(0, len(nums), 6):
                p0, p1, p2, p3 = cur, (nums[i], nums[i + 1]), (nums[i + 2], nums[i + 3]), (nums[i + 4], nums[i + 5])
                for k in range(1, steps + 1):
                    t = k / steps
                    mt = 1 - t
                    out.append((mt ** 3 * p0[0] + 3 * mt * mt * t * p1[0] + 3 * mt * t * t * p2[0] + t ** 3 * p3[0],
                                mt ** 3 * p0[1] + 3 * mt * mt * t * p1[1] + 3 * mt * t * t * p2[1] + t ** 3 * p3[1]))
                cur = p3
    return out


def clip_convex(subject, clipper):
    """Sutherland-Hodgman: the part of polygon `subject` inside the convex polygon `clipper`
    (both as point lists; the clipper in either winding)."""
    def area(p):
        return sum(p[i][0] * p[(i + 1) % len(p)][1] - p[(i + 1) % len(p)][0] * p[i][1] for i in range(len(p)))
    if area(clipper) < 0:
        clipper = list(reversed(clipper))
    out = list(subject)
    for i in range(len(clipper)):
        a, b = clipper[i], clipper[(i + 1) % len(clipper)]
        inp, out = out, []
        if not inp:
            break

        def inside(p):
            return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]) >= 0

        def cross(p, q):
            dx1, dy1 = q[0] - p[0], q[1] - p[1]
            dx2, dy2 = b[0] - a[0], b[1] - a[1]
            den = dx1 * dy2 - dy1 * dx2
            if abs(den) < 1e-12:
                return q
            t = ((a[0] - p[0]) * dy2 - (a[1] - p[1]) * dx2) / den
            return (p[0] + dx1 * t, p[1] + dy1 * t)
        for j in range(len(inp)):
            p, q = inp[j - 1], inp[j]
            if inside(q):
                if not inside(p):
                    out.append(cross(p, q))
                out.append(q)
            elif inside(p):
                out.append(cross(p, q))
    return out


def clipped(shape_poly, clipper, fill, opacity=None):
    """Fill of the part of a shape inside a convex clipper; nothing when they miss."""
    p = clip_convex(shape_poly, clipper)
    return fillp(poly(p), fill, opacity) if len(p) >= 3 else ""


def rect_poly(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def mirror_pts(points, cx=0.0):
    return [((2 * cx - p[0]), p[1]) + tuple(p[2:]) for p in points]


def sym(half, cx=0.0):
    """Closed symmetric outline from its right half, which runs from the top of the axis x = cx
    to its bottom (first and last points on the axis)."""
    back = mirror_pts(list(reversed(half[1:-1])), cx)
    return spline(list(half) + back, closed=True)


def poly(points, closed=True):
    d = "M" + " L".join(pt(p) for p in points)
    return d + (" Z" if closed else "")


def ellipse_pts(cx, cy, rx, ry, n=12, rot=0.0):
    out = []
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    for i in range(n):
        a = 2 * math.pi * i / n
        x, y = rx * math.cos(a), ry * math.sin(a)
        out.append((cx + x * c - y * s, cy + x * s + y * c))
    return out


def transform_pts(points, dx=0.0, dy=0.0, sx=1.0, sy=None, rot=0.0):
    sy = sx if sy is None else sy
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    out = []
    for p in points:
        x, y = p[0] * sx, p[1] * sy
        out.append((x * c - y * s + dx, x * s + y * c + dy) + tuple(p[2:]))
    return out


_num = re.compile(r"-?\d*\.?\d+(?:e-?\d+)?")


def mirror_d(d, cx=0.0):
    """Mirror absolute path data (M L C Q S T H V A Z) across x = cx."""
    out = []
    for cmd, args in re.findall(r"([MLCQSTHVAZmlcqsthvaz])([^MLCQSTHVAZmlcqsthvaz]*)", d):
        nums = [float(x) for x in _num.findall(args)]
        if cmd in "MLCQST":
            nums = [(2 * cx - v) if i % 2 == 0 else v for i, v in enumerate(nums)]
        elif cmd == "H":
            nums = [2 * cx - v for v in nums]
        elif cmd == "A":
            for i in range(0, len(nums), 7):
                nums[i + 4] = 1 - nums[i + 4]  # sweep flips
                nums[i + 5] = 2 * cx - nums[i + 5]
        elif cmd.islower():
            raise ValueError("mirror_d wants absolute commands")
        out.append(cmd + " ".join(f(v) for v in nums))
    return " ".join(out)


def clump_d(root, tip, w, bend=0.0, bend2=None, tipw=0.0):
    """A lock of hair (or a petal, a flame...): from a root of width w to a pointed tip, bowed
    sideways by bend (units; positive bows to the right of the root-to-tip direction)."""
    bend2 = bend if bend2 is None else bend2
    rx, ry = root
    tx, ty = tip
    dx, dy = tx - rx, ty - ry
    ln = math.hypot(dx, dy) or 1.0
    px, py = -dy / ln, dx / ln  # perpendicular (to the left of the direction, in y-down screen terms: right)
    a = (rx + px * w / 2, ry + py * w / 2)
    b = (rx - px * w / 2, ry - py * w / 2)
    t1 = (tx + px * tipw / 2, ty + py * tipw / 2)
    t2 = (tx - px * tipw / 2, ty - py * tipw / 2)
    ca1 = (a[0] + dx * 0.4 + px * (bend + w * 0.25), a[1] + dy * 0.4 + py * (bend + w * 0.25))
    ca2 = (tx - dx * 0.3 + px * (bend * 0.7 + w * 0.2), ty - dy * 0.3 + py * (bend * 0.7 + w * 0.2))
    cb2 = (tx - dx * 0.3 + px * (bend2 * 0.7 - w * 0.2), ty - dy * 0.3 + py * (bend2 * 0.7 - w * 0.2))
    cb1 = (b[0] + dx * 0.4 + px * (bend2 - w * 0.25), b[1] + dy * 0.4 + py * (bend2 - w * 0.25))
    d = f"M{pt(a)} C{pt(ca1)} {pt(ca2)} {pt(t1)}"
    if tipw:
        d += f" L{pt(t2)}"
    d += f" C{pt(cb2)} {pt(cb1)} {pt(b)} Z"
    return d


# ---------------------------------------------------------------- drawing markup


def path(d, fill="none", stroke=OUT, sw=2.5, opacity=None, extra=""):
    a = [f'd="{d}"', f'fill="{fill}"']
    if stroke:
        a.append(f'stroke="{stroke}" stroke-width="{f(sw)}" stroke-linejoin="round" stroke-linecap="round"')
    if opacity is not None:
        a.append(f'opacity="{f(opacity)}"')
    if extra:
        a.append(extra)
    return "<path " + " ".join(a) + "/>"


def fillp(d, fill, opacity=None):
    return path(d, fill=fill, stroke=None, opacity=opacity)


def line(d, sw=2.5, stroke=OUT, opacity=None):
    return path(d, fill="none", stroke=stroke, sw=sw, opacity=opacity)


def circle(cx, cy, r, fill="#fff", stroke=OUT, sw=2.5, opacity=None):
    a = f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fill="{fill}"'
    if stroke:
        a += f' stroke="{stroke}" stroke-width="{f(sw)}"'
    if opacity is not None:
        a += f' opacity="{f(opacity)}"'
    return a + "/>"


def ellipse(cx, cy, rx, ry, fill="#fff", stroke=OUT, sw=2.5, opacity=None, rot=0):
    a = f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" fill="{fill}"'
    if rot:
        a += f' transform="rotate({f(rot)} {f(cx)} {f(cy)})"'
    if stroke:
        a += f' stroke="{stroke}" stroke-width="{f(sw)}"'
    if opacity is not None:
        a += f' opacity="{f(opacity)}"'
    return a + "/>"


def rrect(x, y, w, h, r, fill="#fff", stroke=OUT, sw=2.5, opacity=None):
    a = f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" rx="{f(r)}" fill="{fill}"'
    if stroke:
        a += f' stroke="{stroke}" stroke-width="{f(sw)}"'
    if opacity is not None:
        a += f' opacity="{f(opacity)}"'
    return a + "/>"


def group(content, transform=None, opacity=None):
    a = "<g"
    if transform:
        a += f' transform="{transform}"'
    if opacity is not None:
        a += f' opacity="{f(opacity)}"'
    body = content if isinstance(content, str) else "".join(content)
    return a + ">" + body + "</g>"


def mirrored(content, cx=0.0):
    """The same drawing mirrored across x = cx."""
    return group(content, transform=f"translate({f(2 * cx)},0) scale(-1,1)")


# ---------------------------------------------------------------- timelines


class Use:
    """An instance of another symbol on a keyframe."""

    def __init__(self, href, name=None, id=None, transform=None, hidden=False, mask=None,
                 opacity=None, tint=None, blend=None):
        self.href, self.name, self.id = href, name, id
        self.transform, self.hidden, self.mask = transform, hidden, mask
        self.opacity, self.tint, self.blend = opacity, tint, blend

    def markup(self):
        a = [f'href="#{self.href}"']
        if self.name:
            a.append(f'zv:name="{self.name}"')
        if self.id:
            a.append(f'zv:id="{self.id}"')
        if self.transform:
            a.append(f'transform="{self.transform}"')
        if self.hidden:
            a.append('visibility="hidden"')
        if self.mask:
            a.append(f'zv:mask="{self.mask}"')
        if self.opacity is not None:
            a.append(f'opacity="{f(self.opacity)}"')
        if self.tint:
            a.append(f'zv:tint="{self.tint}"')
        if self.blend:
            a.append(f'zv:blend="{self.blend}"')
        return "<use " + " ".join(a) + "/>"


class KF:
    """A keyframe: its first frame, its content (markup strings and Use objects) and options."""

    def __init__(self, frame, content=(), label=None, duration=None, actions=None, same_as=None,
                 multiply=None, motion=None):
        self.frame = frame
        self.content = [content] if isinstance(content, (str, Use)) else list(content)
        self.label, self.duration, self.actions = label, duration, actions
        self.same_as, self.multiply, self.motion = same_as, multiply, motion

    def markup(self):
        a = [f'zv:frame="{self.frame}"']
        if self.duration:
            a.append(f'zv:duration="{self.duration}"')
        if self.label:
            a.append(f'zv:label="{self.label}"')
        if self.actions:
            a.append(f'zv:actions="{self.actions}"')
        if self.same_as:
            a.append(f'zv:same-as="{self.same_as}"')
        if self.multiply:
            a.append(f'zv:multiply="{self.multiply}"')
        if self.motion:
            a.append(f'zv:motion="{self.motion}"')
        body = "".join(c.markup() if isinstance(c, Use) else c for c in self.content)
        return "<g " + " ".join(a) + ">" + body + "</g>"


class Layer:
    def __init__(self, name, keyframes):
        self.name = name
        self.keyframes = sorted(keyframes, key=lambda k: k.frame)

    def keyframe_at(self, frame):
        cur = None
        for k in self.keyframes:
            if k.frame <= frame:
                if k.duration and frame >= k.frame + k.duration:
                    cur = None
                else:
                    cur = k
        return cur


class Symbol:
    """A library symbol. `layers` makes a clip; `drawing` (markup) makes a graphic."""

    def __init__(self, name, layers=None, drawing=None, kind=None, frames=None, doc=None):
        self.name = name
        self.layers = layers
        self.drawing = drawing
        self.kind = kind
        self.frames = frames
        self.doc = doc

    @property
    def is_clip(self):
        return self.layers is not None

    def total_frames(self):
        if not self.is_clip:
            return 1
        if self.frames:
            return self.frames
        end = 1
        for l in self.layers:
            for k in l.keyframes:
                end = max(end, k.frame + (k.duration or 1) - 1)
        return end

    def labels(self):
        out = []
        for l in self.layers or []:
            for k in l.keyframes:
                if k.label:
                    out.append((k.frame, k.label))
        return sorted(out)

    def markup(self):
        a = [f'id="{self.name}"', f'zv:symbol="{self.name}"']
        if self.kind:
            a.append(f'zv:kind="{self.kind}"')
        if self.is_clip and self.frames:
            a.append(f'zv:frames="{self.frames}"')
        head = "<g " + " ".join(a) + ">"
        if self.doc:
            head += f"<desc>{self.doc}</desc>"
        if not self.is_clip:
            return head + self.drawing + "</g>"
        body = []
        for l in self.layers:
            body.append(f'<g zv:layer="{l.name}">' + "".join(k.markup() for k in l.keyframes) + "</g>")
        return head + "".join(body) + "</g>"


class Library:
    def __init__(self):
        self.symbols = {}
        self.files = {}  # file name -> [symbol names]

    def add(self, sym, file):
        if sym.name in self.symbols:
            raise ValueError(f"duplicate symbol {sym.name}")
        self.symbols[sym.name] = sym
        self.files.setdefault(file, []).append(sym.name)
        return sym

    def write(self, folder, header_comment):
        import os
        for file, names in self.files.items():
            parts = [
                '<?xml version="1.0" encoding="UTF-8"?>\n',
                f"<!-- {header_comment} -->\n",
                '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                'xmlns:zv="urn:zorvine:art" viewBox="0 0 640 960" width="640" height="960">\n',
            ]
            for n in names:
                parts.append(self.symbols[n].markup() + "\n")
            parts.append("</svg>\n")
            with open(os.path.join(folder, file), "w") as fh:
                fh.write("".join(parts))

    # ------------------------------------------------------------ preview flattening

    def flatten(self, name, frame=1, state=None, _defs=None):
        """Plain SVG markup of a symbol at a frame. state: {instance name: frame or 'hide' or
        'show'}; applies to every instance of that name below."""
        state = state or {}
        sym = self.symbols[name]
        defs = _defs
        if not sym.is_clip:
            return sym.drawing
        out = []
        active = []
        for layer in sym.layers:
            kf = layer.keyframe_at(frame)
            if kf is None:
                continue
            src = layer.keyframe_at(kf.same_as) if kf.same_as else kf
            active.append((kf, src))
        siblings = [c for _, src in active for c in src.content if isinstance(c, Use)]
        for kf, src in active:
            inner = []
            for c in src.content:
                if isinstance(c, Use):
                    inner.append(self._flatten_use(c, state, defs, siblings))
                else:
                    inner.append(c)
            body = "".join(self._inline_uses(x, state, defs) for x in inner if x)
            if kf.multiply:
                fid = "mul" + kf.multiply[1:]
                defs[fid] = _mul_filter(fid, kf.multiply)
                body = f'<g filter="url(#{fid})">{body}</g>'
            out.append(body)
        return "".join(out)

    _use_re = re.compile(r'<use href="#([^"]+)" transform="([^"]+)"/>')

    def _inline_uses(self, markup, state, defs):
        """Instances written inside drawing markup (shared cards) drawn in place for the preview."""
        if "<use" not in markup:
            return markup
        return self._use_re.sub(lambda m: f'<g transform="{m.group(2)}">{self.flatten(m.group(1), 1, state, _defs=defs)}</g>', markup)

    def _flatten_use(self, u, state, defs, siblings):
        st = state.get(u.name) if u.name else None
        if u.name == "thumb_texture" and st != "show":
            return ""
        if u.hidden and st != "show":
            return ""
        if st == "hide":
            return ""
        # is this instance a mask of a sibling? then it is not drawn
        for s in siblings:
            if isinstance(s, Use) and s.mask and s.mask == u.name:
                return ""
        fr = st if isinstance(st, int) else 1
        body = self.flatten(u.href, fr, state, _defs=defs)
        g = f'<g transform="{u.transform}">' if u.transform else "<g>"
        g_end = "</g>"
        if u.opacity is not None:
            body = f'<g opacity="{u.opacity}">{body}</g>'
        res = g + body + g_end
        if u.mask:
            for s in siblings:
                if isinstance(s, Use) and s.name == u.mask:
                    mid = f"mask{len(defs)}"
                    mbody = self.flatten(s.href, 1, state, _defs=defs)
                    mt = f' transform="{s.transform}"' if s.transform else ""
                    defs[mid] = (f'<mask id="{mid}" maskUnits="userSpaceOnUse" x="-5000" y="-5000" '
                                 f'width="10000" height="10000"><g filter="url(#whiten)"><g{mt}>{mbody}'
                                 f"</g></g></mask>")
                    res = f'<g mask="url(#{mid})">{res}</g>'
        return res

    def preview(self, name, frame=1, state=None, view="0 0 640 960", size=(640, 960), bg="#f3eef7",
                offset=(0, 0), scale=1.0):
        defs = {}
        body = self.flatten(name, frame, state, _defs=defs)
        defs["whiten"] = ('<filter id="whiten" x="-0.05" y="-0.05" width="1.1" height="1.1">'
                          '<feColorMatrix type="matrix" values="0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 0 0 0 1 0"/></filter>')
        w, h = size
        return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="{view}" width="{w}" height="{h}">'
                f'<defs>{"".join(defs.values())}</defs><rect x="-5000" y="-5000" width="10000" height="10000" fill="{bg}"/>'
                f'<g transform="translate({f(offset[0])},{f(offset[1])}) scale({f(scale)})">{body}</g></svg>')


def preview_sheet(lib, cells, view, cell_w=200, cols=6, bg="#f3eef7"):
    """A contact sheet: cells = [(caption, symbol, frame, state)], each drawn in the same view."""
    vb = [float(v) for v in view.split()]
    cell_h = int(cell_w * vb[3] / vb[2])
    defs = {}
    out = []
    for i, (cap, name, frame, state) in enumerate(cells):
        x, y = (i % cols) * cell_w, (i // cols) * (cell_h + 18)
        body = lib.flatten(name, frame, state, _defs=defs)
        out.append(f'<svg x="{x}" y="{y}" width="{cell_w}" height="{cell_h}" viewBox="{view}">'
                   f'<rect x="-5000" y="-5000" width="10000" height="10000" fill="{bg}"/>{body}</svg>'
                   f'<text x="{x + 4}" y="{y + cell_h + 13}" font-size="11" font-family="sans-serif">{cap}</text>')
    defs["whiten"] = ('<filter id="whiten" x="-0.05" y="-0.05" width="1.1" height="1.1">'
                      '<feColorMatrix type="matrix" values="0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 0 0 0 1 0"/></filter>')
    rows = (len(cells) + cols - 1) // cols
    W, H = cols * cell_w, rows * (cell_h + 18)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}"><rect width="{W}" height="{H}" fill="#fff"/>'
            f'<defs>{"".join(defs.values())}</defs>{"".join(out)}</svg>')


def _mul_filter(fid, color):
    r, g, b = (int(color[i:i + 2], 16) / 255.0 for i in (1, 3, 5))
    return (f'<filter id="{fid}" x="-0.05" y="-0.05" width="1.1" height="1.1" '
            f'color-interpolation-filters="sRGB"><feColorMatrix type="matrix" '
            f'values="{f(r)} 0 0 0 0 0 {f(g)} 0 0 0 0 0 {f(b)} 0 0 0 0 0 1 0"/></filter>')


# ---------------------------------------------------------------- item clips


class Item:
    """One item of a part clip: a label prefix, its drawing (recolourable when colours are
    given: drawn white/grey and multiplied), an optional unmultiplied overlay, and colours."""

    def __init__(self, prefix, drawing, colors=None, over="", price=None, code=None, back="", under=""):
        self.prefix = prefix if price is None else f"{price}${code}"
        self.drawing, self.colors, self.over, self.back = drawing, colors or [], over, back
        self.under = under  # drawn below the (recoloured) drawing in its own colours, e.g. a bare foot


def item_clip(name, items, empty_first=False, thumb=None, extra_layers_below=None, doc=None,
              back_name=None, frame_wrap=None):
    """Builds a part clip (and optionally its back part) from items.

    thumb: list of Use objects (thumb_base / thumb_mask / thumb_texture), on the lowest layer
    for the whole timeline. Returns (clip symbol, back symbol or None, {frame: label})."""
    items_kf, over_kf, back_kf, under_kf = [], [], [], []
    frame = 1
    labels = {}
    if empty_first:
        items_kf.append(KF(1, [], label="x", actions="stopAll"))
        over_kf.append(KF(1, []))
        under_kf.append(KF(1, []))
        back_kf.append(KF(1, [], actions="stopAll"))
        labels[1] = "x"
        frame = 2
    wrap = frame_wrap or (lambda s: s)
    for it in items:
        if not it.colors:
            lab = it.prefix
            items_kf.append(KF(frame, wrap(it.drawing), label=lab))
            over_kf.append(KF(frame, wrap(it.over) if it.over else []))
            under_kf.append(KF(frame, wrap(it.under) if it.under else []))
            back_kf.append(KF(frame, wrap(it.back) if it.back else []))
            labels[frame] = lab
            frame += 1
        else:
            first = frame
            for i, col in enumerate(it.colors):
                lab = f"{it.prefix}{col}" if i == 0 else col
                if i == 0:
                    items_kf.append(KF(frame, wrap(it.drawing), label=lab, multiply=col))
                    back_kf.append(KF(frame, wrap(it.back) if it.back else [], multiply=col if it.back else None))
                else:
                    items_kf.append(KF(frame, [], label=lab, same_as=first, multiply=col))
                    back_kf.append(KF(frame, [], same_as=first, multiply=col) if it.back else KF(frame, []))
                over_kf.append(KF(frame, wrap(it.over) if it.over else []))
                under_kf.append(KF(frame, wrap(it.under) if it.under else []))
                labels[frame] = lab
                frame += 1
    total = frame - 1
    if not empty_first:
        items_kf[0].actions = "stopAll"
        back_kf[0].actions = "stopAll"
    layers = []
    if thumb:
        layers.append(Layer("thumb", [KF(1, thumb)]))
    if extra_layers_below:
        layers.extend(extra_layers_below)
    if any(k.content for k in under_kf):
        layers.append(Layer("under", under_kf))
    layers.append(Layer("items", items_kf))
    if any(k.content for k in over_kf):
        layers.append(Layer("over", over_kf))
    clip = Symbol(name, layers=layers, frames=total, kind="clip", doc=doc)
    back = None
    if back_name:
        back = Symbol(back_name, layers=[Layer("items", back_kf)], frames=total, kind="clip")
    return clip, back, labels
