"""Shared pieces for the full-screen paintings (640 x 960)."""
import math, random
from svglib import *


def canvas_clip_def(cid):
    return '<clipPath id="%s"><rect x="0" y="0" width="640" height="960"/></clipPath>\n' % cid


def image_symbol(name, body, at=(0, 0), clip_id=None):
    """A full-screen painting of exactly the 640 x 960 canvas: the painting is the tile of a pattern
    that fills the canvas rectangle, so whatever reaches past the edges is cut off and the picture's
    extent is the canvas itself (the cover rule sizes it by that)."""
    pid = 'pat_' + name
    return ('<g id="%s" zv:symbol="%s" zv:kind="image" transform="translate(%s,%s)">\n'
            '<defs><pattern id="%s" patternUnits="userSpaceOnUse" x="0" y="0" width="640" height="960">\n%s</pattern></defs>\n'
            '<rect x="0" y="0" width="640" height="960" fill="url(#%s)"/>\n</g>\n') % (
        name, name, f(at[0]), f(at[1]), pid, body, pid)


def graphic_symbol(name, body, at=(0, 0)):
    return '<g id="%s" zv:symbol="%s" transform="translate(%s,%s)">\n%s</g>\n' % (
        name, name, f(at[0]), f(at[1]), body)


def clip_frame(body):
    """Everything a painting draws stays inside the 640 x 960 canvas."""
    return body


def cloud(cx, cy, s, fill='#ffffff', opacity=1.0, stroke=None):
    parts = [(-40, 6, 26), (-14, -10, 32), (18, -6, 28), (42, 8, 22), (0, 12, 30)]
    inner = ''.join('<circle cx="%s" cy="%s" r="%s"/>' % (f(cx + x * s), f(cy + y * s), f(r * s)) for x, y, r in parts)
    inner += '<rect x="%s" y="%s" width="%s" height="%s" rx="%s"/>' % (
        f(cx - 60 * s), f(cy + 2 * s), f(120 * s), f(28 * s), f(14 * s))
    out = ''
    if stroke:
        out += '<g fill="none" stroke="%s" stroke-width="%s">%s</g>' % (stroke, f(5), inner)
    out += '<g fill="%s" opacity="%s">%s</g>\n' % (fill, f(opacity), inner)
    return out


def bokeh(rnd, n, box, rmin, rmax, color='#ffffff', omin=0.15, omax=0.45):
    x0, y0, w, h = box
    s = ''
    for _ in range(n):
        x, y = x0 + rnd.random() * w, y0 + rnd.random() * h
        r = rmin + rnd.random() * (rmax - rmin)
        s += '<circle cx="%s" cy="%s" r="%s" fill="%s" opacity="%s"/>\n' % (f(x), f(y), f(r), color, f(omin + rnd.random() * (omax - omin)))
    return s


def twinkles(rnd, n, box, rmin, rmax, color='#ffffff', omin=0.5, omax=1.0):
    x0, y0, w, h = box
    s = ''
    for _ in range(n):
        x, y = x0 + rnd.random() * w, y0 + rnd.random() * h
        r = rmin + rnd.random() * (rmax - rmin)
        s += '<path d="%s" fill="%s" opacity="%s"/>\n' % (sparkle_path(x, y, r), color, f(omin + rnd.random() * (omax - omin)))
    return s


def plant(x, y, s=1.0, pot='#ff8a73', leaf='#5fd8b4', leaf2='#3fbf9a'):
    """A potted plant standing on (x, y)."""
    o = '<g transform="translate(%s,%s) scale(%s)">\n' % (f(x), f(y), f(s))
    o += '<ellipse cx="0" cy="0" rx="34" ry="7" fill="%s" opacity="0.2"/>\n' % PLUM
    leaves = [(-30, -100, -40), (30, -104, 40), (-14, -122, -12), (14, -120, 14), (0, -130, 0), (-38, -74, -60), (38, -76, 60)]
    for lx, ly, rot in leaves:
        o += '<ellipse cx="%s" cy="%s" rx="13" ry="32" transform="rotate(%s %s %s)" fill="%s" stroke="%s" stroke-width="2.5"/>\n' % (
            f(lx * 0.8), f(ly * 0.8 + 10), f(rot), f(lx * 0.8), f(ly * 0.8 + 10), leaf, PLUM)
        o += '<path d="M%s %s L%s %s" stroke="%s" stroke-width="1.5" opacity="0.6"/>\n' % (
            f(lx * 0.8 - math.sin(math.radians(rot)) * 20), f(ly * 0.8 + 10 + math.cos(math.radians(rot)) * 20),
            f(lx * 0.8 + math.sin(math.radians(rot)) * 20), f(ly * 0.8 + 10 - math.cos(math.radians(rot)) * 20), leaf2)
    o += '<path d="M-26 -46 H26 L20 -2 Q19 0 16 0 H-16 Q-19 0 -20 -2 Z" fill="%s" stroke="%s" stroke-width="2.6" stroke-linejoin="round"/>\n' % (pot, PLUM)
    o += '<rect x="-30" y="-54" width="60" height="12" rx="5" fill="%s" stroke="%s" stroke-width="2.6"/>\n' % (pot, PLUM)
    o += '<path d="M-14 -40 L-11 -8" stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.45"/>\n'
    o += '</g>\n'
    return o
