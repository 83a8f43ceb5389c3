#!/usr/bin/env python3
"""bg0: a pink boutique."""
import os, sys, random
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svglib import *
from bglib import *

OUT = ART + '/backgrounds/bg0_boutique.svg'
P = PLUM


def hanging_dress(x, y, color, shade, kind=0):
    o = '<g transform="translate(%s,%s)">\n' % (f(x), f(y))
    o += '<path d="M0 0 V-8 Q0 -14 5 -14" fill="none" stroke="%s" stroke-width="2.5" stroke-linecap="round"/>\n' % P
    o += '<path d="M-20 10 L0 0 L20 10" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"/>\n' % P
    if kind == 0:   # flared dress
        d = 'M-13 8 Q0 14 13 8 L16 46 Q10 50 8 52 L34 128 Q0 138 -34 128 L-8 52 Q-10 50 -16 46 Z'
    elif kind == 1:  # long gown
        d = 'M-12 8 Q0 13 12 8 L14 50 L26 150 Q0 158 -26 150 L-14 50 Z'
    else:           # blouse and skirt
        d = 'M-16 8 Q0 14 16 8 L24 20 L18 30 L16 62 Q0 66 -16 62 L-18 30 L-24 20 Z'
    o += '<path d="%s" fill="%s" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>\n' % (d, color, P)
    o += '<path d="M6 18 L10 46 L22 120 Q28 122 30 126 L10 52 Z" fill="%s" opacity="0.55"/>\n' % shade if kind == 0 else ''
    o += '<path d="M-7 16 L-9 44" stroke="#ffffff" stroke-width="3" stroke-linecap="round" opacity="0.5"/>\n'
    if kind == 0:
        o += '<path d="M-10 50 Q0 55 10 50" fill="none" stroke="%s" stroke-width="2"/>\n' % P
    o += '</g>\n'
    return o


def shoe_box(x, y, w, h, color, lid):
    o = '<rect x="%s" y="%s" width="%s" height="%s" rx="3" fill="%s" stroke="%s" stroke-width="2.5"/>\n' % (f(x), f(y), f(w), f(h), color, P)
    o += '<rect x="%s" y="%s" width="%s" height="%s" rx="3" fill="%s" stroke="%s" stroke-width="2.5"/>\n' % (f(x - 3), f(y - 2), f(w + 6), f(h * 0.3), lid, P)
    o += '<rect x="%s" y="%s" width="%s" height="%s" fill="#ffffff" opacity="0.6"/>\n' % (f(x + w / 2 - 4), f(y - 2), f(8), f(h + 2))
    return o


def handbag(x, y, color):
    o = '<g transform="translate(%s,%s)">\n' % (f(x), f(y))
    o += '<path d="M-12 -22 Q-12 -36 0 -36 Q12 -36 12 -22" fill="none" stroke="%s" stroke-width="6" stroke-linecap="round"/>\n' % P
    o += '<path d="M-12 -22 Q-12 -36 0 -36 Q12 -36 12 -22" fill="none" stroke="%s" stroke-width="2.5" stroke-linecap="round"/>\n' % color
    o += '<path d="M-22 -22 H22 L26 0 Q26 3 23 3 H-23 Q-26 3 -26 0 Z" fill="%s" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>\n' % (color, P)
    o += '<path d="M-22 -14 H22" stroke="%s" stroke-width="1.5" opacity="0.7"/>\n' % P
    o += '<circle cx="0" cy="-14" r="3" fill="%s" stroke="%s" stroke-width="1.5"/>\n' % (SUNNY, P)
    o += '</g>\n'
    return o


def chandelier(cx):
    o = '<path d="M%s 0 V40" stroke="%s" stroke-width="3"/>\n' % (f(cx), P)
    o += '<g transform="translate(%s,26)">\n' % f(cx)
    o += '<path d="M-64 62 Q-60 84 -30 80 Q0 76 0 52 Q0 76 30 80 Q60 84 64 62" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>\n' % P
    o += '<path d="M-64 62 Q-60 84 -30 80 Q0 76 0 52 Q0 76 30 80 Q60 84 64 62" fill="none" stroke="#f2c14e" stroke-width="3.5" stroke-linecap="round"/>\n'
    o += '<ellipse cx="0" cy="46" rx="16" ry="14" fill="#f2c14e" stroke="%s" stroke-width="2.5"/>\n' % P
    o += '<ellipse cx="-5" cy="41" rx="5" ry="3" fill="#ffffff" opacity="0.6"/>\n'
    for x in (-64, -30, 30, 64):
        o += '<rect x="%s" y="%s" width="10" height="20" rx="2" fill="#fff4e6" stroke="%s" stroke-width="2"/>\n' % (f(x - 5), f(38 if abs(x) > 40 else 56), P)
        fy = 32 if abs(x) > 40 else 50
        o += '<circle cx="%s" cy="%s" r="16" fill="#ffe9a8" opacity="0.35"/>\n' % (f(x), f(fy))
        o += '<path d="M%s %s Q%s %s %s %s Q%s %s %s %s Z" fill="%s" stroke="%s" stroke-width="1.5"/>\n' % (
            f(x), f(fy - 10), f(x + 6), f(fy), f(x), f(fy + 5), f(x - 6), f(fy), f(x), f(fy - 10), SUNNY, P)
    for x in (-46, -14, 14, 46):
        o += '<path d="M%s 78 L%s 92 L%s 102 L%s 92 Z" fill="#d9f3ff" stroke="%s" stroke-width="1.5"/>\n' % (f(x), f(x + 5), f(x), f(x - 5), P)
    o += '</g>\n'
    return o


