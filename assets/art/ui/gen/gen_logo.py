#!/usr/bin/env python3
"""The title logo "Zorvine": hand-built bubble letters (stroked centre lines)."""
import os, sys, math
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svglib import *
from icons import *

OUT = ART + '/ui/logo.svg'

SW = 25  # letter stroke


def letters():
    """Centre lines of the letters, each (path, dx, dy, rotation)."""
    L = []
    x = 0
    L.append(('M0 -72 H44 L2 0 H48', x, 0, -4)); x += 48 + 40
    L.append(('M21 -46 A21 23 0 1 1 20.9 -46 Z', x, 2, 3)); x += 42 + 34
    L.append(('M0 -46 V0 M0 -26 Q4 -46 27 -44', x, -2, -3)); x += 27 + 30
    L.append(('M0 -46 L20 0 L40 -46', x, 2, 3)); x += 40 + 30
    L.append(('M0 -46 V0', x, -2, -2)); x += 0 + 34
    L.append(('M0 0 V-46 M0 -28 Q0 -47 19 -47 Q38 -47 38 -28 V0', x, 2, 2)); x += 38 + 32
    L.append(('M3 -24 H42 Q42 -47 21.5 -47 Q0 -47 0 -23 Q0 0 22 0 Q34 0 41 -8', x, -2, -3)); x += 42
    return L, x


def logo():
    L, width = letters()
    ox = -width / 2
    oy = 26
    def g(d, dx, dy, rot, stroke, sw, extra=''):
        return '<path d="%s" transform="translate(%s,%s) rotate(%s 20 -23)" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"%s/>\n' % (
            d, f(ox + dx), f(oy + dy), f(rot), stroke, f(sw), extra)
    s = ''
    # backing cloud: a puffy lilac plaque with a white rim
    shapes = plaque_shapes(width)
    s += '<g fill="%s" opacity="0.22" transform="translate(0,9)">%s</g>\n' % (PLUM, shapes)
    s += '<g fill="none" stroke="%s" stroke-width="6">%s</g>\n' % (PLUM, shapes)
    s += '<g fill="#ffffff">%s</g>\n' % shapes
    s += '<g fill="url(#logoPlaque)" transform="scale(0.95,0.88)">%s</g>\n' % shapes
    # letters: shadow, plum outline, white rim, pink body, gloss
    for d, dx, dy, rot in L:
        s += g(d, dx, dy + 6, rot, PLUM, SW + 14, ' opacity="0.3"')
    for d, dx, dy, rot in L:
        s += g(d, dx, dy, rot, PLUM, SW + 14)
    for d, dx, dy, rot in L:
        s += g(d, dx, dy, rot, '#ffffff', SW + 8)
    for d, dx, dy, rot in L:
        s += g(d, dx, dy, rot, 'url(#logoLetter)', SW)
    for d, dx, dy, rot in L:
        s += '<g transform="translate(-2.5,-3.5)">' + g(d, dx, dy, rot, '#ffffff', 5.5, ' opacity="0.55"') + '</g>\n'
    # the i's dot is a star
    idx = 4
    d, dx, dy, rot = L[idx]
    sx, sy = ox + dx, oy + dy - 76
    s += '<path d="%s" fill="%s" opacity="0.3" transform="translate(0,5)"/>\n' % (rounded_star_path(sx, sy, 24, 11, 5, -90, 0.2), PLUM)
    s += '<path d="%s" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>\n' % (rounded_star_path(sx, sy, 24, 11, 5, -90, 0.2), SUNNY, PLUM)
    s += '<path d="%s" fill="#ffffff" opacity="0.6"/>\n' % rounded_star_path(sx - 3, sy - 3, 9, 4, 5, -90, 0.2)
    # a little crown on the Z
    zx, zy = ox + 22, oy - 104
    crown = 'M-20 8 L-24 -14 L-10 -3 L0 -20 L10 -3 L24 -14 L20 8 Z'
    s += '<g transform="translate(%s,%s) rotate(-12)">\n' % (f(zx), f(zy))
    s += '<path d="%s" fill="%s" opacity="0.3" transform="translate(0,4)"/>\n' % (crown, PLUM)
    s += '<path d="%s" fill="%s" stroke="%s" stroke-width="2.6" stroke-linejoin="round"/>\n' % (crown, SUNNY, PLUM)
    s += '<rect x="-20" y="3" width="40" height="6" rx="2" fill="#f0a830" stroke="%s" stroke-width="2"/>\n' % PLUM
    for cx in (-24, 0, 24):
        cy = -14 if cx else -20
        s += '<circle cx="%s" cy="%s" r="3.6" fill="%s" stroke="%s" stroke-width="1.6"/>\n' % (f(cx), f(cy), PINK, PLUM)
    s += '</g>\n'
    # sparkles around
    for (x, y, r) in ((-width / 2 - 34, -40, 13), (width / 2 + 30, -62, 16), (width / 2 + 12, 40, 9),
                      (-width / 2 + 20, 58, 8), (60, -98, 10)):
        s += '<path d="%s" fill="#ffffff" stroke="%s" stroke-width="2"/>\n' % (sparkle_path(x, y, r), PLUM)
    return s


def plaque_shapes(width):
    w, h = width / 2 + 50, 80
    out = '<rect x="%s" y="%s" width="%s" height="%s" rx="%s"/>' % (f(-w), f(-h), f(2 * w), f(2 * h), f(h * 0.95))
    n = 6
    for i in range(n):
        x = -w + h * 0.8 + (2 * w - 1.6 * h) * i / (n - 1)
        out += '<circle cx="%s" cy="%s" r="%s"/>' % (f(x), f(-h + 14), f(36 if i % 2 else 30))
        out += '<circle cx="%s" cy="%s" r="%s"/>' % (f(x + 20), f(h - 14), f(30 if i % 2 else 36))
    return out


defs = '''<linearGradient id="logoLetter" x1="0" y1="0" x2="0" y2="1" gradientUnits="objectBoundingBox">
  <stop offset="0" stop-color="#ff9ccb"/><stop offset="1" stop-color="#f0509c"/>
</linearGradient>
<linearGradient id="logoPlaque" x1="0" y1="-110" x2="0" y2="110" gradientUnits="userSpaceOnUse">
  <stop offset="0" stop-color="#e6d8ff"/><stop offset="1" stop-color="#c4a6ff"/>
</linearGradient>
'''

if __name__ == '__main__':
    open(OUT, 'w').write(doc((0, 0, 640, 300), symbol('ui_logo', logo(), (320, 150)), defs))
    print('wrote', OUT)
