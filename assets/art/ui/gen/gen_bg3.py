#!/usr/bin/env python3
"""bg3: a beach at sunset with palms."""
import os, sys, random, math
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svglib import *
from bglib import *

OUT = ART + '/backgrounds/bg3_beach.svg'
P = PLUM


def palm(x, y, s, lean=1):
    o = '<g transform="translate(%s,%s) scale(%s,%s)">\n' % (f(x), f(y), f(s * lean), f(s))
    trunk = 'M-12 0 Q-2 -150 40 -300 L58 -296 Q18 -150 14 0 Z'
    o += '<path d="%s" fill="#c98a64" stroke="%s" stroke-width="3" stroke-linejoin="round"/>\n' % (trunk, P)
    for i in range(9):
        t = (i + 0.5) / 9.0
        yy = -t * 296
        xx = 1 + (49 - 1) * t ** 1.6
        o += '<path d="M%s %s q13 -6 26 0" fill="none" stroke="%s" stroke-width="2" opacity="0.55"/>\n' % (f(xx - 14), f(yy), P)
    cx, cy = 49, -300
    fronds = [(-160, 120, '#3fbf9a'), (-120, 130, '#5fd8b4'), (-70, 120, '#3fbf9a'), (-20, 110, '#5fd8b4'),
              (20, 120, '#3fbf9a'), (-200, 110, '#5fd8b4'), (60, 100, '#5fd8b4')]
    for ang, ln, c in fronds:
        a = math.radians(ang)
        ex, ey = cx + ln * math.cos(a), cy + ln * math.sin(a) + 40
        mx, my = cx + ln * 0.5 * math.cos(a), cy + ln * 0.5 * math.sin(a) - 22
        nx, ny = -math.sin(a), math.cos(a)
        d = 'M%s %s Q%s %s %s %s Q%s %s %s %s Z' % (
            f(cx), f(cy), f(mx + nx * 26), f(my + ny * 26), f(ex), f(ey), f(mx - nx * 8), f(my - ny * 8), f(cx), f(cy))
        o += '<path d="%s" fill="%s" stroke="%s" stroke-width="2.6" stroke-linejoin="round"/>\n' % (d, c, P)
        o += '<path d="M%s %s Q%s %s %s %s" fill="none" stroke="%s" stroke-width="1.6" opacity="0.6"/>\n' % (
            f(cx), f(cy), f(mx + nx * 6), f(my + ny * 6), f(ex), f(ey), P)
    for dx, dy in ((-6, 8), (8, 10), (0, 18)):
        o += '<circle cx="%s" cy="%s" r="9" fill="#a8683f" stroke="%s" stroke-width="2.2"/>\n' % (f(cx + dx), f(cy + dy), P)
    o += '</g>\n'
    return o


def starfish(x, y, s, rot, c='#ff8a73'):
    return '<path d="%s" transform="rotate(%s %s %s)" fill="%s" stroke="%s" stroke-width="2.4" stroke-linejoin="round"/>\n' % (
        rounded_star_path(x, y, 18 * s, 8 * s, 5, -90, 0.3), f(rot), f(x), f(y), c, P) + \
        '<circle cx="%s" cy="%s" r="2" fill="#ffffff" opacity="0.8"/>\n' % (f(x), f(y))


def shell(x, y, s, c='#ffd6e7'):
    o = '<g transform="translate(%s,%s) scale(%s)">\n' % (f(x), f(y), f(s))
    o += '<path d="M-16 6 Q-18 -14 0 -18 Q18 -14 16 6 Q0 12 -16 6 Z" fill="%s" stroke="%s" stroke-width="2.4" stroke-linejoin="round"/>\n' % (c, P)
    o += '<path d="M0 8 V-15 M-8 7 L-6 -13 M8 7 L6 -13" stroke="%s" stroke-width="1.5" opacity="0.6"/>\n' % P
    o += '<rect x="-5" y="6" width="10" height="5" rx="2" fill="%s" stroke="%s" stroke-width="2"/>\n' % (c, P)
    o += '</g>\n'
    return o


