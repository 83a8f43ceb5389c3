"""Small helpers for writing the UI art's SVG sources (geometry done in Python)."""
import math
import os

# assets/art, where the generated SVG files go
ART = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))

PLUM = '#4a2c4f'
PINK, PINK2, PINK3 = '#ff7eb6', '#ffb3d1', '#ffd6e7'
LILAC, LILAC2 = '#b58cff', '#d9c6ff'
MINT, SKY, SUNNY, CORAL, CREAM = '#7fe0c3', '#8fd3ff', '#ffd166', '#ff8a73', '#fff4e6'
SKIN, SKIN2 = '#ffd9c2', '#f4b69c'

HEAD = ('<?xml version="1.0" encoding="UTF-8"?>\n'
        '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"\n'
        '     xmlns:zv="urn:zorvine:art" viewBox="%s" width="%d" height="%d">\n')


def doc(viewbox, body, defs=''):
    x, y, w, h = viewbox
    s = HEAD % ('%g %g %g %g' % (x, y, w, h), w, h)
    if defs:
        s += '<defs>\n' + defs + '</defs>\n'
    s += body
    s += '</svg>\n'
    return s


def f(v):
    s = '%.2f' % v
    s = s.rstrip('0').rstrip('.')
    return '0' if s in ('-0', '') else s


def pts(points):
    return ' '.join('%s,%s' % (f(x), f(y)) for x, y in points)


def poly_path(points, close=True):
    d = 'M' + ' L'.join('%s %s' % (f(x), f(y)) for x, y in points)
    return d + (' Z' if close else '')


def star_points(cx, cy, r1, r2, n=5, rot=-90):
    out = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180.0 / n)
        r = r1 if i % 2 == 0 else r2
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def rounded_star_path(cx, cy, r1, r2, n=5, rot=-90, round_=0.0):
    """A star whose tips and valleys are softened with quadratic curves."""
    p = star_points(cx, cy, r1, r2, n, rot)
    if round_ <= 0:
        return poly_path(p)
    m = len(p)
    d = ''
    for i in range(m):
        a, b, c = p[i - 1], p[i], p[(i + 1) % m]
        t = round_
        p1 = (b[0] + (a[0] - b[0]) * t, b[1] + (a[1] - b[1]) * t)
        p2 = (b[0] + (c[0] - b[0]) * t, b[1] + (c[1] - b[1]) * t)
        d += ('M' if i == 0 else ' L') + '%s %s Q%s %s %s %s' % (f(p1[0]), f(p1[1]), f(b[0]), f(b[1]), f(p2[0]), f(p2[1]))
    return d + ' Z'


def sparkle_path(cx, cy, r, w=0.28):
    """Four-point twinkle star with concave sides."""
    k = r * w
    return ('M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z' % (
        f(cx), f(cy - r),
        f(cx + k), f(cy - k), f(cx + r), f(cy),
        f(cx + k), f(cy + k), f(cx), f(cy + r),
        f(cx - k), f(cy + k), f(cx - r), f(cy),
        f(cx - k), f(cy - k), f(cx), f(cy - r)))


def gear_path(cx, cy, r_out, r_in, teeth, hole):
    d = ''
    n = teeth * 4
    for i in range(n):
        a = 2 * math.pi * (i + 0.5) / n - math.pi / 2
        r = r_out if (i % 4) in (0, 1) else r_in
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        d += ('M' if i == 0 else ' L') + '%s %s' % (f(x), f(y))
    d += ' Z'
    # hole, drawn the other way round so it cuts out with nonzero fill as well
    d += ' M%s %s A%s %s 0 1 0 %s %s A%s %s 0 1 0 %s %s Z' % (
        f(cx + hole), f(cy), f(hole), f(hole), f(cx - hole), f(cy), f(hole), f(hole), f(cx + hole), f(cy))
    return d


def arc_arrow_path(cx, cy, r, width, a0, a1, head=1.0):
    """A thick circular arrow from angle a0 to a1 (degrees, clockwise on screen), head at a1."""
    r_o, r_i = r + width / 2, r - width / 2
    steps = 24
    outer, inner = [], []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        outer.append((cx + r_o * math.cos(a), cy + r_o * math.sin(a)))
        inner.append((cx + r_i * math.cos(a), cy + r_i * math.sin(a)))
    a = math.radians(a1)
    sign = 1 if a1 > a0 else -1
    tang = (-math.sin(a) * sign, math.cos(a) * sign)
    hw = width * 1.05 * head
    base_o = (cx + (r + hw) * math.cos(a), cy + (r + hw) * math.sin(a))
    base_i = (cx + (r - hw) * math.cos(a), cy + (r - hw) * math.sin(a))
    tip = (cx + r * math.cos(a) + tang[0] * width * 1.3 * head, cy + r * math.sin(a) + tang[1] * width * 1.3 * head)
    p = outer + [base_o, tip, base_i] + list(reversed(inner))
    return poly_path(p)


def ring_segment_path(cx, cy, r_o, r_i, a0, a1, steps=16):
    outer, inner = [], []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        outer.append((cx + r_o * math.cos(a), cy + r_o * math.sin(a)))
        inner.append((cx + r_i * math.cos(a), cy + r_i * math.sin(a)))
    return poly_path(outer + list(reversed(inner)))


def symbol(name, body, at=(0, 0), kind=None, frames=None, extra=''):
    a = ' zv:kind="%s"' % kind if kind else ''
    if frames:
        a += ' zv:frames="%d"' % frames
    return '<g id="%s" zv:symbol="%s"%s transform="translate(%s,%s)"%s>\n%s</g>\n' % (
        name, name, a, f(at[0]), f(at[1]), extra, body)


def use(sym, name=None, tf=None, id_=None, extra=''):
    s = '<use href="#%s"' % sym
    if name:
        s += ' zv:name="%s"' % name
    if id_:
        s += ' zv:id="%s"' % id_
    if tf:
        s += ' transform="%s"' % tf
    if extra:
        s += ' ' + extra
    return s + '/>\n'


def text_field(name, box, text, size, fill=PLUM, align='center', weight='bold', extra='', valign='center'):
    """A text field. The runtime sets the first line at the top of the box (2 units in, the line as
    tall as the font's ascent plus descent), so a one-line field is given a box of one line whose
    letters sit centred on the middle of the requested box."""
    x, y, w, h = box
    if valign == 'center':
        cy = y + h / 2
        y = cy - 2 - 0.627 * size
        h = 1.2 * size + 4
    if align == 'center':
        tx, anchor = x + w / 2, 'middle'
    elif align == 'right':
        tx, anchor = x + w, 'end'
    else:
        tx, anchor = x, 'start'
    ty = y + 2 + 0.987 * size
    return ('<text zv:field="%s" zv:box="%s %s %s %s" zv:align="%s" x="%s" y="%s" font-family="Lato" '
            'font-size="%s" font-weight="%s" fill="%s" text-anchor="%s"%s>%s</text>\n' % (
                name, f(x), f(y), f(w), f(h), align, f(tx), f(ty), f(size), weight, fill, anchor,
                (' ' + extra) if extra else '', text))


def box_symbols(name, w, h, at=(0, 0)):
    """A size-only container: a clip holding an almost clear w x h picture whose extent is exactly
    its rectangle (pictures of kind image carry no margin), so the game reads w x h from it."""
    img = '<rect x="0" y="0" width="%s" height="%s" fill="#ffffff" fill-opacity="0.01"/>\n' % (f(w), f(h))
    return (symbol(name + '_area', img, at, kind='image') +
            symbol(name, use(name + '_area'), at, kind='clip'))