def body():
    rnd = random.Random(7)
    s = ''
    # wall and stripes
    s += '<rect width="640" height="700" fill="#ffe0ec"/>\n'
    for i in range(14):
        s += '<rect x="%s" y="0" width="22" height="700" fill="#ffd0e3"/>\n' % f(i * 48 + 13)
    for i in range(14):
        for j in range(12):
            s += '<circle cx="%s" cy="%s" r="2.2" fill="#ffffff" opacity="0.7"/>\n' % (f(i * 48 + 24 + 24 * 0), f(j * 60 + 30 + (i % 2) * 30))
    # crown moulding
    s += '<rect x="-5" y="-5" width="650" height="36" fill="#ffffff" stroke="%s" stroke-width="2.5"/>\n' % P
    s += '<rect x="-5" y="31" width="650" height="8" fill="#ffd6e7" stroke="%s" stroke-width="2"/>\n' % P
    for i in range(33):
        s += '<circle cx="%s" cy="18" r="4" fill="#ffd6e7" stroke="%s" stroke-width="1.2"/>\n' % (f(i * 20 + 10), P)
    # arched window with sky
    s += '<path d="M190 540 V230 A130 130 0 0 1 450 230 V540 Z" fill="#ffffff" stroke="%s" stroke-width="3"/>\n' % P
    s += '<path d="M204 528 V232 A116 116 0 0 1 436 232 V528 Z" fill="url(#bg0Sky)" stroke="%s" stroke-width="2"/>\n' % P
    s += cloud(260, 300, 0.7, '#ffffff', 0.9)
    s += cloud(390, 390, 0.55, '#ffffff', 0.8)
    s += '<path d="M204 470 Q260 430 320 455 Q380 480 436 440 V528 H204 Z" fill="#bff0dc"/>\n'
    s += '<path d="M204 500 Q280 470 340 492 Q400 512 436 488 V528 H204 Z" fill="#8fe0c0"/>\n'
    s += '<path d="M320 116 V528 M204 330 H436 M204 430 H436" stroke="#ffffff" stroke-width="7"/>\n'
    s += '<path d="M320 116 V528 M204 330 H436 M204 430 H436" stroke="%s" stroke-width="1.5" opacity="0.5"/>\n' % P
    s += '<path d="M226 250 Q250 190 300 170" fill="none" stroke="#ffffff" stroke-width="10" stroke-linecap="round" opacity="0.45"/>\n'
    # window drapes
    for side in (-1, 1):
        x0 = 190 if side < 0 else 450
        d = ('M%s 96 Q%s 96 %s 96 Q%s 250 %s 330 Q%s 420 %s 560 H%s Z' % (
            f(x0 - side * 40), f(x0), f(x0 + side * 50), f(x0 + side * 30), f(x0 + side * 8), f(x0 - side * 20), f(x0 - side * 10), f(x0 - side * 48)))
        s += '<path d="%s" fill="#ff9cc8" stroke="%s" stroke-width="2.6" stroke-linejoin="round"/>\n' % (d, P)
        s += '<path d="M%s 110 Q%s 300 %s 540" fill="none" stroke="#f06aa8" stroke-width="4" opacity="0.6"/>\n' % (f(x0 - side * 30), f(x0 - side * 14), f(x0 - side * 36))
        s += '<path d="M%s 110 Q%s 250 %s 330" fill="none" stroke="#ffffff" stroke-width="3" opacity="0.5"/>\n' % (f(x0 + side * 10), f(x0 + side * 16), f(x0 + side * 2))
        s += '<ellipse cx="%s" cy="335" rx="14" ry="9" fill="%s" stroke="%s" stroke-width="2.2"/>\n' % (f(x0 + side * 6), SUNNY, P)
    s += '<rect x="140" y="84" width="360" height="14" rx="7" fill="#f2c14e" stroke="%s" stroke-width="2.5"/>\n' % P
    s += '<circle cx="140" cy="91" r="10" fill="#f2c14e" stroke="%s" stroke-width="2.5"/>\n' % P
    s += '<circle cx="500" cy="91" r="10" fill="#f2c14e" stroke="%s" stroke-width="2.5"/>\n' % P
    # wainscot
    s += '<rect x="-5" y="560" width="650" height="140" fill="#ffffff" stroke="%s" stroke-width="2.5"/>\n' % P
    s += '<rect x="-5" y="560" width="650" height="12" fill="#ffd6e7" stroke="%s" stroke-width="2"/>\n' % P
    for i in range(6):
        s += '<rect x="%s" y="588" width="88" height="92" rx="8" fill="#fff4f8" stroke="%s" stroke-width="2"/>\n' % (f(i * 108 + 2), P)
    # clothes rack (left)
    s += '<path d="M16 232 V580 M170 232 V580" stroke="%s" stroke-width="8" stroke-linecap="round"/>\n' % P
    s += '<path d="M16 232 V580 M170 232 V580" stroke="#f2c14e" stroke-width="4" stroke-linecap="round"/>\n'
    s += '<path d="M4 240 H182" stroke="%s" stroke-width="8" stroke-linecap="round"/>\n' % P
    s += '<path d="M4 240 H182" stroke="#f2c14e" stroke-width="4" stroke-linecap="round"/>\n'
    s += '<ellipse cx="16" cy="582" rx="18" ry="5" fill="%s"/>\n<ellipse cx="170" cy="582" rx="18" ry="5" fill="%s"/>\n' % (P, P)
    s += hanging_dress(38, 254, '#b58cff', '#8a5fe0', 1)
    s += hanging_dress(80, 254, '#7fe0c3', '#3fbf9a', 0)
    s += hanging_dress(122, 254, '#ffd166', '#f0a830', 2)
    s += hanging_dress(156, 254, '#ff8a73', '#e55c48', 0)
    # shelves (right)
    s += '<rect x="478" y="150" width="170" height="420" fill="#fff4f8" stroke="%s" stroke-width="3"/>\n' % P
    for y in (260, 370, 480):
        s += '<rect x="470" y="%s" width="180" height="12" rx="3" fill="#ffffff" stroke="%s" stroke-width="2.5"/>\n' % (f(y), P)
    s += handbag(520, 258, '#ff7eb6') + handbag(590, 258, '#8fd3ff')
    s += shoe_box(494, 334, 56, 36, '#d9c6ff', '#b58cff') + shoe_box(562, 334, 56, 36, '#ffd6e7', '#ff7eb6')
    s += shoe_box(500, 300, 44, 30, '#fff4e6', '#ffd166')
    # a pair of heels on the lowest shelf
    for dx in (0, 26):
        x = 520 + dx
        s += '<path d="M%s 478 L%s 456 Q%s 446 %s 452 L%s 470 Q%s 470 %s 478 Z" fill="#ff7eb6" stroke="%s" stroke-width="2.2" stroke-linejoin="round"/>\n' % (
            f(x - 14), f(x - 12), f(x - 4), f(x + 6), f(x + 16), f(x + 20), f(x + 20), P)
    s += handbag(600, 478, '#b58cff')
    s += shoe_box(588, 410, 46, 30, '#7fe0c3', '#3fbf9a') + shoe_box(500, 410, 60, 40, '#ffd166', '#f0a830')
    s += chandelier(320)
    # floor
    s += '<rect x="0" y="700" width="640" height="260" fill="url(#bg0Floor)"/>\n'
    s += '<path d="M-5 700 H645" stroke="%s" stroke-width="3"/>\n' % P
    for i in range(-8, 18):
        s += '<path d="M%s 700 L%s 960" stroke="#e9b98f" stroke-width="2" opacity="0.55"/>\n' % (f(i * 50), f(320 + (i * 50 - 320) * 2.2))
    for y in (740, 800, 880):
        s += '<path d="M0 %s H640" stroke="#e9b98f" stroke-width="2" opacity="0.4"/>\n' % f(y)
    # round rug
    s += '<ellipse cx="320" cy="790" rx="300" ry="78" fill="%s" opacity="0.15"/>\n' % P
    s += '<ellipse cx="320" cy="782" rx="296" ry="74" fill="#ffffff" stroke="%s" stroke-width="3"/>\n' % P
    s += '<ellipse cx="320" cy="782" rx="278" ry="64" fill="#c9a8ff" stroke="%s" stroke-width="2"/>\n' % P
    s += '<ellipse cx="320" cy="782" rx="230" ry="48" fill="none" stroke="#ffffff" stroke-width="4" stroke-dasharray="10 10" opacity="0.8"/>\n'
    s += '<ellipse cx="300" cy="770" rx="170" ry="26" fill="#ffffff" opacity="0.18"/>\n'
    s += plant(40, 720, 0.9) + plant(604, 724, 0.8, '#b58cff')
    # light from the window on the floor and soft sparkles
    s += '<path d="M204 700 L436 700 L520 960 L120 960 Z" fill="#ffffff" opacity="0.12"/>\n'
    s += twinkles(rnd, 16, (20, 60, 600, 600), 4, 9, '#ffffff', 0.5, 0.9)
    return s


defs = '''<linearGradient id="bg0Sky" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#8fd3ff"/><stop offset="1" stop-color="#dff4ff"/>
</linearGradient>
<linearGradient id="bg0Floor" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#f7d2ad"/><stop offset="1" stop-color="#ffe6cc"/>
</linearGradient>
'''

if __name__ == '__main__':
    open(OUT, 'w').write(doc((0, 0, 640, 960), image_symbol('bg0', body()), defs))
    print('wrote', OUT)