def body():
    rnd = random.Random(3)
    H = 560
    s = ''
    s += '<rect width="640" height="%d" fill="url(#bg3Sky)"/>\n' % (H + 2)
    s += twinkles(rnd, 12, (20, 20, 600, 180), 3, 7, '#ffffff', 0.5, 0.9)
    # sun with a glow
    s += '<circle cx="320" cy="%d" r="190" fill="#fff1b8" opacity="0.18"/>\n' % H
    s += '<circle cx="320" cy="%d" r="150" fill="#fff1b8" opacity="0.22"/>\n' % H
    s += '<path d="M200 %d A120 120 0 0 1 440 %d Z" fill="url(#bg3Sun)"/>\n' % (H, H)
    for i, y in enumerate((H - 30, H - 16, H - 6)):
        hw = math.sqrt(120 ** 2 - (H - y) ** 2) + 2
        s += '<rect x="%s" y="%s" width="%s" height="%s" fill="url(#bg3SkyLow)"/>\n' % (f(320 - hw), f(y), f(2 * hw), f(3 + i * 1.5))
    # pink lit clouds
    for cx, cy, sc, op in ((120, 300, 1.1, 0.8), (470, 240, 0.9, 0.75), (560, 420, 0.7, 0.7), (90, 470, 0.6, 0.6)):
        s += cloud(cx, cy + 6, sc, '#b25e9e', op * 0.5)
        s += cloud(cx, cy, sc, '#ffc2d6', op)
    # birds
    for bx, by, bs in ((220, 200, 1.0), (250, 180, 0.8), (400, 150, 0.9), (430, 170, 0.7)):
        s += '<path d="M%s %s q%s %s %s 0 q%s %s %s 0" fill="none" stroke="%s" stroke-width="2.6" stroke-linecap="round"/>\n' % (
            f(bx), f(by), f(7 * bs), f(-7 * bs), f(14 * bs), f(7 * bs), f(-7 * bs), f(14 * bs), P)
    # sea
    s += '<rect x="0" y="%d" width="640" height="170" fill="url(#bg3Sea)"/>\n' % H
    s += '<path d="M0 %d H640" stroke="%s" stroke-width="2.5"/>\n' % (H, P)
    for i in range(9):
        y = H + 10 + i * 15
        w = 200 - i * 14
        s += '<rect x="%s" y="%s" width="%s" height="%s" rx="2.5" fill="#ffe9a8" opacity="%s"/>\n' % (
            f(320 - w / 2 + rnd.uniform(-10, 10)), f(y), f(w), f(4 + i * 0.4), f(0.85 - i * 0.07))
    for _ in range(16):
        x, y = rnd.uniform(10, 630), rnd.uniform(H + 20, H + 150)
        if abs(x - 320) < 110:
            continue
        s += '<path d="M%s %s q8 -5 16 0" fill="none" stroke="#ffffff" stroke-width="2" stroke-linecap="round" opacity="0.5"/>\n' % (f(x), f(y))
    # foam and sand
    sand_top = 716
    wave = 'M-5 %d ' % sand_top + ' '.join('Q%s %s %s %s' % (f(i * 80 + 40), f(sand_top - 16 + (i % 2) * 8), f(i * 80 + 80), f(sand_top)) for i in range(9))
    s += '<path d="%s V960 H-5 Z" fill="url(#bg3Sand)" stroke="%s" stroke-width="2.5"/>\n' % (wave, P)
    s += '<path d="%s" fill="none" stroke="#ffffff" stroke-width="9" stroke-linecap="round" opacity="0.9" transform="translate(0,6)"/>\n' % wave
    s += '<path d="%s" fill="none" stroke="#ffffff" stroke-width="3" stroke-linecap="round" opacity="0.5" transform="translate(0,20)"/>\n' % wave
    for _ in range(60):
        x, y = rnd.uniform(0, 640), rnd.uniform(760, 955)
        s += '<circle cx="%s" cy="%s" r="%s" fill="#e8b07a" opacity="0.6"/>\n' % (f(x), f(y), f(rnd.uniform(1, 2.4)))
    # beach umbrella and towel on the left
    s += '<path d="M96 900 L126 700" stroke="%s" stroke-width="7" stroke-linecap="round"/>\n' % P
    s += '<path d="M96 900 L126 700" stroke="#ffffff" stroke-width="3" stroke-linecap="round"/>\n'
    um = 'M30 700 Q126 580 226 716 Q200 700 176 712 Q152 696 128 706 Q104 690 80 698 Q56 688 30 700 Z'
    s += '<path d="%s" fill="#ff7eb6" stroke="%s" stroke-width="3" stroke-linejoin="round" transform="rotate(8 128 700)"/>\n' % (um, P)
    s += '<path d="M80 698 Q104 620 128 630 Q152 640 176 712 Q152 696 128 706 Q104 690 80 698 Z" fill="#ffffff" opacity="0.85" transform="rotate(8 128 700)"/>\n'
    s += '<ellipse cx="110" cy="905" rx="60" ry="10" fill="%s" opacity="0.2"/>\n' % P
    s += starfish(560, 880, 1.0, 15) + starfish(250, 930, 0.7, -20, '#ffd166')
    s += shell(470, 930, 1.0) + shell(40, 820, 0.8, '#d9c6ff') + shell(600, 780, 0.7, '#fff4e6')
    s += palm(600, 760, 1.05, 1) + palm(30, 740, 0.85, -1)
    return s


defs = '''<linearGradient id="bg3Sky" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#6a4fb0"/><stop offset="0.35" stop-color="#c75aa6"/>
  <stop offset="0.7" stop-color="#ff8a8a"/><stop offset="1" stop-color="#ffc78a"/>
</linearGradient>
<linearGradient id="bg3SkyLow" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#ffb38a"/><stop offset="1" stop-color="#ffc78a"/>
</linearGradient>
<linearGradient id="bg3Sun" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#fff4a8"/><stop offset="1" stop-color="#ffb347"/>
</linearGradient>
<linearGradient id="bg3Sea" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#d9679e"/><stop offset="1" stop-color="#7a5cc8"/>
</linearGradient>
<linearGradient id="bg3Sand" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#ffd2a1"/><stop offset="1" stop-color="#ffe6c4"/>
</linearGradient>
'''

if __name__ == '__main__':
    open(OUT, 'w').write(doc((0, 0, 640, 960), image_symbol('bg3', body()), defs))
    print('wrote', OUT)
