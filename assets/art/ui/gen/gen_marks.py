#!/usr/bin/env python3
import os, sys, math
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svglib import *
from icons import *
from buttons import *

OUT = ART + '/ui/marks.svg'


def diamond(s=1.0):
    T1, T3 = (-13, -15), (13, -15)
    G1, G2, G3, G4 = (-22, -5), (-7.5, -5), (7.5, -5), (22, -5)
    B = (0, 20)
    def sc(p): return (p[0] * s, p[1] * s)
    facets = [
        ([G1, T1, G2], '#c4ecff'),
        ([T1, T3, G3, G2], '#eefaff'),
        ([T3, G4, G3], '#86d2f7'),
        ([G1, G2, B], '#a6e0ff'),
        ([G2, G3, B], '#62c0f0'),
        ([G3, G4, B], '#3f9fe2'),
    ]
    out = '<path d="%s" fill="%s" opacity="0.22" transform="translate(0,%s)"/>\n' % (
        poly_path([sc(p) for p in [T1, T3, G4, B, G1]]), PLUM, f(3 * s))
    for poly, c in facets:
        out += '<path d="%s" fill="%s"/>\n' % (poly_path([sc(p) for p in poly]), c)
    def L(*ps): return 'M' + ' L'.join('%s %s' % (f(sc(p)[0]), f(sc(p)[1])) for p in ps)
    lines = ' '.join([L(G1, G4), L(T1, G2, B), L(T3, G3, B)])
    out += '<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round" opacity="0.55"/>\n' % (lines, PLUM, f(1.2 * s ** 0.5))
    out += '<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>\n' % (
        poly_path([sc(p) for p in [T1, T3, G4, B, G1]]), PLUM, f(2.5 * s ** 0.5))
    out += '<path d="%s" fill="#ffffff"/>\n' % sparkle_path(-9 * s, -10 * s, 5 * s)
    return out


def padlock():
    s = ''
    s += '<ellipse cx="0" cy="22" rx="17" ry="4" fill="%s" opacity="0.25"/>\n' % PLUM
    # shackle
    s += '<path d="M-10 -2 V-10 A10 10 0 0 1 10 -10 V-2" fill="none" stroke="%s" stroke-width="10" stroke-linecap="round"/>\n' % PLUM
    s += '<path d="M-10 -2 V-10 A10 10 0 0 1 10 -10 V-2" fill="none" stroke="#e9e4ee" stroke-width="4.5" stroke-linecap="round"/>\n'
    s += '<path d="M-7 -12 A7.5 7.5 0 0 1 0 -17.5" fill="none" stroke="#ffffff" stroke-width="1.6" stroke-linecap="round"/>\n'
    # body
    s += '<rect x="-17" y="-4" width="34" height="26" rx="6" fill="#f2a62a" stroke="%s" stroke-width="2.6"/>\n' % PLUM
    s += '<rect x="-14.5" y="-2" width="29" height="19" rx="4.5" fill="#ffd166"/>\n'
    s += '<rect x="-12" y="0" width="12" height="4" rx="2" fill="#ffffff" opacity="0.7"/>\n'
    s += '<path d="M0 3.5 A4 4 0 0 1 2.3 10.8 L3.2 15.5 H-3.2 L-2.3 10.8 A4 4 0 0 1 0 3.5 Z" fill="%s"/>\n' % PLUM
    return s


def flag_new():
    s = ''
    s += '<ellipse cx="-8" cy="21" rx="9" ry="3" fill="%s" opacity="0.25"/>\n' % PLUM
    # pole
    s += '<rect x="-12" y="-20" width="5" height="41" rx="2.5" fill="#ffffff" stroke="%s" stroke-width="2"/>\n' % PLUM
    s += '<circle cx="-9.5" cy="-20" r="4" fill="%s" stroke="%s" stroke-width="2"/>\n' % (SUNNY, PLUM)
    # waving pennant
    d = 'M-7 -15 C1 -19 8 -11 18 -14 L14 -4 L19 6 C9 9 2 1 -7 5 Z'
    s += '<path d="%s" fill="%s" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>\n' % (d, PINK, PLUM)
    s += '<path d="M-5 -12 C2 -15 8 -9 15 -11" fill="none" stroke="#ffffff" stroke-width="2" stroke-linecap="round" opacity="0.6"/>\n'
    s += '<path d="%s" fill="#ffffff" stroke="%s" stroke-width="1.2"/>\n' % (rounded_star_path(4, -4, 6.5, 2.8, 5, -90, 0.15), PLUM)
    return s


def rosette():
    """The finished mark of the menu's doll cards: a golden rosette with a check."""
    s = ''
    # ribbon tails
    s += '<path d="M-14 8 L-22 34 L-13 30 L-8 38 L0 12 Z" fill="%s" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>\n' % (PINK, PLUM)
    s += '<path d="M14 8 L22 34 L13 30 L8 38 L0 12 Z" fill="#e2509a" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>\n' % PLUM
    # scalloped disc
    n = 14
    p = []
    for i in range(n * 2):
        a = math.radians(i * 180.0 / n - 90)
        r = 26 if i % 2 == 0 else 22.5
        p.append((r * math.cos(a), r * math.sin(a)))
    s += '<path d="%s" fill="#f2a62a" stroke="%s" stroke-width="2.6" stroke-linejoin="round"/>\n' % (poly_path(p), PLUM)
    s += '<circle r="18" fill="%s" stroke="%s" stroke-width="1.5"/>\n' % (SUNNY, PLUM)
    s += '<ellipse cx="-7" cy="-10" rx="7" ry="3.5" transform="rotate(-30 -7 -10)" fill="#ffffff" opacity="0.6"/>\n'
    s += icon(check(), scale=0.62, dy=1)
    return s


def rented():
    """Rented-for-today mark of the store cells: a mint tag with a clock."""
    s = ''
    s += '<rect x="-20" y="-17" width="40" height="36" rx="12" fill="%s" opacity="0.22"/>\n' % PLUM
    s += '<rect x="-20" y="-19" width="40" height="36" rx="12" fill="%s" stroke="%s" stroke-width="2.5"/>\n' % ('#5fd8b4', PLUM)
    s += '<circle cx="0" cy="-1" r="11" fill="#ffffff" stroke="%s" stroke-width="2"/>\n' % PLUM
    s += '<path d="M0 -7 V-1 L4.5 2" fill="none" stroke="%s" stroke-width="2.4" stroke-linecap="round" stroke-linejoin="round"/>\n' % PLUM
    return s


items = [
    symbol('ui_diamond', diamond(), (60, 60)),
    symbol('ui_diamond_big', diamond(2.0), (170, 70)),
    symbol('padlock', padlock(), (280, 60), kind='clip'),
    symbol('flag_new', flag_new(), (360, 60), kind='clip'),
    symbol('ui_rosette', rosette(), (450, 60)),
    symbol('ui_rented', rented(), (540, 60), kind='clip'),
]
open(OUT, 'w').write(doc((0, 0, 640, 160), ''.join(items)))
print('wrote', OUT)
